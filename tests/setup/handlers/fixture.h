// The room of the reconfiguration tests: the drives of the store tests (C: and A: in a
// fresh folder, the headless screen, a record of the screen at every key), the sample
// distribution on A:\, setup.cl read, setup.vvd loaded with the real tables, and an
// installation on C:\MERIDA\ as the first installation leaves it: some program files,
// MERIDA.BAT and MR40.PAR. What a form saved is read back as the lines of MR40.PAR that
// changed and whether each of the two files was replaced.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/forms/forms.h"
#include "platform/forms/library.h"
#include "platform/forms/status.h"
#include "setup/handlers/formstand.h"
#include "setup/handlers/speichern.h"
#include "setup/handlers/uminstall.h"
#include "setup/engine/batch.h"
#include "setup/messages/meldung.h"
#include "setup/shell/tabellen.h"
#include "tests/setup/installation.h"
#include "tests/setup/fixture.h"
#include "tests/setup/menue.h"

namespace merida::setup::test {

namespace fs = std::filesystem;

using Zeilen = std::map<int, std::string>;  // line number -> text

inline const std::string kVga = "VGA      640x480  16 Farben";
inline const std::string kCga = "CGA      640x200  2 Farben";

// n characters of row r from column c of a screen recorded in `shown`.
inline std::string ausschnitt(const std::string& bild, int r, int c, int n) {
    std::size_t p = 0;
    for (int i = 0; i < r && p != std::string::npos; ++i) p = bild.find('\n', p) + 1;
    return bild.substr(p + static_cast<std::size_t>(c), static_cast<std::size_t>(n));
}

// An entry of a choice list: text padded to column 50, the file name padded to 65, rest.
inline std::string eintrag(std::string_view text, std::string_view datei, std::string_view rest = {}) {
    std::string e(text);
    e.resize(50, ' ');
    e += datei;
    if (!rest.empty()) {
        e.resize(65, ' ');
        e += rest;
    }
    return e;
}

// What a save is expected to leave: the changed lines of MR40.PAR, whether MERIDA.BAT
// was replaced, and a line it must hold then.
struct Gespeichert {
    Zeilen zeilen;
    bool bat = false;
    std::string batZeile;
};

class FormTest : public StoreTest {
protected:
    forms::Menu* baum = nullptr;
    std::map<std::string, forms::Form*> formen;
    std::string parVorher, batVorher;
    ino_t parInode = 0, batInode = 0;

    // Each case, also the next one of a table, starts afresh in the same folder: drives
    // C: and A: emptied, then filled as below.
    void neuerFall() override {
        freigeben();
        fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
        std::error_code egal;
        fs::remove_all(host("c"), egal);
        fs::remove_all(host("a"), egal);
        StoreTest::neuerFall();
        formstandZuruecksetzen();
        laden();
    }
    void TearDown() override {
        freigeben();
        StoreTest::TearDown();
    }

    // The sample distribution on A:\, setup.cl read, setup.vvd loaded with the real
    // tables, the status line shown.
    void laden() {
        for (const auto& e : fs::directory_iterator(MERIDA_SOURCE_DIR "/data/dist"))
            fs::copy_file(e.path(), host("a/" + e.path().filename().string()));
        quellPfad = "A:\\";
        ASSERT_TRUE(auswahlLesen(MERIDA_SOURCE_DIR "/data/setup.cl"));
        for (int i = 0; i < 12; ++i) datenTabelle[i].choices = &auswahlDatei;
        baum = setupMenue();
        ASSERT_NE(baum, nullptr);
        std::function<void(const forms::Menu*)> gehen = [&](const forms::Menu* m) {
            for (const forms::MenuItem& it : m->items) {
                if (it.menu) gehen(it.menu);
                if (it.form) formen[it.form->name] = it.form;
            }
        };
        gehen(baum);
        statusZeile = forms::createWindow(24, 0, 1, 80, 3, nullptr);
        forms::showWindow(statusZeile);
        forms::setStatusLine(statusZeile);
    }
    void freigeben() {
        forms::freeMenuTree(baum);
        baum = nullptr;
        formen.clear();
        forms::setStatusLine(nullptr);
        statusZeile = nullptr;
        variablenZuruecksetzen();
    }

    // The installation of installation.h (with another adapter if told): the program
    // files it copied, then MERIDA.BAT and MR40.PAR as the batch writer writes them.
    // Afterwards the variables are as at the start of a run, and the files are
    // remembered.
    void installieren(const std::string& grafik = kVga, const std::function<void()>& dazu = {}) {
        fs::create_directories(host("c/MERIDA"));
        for (const char* f : kInstallierteDateien)
            fs::copy_file(host(std::string("a/") + f), host(std::string("c/MERIDA/") + f),
                          fs::copy_options::overwrite_existing);
        installierteKonfiguration();
        if (grafik != grafikText.view()) {
            std::string eintrag;
            abschnittWaehlen(auswahlDatei, "*GRAFIK");
            auswahlSuchen(eintrag, grafik, auswahlDatei);
            grafikText = grafik;
            grafikTreiber = nameAusEintrag(eintrag);
            grafikModus = eintrag.substr(47, 2);
        }
        if (dazu) dazu();
        ASSERT_EQ(startBatchSchreiben().geschrieben, Geschrieben::Beide);
        merken();
        variablenZuruecksetzen();
        quellPfad = "A:\\";
    }
    // The files as they are now count as "before".
    void merken() {
        parVorher = read("c/MERIDA/MR40.PAR");
        batVorher = read("c/MERIDA/MERIDA.BAT");
        parInode = inode("c/MERIDA/MR40.PAR");
        batInode = inode("c/MERIDA/MERIDA.BAT");
    }
    // One line of the installed MR40.PAR changed by hand (before the run).
    void parZeile(int n, const std::string& text) {
        Zeilen z = zeilen(parVorher);
        z[n] = text;
        std::string neu;
        for (int i = 1; i <= 79; ++i) neu += z[i] + "\r\n";
        write("c/MERIDA/MR40.PAR", neu);
        merken();
    }
    ino_t inode(const std::string& rel) const {
        struct stat st{};
        return ::stat(host(rel).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    // The lines of a parameter file; fails the test unless it has 79 lines with CR LF.
    static Zeilen zeilen(const std::string& par) {
        Zeilen z;
        std::size_t p = 0;
        for (int n = 1; p < par.size(); ++n) {
            std::size_t e = par.find("\r\n", p);
            if (e == std::string::npos) {
                ADD_FAILURE() << "line " << n << " has no CR LF";
                break;
            }
            z[n] = par.substr(p, e - p);
            p = e + 2;
        }
        EXPECT_EQ(z.size(), 79u) << "a torn parameter file";
        return z;
    }
    // The lines of C:\MERIDA\MR40.PAR that differ from the file before.
    Zeilen geaendert() const {
        Zeilen vorher = zeilen(parVorher), jetzt = zeilen(read("c/MERIDA/MR40.PAR")), d;
        for (const auto& [n, t] : jetzt)
            if (vorher[n] != t) d[n] = t;
        return d;
    }
    bool parErsetzt() const { return inode("c/MERIDA/MR40.PAR") != parInode; }
    bool batErsetzt() const { return inode("c/MERIDA/MERIDA.BAT") != batInode; }
    // Nothing written: both files as they were, byte for byte.
    void nichtsGeschrieben() const {
        EXPECT_FALSE(parErsetzt());
        EXPECT_FALSE(batErsetzt());
        EXPECT_EQ(read("c/MERIDA/MR40.PAR"), parVorher);
        EXPECT_EQ(read("c/MERIDA/MERIDA.BAT"), batVorher);
    }
    // The status line as the form left it.
    static std::string statusText() {
        std::string z = forms::screenText(24, 0, 80);
        while (!z.empty() && z.back() == ' ') z.pop_back();
        return z;
    }
    // The save checked against what was expected, with what the status line says of it;
    // nothing at all when `soll` is null.
    void pruefen(const Gespeichert* soll) const {
        if (!soll) {
            nichtsGeschrieben();
            EXPECT_EQ(statusText().find(kParGespeichert), std::string::npos) << statusText();
            EXPECT_EQ(statusText().find(kBeideGespeichert), std::string::npos) << statusText();
        } else {
            EXPECT_EQ(statusText(), soll->bat ? " MR40.PAR und MERIDA.BAT gespeichert." : " MR40.PAR gespeichert.");
            EXPECT_TRUE(parErsetzt());
            EXPECT_EQ(geaendert(), soll->zeilen);
            EXPECT_EQ(batErsetzt(), soll->bat);
            if (!soll->batZeile.empty()) {
                EXPECT_NE(read("c/MERIDA/MERIDA.BAT").find("\r\n" + soll->batZeile + "\r\n"), std::string::npos)
                    << read("c/MERIDA/MERIDA.BAT");
            }
        }
        EXPECT_EQ(temporaere(), std::vector<std::string>{});
    }
    // No file under drive C: is still under a temporary name.
    std::vector<std::string> temporaere() const {
        std::vector<std::string> v;
        for (const auto& e : fs::recursive_directory_iterator(host("c")))
            if (e.path().extension() == ".$$$") v.push_back(e.path().string());
        return v;
    }

    // The configuration opened as "Konfiguration laden" opens it when the directory is
    // known in this run.
    void oeffnen() {
        pfadBekannt = 1;
        programmPfad = parameterPfad = "C:\\MERIDA\\";
        ASSERT_EQ(lauf("Uminstall", {forms::kF10}), forms::kAccepted);
        ASSERT_EQ(pfadBekannt, 1);
    }

    // Keys that replace the text of the current field with text.
    static std::vector<int> ersetzen(std::string_view text, int alt = 12) {
        std::vector<int> k = {forms::kEnd};
        k.insert(k.end(), static_cast<std::size_t>(alt), forms::kBackspace);
        for (char c : text) k.push_back(static_cast<unsigned char>(c));
        return k;
    }
    // Runs a form of setup.vvd with these keys (Enter when they run out); its exit code.
    int lauf(const std::string& name, const std::vector<int>& tasten) {
        EXPECT_TRUE(formen.count(name)) << name;
        shown.clear();
        keys.assign(tasten.begin(), tasten.end());
        int code = forms::runForm(formen[name]);
        EXPECT_TRUE(keys.empty()) << name << ": " << keys.size() << " keys left";
        return code;
    }
};

// Keys from pieces: single keys and the keys of ersetzen().
inline std::vector<int> tasten(std::initializer_list<std::vector<int>> teile) {
    std::vector<int> k;
    for (const auto& t : teile) k.insert(k.end(), t.begin(), t.end());
    return k;
}

}  // namespace merida::setup::test
