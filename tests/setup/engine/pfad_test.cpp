// The path helpers: the trailing backslash, drive and directory apart, the directory
// chain created through the DOS layer with the current directory kept, and the checks
// of a typed directory.
#include "tests/setup/fixture.h"
#include "setup/engine/pfad.h"

namespace merida::setup::test {
namespace {

using PfadTest = StoreTest;

TEST_F(PfadTest, BackslashAndDriveApart) {
    struct Fall { const char* pfad; const char* mit; const char* laufwerk; const char* verzeichnis; };
    const Fall faelle[] = {
        {"C:\\MERIDA", "C:\\MERIDA\\", "C:", "\\MERIDA\\"},
        {"C:\\MERIDA\\", "C:\\MERIDA\\", "C:", "\\MERIDA\\"},
        {"D:", "D:\\", "D:", "\\"},
        {"MERIDA\\CAD", "MERIDA\\CAD\\", "", "MERIDA\\CAD\\"},
        {"", "", "", ""},  // an empty path stays empty: callers refuse it first
    };
    for (const Fall& f : faelle) {
        std::string p = f.pfad;
        schraegstrichAnhaengen(p);
        EXPECT_EQ(p, f.mit) << f.pfad;
        std::string laufwerk, verzeichnis;
        pfadTeilen(p, laufwerk, verzeichnis);
        EXPECT_EQ(laufwerk, f.laufwerk) << f.pfad;
        EXPECT_EQ(verzeichnis, f.verzeichnis) << f.pfad;
    }
    char voll[4] = "C:A";  // no room for the backslash: left as it is
    schraegstrichAnhaengen(voll, sizeof voll);
    EXPECT_STREQ(voll, "C:A");
    char platz[5] = "C:A";
    schraegstrichAnhaengen(platz, sizeof platz);
    EXPECT_STREQ(platz, "C:A\\");
}

// Every missing directory of the chain, on another drive and relative to the current
// directory; the current directory is the same afterwards.
TEST_F(PfadTest, CreatesTheChainAndKeepsTheCurrentDirectory) {
    write("c/ARBEIT/x", "");
    ASSERT_EQ(dos::changeDirectory("C:\\ARBEIT"), 0);
    const std::string vorher = dos::currentDirectory();
    pfadAnlegen("C:", "\\MERIDA\\CAD\\NEU\\");
    EXPECT_TRUE(std::filesystem::is_directory(host("c/MERIDA/CAD/NEU")));
    pfadAnlegen("A:", "\\DISK");
    EXPECT_TRUE(std::filesystem::is_directory(host("a/DISK")));
    pfadAnlegen("C:", "\\MERIDA\\CAD\\WEITER\\");  // the first two are there: changed into
    EXPECT_TRUE(std::filesystem::is_directory(host("c/MERIDA/CAD/WEITER")));
    pfadAnlegen("", "UNTER\\TIEF\\");
    EXPECT_TRUE(std::filesystem::is_directory(host("c/ARBEIT/UNTER/TIEF")));
    EXPECT_EQ(dos::currentDirectory(), vorher);

    // from another drive: the drive named keeps its current directory too, so a directory
    // made can be removed again
    ASSERT_EQ(dos::setCurrentDrive('A'), 0);
    pfadAnlegen("C:", "\\MERIDA\\CAD\\NEU\\");  // all there: changed into each
    std::string aufC;
    ASSERT_EQ(dos::currentDirectory('C', aufC), 0);
    EXPECT_EQ(aufC, "C:\\ARBEIT");
    std::vector<std::string> angelegt;
    pfadAnlegen("C:", "\\MERDIA\\", &angelegt);
    pfadAnlegen("C:", "\\MERDIA\\", &angelegt);  // the second time it is changed into
    ASSERT_EQ(angelegt, std::vector<std::string>{"C:\\MERDIA"});
    angelegteEntfernen(angelegt);
    EXPECT_FALSE(std::filesystem::exists(host("c/MERDIA")));
    ASSERT_EQ(dos::setCurrentDrive('C'), 0);

    std::string da = "c:\\merida\\cad";  // found again in the other case
    EXPECT_TRUE(verzeichnisAnlegen(da));
    EXPECT_EQ(da, "c:\\merida\\cad\\");
    EXPECT_FALSE(std::filesystem::exists(host("c/merida")));
    std::string ohne = "Q:\\MERIDA";  // a drive that is not mapped
    EXPECT_FALSE(verzeichnisAnlegen(ohne));
    std::string leer;
    EXPECT_FALSE(verzeichnisAnlegen(leer));
    EXPECT_TRUE(verzeichnisDa("C:\\"));
    EXPECT_FALSE(verzeichnisDa("C:\\ARBEIT\\x"));  // a file is no directory
}

TEST_F(PfadTest, TypedDirectoriesAreCheckedAndTrimmed) {
    const std::string leer = "Bitte geben Sie ein Verzeichnis an!";
    const std::string lang = CP437("Das Verzeichnis ist zu lang (höchstens 44 Zeichen)!");
    struct Fall { std::string pfad, danach, fehler; };
    const std::string ohneLaufwerk = "Das Laufwerk wurde nicht angegeben!";
    const std::string ohneWurzel = CP437("Es muß der vollständige Pfad angegeben werden!");
    const Fall faelle[] = {
        {"", "", leer},
        {"    ", "", leer},
        {"MERIDA\\PLAENE", "MERIDA\\PLAENE", ohneLaufwerk},  // it would be made below the current directory
        {"\\MERIDA", "\\MERIDA", ohneLaufwerk},
        {"c:MERIDA", "c:MERIDA", ohneWurzel},
        {"C:", "C:", ohneWurzel},
        {"  D:\\CAD ", "D:\\CAD", ""},
        {"C:\\" + std::string(40, 'X'), "C:\\" + std::string(40, 'X'), ""},  // 43, 44 with the backslash
        {"C:\\" + std::string(40, 'X') + "\\", "C:\\" + std::string(40, 'X') + "\\", ""},
        {"C:\\" + std::string(41, 'X'), "C:\\" + std::string(41, 'X'), lang},  // 45 with the backslash
    };
    for (const Fall& f : faelle) {
        std::string p = f.pfad;
        EXPECT_EQ(std::string(verzeichnisFehler(p)), f.fehler) << f.pfad;
        EXPECT_EQ(p, f.danach);
    }
}

// Why a directory is not there: a letter that is no drive (and how it gets a folder),
// a drive without its folder (which one), a file in the chain's way (the DOS error and
// the host folder); nothing for a directory that is there.
TEST_F(PfadTest, WhyADirectoryCannotBeMade) {
    write("c/DATEI", "x");
    setenv("MERIDA_DRIVE_E", host("keine-diskette").c_str(), 1);
    struct Fall { const char* pfad; std::vector<std::string> zeilen; };
    const Fall faelle[] = {
        {"q:\\MERIDA\\",
         {CP437("Laufwerk q: ist ungültig!"), "Einen Ordner gibt ihm DRIVE_Q=Ordner in pc.conf",
          "oder die Variable MERIDA_DRIVE_Q=Ordner."}},
        {"E:\\MERIDA\\", {"Laufwerk E: ist nicht bereit!", "Es fehlt der Ordner " + host("keine-diskette")}},
        {"C:\\DATEI\\NEU\\",
         {"Das Verzeichnis kann nicht angelegt werden:", "C:\\DATEI\\NEU\\", "Zugriff verweigert (" + host("c/DATEI") + ")"}},
        {"C:\\", {}},
    };
    for (const Fall& f : faelle) {
        std::string p = f.pfad;
        verzeichnisAnlegen(p);
        EXPECT_EQ(anlegenFehler(p), f.zeilen) << f.pfad;
    }
    unsetenv("MERIDA_DRIVE_E");
}

}  // namespace
}  // namespace merida::setup::test
