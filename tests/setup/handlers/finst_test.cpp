// The first installation in-process on the headless screen: the form finst of the
// shipped setup.vvd with the real tables, keys typed as a user would, the sample
// distribution on drive A:. The path form cell by cell, Esc and refused paths, the
// choices of the four fields, the directory check and the log of complete, repeated,
// failed and aborted runs; and the file list as a table of cases over its conditions.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <sstream>

#include "tests/setup/fixture.h"
#include "tests/setup/menue.h"
#include "tests/setup/texte.h"
#include "tests/setup/wahl.h"
#include "platform/forms/library.h"
#include "platform/forms/status.h"
#include "setup/engine/dateien.h"
#include "setup/engine/kopieren.h"
#include "setup/handlers/formstand.h"
#include "setup/handlers/finst.h"
#include "setup/shell/tabellen.h"

namespace merida::setup::test {
namespace {

const std::string kDaten = std::string(MERIDA_SOURCE_DIR) + "/data";

// The log window: 13 x 58 text rows and columns, centred (rows 6-18, columns 11-68).
constexpr int kLogOben = 6, kLogLinks = 11, kLogZeilen = 13, kLogSpalten = 58;

std::vector<std::string> logZeilen(const std::string& bild) {
    std::vector<std::string> zeilen;
    std::stringstream s(bild);
    std::vector<std::string> alle;
    for (std::string z; std::getline(s, z);) alle.push_back(z);
    for (int r = kLogOben; r < kLogOben + kLogZeilen; ++r) {
        std::string z = alle[static_cast<std::size_t>(r)].substr(kLogLinks, kLogSpalten);
        while (!z.empty() && z.back() == ' ') z.pop_back();
        zeilen.push_back(z);
    }
    return zeilen;
}

class FinstTest : public StoreTest {
protected:
    forms::Menu* menue = nullptr;
    forms::Form* form = nullptr;

    void neuerFall() override {
        StoreTest::neuerFall();
        std::filesystem::create_directories(host("d"));
        setenv("MERIDA_DRIVE_D", host("d").c_str(), 1);
        setenv("MERIDA_DRIVE_A", (kDaten + "/dist").c_str(), 1);
        quellPfad = "A:\\";
        finstZuruecksetzen();
        formstandZuruecksetzen();
        ASSERT_TRUE(auswahlLesen(kDaten + "/setup.cl"));
        if (menue) forms::freeMenuTree(menue);
        menue = setupMenue();
        ASSERT_NE(menue, nullptr);
        for (const forms::MenuItem& it : menue->items[0].menu->items)
            if (it.form && it.form->name == "finst") form = it.form;
        ASSERT_NE(form, nullptr);
        form->choices = &auswahlDatei;
        statusZeile = forms::createWindow(24, 0, 1, 80, forms::kStatusAttr, nullptr);
        forms::showWindow(statusZeile);
        forms::setStatusLine(statusZeile);
    }
    void TearDown() override {
        forms::setStatusLine(nullptr);
        statusZeile = nullptr;
        forms::freeMenuTree(menue);
        unsetenv("MERIDA_DRIVE_D");
        variablenZuruecksetzen();
        StoreTest::TearDown();
    }
    void tippen(std::initializer_list<std::vector<int>> gruppen) {
        for (const auto& g : gruppen) keys.insert(keys.end(), g.begin(), g.end());
    }
    // Replaces the text of the path field (loeschen characters long) with another.
    static std::vector<int> pfad(std::string_view text, int loeschen = 10) {
        std::vector<int> t{forms::kEnd};
        for (int i = 0; i < loeschen; ++i) t.push_back(forms::kBackspace);
        for (char c : text) t.push_back(static_cast<unsigned char>(c));
        return t;
    }
    // The default path, a tablet, HERC, PCL300 (LPT1 79 from its argument list),
    // HPGLFILE (DATEI 78), EMS as the field holds it; F10 installs.
    void allesWaehlen(std::vector<int> ems = {}) {
        tippen({{forms::kF10}, ems, {forms::kTab}, waehle("*ZEIGE", "Digitalisiertablett A4"),
                {forms::kTab, forms::kTab, forms::kTab}, waehle("*GRAFIK", "Hercules"), {forms::kTab},
                waehle("*DRUCKER", "HP-Laserjet/Deskjet 300 Dpi"), {forms::kTab, forms::kEnter},
                waehle("*PLOTTER", "HPGL in eine Datei"), {forms::kF10, forms::kEnter}});
    }
    int laufen() { return forms::runForm(form); }
    // Every file the installation copies, byte for byte from the distribution.
    void dateienWieVerteilt(const std::vector<std::string>& namen, const std::string& ziel = "c/MERIDA/") {
        for (const std::string& n : namen) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(exists(ziel + n));
            EXPECT_EQ(read(ziel + n), merida::test::readFile(kDaten + "/dist/" + n));
        }
    }
    std::string alsCp437(std::string_view utf8) const { return text::fromUtf8(utf8); }
};

const std::vector<std::string> kHercTablettOhneEms = {
    "MR40.MNU", "MR40.MLD",    "MR40.HLP",     "MR40.IDX", "MR40.DAT", "GREK.CHR", "NORM.CHR", "SANS.CHR",
    "TRIP.CHR", "SCRI.CHR",    "LITT.CHR",     "USE1.CHR", "USE2.CHR", "ENTLADE.EXE", "PCL300.EXE",
    "HPGLFILE.EXE", "HERC.BGI", "14x9.FON", "MR40.EXE", "MR40.OVR", "WANDLER.EXE", "MUSTER.EXE", "DXFAUS.EXE",
    "TABMR40.EXE", "TAB1212.def"};

// The path form: row 2, column 10, 7 x 60 with a single frame in attribute 1, the two
// centred lines, "Pfad:" and the field of 50 columns holding the default path.
TEST_F(FinstTest, PathFormCellByCell) {
    keys = {forms::kEsc};
    int gesehen = 0;
    onKey = [&] {
        if (++gesehen != 1) return;
        EXPECT_EQ(forms::screenCell(2, 10), (forms::Cell{218, 1}));
        EXPECT_EQ(forms::screenCell(2, 69), (forms::Cell{191, 1}));
        EXPECT_EQ(forms::screenCell(8, 10), (forms::Cell{192, 1}));
        EXPECT_EQ(forms::screenCell(8, 69), (forms::Cell{217, 1}));
        EXPECT_EQ(forms::screenCell(5, 10), (forms::Cell{179, 1}));
        EXPECT_EQ(forms::screenCell(2, 11), (forms::Cell{196, 1}));
        const std::string zeile1 = CP437("Geben Sie den vollständigen Pfad an,");
        const std::string zeile2 = "in dem Sie MERIDA installieren wollen.";
        EXPECT_EQ(forms::screenText(3, 10 + (60 - 36) / 2, 36), zeile1);
        EXPECT_EQ(forms::screenText(4, 10 + (60 - 38) / 2, 38), zeile2);
        EXPECT_EQ(forms::screenCell(3, 10 + (60 - 36) / 2).attr, 1);
        EXPECT_EQ(forms::screenText(3, 11, 11), std::string(11, ' '));
        EXPECT_EQ(forms::screenText(6, 11, 5), "Pfad:");
        EXPECT_EQ(forms::screenCell(6, 11).attr, 1);
        EXPECT_EQ(forms::screenText(6, 16, 50), std::string("c:\\MERIDA\\") + std::string(40, ' '));
        EXPECT_EQ(forms::screenCell(6, 16).attr, 35);   // the offered path, marked: typing replaces it
        EXPECT_EQ(forms::screenCell(6, 25).attr, 35);
        EXPECT_EQ(forms::screenCell(6, 26).attr, 30);   // the rest of the field being edited
        EXPECT_EQ(forms::screenCell(6, 65).attr, 30);   // 50 columns
        EXPECT_EQ(forms::screenCell(6, 66), (forms::Cell{' ', 1}));
        EXPECT_EQ(forms::screenCell(7, 11), (forms::Cell{' ', 1}));
        EXPECT_EQ(forms::cursorRow(), 6);
        EXPECT_EQ(forms::cursorCol(), 16);
        EXPECT_FALSE(wasShown(vvdLabel("finst", 15)));
    };
    EXPECT_EQ(laufen(), forms::kAborted);
    EXPECT_EQ(gesehen, 1);
}

// Esc in the path form: the form finst is not shown, nothing is made on disk, and the
// run is as it was before: a directory known stays known, the parameter directory
// (with -N or without) stays what it was.
TEST_F(FinstTest, EscInThePathForm) {
    for (bool mitN : {false, true}) {
        SCOPED_TRACE(mitN);
        shown.clear();
        parameterPfadGesetzt = mitN;
        parameterPfad = mitN ? "C:\\PAR\\" : "C:\\MERIDA\\";
        programmPfad = "C:\\MERIDA\\";
        pfadBekannt = 1;
        tippen({pfad("D:\\CAD"), {forms::kEsc, 'j'}});
        EXPECT_EQ(laufen(), forms::kAborted);
        EXPECT_EQ(pfadBekannt, 1);
        EXPECT_EQ(programmPfad.view(), "C:\\MERIDA\\");
        EXPECT_EQ(parameterPfad.view(), mitN ? "C:\\PAR\\" : "C:\\MERIDA\\");
        EXPECT_TRUE(wasShown("Wollen Sie die Eingabe abbrechen [j/n] ?"));
        EXPECT_FALSE(wasShown(vvdLabel("finst", 15)));
        EXPECT_TRUE(std::filesystem::is_empty(host("d")));
        EXPECT_FALSE(exists("c/MERIDA"));
        EXPECT_EQ(forms::windowStack(), std::vector<forms::Window*>{statusZeile});
    }
}

// A path typed into the path form replaces the offered one, and Enter confirms it as
// F10 does.
TEST_F(FinstTest, TypingReplacesTheOfferedPathAndEnterConfirms) {
    keys = {'d', ':', '\\', 'C', 'A', 'D', forms::kEnter};
    std::string imFormular;
    onKey = [&] {
        if (wasShown("Mit F10 beginnt die Installation") && keys.empty()) {
            imFormular = std::string(programmPfad.view());
            keys = {forms::kEsc, 'j'};
        }
    };
    EXPECT_EQ(laufen(), forms::kAborted);
    EXPECT_EQ(imFormular, "d:\\CAD\\");
    EXPECT_TRUE(std::filesystem::is_directory(host("d/CAD")));
}

// The default path: C:\MERIDA exists before the form appears, whose two directory
// fields show c:\MERIDA\.
TEST_F(FinstTest, DefaultPathIsCreatedBeforeTheFormAppears) {
    keys = {forms::kF10};
    bool geprueft = false;
    onKey = [&] {
        if (!wasShown("Mit F10 beginnt die Installation") || geprueft) return;
        geprueft = true;
        EXPECT_TRUE(std::filesystem::is_directory(host("c/MERIDA")));
        // the form at row 3, column 0: fields at column 27 of rows 5 and 7
        EXPECT_EQ(forms::screenText(8, 27, 11), "c:\\MERIDA\\ ");
        EXPECT_EQ(forms::screenText(10, 27, 11), "c:\\MERIDA\\ ");
        EXPECT_EQ(programmPfad.view(), "c:\\MERIDA\\");
        EXPECT_EQ(parameterPfad.view(), "c:\\MERIDA\\");
        EXPECT_EQ(pfadBekannt, 1);
        keys.push_back(forms::kEsc);
    };
    EXPECT_EQ(laufen(), forms::kAborted);
    EXPECT_TRUE(geprueft);
    // the first installation left with Esc: the run as before it, nothing known
    EXPECT_EQ(programmPfad.view(), "");
    EXPECT_EQ(parameterPfad.view(), "");
    EXPECT_EQ(pfadBekannt, 0);
    EXPECT_EQ(installiert, 0);
}

// An empty path, one too long for MR40.PAR, one on a letter that is no drive and one on
// a drive without its medium are refused with a box and asked again; D:\CAD then makes
// programmPfad D:\CAD\ and, without -N, parameterPfad D:\CAD.
TEST_F(FinstTest, RefusedPathsAreAskedAgain) {
    setenv("MERIDA_DRIVE_E", host("keine-diskette").c_str(), 1);
    std::string lang = "D:\\" + std::string(41, 'L');  // 44 characters, 45 with the backslash
    tippen({pfad(""), {forms::kF10, forms::kEnter}, pfad("   ", 0), {forms::kF10, forms::kEnter}, pfad(lang, 0),
            {forms::kF10, forms::kEnter}, pfad("q:\\MERIDA\\", 44), {forms::kF10, forms::kEnter},
            pfad("E:\\MERIDA", 10), {forms::kF10, forms::kEnter}, pfad(" D:\\CAD ", 9), {forms::kF10}});
    std::string parameterVorher, programmVorher;
    onKey = [&] {
        if (keys.empty() && wasShown("Mit F10 beginnt die Installation")) {
            parameterVorher = std::string(parameterPfad.view());
            programmVorher = std::string(programmPfad.view());
            keys.push_back(forms::kEsc);
        }
    };
    EXPECT_EQ(laufen(), forms::kAborted);
    int leer = 0, zuLang = 0;
    for (const std::string& s : shown) {
        leer += s.find("Bitte geben Sie ein Verzeichnis an!") != std::string::npos;
        zuLang += s.find(CP437("Das Verzeichnis ist zu lang (höchstens 44 Zeichen)!")) != std::string::npos;
    }
    EXPECT_EQ(leer, 2);
    EXPECT_EQ(zuLang, 1);
    EXPECT_TRUE(wasShown(CP437("Laufwerk q: ist ungültig!")));
    EXPECT_TRUE(wasShown("Laufwerk E: ist nicht bereit!"));
    unsetenv("MERIDA_DRIVE_E");
    EXPECT_TRUE(wasShown(" Warnung "));
    EXPECT_EQ(programmVorher, "D:\\CAD\\");
    EXPECT_EQ(parameterVorher, "D:\\CAD");
    EXPECT_TRUE(std::filesystem::is_directory(host("d/CAD")));
    EXPECT_FALSE(exists("d/" + lang.substr(3)));
}

// A whole installation: the choices of the four fields, the argument lists, the
// arguments shown beside the fields, the directory check and the log, every file byte
// for byte, MERIDA.BAT and MR40.PAR; a second run copies nothing and writes both again.
TEST_F(FinstTest, CompleteRunAndASecondOne) {
    // a home folder that holds drive C:, and the runner on PATH: the start command is short
    const std::string home = getenv("HOME") ? getenv("HOME") : "", path = getenv("PATH") ? getenv("PATH") : "";
    setenv("HOME", dir.path().c_str(), 1);
    setenv("PATH", (std::string(MERIDA_BIN_DIR) + ":" + path).c_str(), 1);
    allesWaehlen();
    std::string formBild;
    onKey = [&] {
        // the plotter's argument list is open: the printer's arguments stand beside its field
        if (formBild.empty() && wasShown("DATEI 78")) formBild = shown.back();
    };
    EXPECT_EQ(laufen(), forms::kAccepted);
    EXPECT_EQ(installiert, 1);
    EXPECT_EQ(tablettName.view(), "TAB1212");
    EXPECT_EQ(grafikTreiber.view(), "HERC");
    EXPECT_EQ(grafikModus.view(), "00");
    EXPECT_EQ(druckerTreiber.view(), "PCL300.EXE");
    EXPECT_EQ(druckerParameter.view(), "LPT1 79");
    EXPECT_EQ(plotterTreiber.view(), "HPGLFILE.EXE");
    EXPECT_EQ(plotterParameter.view(), "DATEI 78");
    ASSERT_FALSE(formBild.empty()) << shown[shown.size() - 3] << shown[shown.size() - 2];
    std::stringstream zeilen(formBild);
    std::vector<std::string> z;
    for (std::string s; std::getline(zeilen, s);) z.push_back(s);
    EXPECT_EQ(z[3 + 11].substr(66, 13), "LPT1 79      ");  // row 11 of the form at row 3

    // the log: the directory check, then one line per file, then the batch file
    std::vector<std::string> erwartet = {"", alsCp437(" Verzeichnisse prüfen und anlegen"), " Programm :c:\\MERIDA\\",
                                         " Parameter:c:\\MERIDA\\", alsCp437(" Temporär :c:\\MERIDA\\"),
                                         " Zeichnung:c:\\MERIDA\\"};
    for (const std::string& n : kHercTablettOhneEms) erwartet.push_back(" MERIDA   :c:\\MERIDA\\" + n + " kopiert!");
    erwartet.push_back(" Batch    :c:\\MERIDA\\MERIDA.BAT");
    erwartet.push_back("");
    erwartet.push_back("");
    for (std::size_t i = 1; i + 2 < erwartet.size(); ++i) EXPECT_TRUE(wasFlashed(erwartet[i])) << erwartet[i];
    std::vector<std::string> ende(erwartet.end() - kLogZeilen, erwartet.end());
    EXPECT_EQ(logZeilen(shown.back()), ende);
    EXPECT_NE(shown.back().find("Weiter mit beliebiger Taste ..."), std::string::npos);
    EXPECT_EQ(shown.back().find(kStatus), std::string::npos);
    // the status line says it is done and how MERIDA starts in a new shell, until the next key
    const std::string start = "Installiert. Start: MERIDA_DRIVE_C=~/c merida 'c:\\MERIDA\\MERIDA.BAT'";
    EXPECT_EQ(forms::screenText(24, 0, 80), " " + start + std::string(79 - start.size(), ' '));
    setenv("HOME", home.c_str(), 1);
    setenv("PATH", path.c_str(), 1);
    // the whole log, the lines that scrolled away too, in SETUP.LOG: CP437, CR LF, under
    // a line with the date and the time
    std::string protokoll = read("c/MERIDA/SETUP.LOG");
    std::vector<std::string> dateiZeilen;
    for (std::size_t p = 0, e; (e = protokoll.find("\r\n", p)) != std::string::npos; p = e + 2)
        dateiZeilen.push_back(protokoll.substr(p, e - p));
    ASSERT_EQ(dateiZeilen.size(), erwartet.size() - 1);
    EXPECT_EQ(protokoll.substr(protokoll.size() - 2), "\r\n");
    EXPECT_EQ(std::count(protokoll.begin(), protokoll.end(), '\n'), std::count(protokoll.begin(), protokoll.end(), '\r'));
    EXPECT_TRUE(std::regex_match(dateiZeilen[0], std::regex(R"(\d\d\.\d\d\.20\d\d \d\d:\d\d:\d\d  Erstinstallation)")))
        << dateiZeilen[0];
    EXPECT_EQ(std::vector<std::string>(dateiZeilen.begin() + 1, dateiZeilen.end()),
              std::vector<std::string>(erwartet.begin() + 1, erwartet.end() - 1));

    dateienWieVerteilt(kHercTablettOhneEms);
    const std::string p = "c:\\MERIDA\\";
    const std::string bat = "@ECHO OFF\r\n" + p + "TABMR40.exe -p=" + p + "TAB1212.int -t=" + p + "TAB1212.def \r\n" +
                            p + "PCL300.EXE LPT1 79\r\n" + p + "HPGLFILE.EXE DATEI 78\r\n" + p + "MR40.EXE %1 %2\r\n" +
                            p + "ENTLADE.EXE\r\n";
    EXPECT_EQ(read("c/MERIDA/MERIDA.BAT"), bat);
    std::string par = read("c/MERIDA/MR40.PAR");
    EXPECT_EQ(std::count(par.begin(), par.end(), '\n'), 79);
    EXPECT_EQ(par.substr(0, 24), "c:\\MERIDA\\\r\nc:\\MERIDA\\\r\n");
    EXPECT_NE(par.find("\r\nHERC\r\n00\r\n"), std::string::npos);  // lines 6 and 7
    EXPECT_NE(par.find("\r\nMR40.EXE\r\n"), std::string::npos);     // line 79

    // again into the same directory: every line without " kopiert!", both files anew
    std::filesystem::remove(host("c/MERIDA/MERIDA.BAT"));
    std::filesystem::remove(host("c/MERIDA/MR40.PAR"));
    shown.clear();
    flashed.clear();
    installiert = 0;
    finst = FinstPuffer{};  // the same keys again: the pick lists open on their first entries
    allesWaehlen();
    EXPECT_EQ(laufen(), forms::kAccepted);
    EXPECT_EQ(installiert, 1);
    EXPECT_FALSE(wasFlashed(kKopiertZeile));
    EXPECT_TRUE(wasFlashed(" MERIDA   :c:\\MERIDA\\MR40.MNU  "));
    EXPECT_EQ(read("c/MERIDA/MERIDA.BAT"), bat);
    EXPECT_EQ(read("c/MERIDA/MR40.PAR"), par);
    // a second log below the first
    std::string zweimal = read("c/MERIDA/SETUP.LOG");
    EXPECT_EQ(zweimal.rfind(protokoll, 0), 0u);
    EXPECT_NE(zweimal.find("  Erstinstallation\r\n", protokoll.size()), std::string::npos);
}

// -N given: the parameter directory is the -N one, the check creates it (again) and
// the two files go there; with EMS the CAD line names MR40EMS.EXE.
TEST_F(FinstTest, WithNTheFilesGoToTheParameterDirectory) {
    parameterPfadGesetzt = true;
    parameterPfad = "C:\\PAR\\NEU\\";
    allesWaehlen({'j'});
    EXPECT_EQ(laufen(), forms::kAccepted);
    EXPECT_EQ(installiert, 1);
    EXPECT_TRUE(wasFlashed(" Parameter:C:\\PAR\\NEU\\"));
    EXPECT_TRUE(std::filesystem::is_directory(host("c/PAR/NEU")));
    std::string bat = read("c/PAR/NEU/MERIDA.BAT");
    EXPECT_EQ(bat.rfind("@ECHO OFF\r\nSET MRD_PARS=C:\\PAR\\NEU\\\r\n", 0), 0u) << bat;
    EXPECT_NE(bat.find("c:\\MERIDA\\MR40EMS.EXE %1 %2\r\n"), std::string::npos);
    EXPECT_TRUE(exists("c/PAR/NEU/MR40.PAR"));
    EXPECT_FALSE(exists("c/MERIDA/MERIDA.BAT"));
    EXPECT_TRUE(exists("c/MERIDA/MR40EMS.OVR"));
    EXPECT_FALSE(exists("c/MERIDA/MR40.EXE"));
}

// A failed step ends the list: a missing file (warning box, Status 2) and Esc at a
// diskette prompt (Status 7); a directory that cannot be created stops before any copy
// (Status 3). Nothing half-copied stays, nothing is written, installiert stays 0.
TEST_F(FinstTest, FailedRunsEndWithTheirStatus) {
    struct Fall {
        const char* name;
        const char* quelle;      // folder of data/ copied to drive A:
        const char* fehlt;       // a file removed from it, or null
        const char* zeichnung;   // typed into the drawing directory field, or null
        int status;
        const char* letzteZeile;  // the log line before the outcome
    } faelle[] = {
        {"missing file", "dist", "MR40.EXE", nullptr, 2, " MERIDA   :c:\\MERIDA\\MR40.EXE"},
        {"Esc at the diskette prompt", "disketten/DISK#2", nullptr, nullptr, 7, " MERIDA   :c:\\MERIDA\\MR40.EXE"},
        {"directory on a drive that is not mapped", "dist", nullptr, "Q:\\ZEICHNG", 3,
         " Zeichnung:Q:\\ZEICHNG nicht angelegt!"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        neuerFall();
        shown.clear();
        flashed.clear();
        std::filesystem::remove_all(host("a"));
        std::filesystem::remove_all(host("c/MERIDA"));
        std::filesystem::copy(kDaten + "/" + fall.quelle, host("a"));
        if (fall.fehlt) std::filesystem::remove(host("a/") + fall.fehlt);
        setenv("MERIDA_DRIVE_A", host("a").c_str(), 1);
        allesWaehlen();
        keys.push_back(forms::kEsc);  // the diskette prompt, the warning box or the log
        bool getippt = false;
        onKey = [&] {
            forms::Form* f = forms::findForm("finst");
            if (fall.zeichnung && f && f->current == 2 && !getippt) {
                forms::setFieldText(f, 2, fall.zeichnung);
                getippt = true;
            }
        };
        EXPECT_EQ(laufen(), forms::kAccepted);
        EXPECT_EQ(installiert, 0);
        std::vector<std::string> log = logZeilen(shown.back());
        std::string ergebnis = "Installation wurde abgebrochen!Status " + std::to_string(fall.status);
        auto zeile = std::find(log.begin(), log.end(), ergebnis);
        ASSERT_NE(zeile, log.end()) << shown.back();
        ASSERT_GE(zeile - log.begin(), 2);
        EXPECT_EQ(*(zeile - 1), "");
        EXPECT_EQ(*(zeile - 2), fall.letzteZeile);
        EXPECT_EQ(std::vector<std::string>(zeile + 1, zeile + 4), std::vector<std::string>(3, ""));
        EXPECT_EQ(wasShown("Datei wurde nicht gefunden!"), fall.status == 2);
        if (fall.status == 2) {  // the file on the box's next row
            std::string bild;
            for (const auto& b : shown) bild = b.find("Datei wurde nicht gefunden!") != std::string::npos ? b : bild;
            std::stringstream zeilen(bild);
            std::string z;
            while (std::getline(zeilen, z) && z.find("Datei wurde nicht gefunden!") == std::string::npos) {}
            std::getline(zeilen, z);
            EXPECT_NE(z.find(" A:\\MR40.EXE "), std::string::npos) << bild;
        }
        EXPECT_EQ(wasShown("Legen Sie die Diskette  A:\\DISK#3  ein."), fall.status == 7);
        EXPECT_FALSE(exists("c/MERIDA/MR40.EXE"));
        EXPECT_FALSE(exists("c/MERIDA/MERIDA.BAT"));
        EXPECT_FALSE(exists("c/MERIDA/MR40.PAR"));
        EXPECT_FALSE(exists("c/MERIDA/00000000.$$$"));
        EXPECT_EQ(exists("c/MERIDA/MR40.MNU"), fall.status != 3);
        onKey = nullptr;
    }
}

// A program directory the user may not write into (chmod 555) ends the installation
// with the write error's status and a box that says access was denied. For root,
// whom the mode does not stop, the layer's seam answers as the host would.
TEST_F(FinstTest, AProgramDirectoryWithoutWriteAccessIsAWriteError) {
    std::filesystem::create_directories(host("c/MERIDA"));
    ASSERT_EQ(chmod(host("c/MERIDA").c_str(), 0555), 0);
    if (geteuid() == 0) dos::injectFault(dos::FaultOp::Create, 1, EACCES, "00000000");
    allesWaehlen();
    keys.push_back(forms::kEsc);
    EXPECT_EQ(laufen(), forms::kAccepted);
    chmod(host("c/MERIDA").c_str(), 0755);
    EXPECT_EQ(installiert, 0);
    std::vector<std::string> log = logZeilen(shown.back());
    EXPECT_NE(std::find(log.begin(), log.end(), "Installation wurde abgebrochen!Status 5"), log.end()) << shown.back();
    EXPECT_TRUE(wasShown("Zugriff auf das Verzeichnis wurde verweigert:"));
    EXPECT_FALSE(wasShown(kNichtGefunden));
    EXPECT_FALSE(exists("c/MERIDA/00000000.$$$"));
}

// When MERIDA.BAT or MR40.PAR cannot be written, the run does not end as a success:
// the log says it is incomplete and what is missing, installiert stays 0.
TEST_F(FinstTest, AFailedBatchOrParameterFileIsNoSuccess) {
    struct Fall { const char* temp; const char* meldung; const char* zeile; bool bat; };
    const Fall faelle[] = {
        {"MERIDA.$$$", "Zugriff auf die Datei wurde verweigert!", "MERIDA.BAT und MR40.PAR fehlen!", false},
        {"MR40.$$$", " Fehler ", "MR40.PAR fehlt!", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.temp);
        neuerFall();
        shown.clear();
        dos::injectFault(dos::FaultOp::Create, 1, EACCES, f.temp);
        allesWaehlen();
        EXPECT_EQ(laufen(), forms::kAccepted);
        EXPECT_EQ(installiert, 0);
        EXPECT_TRUE(wasShown(f.meldung));
        std::vector<std::string> log = logZeilen(shown.back());
        EXPECT_EQ(log[kLogZeilen - 4], CP437("Installation ist unvollständig:"));
        EXPECT_EQ(log[kLogZeilen - 3], f.zeile);
        EXPECT_EQ(exists("c/MERIDA/MERIDA.BAT"), f.bat);
        EXPECT_FALSE(exists("c/MERIDA/MR40.PAR"));
        dateienWieVerteilt(kHercTablettOhneEms);
    }
}

// F10 with a choice that names no program of the file list: before anything is copied
// a box names the field, and the form stays open on it. The input aid may be empty (no
// tablet), but not a text that is no entry.
TEST_F(FinstTest, AChoiceWithoutItsProgramIsRefusedBeforeAnyCopy) {
    const std::vector<int> tablett = waehle("*ZEIGE", "Digitalisiertablett A4");
    const std::vector<int> herc = waehle("*GRAFIK", "Hercules");
    const std::vector<int> drucker = nacheinander({waehle("*DRUCKER", "HP-Laserjet/Deskjet 300 Dpi"), {forms::kTab, forms::kEnter}});
    const std::vector<int> plotter = nacheinander({waehle("*PLOTTER", "HPGL in eine Datei"), {forms::kF10, forms::kEnter}});
    const std::vector<int> weiter = {forms::kTab, forms::kTab, forms::kTab};  // input aid to the graphics adapter
    struct Fall { const char* name; std::vector<int> tasten; const char* meldung; int feld; };
    const Fall faelle[] = {
        {"printer and plotter, no graphics adapter", nacheinander({{forms::kTab}, tablett, weiter, {forms::kTab}, drucker, plotter}),
         "Grafikkarte: kein Eintrag der Liste gewählt!", 4},
        {"no graphics adapter and no printer", nacheinander({{forms::kTab}, tablett, weiter, {forms::kTab, forms::kTab}, plotter}),
         "Grafikkarte: kein Eintrag der Liste gewählt!", 4},
        {"no printer", nacheinander({{forms::kTab}, tablett, weiter, herc, {forms::kTab, forms::kTab}, plotter}),
         "Drucker: kein Eintrag der Liste gewählt!", 5},
        {"no plotter", nacheinander({{forms::kTab}, tablett, weiter, herc, {forms::kTab}, waehle("*DRUCKER", "HP-Laserjet/Deskjet 300 Dpi"),
                               {forms::kF10, forms::kEnter}}),
         "Plotter: kein Eintrag der Liste gewählt!", 6},
        {"an input aid that is no entry", nacheinander({{forms::kTab, 'X', 'Y'}, weiter, herc, {forms::kTab}, drucker, plotter}),
         "Eingabehilfe: kein Eintrag der Liste gewählt!", 1},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        neuerFall();
        shown.clear();
        flashed.clear();
        const std::string meldung = text::fromUtf8(fall.meldung);
        keys.clear();
        tippen({{forms::kF10}, fall.tasten});
        int feld = -1;  // where the form is open again after the box
        onKey = [&] {
            forms::Form* f = forms::findForm("finst");
            if (!f || feld >= 0 || !wasShown(meldung) || shown.back().find(meldung) != std::string::npos) return;
            feld = f->current;
            keys = {forms::kEsc, 'j'};
        };
        EXPECT_EQ(laufen(), forms::kAborted);
        onKey = nullptr;
        EXPECT_TRUE(wasShown(CP437("Bitte mit F2 aus der Liste wählen.")));
        EXPECT_EQ(feld, fall.feld);
        EXPECT_FALSE(wasFlashed(alsCp437(" Verzeichnisse prüfen und anlegen")));
        EXPECT_FALSE(exists("c/MERIDA/MR40.MNU"));
        EXPECT_EQ(installiert, 0);
    }
}

// After an installation that stopped, the form shows the choices the variables hold
// again, with their driver names: what it shows is what F10 installs.
TEST_F(FinstTest, AfterAStoppedInstallationTheFormShowsWhatItWouldInstall) {
    std::filesystem::remove_all(host("a"));
    std::filesystem::copy(kDaten + "/dist", host("a"));
    std::filesystem::remove(host("a/MR40.EXE"));
    setenv("MERIDA_DRIVE_A", host("a").c_str(), 1);
    allesWaehlen();
    keys.push_back(forms::kEsc);  // the warning box of the missing file
    EXPECT_EQ(laufen(), forms::kAccepted);
    ASSERT_EQ(installiert, 0);
    ASSERT_TRUE(wasShown("Datei wurde nicht gefunden!"));
    std::vector<std::string> felder;
    keys = {forms::kF10};
    onKey = [&] {
        forms::Form* f = forms::findForm("finst");
        if (!f || !felder.empty() || shown.back().find("Mit F10 beginnt die Installation") == std::string::npos) return;
        for (int n : {1, 4, 5, 6}) felder.push_back(forms::fieldText(f, n));
        keys = {forms::kEsc, 'j'};
    };
    EXPECT_EQ(laufen(), forms::kAborted);
    onKey = nullptr;
    EXPECT_EQ(felder, (std::vector<std::string>{std::string(eingabeText.view()), std::string(grafikText.view()),
                                                std::string(druckerText.view()), std::string(plotterText.view())}));
    EXPECT_TRUE(druckerTreiber.empty());  // the variables as the first form found them
    EXPECT_TRUE(druckerText.empty());
}

// Directories and fields the runtime cannot take keep the form open with the user's
// input; nothing is installed until they are right.
TEST_F(FinstTest, BadFieldsKeepTheFormOpen) {
    keys = {forms::kF10};
    int schritt = 0;
    onKey = [&] {
        forms::Form* f = forms::findForm("finst");
        if (!f || !wasShown("Mit F10 beginnt die Installation")) return;
        switch (schritt++) {
        case 0:  // a temporary directory of 50 characters, then F10
            forms::setFieldText(f, 3, "C:\\" + std::string(47, 'T'));
            keys.push_back(forms::kF10);
            break;
        case 2:  // after the box: the field still holds it; now a yes/no field that is neither
            EXPECT_EQ(forms::fieldText(f, 3), "C:\\" + std::string(47, 'T'));
            forms::setFieldText(f, 3, "C:\\TEMP");
            forms::setFieldText(f, 0, "x");
            keys.push_back(forms::kF10);
            break;
        case 4:
            keys.push_back(forms::kEsc);
            keys.push_back('j');
            break;
        default: break;
        }
    };
    EXPECT_EQ(laufen(), forms::kAborted);
    EXPECT_TRUE(wasShown(CP437("Temporäres Verzeichnis:")));
    EXPECT_TRUE(wasShown(CP437("Das Verzeichnis ist zu lang (höchstens 44 Zeichen)!")));
    EXPECT_TRUE(wasShown(CP437("Das Feld 1 hat keinen gültigen Wert.")));
    EXPECT_FALSE(wasShown(std::string_view(kVerzeichnissePruefen).substr(1)));
    EXPECT_FALSE(exists("c/TEMP"));
    EXPECT_EQ(installiert, 0);
}

// The file list over its conditions: the exact ordered (diskette, file, target) of each
// case against a table written out here.
TEST(DateiListe, EachCaseCopiesItsFilesInOrder) {
    using Z = ZielVerzeichnis;
    const std::vector<Kopie> fest = {
        {"DISK#2", "MR40.MNU", Z::Programm}, {"DISK#2", "MR40.MLD", Z::Programm}, {"DISK#2", "MR40.HLP", Z::Programm},
        {"DISK#2", "MR40.IDX", Z::Programm}, {"DISK#2", "MR40.DAT", Z::Programm}, {"DISK#2", "GREK.CHR", Z::Programm},
        {"DISK#2", "NORM.CHR", Z::Programm}, {"DISK#2", "SANS.CHR", Z::Programm}, {"DISK#2", "TRIP.CHR", Z::Programm},
        {"DISK#2", "SCRI.CHR", Z::Programm}, {"DISK#2", "LITT.CHR", Z::Programm}, {"DISK#2", "USE1.CHR", Z::Programm},
        {"DISK#2", "USE2.CHR", Z::Programm}, {"DISK#2", "ENTLADE.EXE", Z::Programm},
        {"DISK#2", "PIN9.EXE", Z::Programm}, {"DISK#2", "HI80.EXE", Z::Programm}};
    const std::vector<Kopie> ems = {{"DISK#5", "MR40EMS.EXE", Z::Programm}, {"DISK#6", "MR40EMS.OVR", Z::Programm}};
    const std::vector<Kopie> ohneEms = {{"DISK#3", "MR40.EXE", Z::Programm}, {"DISK#4", "MR40.OVR", Z::Programm}};
    const std::vector<Kopie> zeichnung = {{"DISK#7", "WANDLER.EXE", Z::Zeichnung},
                                          {"DISK#7", "MUSTER.EXE", Z::Zeichnung},
                                          {"DISK#8", "DXFAUS.EXE", Z::Zeichnung}};
    auto grafik = [](const char* name, std::vector<Kopie> extra = {}) {
        std::vector<Kopie> v{{"DISK#2", std::string(name) + ".BGI", Z::Programm}};
        v.insert(v.end(), extra.begin(), extra.end());
        return v;
    };
    auto tablett = [](const char* name) {
        return std::vector<Kopie>{{"DISK#8", "TABMR40.EXE", Z::Programm},
                                  {"DISK#8", std::string(name) + ".def", Z::Programm}};
    };
    struct Fall {
        bool ems;
        const char* grafik;
        const char* tablett;
        std::vector<Kopie> erwartet;  // after the fixed rows
    };
    auto reihe = [&](std::initializer_list<std::vector<Kopie>> teile) {
        std::vector<Kopie> v;
        for (const auto& t : teile) v.insert(v.end(), t.begin(), t.end());
        return v;
    };
    const Fall faelle[] = {
        {true, "EGAVGA", "", reihe({grafik("EGAVGA"), ems, zeichnung})},
        {false, "EGAVGA", "", reihe({grafik("EGAVGA"), ohneEms, zeichnung})},
        {false, "HERC", "", reihe({grafik("HERC", {{"DISK#2", "14x9.FON", Z::Programm}}), ohneEms, zeichnung})},
        {true, "herc", "", reihe({grafik("herc"), ems, zeichnung})},
        {true, "HGSC", "TAB1212", reihe({grafik("HGSC", {{"DISK#2", "PRIMGRAF.RLM", Z::Programm}}), ems, zeichnung,
                                         tablett("TAB1212")})},
        {false, "TIGA", "TAB3624  ", reihe({grafik("TIGA", {{"DISK#2", "PRIMGRAF.RLM", Z::Programm}}), ohneEms,
                                            zeichnung, tablett("TAB3624  ")})},
        {false, "tiga", "", reihe({grafik("tiga"), ohneEms, zeichnung})},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.grafik) + " ems=" + std::to_string(f.ems) + " tablet=" + f.tablett);
        emsNutzen = f.ems;
        grafikTreiber = f.grafik;
        tablettName = f.tablett;
        druckerTreiber = "PIN9.EXE";
        plotterTreiber = "HI80.EXE";
        std::vector<Kopie> erwartet = fest;
        erwartet.insert(erwartet.end(), f.erwartet.begin(), f.erwartet.end());
        EXPECT_EQ(kopierListe(), erwartet);
    }
}

// The fields' choices: names and the graphics mode from the entries of setup.cl; an
// input aid whose entry is shorter than 50 characters has no tablet; blanks after the
// tablet's name stay in it.
TEST_F(FinstTest, FieldChoicesDeriveNames) {
    auto spalte = [](std::string text, std::size_t bis) { return text + std::string(bis - text.size(), ' '); };
    auswahlDatei.load("*ZEIGE\r\nMaus\r\n" + spalte("Tablett mit Blanks", 50) + "TABX  \r\n*GRAFIK\r\n" +
                      spalte("Karte klein", 47) + "07 " + spalte("herc", 12) + "\r\n");
    // The names as the fields left them, seen at the question of Esc (the last key);
    // the form then ends without a save and takes them back.
    std::string tablett, treiber, modus;
    onKey = [&] {
        tablett = tablettName.view();
        treiber = grafikTreiber.view();
        modus = grafikModus.view();
    };
    tippen({{forms::kF10, forms::kTab}, waehle("*ZEIGE", "Tablett mit Blanks", &auswahlDatei),
            {forms::kTab, forms::kTab, forms::kTab}, waehle("*GRAFIK", "Karte klein", &auswahlDatei),
            {forms::kTab, forms::kEsc, 'j'}});
    EXPECT_EQ(laufen(), forms::kAborted);
    EXPECT_EQ(tablett, "TABX  ");
    EXPECT_EQ(treiber, "herc");
    EXPECT_EQ(modus, "07");
    EXPECT_NE(tablettName.view(), "TABX  ");
    EXPECT_NE(grafikTreiber.view(), "herc");
    tippen({{forms::kF10, forms::kTab}, waehle("*ZEIGE", "Maus", &auswahlDatei), {forms::kTab, forms::kEsc, 'j'}});
    EXPECT_EQ(laufen(), forms::kAborted);
    EXPECT_EQ(tablett, "");
}

// Esc in a driver's argument list after something was typed asks as Esc in the form
// does: "j" ends the form as aborted, nothing is installed; "n" goes back to the field
// with the arguments as they were, and leaving it opens the list again. With nothing
// typed, Esc there ends the form at once. A form that ended so takes back the driver
// and arguments picked in it, so no later save can write a driver never copied.
TEST_F(FinstTest, EscInTheArgumentList) {
    const std::vector<int> zumDrucker = {forms::kF10, forms::kTab, forms::kTab, forms::kTab, forms::kTab, forms::kTab};
    struct Fall {
        const char* name;
        std::vector<int> tasten;  // after the printer field was reached
        bool getippt;             // the printer picked with F2, else it is in the form already
        int gefragt;
    };
    const Fall faelle[] = {
        {"j ends the form", {forms::kTab, forms::kEsc, 'j'}, true, 1},
        {"n goes back to the field", {forms::kTab, forms::kEsc, 'n', forms::kTab, forms::kDown, forms::kEnter,
                                      forms::kEsc, 'j'}, true, 2},
        {"nothing typed", {forms::kTab, forms::kEsc}, false, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        shown.clear();
        if (!f.getippt) std::strcpy(finst.druckerText, "HP-Laserjet/Deskjet 300 Dpi");
        tippen({zumDrucker, f.getippt ? waehle("*DRUCKER", "HP-Laserjet/Deskjet 300 Dpi") : std::vector<int>{},
                f.tasten});
        std::string nachN, treiberOffen, parameterOffen;
        int warten = 0;
        onKey = [&] {
            if (++warten == 2) {  // the form's first key, after the path form
                treiberOffen = druckerTreiber.view();
                parameterOffen = druckerParameter.view();
            }
            forms::Form* fm = forms::findForm("finst");
            if (nachN.empty() && fm && shown.size() > 1 && shown[shown.size() - 2].find("[j/n] ?") != std::string::npos &&
                keys.front() == forms::kTab)
                nachN = std::to_string(fm->current) + " " + std::string(druckerParameter.view());
        };
        EXPECT_EQ(laufen(), forms::kAborted);
        int gefragt = 0;
        for (const auto& b : shown) gefragt += b.find("Wollen Sie die Eingabe abbrechen [j/n] ?") != std::string::npos;
        EXPECT_EQ(gefragt, f.gefragt);
        if (f.gefragt == 2) {
            EXPECT_EQ(nachN, "5 ");  // back in the printer field, the arguments as before (none yet)
        }
        EXPECT_NE(treiberOffen, "PCL300.EXE");
        EXPECT_EQ(druckerTreiber.view(), treiberOffen);
        EXPECT_EQ(druckerParameter.view(), parameterOffen);
        EXPECT_TRUE(keys.empty());
        EXPECT_FALSE(wasShown(std::string_view(kVerzeichnissePruefen).substr(1)));
        EXPECT_FALSE(exists("c/MERIDA/MR40.MNU"));
        EXPECT_EQ(installiert, 0);
        onKey = nullptr;
    }
}

// A field checked and not changed since is not checked again: F10 on the printer field
// after its arguments were picked installs with them instead of opening the list again.
TEST_F(FinstTest, F10OnACheckedFieldKeepsItsArguments) {
    tippen({{forms::kF10, forms::kTab}, waehle("*ZEIGE", "Digitalisiertablett A4"), {forms::kTab, forms::kTab, forms::kTab},
            waehle("*GRAFIK", "Hercules"), {forms::kTab}, waehle("*DRUCKER", "HP-Laserjet/Deskjet 300 Dpi"),
            {forms::kTab}, inDerListe("*DRUCKERPORT", "LPT2 79"), waehle("*PLOTTER", "HPGL in eine Datei"),
            {forms::kShiftTab, forms::kEnter, forms::kF10}});
    EXPECT_EQ(laufen(), forms::kAccepted);
    EXPECT_EQ(installiert, 1);
    EXPECT_EQ(druckerParameter.view(), "LPT2 79");
    EXPECT_NE(read("c/MERIDA/MERIDA.BAT").find("PCL300.EXE LPT2 79\r\n"), std::string::npos);
}

}  // namespace
}  // namespace merida::setup::test
