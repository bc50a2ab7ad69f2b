// Konfiguration laden: the path question and when it is asked, the -N directory, a
// typed path without its backslash, no parameter file, the -T box, and what is loaded.
#include "tests/setup/handlers/fixture.h"
#include "tests/setup/texte.h"

namespace merida::setup::test {
namespace {

using forms::kEsc;
using forms::kF10;

class UminstallTest : public FormTest {};

TEST_F(UminstallTest, FindsTheInstallationAndLoadsIt) {
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::vector<int> tasten;
        int code;
        bool frage;            // the path question was shown
        const char* meldung;   // a box shown, or null
        const char* parameterPfad;
        int bekannt;           // pfadBekannt afterwards
        const char* angelegt;  // a directory the way created, or null
        const char* entfernt;  // a directory the way created and removed again, or null
    } faelle[] = {
        {"default path accepted", [] {}, {kF10, kF10}, forms::kAccepted, true, nullptr, "c:\\MERIDA\\", 1, nullptr, nullptr},
        {"directory known in this run: no question",
         [] {
             pfadBekannt = 1;
             programmPfad = "C:\\MERIDA\\";
         },
         {kF10}, forms::kAccepted, false, nullptr, "C:\\MERIDA\\", 1, nullptr, nullptr},
        {"typed without backslash, no parameter file there: the chain made is removed",
         [] {}, tasten({ersetzen("C:\\NEU\\TIEF"), {kF10}}), forms::kAborted, true,
         "Parameterdatei ist noch nicht vorhanden", "C:\\NEU\\TIEF\\", 0, nullptr, "c/NEU"},
        {"only the directories it made are removed, and only while empty",
         [this] { write("c/FOO/ALT.TXT", "da"); }, tasten({ersetzen("C:\\FOO\\BAR\\"), {kF10}}), forms::kAborted,
         true, "Parameterdatei ist noch nicht vorhanden", "C:\\FOO\\BAR\\", 0, "c/FOO", "c/FOO/BAR"},
        {"-N: the parameter file is looked for there, whatever is typed",
         [this] {
             fs::create_directories(host("c/PARAM"));
             fs::rename(host("c/MERIDA/MR40.PAR"), host("c/PARAM/MR40.PAR"));
             parameterPfad = "C:\\PARAM\\";
             parameterPfadGesetzt = true;
         },
         tasten({ersetzen("C:\\ANDERS"), {kF10, kF10}}), forms::kAccepted, true, nullptr, "C:\\PARAM\\", 1,
         "c/ANDERS", nullptr},
        {"path question left with Esc", [] {}, {kEsc}, forms::kAborted, true, nullptr, "", 0, nullptr, nullptr},
        {"empty path refused and asked again", [] {}, tasten({ersetzen(""), {kF10, forms::kEnter, kEsc}}),
         forms::kAborted, true, "Bitte geben Sie ein Verzeichnis an!", "", 0, nullptr, nullptr},
        {"no drive: refused as -n refuses it, asked again", [] {},
         tasten({ersetzen("MERIDA2"), {kF10, forms::kEnter}, ersetzen("C:\\MERIDA"), {kF10, kF10}}), forms::kAccepted,
         true, "Das Laufwerk wurde nicht angegeben!", "C:\\MERIDA\\", 1, nullptr, nullptr},
        {"no backslash after the drive: refused as -n refuses it", [] {},
         tasten({ersetzen("c:MERIDA"), {kF10, forms::kEnter, kEsc}}), forms::kAborted, true,
         "Es muß der vollständige Pfad angegeben werden!", "", 0, nullptr, nullptr},
        {"mistyped while setup runs on another drive: the directory it made is removed, the file named",
         [this] { ASSERT_EQ(chdir(host("a").c_str()), 0); }, tasten({ersetzen("c:\\MERDIA"), {kF10}}),
         forms::kAborted, true, "c:\\MERDIA\\MR40.PAR", "c:\\MERDIA\\", 0, nullptr, "c/MERDIA"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        installieren();
        f.vorher();
        bool gemacht = false;  // the directory to be removed was there while a key was wanted
        onKey = [&] { gemacht = gemacht || (f.entfernt && fs::is_directory(host(f.entfernt))); };
        EXPECT_EQ(lauf("Uminstall", f.tasten), f.code);
        onKey = nullptr;
        EXPECT_EQ(wasShown("in dem MERIDA bereits installiert ist."), f.frage);
        if (f.meldung) {
            EXPECT_TRUE(wasShown(text::fromUtf8(f.meldung))) << f.meldung;
        }
        EXPECT_FALSE(exists("c/MERIDA2"));  // a path without its drive is made nowhere
        EXPECT_FALSE(exists("a/MERIDA2"));
        EXPECT_EQ(parameterPfad, f.parameterPfad);
        EXPECT_EQ(pfadBekannt, f.bekannt);
        if (f.angelegt) {
            EXPECT_TRUE(fs::is_directory(host(f.angelegt)));
        }
        if (f.entfernt) {
            EXPECT_TRUE(gemacht) << f.entfernt << " was never made";
            EXPECT_FALSE(fs::exists(host(f.entfernt)));
        }
        if (f.code == forms::kAccepted) {  // loaded: the variables of the installation
            EXPECT_EQ(programmPfad, "C:\\MERIDA\\");
            EXPECT_EQ(druckerText, "HP-Laserjet/Deskjet 300 Dpi");
            EXPECT_EQ(druckerTreiber, "PCL300.EXE");
            EXPECT_EQ(plotterTreiber, "HPGLFILE.EXE");
            EXPECT_EQ(grafikTreiber, "EGAVGA");
            EXPECT_EQ(aspekt, "10000");
            EXPECT_TRUE(wasShown(vvdLabel("Uminstall", 2)));
        } else {
            EXPECT_TRUE(druckerText.empty());
            EXPECT_FALSE(wasShown(vvdLabel("Uminstall", 2)));
        }
        if (exists("c/MERIDA/MR40.PAR")) nichtsGeschrieben();  // (with -N it moved away)
    }
}

// The path form as the program builds it: 7 x 60 at row 2, column 10, attribute 1, its
// field on row 4 from column 6, 50 wide, holding 80 characters.
TEST_F(UminstallTest, ThePathForm) {
    installieren();
    std::vector<std::string> zeilen;
    forms::Cell ecke{}, feld{};
    onKey = [&] {
        if (!zeilen.empty()) return;
        for (int r = 2; r < 9; ++r) zeilen.push_back(forms::screenText(r, 10, 60));
        ecke = forms::screenCell(2, 10);
        feld = forms::screenCell(6, 16);
    };
    std::vector<int> lang = ersetzen("C:\\" + std::string(82, 'x'));
    EXPECT_EQ(lauf("Uminstall", tasten({lang, {kF10, forms::kEnter, kEsc}})), forms::kAborted);  // refused, then Esc
    ASSERT_EQ(zeilen.size(), 7u);
    EXPECT_EQ(zeilen[1].find("Geben Sie den vollständigen Pfad an,"_cp), 12u);
    EXPECT_EQ(zeilen[2].find("in dem MERIDA bereits installiert ist."), 11u);
    EXPECT_EQ(zeilen[4].substr(1, 16), "Pfad:c:\\MERIDA\\ ");
    EXPECT_EQ(ecke.attr, 1);
    EXPECT_NE(feld.attr, 1);  // the field's own colour
    // 80 characters went in, and with its backslash the path is too long for it
    EXPECT_TRUE(wasShown("Das Verzeichnis ist zu lang (höchstens 80 Zeichen)!"_cp));
    // Enter answers the question as F10 does
    EXPECT_EQ(lauf("Uminstall", {forms::kEnter, kF10}), forms::kAccepted);
    EXPECT_EQ(pfadBekannt, 1);
}

// -T: the resolved paths in a " Meldung " box, parameterPfad on its top frame line.
TEST_F(UminstallTest, TestDisplayShowsThePaths) {
    installieren();
    testAnzeige = 1;
    std::vector<std::string> box;
    onKey = [&] {
        if (box.empty() && forms::screenText(8, 10, 62).find(kTitelMeldung) != std::string::npos)
            for (int r = 8; r < 16; ++r) box.push_back(forms::screenText(r, 9, 62));
    };
    EXPECT_EQ(lauf("Uminstall", {kF10, forms::kEnter, kF10}), forms::kAccepted);
    ASSERT_EQ(box.size(), 8u);
    EXPECT_EQ(box[0].substr(0, 12), CP437("╔c:\\MERIDA\\═"));
    EXPECT_EQ(box[1].substr(0, 4), CP437("║c: "));
    EXPECT_EQ(box[2].substr(0, 10), CP437("║\\MERIDA\\ "));
    EXPECT_EQ(box[3].substr(0, 20), CP437("║c:\\MERIDA\\MR40.PAR "));
    // the other forms that open the configuration do not show it
    pfadBekannt = 0;
    EXPECT_EQ(lauf("Linientypen", {kF10, kEsc}), forms::kAborted);
    EXPECT_FALSE(wasShown(kTitelMeldung));
}

}  // namespace
}  // namespace merida::setup::test
