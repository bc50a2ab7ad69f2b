// The callback and buffer tables, setup.vvd loaded with them, and act_ende.
#include "setup/shell/tabellen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/forms/forms.h"
#include "platform/forms/headless.h"
#include "platform/forms/library.h"
#include "platform/forms/texts.h"
#include "platform/text/cp437.h"
#include "setup/store/auswahl.h"
#include "setup/handlers/ebenen.h"
#include "setup/handlers/geraete.h"
#include "setup/handlers/treiber.h"
#include "setup/store/variablen.h"
#include "setup/handlers/werte.h"
#include "setup/handlers/finst.h"
#include "setup/messages/bildschirm.h"
#include "tests/setup/menue.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;
using namespace merida::setup;

namespace {

// The runtime looks names up by halving the table: it must be sorted by byte order, and
// then every name is found exactly and no other spelling is. (Which names it holds is
// what setup.vvd binds: SetupVvd.BindsEveryNameOfTheTablesAndNoOther.)
TEST(FunktionsTabelle, SortedByByteOrderEveryNameFoundExactly) {
    int n = 0;
    while (funktionsTabelle[n].name) ++n;
    EXPECT_EQ(n, kAnzahlFunktionen);
    EXPECT_EQ(funktionsTabelle[kAnzahlFunktionen].fn, nullptr);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            EXPECT_LT(std::strcmp(funktionsTabelle[i - 1].name, funktionsTabelle[i].name), 0) << i;
        }
        EXPECT_NE(funktionsTabelle[i].fn, nullptr) << funktionsTabelle[i].name;
        EXPECT_EQ(forms::findFunction(funktionsTabelle, funktionsTabelle[i].name), funktionsTabelle[i].fn);
    }
    // the shell's own three are bound; other spellings find nothing
    EXPECT_EQ(forms::findFunction(funktionsTabelle, "act_ende"), &act_ende);
    EXPECT_EQ(forms::findFunction(funktionsTabelle, "bfmEinstellung"), &bfmEinstellung);
    EXPECT_EQ(forms::findFunction(funktionsTabelle, "efmInfo"), &efmInfo);
    EXPECT_EQ(forms::findFunction(funktionsTabelle, "Act_ende"), nullptr);
    EXPECT_EQ(forms::findFunction(funktionsTabelle, "efminfo"), nullptr);
    EXPECT_EQ(forms::findFunction(funktionsTabelle, "efmInfo "), nullptr);
}

TEST(DatenTabelle, EveryBufferBoundToTheFunctionsAndSizedForItsForm) {
    for (int i = 0; i < kAnzahlDaten; ++i) {
        EXPECT_EQ(datenTabelle[i].functions, funktionsTabelle) << datenTabelle[i].name;
        EXPECT_NE(datenTabelle[i].buffer, nullptr) << datenTabelle[i].name;
    }
    EXPECT_EQ(datenTabelle[kAnzahlDaten].name, nullptr);
    EXPECT_EQ(datenTabelle[0].size, 316u);  // finst: 1 + 41 + 81 + 81 + 41 + 35 + 36
    EXPECT_EQ(datenTabelle[10].size, 16u * 19u);
}

// setup.vvd as shipped, loaded with the real tables: its menus, and its forms by name.
class SetupVvd : public ::testing::Test {
protected:
    forms::Menu* root = nullptr;
    std::vector<const forms::Menu*> menues;
    std::map<std::string, const forms::Form*> gefunden;
    std::set<std::string> mitBedingung;
    std::set<std::string> funktionen, puffer;  // the names the menus and forms use

    void SetUp() override {
        bildschirmEinrichten();  // setup's words, as at start-up
        forms::setAnswerLetters(kJa, kNein);
        root = test::setupMenue();
        ASSERT_NE(root, nullptr);
        std::function<void(const forms::Menu*)> walk = [&](const forms::Menu* m) {
            menues.push_back(m);
            for (const forms::MenuItem& it : m->items) {
                if (it.menu) walk(it.menu);
                if (it.kind == forms::MenuItem::Kind::Action) funktionen.insert(it.target);
                if (it.form) {
                    gefunden[it.form->name] = it.form;
                    if (it.needs == "konfiguration") mitBedingung.insert(it.form->name);
                    for (const std::string& n : {it.form->bfmName, it.form->efmName})
                        if (!n.empty()) funktionen.insert(n);
                    if (!it.form->bufferName.empty()) puffer.insert(it.form->bufferName);
                    for (const forms::Field& fd : it.form->fields)
                        if (!fd.eflName.empty()) funktionen.insert(fd.eflName);
                }
            }
        };
        walk(root);
    }
    void TearDown() override { forms::freeMenuTree(root); }
};

// The tables hold what setup.vvd binds, no name more and none less: a name the file
// uses that is missing from a table leaves its menu item, form or field without its
// handler or buffer; one the file does not use is a handler nothing runs.
TEST_F(SetupVvd, BindsEveryNameOfTheTablesAndNoOther) {
    std::set<std::string> tabelle;
    for (const forms::FunctionEntry* x = funktionsTabelle; x->name; ++x) tabelle.insert(x->name);
    EXPECT_EQ(funktionen, tabelle);
    std::set<std::string> daten;
    for (int i = 0; i < kAnzahlDaten; ++i) daten.insert(datenTabelle[i].name);
    EXPECT_EQ(puffer, daten);
}

// Every form the menu tree must reach is there with its fields, and every label and
// field lies inside its window.
TEST_F(SetupVvd, LoadsWithTheTablesAndEveryFormFits) {
    EXPECT_TRUE(root->bar);
    struct Erwartet { const char* form; std::size_t felder; const char* puffer; };
    const Erwartet formen[] = {
        {"finst", 7, "finst"}, {"Uminstall", 0, ""}, {"Drucker", 1, "dfmDrucker"}, {"Plotter", 1, "dfmPlotter"},
        {"Eingabehilfe", 1, "dfmEingabehilfe"}, {"Grafik", 1, "dfmGrafik"}, {"Speicherverw", 1, "dfmSpeicherverw"},
        {"Verzeichnis", 2, "dfmVerzeichnis"}, {"Zchgsize", 1, "dfmZchgsize"}, {"Pagesize", 1, "dfmPagesize"},
        {"Aspekt", 1, "dfmAspekt"}, {"Ebenenfarbe", 32, "dfmEbenenfarbe"}, {"Linientypen", 1, "dfmLinientypen"},
        {"Info", 1, "dfm_Info"}, {"Einstellung", 0, ""},
    };
    EXPECT_EQ(gefunden.size(), std::size(formen));
    for (const Erwartet& e : formen) {
        ASSERT_TRUE(gefunden.count(e.form)) << e.form;
        const forms::Form* f = gefunden[e.form];
        EXPECT_EQ(f->fields.size(), e.felder) << e.form;
        EXPECT_EQ(f->bufferName, e.puffer) << e.form;
        EXPECT_EQ(f->buffer != nullptr, *e.puffer != 0) << e.form;
        EXPECT_GE(f->row, 0);
        EXPECT_LE(f->row + f->height, 23) << e.form;  // above the title and the status line
        EXPECT_LE(f->col + f->width, 80) << e.form;
        for (const forms::Field& fd : f->fields) {
            EXPECT_GE(fd.row, 1) << e.form << " " << fd.member;
            EXPECT_LE(fd.row, f->height - 2) << e.form << " " << fd.member;
            EXPECT_GE(fd.col, 1) << e.form << " " << fd.member;
            EXPECT_LE(fd.col + fd.width, f->width - 1) << e.form << " " << fd.member;
            if (!fd.eflName.empty()) {
                EXPECT_EQ(fd.eflName.rfind("efl", 0), 0u) << fd.eflName;
            }
        }
        for (const forms::Label& l : f->labels) {
            int c = l.col >= 0 ? l.col : (f->width - static_cast<int>(l.text.size())) / 2;
            EXPECT_GE(c, 1) << e.form << " " << l.text;
            EXPECT_LE(c + static_cast<int>(l.text.size()), f->width - 1) << e.form << " " << l.text;
            EXPECT_LE(l.row, f->height - 2) << e.form << " " << l.text;
        }
        // every callback name the form uses is a name of the table
        for (const std::string& n : {f->bfmName, f->efmName}) {
            if (n.empty()) continue;
            bool da = false;
            for (const forms::FunctionEntry* x = funktionsTabelle; x->name; ++x) da |= n == x->name;
            EXPECT_TRUE(da) << e.form << " " << n;
        }
    }
    EXPECT_EQ(mitBedingung, (std::set<std::string>{"Drucker", "Plotter", "Eingabehilfe", "Grafik", "Speicherverw", "Verzeichnis"}));
    // the F2 lists of the forms
    EXPECT_EQ(gefunden["finst"]->fields[1].pick, "*ZEIGE");
    EXPECT_EQ(gefunden["finst"]->fields[4].pick, "*GRAFIK");
    EXPECT_EQ(gefunden["Drucker"]->fields[0].pick, "*DRUCKER");
    EXPECT_EQ(gefunden["Plotter"]->fields[0].eflName, "eflPlotteruinst");
    EXPECT_EQ(gefunden["Ebenenfarbe"]->fields[31].pick, "*LINIENTYP");
}

// Every form runs with its callbacks: F10 saves, typing and Esc (answered j) aborts,
// and the screen is clean afterwards. The run has a drive C: of its own and no
// installation on it, so the forms that open the configuration themselves end at once
// after the path question (no parameter file), and Verzeichnis keeps refusing its
// empty directories until Esc. finst asks for its directory first: F10 there, and the
// form itself then gets the fallback Esc.
TEST_F(SetupVvd, EveryFormRunsAndEndsWithF10AndEsc) {
    namespace fs = std::filesystem;
    fs::path raum = fs::temp_directory_path() / ("merida-formen-" + std::to_string(::getpid()));
    fs::create_directories(raum);
    fs::path vorher = fs::current_path();
    fs::current_path(raum);
    setenv("MERIDA_DRIVE_C", raum.c_str(), 1);
    const std::set<std::string> ohneKonfiguration = {"Aspekt",    "Ebenenfarbe", "Linientypen", "Pagesize",
                                                     "Uminstall", "Verzeichnis", "Zchgsize",    "finst"};
    for (const auto& [name, form] : gefunden) {
        auto* f = const_cast<forms::Form*>(form);
        struct Lauf { std::initializer_list<int> tasten; int code; };
        int gespeichert = ohneKonfiguration.count(name) ? forms::kAborted : forms::kAccepted;
        for (const Lauf& l : {Lauf{{forms::kF1, ' ', forms::kF10}, gespeichert},
                              Lauf{{'1', forms::kEsc, 'j'}, forms::kAborted}}) {
            // what an earlier form saved or opened does not count for this one
            for (const auto& e : fs::directory_iterator(raum)) fs::remove_all(e.path());
            pfadBekannt = 0;
            parameterPfad = "";
            hl::start(25);
            hl::feedKeys(l.tasten);
            hl::onWait([] { return int{forms::kEsc}; });
            EXPECT_EQ(forms::runForm(f), l.code) << name;
            EXPECT_TRUE(forms::windowStack().empty()) << name;
            EXPECT_EQ(forms::findForm(name), nullptr) << name;
        }
    }
    fs::current_path(vorher);
    unsetenv("MERIDA_DRIVE_C");
    fs::remove_all(raum);
}

// A letter picks the first item it marks, so within one menu every item marks a letter
// of its own.
TEST_F(SetupVvd, EveryMenuItemHasAHotKeyOfItsOwn) {
    for (const forms::Menu* m : menues) {
        std::set<char> buchstaben;
        for (const forms::MenuItem& it : m->items) {
            std::size_t p = it.text.find('~');
            ASSERT_NE(p, std::string::npos) << m->name << ": " << it.text;
            ASSERT_LT(p + 1, it.text.size()) << it.text;
            EXPECT_TRUE(buchstaben.insert(merida::text::asciiUpper(it.text[p + 1])).second)
                << m->name << ": " << it.text;
        }
    }
}

// Every item explains itself in the status line while it is highlighted: a one-line
// help text that fits the line (written from column 1 of 80).
TEST_F(SetupVvd, EveryMenuItemHasAHelpTextForTheStatusLine) {
    for (const forms::Menu* m : menues)
        for (const forms::MenuItem& it : m->items) {
            EXPECT_FALSE(it.help.empty()) << m->name << ": " << it.text;
            EXPECT_LE(it.help.size(), 79u) << it.help;
            EXPECT_EQ(it.help.find('\n'), std::string::npos) << it.help;
        }
}

// F1 on every field of every form shows that field's own help, never "Keine Hilfe
// vorhanden.": each field reached with Tab as a user goes, on a bare copy of its form
// (no handlers, no buffer), so that nothing but the runtime's keys runs.
TEST_F(SetupVvd, F1OnEveryFieldShowsItsOwnHelp) {
    auto aufDemSchirm = [](std::string_view text) {
        for (int r = 0; r < 25; ++r)
            if (forms::screenText(r, 0, 80).find(text) != std::string::npos) return true;
        return false;
    };
    for (const auto& [name, form] : gefunden) {
        forms::Form bare = *form;
        bare.bfm = bare.efm = nullptr;
        bare.buffer = nullptr;
        int felder = 0;
        for (forms::Field& fd : bare.fields) {
            fd.efl = nullptr;
            felder += fd.kind != forms::FieldKind::Display;
        }
        if (felder == 0) continue;
        hl::start(25);
        std::set<std::string> gesehen;
        int schritt = 0;
        hl::onWait([&]() -> int {
            int s = schritt++;
            if (s == 3 * felder) return forms::kEsc;
            if (s % 3 == 0) return forms::kF1;
            if (s % 3 == 2) return forms::kTab;
            const forms::Field& fd = bare.fields[static_cast<std::size_t>(bare.current)];
            std::string ersteZeile = fd.help.substr(0, fd.help.find('\n'));
            EXPECT_FALSE(aufDemSchirm(forms::texts().noHelp)) << name << " " << fd.member;
            EXPECT_TRUE(!ersteZeile.empty() && aufDemSchirm(ersteZeile)) << name << " " << fd.member;
            gesehen.insert(fd.member);
            return ' ';
        });
        EXPECT_EQ(forms::runForm(&bare), forms::kAborted) << name;
        EXPECT_EQ(static_cast<int>(gesehen.size()), felder) << name;  // every field, each once
        hl::onWait(nullptr);
    }
}

// The forms and setup.cl together: each entry of a field's F2 list, cut to what the
// field holds, finds that same entry again (the lookup of the field checks); the
// driver arguments fit at column 66 of the rows where the field checks write them.
TEST_F(SetupVvd, FieldsAndChoiceListsFitTogether) {
    forms::MemoryFile cl(200, 80);
    ASSERT_TRUE(cl.readFile(MERIDA_SOURCE_DIR "/data/setup.cl"));
    std::size_t laengsteArgumente = 0;
    for (const char* s : {"*DRUCKER", "*PLOTTER"})
        for (std::string_view e : cl.section(s))
            for (std::string_view a : cl.section(abschnittAusEintrag(e)))
                laengsteArgumente = std::max(laengsteArgumente, std::min<std::size_t>(a.size(), 15));
    ASSERT_GT(laengsteArgumente, 0u);

    for (const auto& [name, f] : gefunden)
        for (const forms::Field& fd : f->fields) {
            if (fd.pick.empty()) continue;
            ASSERT_TRUE(cl.select(fd.pick)) << name << " " << fd.pick;
            for (int i = 0; i < cl.count(); ++i) {
                std::string schluessel(cl.entry(i).substr(0, static_cast<std::size_t>(fd.length)));
                while (!schluessel.empty() && schluessel.back() == ' ') schluessel.pop_back();
                std::string ergebnis;
                auswahlSuchen(ergebnis, schluessel, cl);
                EXPECT_EQ(ergebnis, cl.entry(i)) << name << " " << fd.member;
            }
        }

    struct Stelle { const char* form; int zeile; };
    for (Stelle st : {Stelle{"finst", 11}, Stelle{"finst", 13}, Stelle{"Drucker", 1}, Stelle{"Plotter", 1}}) {
        const forms::Form* f = gefunden[st.form];
        ASSERT_NE(f, nullptr) << st.form;
        EXPECT_LT(st.zeile, f->height - 1) << st.form;
        EXPECT_LE(66 + static_cast<int>(laengsteArgumente), f->width - 1) << st.form;
        for (const forms::Field& fd : f->fields) {
            if (fd.row == st.zeile) {
                EXPECT_LE(fd.col + fd.width, 66) << st.form << " " << fd.member;
            }
        }
        for (const forms::Label& l : f->labels) {
            if (l.row == st.zeile && l.col >= 0) {
                EXPECT_LE(l.col + static_cast<int>(l.text.size()), 66) << l.text;
            }
        }
    }
}

TEST(ActEnde, AsksInARedBoxNThenJ) {
    hl::start(25);
    hl::feedKeys({'x', forms::kF10});
    hl::onWait([] {
        // 4 x 35 box in attribute 24: rows 9-14, columns 21-57
        EXPECT_EQ(forms::screenCell(9, 21), (forms::Cell{201, 24}));
        EXPECT_EQ(forms::screenText(10, 21 + (37 - 18) / 2, 18), "Programm beenden ?");
        EXPECT_EQ(forms::screenText(11, 21 + (37 - 9) / 2, 9), "Ja / Nein");
        EXPECT_EQ(forms::screenCell(10, 58).attr, 23);
        return int{'n'};
    });
    EXPECT_EQ(act_ende(nullptr), 0);
    EXPECT_TRUE(forms::windowStack().empty());
    hl::onWait(nullptr);
    hl::feedKeys({'J'});
    EXPECT_EQ(act_ende(nullptr), -2);
}

}  // namespace
