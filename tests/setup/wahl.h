// Picking an entry of a choice list of data/setup.cl by its text, as the keys a user
// presses: Home in the open list, Down to the entry, Enter. The tests name what they
// pick, so an entry added to setup.cl moves no test onto another entry.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/keys.h"
#include "platform/forms/memfile.h"
#include "platform/text/cp437.h"

namespace merida::setup::test {

// The position of the entry of the section that starts with text (UTF-8), in the
// choice lists liste or, without one, in data/setup.cl; a text no entry starts with
// fails the test and gives 0.
inline int wahlNummer(std::string_view abschnitt, std::string_view text, const forms::MemoryFile* liste = nullptr) {
    forms::MemoryFile cl(200, 80);
    if (!liste) {
        EXPECT_TRUE(cl.readFile(MERIDA_SOURCE_DIR "/data/setup.cl"));
        liste = &cl;
    }
    const std::string gesucht = text::fromUtf8(text);
    const std::vector<std::string_view> eintraege = liste->section(abschnitt);
    for (std::size_t i = 0; i < eintraege.size(); ++i)
        if (eintraege[i].starts_with(gesucht)) return static_cast<int>(i);
    ADD_FAILURE() << "no entry \"" << text << "\" in " << abschnitt;
    return 0;
}

// In a list that is open: Home, Down to the entry, Enter.
inline std::vector<int> inDerListe(std::string_view abschnitt, std::string_view text,
                                   const forms::MemoryFile* liste = nullptr) {
    std::vector<int> tasten{forms::kHome};
    tasten.insert(tasten.end(), static_cast<std::size_t>(wahlNummer(abschnitt, text, liste)), forms::kDown);
    tasten.push_back(forms::kEnter);
    return tasten;
}

// F2 in the field, then the entry as in inDerListe.
inline std::vector<int> waehle(std::string_view abschnitt, std::string_view text,
                               const forms::MemoryFile* liste = nullptr) {
    std::vector<int> tasten{forms::kF2};
    for (int t : inDerListe(abschnitt, text, liste)) tasten.push_back(t);
    return tasten;
}

// The keys of the steps, one after another.
inline std::vector<int> nacheinander(std::initializer_list<std::vector<int>> schritte) {
    std::vector<int> tasten;
    for (const std::vector<int>& s : schritte) tasten.insert(tasten.end(), s.begin(), s.end());
    return tasten;
}

// The same in tmux key names, for a list that is open: "Home Down Down Enter".
inline std::string tmuxInDerListe(std::string_view abschnitt, std::string_view text) {
    std::string tasten = "Home";
    for (int i = wahlNummer(abschnitt, text); i > 0; --i) tasten += " Down";
    return tasten + " Enter";
}

}  // namespace merida::setup::test
