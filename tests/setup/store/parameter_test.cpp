// Reading, writing and loading MR40.PAR on real files through the DOS layer.
#include <sys/stat.h>

#include "setup/messages/meldung.h"
#include "tests/setup/fixture.h"

namespace merida::setup::test {
namespace {

using ParameterTest = StoreTest;

std::string lines(const Satz& s) {
    std::string t;
    for (int n = 1; n <= kZeilen; ++n) t += std::string(zeile(s, n)) + "\r\n";
    return t;
}

TEST_F(ParameterTest, ReadingFollowsTheByteRules) {
    std::string more;
    // Six lines more than the record holds: L79 must land in the last slot and L80 to L85 must go
    // nowhere.
    for (int i = 1; i <= 85; ++i) more += std::string("L").append(std::to_string(i)).append("\r\n");
    struct Fall {
        const char* name;
        std::string datei;
        std::vector<std::pair<int, std::string>> erwartet;
        // With 80 the loop over the unchanged lines does not run, which suits a file that fills
        // the whole record.
        int unveraendertAb;  // lines from here on keep the initial values
    } faelle[] = {
        {"fewer lines", "a\r\nb\r\n", {{1, "a"}, {2, "b"}}, 3},
        {"more lines", more, {{1, "L1"}, {40, "L40"}, {79, "L79"}}, 80},
        {"last line without end", "x\r\ny", {{1, "x"}, {2, "y"}}, 3},
        {"LF alone", "a\nb\nc\n", {{1, "a"}, {2, "b"}, {3, "c"}}, 4},
        {"control characters dropped", "a\tb\x01" "c\x1a\r\n\x7f\x1b!\r\n", {{1, "abc"}, {2, "\x7f!"}}, 3},
        {"bytes 80h-FFh kept", " 2 gr\x81n\r\n\xe1\xff\x80\r\n", {{1, " 2 gr\x81n"}, {2, "\xe1\xff\x80"}}, 3},
        {"long line cut, no spill", std::string(60, 'x') + "\r\nzwei\r\n", {{1, std::string(44, 'x')}, {2, "zwei"}}, 3},
        {"empty lines", "\r\n\n\r\nc", {{1, ""}, {2, ""}, {3, ""}, {4, "c"}}, 5},
        {"a CR alone does not end a line", "a\r\n\r", {{1, "a"}}, 2},
        {"empty file", "", {}, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Starting again from the initial values keeps a line read in an earlier case from passing
        // as one read, or left alone, in this case.
        arbeitsSatz = kParameterSaetze[0];
        write("c/MR40.PAR", f.datei);
        parameterLesen("C:\\MR40.PAR");
        for (const auto& [n, text] : f.erwartet) EXPECT_EQ(zeile(arbeitsSatz, n), text) << "line " << n;
        for (int n = f.unveraendertAb; n <= kZeilen; ++n)
            EXPECT_EQ(zeile(arbeitsSatz, n), zeile(kParameterSaetze[0], n)) << "line " << n;
        EXPECT_EQ(parameterSaetze[1], kParameterSaetze[1]);  // nothing ran over into set 1
    }
    EXPECT_TRUE(shown.empty()) << "no box for a good file";
}

// The old file is larger than the new one, so bytes left over from it would show up in the
// comparison. It also carries a name in mixed case: the write goes to MR40.PAR, and the result is
// read under the old spelling, so the existing host file has to be the one replaced.
TEST_F(ParameterTest, WritesExactly79CrLfLinesAndReadsThemBack) {
    write("c/Mr40.par", std::string(5000, 'x'));  // a longer old file, in other case
    zeileSetzen(arbeitsSatz, 1, "C:\\MERIDA\\");
    zeileSetzen(arbeitsSatz, 2, std::string(50, 'y'));  // cut to the slot
    zeileSetzen(arbeitsSatz, 78, "");
    parameterSchreiben("C:\\MR40.PAR");
    std::string datei = read("c/Mr40.par");
    EXPECT_EQ(datei, lines(arbeitsSatz));
    std::size_t crlf = 0, lf = 0;
    // Counting both kinds shows more than one count could: 79 LFs of which 79 follow a CR means
    // that no bare LF slipped in.
    for (std::size_t i = 0; i < datei.size(); ++i) {
        if (datei[i] == '\n') ++lf;
        if (datei[i] == '\n' && i > 0 && datei[i - 1] == '\r') ++crlf;
    }
    EXPECT_EQ(crlf, 79u);
    EXPECT_EQ(lf, 79u);
    EXPECT_EQ(zeile(arbeitsSatz, 2), std::string(44, 'y'));
    // The byte 81h from the initial values must reach the disk unconverted, inside a line of its
    // own.
    EXPECT_NE(datei.find("\r\n10 hellgr\x81n\r\n"), std::string::npos);
    EXPECT_FALSE(exists("c/MR40.$$$"));
    EXPECT_TRUE(shown.empty());

    Satz geschrieben = arbeitsSatz;
    arbeitsSatz = kParameterSaetze[2];
    parameterLesen("C:\\MR40.PAR");
    EXPECT_EQ(arbeitsSatz, geschrieben);
}

// A failure is returned as its POSIX error number, whose sentence the caller shows
// (parameterFehler); the store itself shows nothing.
TEST_F(ParameterTest, ReadFailuresGiveTheirErrorNumber) {
    // A missing directory gives the same text as a missing file, since DOS error 3 is mapped to
    // the same number as error 2. Numbers without a sentence of their own appear inside the text,
    // as 13 and 24 do. Reading a file with mode 0444 fails too, so parameterLesen needs more than
    // read permission on it.
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::string pfad;
        std::string text;
    } faelle[] = {
        {"missing", [] {}, "C:\\MR40.PAR", "Datei nicht gefunden"},
        {"missing directory", [] {}, "C:\\FEHLT\\MR40.PAR", "Datei nicht gefunden"},
        {"read-only", [this] { write("c/MR40.PAR", "1\r\n"); chmod(host("c/MR40.PAR").c_str(), 0444); },
         "C:\\MR40.PAR", "Fehlernummer 13 nicht gefunden"},
        {"a directory of that name", [this] { std::filesystem::create_directories(host("c/MR40.PAR")); },
         "C:\\MR40.PAR", "Fehlernummer 13 nicht gefunden"},
        {"too many open files",
         [this] {
             // The file exists and is readable, so the failure can come from nothing but the
             // injected one, which hits the first open.
             write("c/MR40.PAR", "1\r\n");
             dos::injectFault(dos::FaultOp::Open, 1, EMFILE);
         },
         "C:\\MR40.PAR", "Fehlernummer 24 nicht gefunden"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        shown.clear();
        // The cases leave different things under this name, a read-only file and later a
        // directory. Both have to go before the next preparation creates its own; remove_all copes
        // with either and with nothing being there.
        std::filesystem::remove_all(host("c/MR40.PAR"));
        f.vorher();
        arbeitsSatz = kParameterSaetze[0];
        EXPECT_EQ(fehlerText(parameterLesen(f.pfad)), f.text);
        EXPECT_TRUE(shown.empty()) << shown[0];
        // A failure at the opening must leave the working record untouched, unlike a failure in
        // mid-file, where the lines already read stay.
        EXPECT_EQ(arbeitsSatz, kParameterSaetze[0]);
    }
    // the box the callers show for it
    parameterFehler(kEmfile);
    // The last case cleared the list and showed nothing, so the single box counted here is the one
    // from parameterFehler.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(wasShown(" Fehler ")) << shown[0];
    EXPECT_TRUE(wasShown("Fehlernummer 24 nicht gefunden")) << shown[0];
    EXPECT_TRUE(wasShown("Weiter mit beliebiger Taste ..."));
}

TEST_F(ParameterTest, GivingUpInTheCriticalPromptGivesMinusOne) {
    setenv("MERIDA_DRIVE_A", host("floppy").c_str(), 1);  // no diskette in A:
    dos::setCriticalHandler(kritischerFehler);
    // The lower-case letter is enough to give up. The answer must be queued before the read
    // starts, because the handler asks for it during the call.
    keys = {'a'};
    EXPECT_EQ(parameterLesen("A:\\MR40.PAR"), kAufgegeben);
    // One box in all: the prompt itself. The store returns its value and adds no message of its
    // own.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Laufwerk A:"), std::string::npos);
    EXPECT_NE(shown[0].find(CP437("Gerät nicht bereit")), std::string::npos);
}

TEST_F(ParameterTest, AReadErrorKeepsWhatWasReadBeforeIt) {
    std::string datei;
    for (int i = 1; i <= 79; ++i) datei += std::string("neu").append(std::to_string(i)).append(16, '.').append("\r\n");
    write("c/MR40.PAR", datei);
    dos::injectFault(dos::FaultOp::Read, 2, EIO);  // the second block of 512 bytes
    EXPECT_EQ(parameterLesen("C:\\MR40.PAR"), kAufgegeben);
    EXPECT_EQ(zeile(arbeitsSatz, 1), "neu1" + std::string(16, '.'));
    EXPECT_EQ(zeile(arbeitsSatz, 20), "neu20" + std::string(16, '.'));
    EXPECT_EQ(zeile(arbeitsSatz, 79), zeile(kParameterSaetze[0], 79));
}

TEST_F(ParameterTest, AFailedWriteLeavesTheOldFileByteForByte) {
    const std::string alt = "alte\r\nDatei\r\n\x81\xe1\r\n";
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::string text;
        std::string kritisch;  // text of the critical-error prompt, if one comes
    } faelle[] = {
        {"write fails at line 40", [] { dos::injectFault(dos::FaultOp::Write, 40, EIO, "MR40"); },
         "Fehlernummer -1 nicht gefunden", ""},
        {"disk full at line 40", [] { dos::injectFault(dos::FaultOp::Write, 40, ENOSPC, "MR40"); },
         "Fehlernummer 28 nicht gefunden", ""},
        {"no free inode for the temporary file", [] { dos::injectFault(dos::FaultOp::Create, 1, ENOSPC, "MR40"); },
         "Fehlernummer 28 nicht gefunden", ""},
        {"replacing fails", [] { dos::injectFault(dos::FaultOp::Rename, 1, EIO); },
         "Fehlernummer -1 nicht gefunden", ""},
        {"write-protected, answered A",
         [this] {
             dos::injectFault(dos::FaultOp::Create, 1, EROFS);
             dos::setCriticalHandler(kritischerFehler);
             // A key other than the answer is queued first; the case must still end with the abort
             // from 'A'.
             keys = {'x', 'A'};
         },
         "Fehlernummer -1 nicht gefunden", CP437("Diskette schreibgeschützt")},
        {"read-only file refused (last: it stays so)", [this] { chmod(host("c/MR40.PAR").c_str(), 0444); },
         "Fehlernummer 13 nicht gefunden", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        shown.clear();
        // Faults and the handler outlive a call, so they are reset before each case. Without a
        // handler the other failures come back without a prompt, which would otherwise wait for
        // keys.
        dos::clearFaults();
        dos::setCriticalHandler(nullptr);
        chmod(host("c/MR40.PAR").c_str(), 0644);
        write("c/MR40.PAR", alt);
        f.vorher();
        EXPECT_EQ(fehlerText(parameterSchreiben("C:\\MR40.PAR")), f.text);
        EXPECT_EQ(read("c/MR40.PAR"), alt);
        EXPECT_FALSE(exists("c/MR40.$$$"));
        if (!f.kritisch.empty()) {
            EXPECT_TRUE(wasShown(f.kritisch));
        }
    }
    // This looks at what the last case left behind, so the read-only case has to stay at the end
    // of the table: any case after it would set the mode back to 0644.
    struct stat st{};
    ASSERT_EQ(stat(host("c/MR40.PAR").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u) << "the read-only file stays read-only";

    EXPECT_EQ(parameterSchreiben("C:\\FEHLT\\MR40.PAR"), kEnoent);
}

// An entry of a choice list with its fields at their offsets.
std::string eintrag(std::string text, std::string modus, std::string name, std::string abschnitt = "") {
    // The text fills offsets 0 to 46, the mode 47 to 49, the name starts at 50 and the section at
    // 65. Without a section nothing is padded after the name, so "Maus" with empty fields is
    // exactly 50 characters long and has no name to find.
    text.resize(47, ' ');
    modus.resize(3, ' ');
    std::string e = text + modus + name;
    if (!abschnitt.empty()) {
        e.resize(65, ' ');
        e += abschnitt;
    }
    return e;
}

TEST_F(ParameterTest, LoadingFillsTheVariablesAndDerivesTheNames) {
    // Four sections, one for each kind of device. The texts set below are mostly shorter than
    // these entries, since the lookup matches the beginning: "Laser 300" finds "Laser 300 dpi" and
    // through it PCL300.EXE.
    auswahlDatei.load("*ZEIGE\r\n" + eintrag("Maus", "", "") + "\r\n" + eintrag("Tablett A3", "", "DIGI12") +
                      "\r\n*DRUCKER\r\n" + eintrag("Laser 300 dpi", "", "PCL300.EXE", "*LPTARG") +
                      "\r\n*PLOTTER\r\n" + eintrag("Stiftplotter", "", "HPGLPLOT.EXE", "*COMARG") +
                      "\r\n*GRAFIK\r\n" + eintrag("VGA      640x480 16 Farben", "02", "EGAVGA") + "\r\n");
    Satz& s = arbeitsSatz;
    zeileSetzen(s, 1, "C:\\MERIDA\\");
    zeileSetzen(s, 2, "D:\\ANDERS\\");  // not loaded
    zeileSetzen(s, 3, "C:\\TEMP\\");
    zeileSetzen(s, 4, "D:\\ZEICH\\");
    zeileSetzen(s, 6, "XXXX");  // not loaded: derived from line 78
    zeileSetzen(s, 7, "02");
    zeileSetzen(s, 22, "2000");
    zeileSetzen(s, 23, "300");
    zeileSetzen(s, 24, "9000");
    zeileSetzen(s, 28, std::string(44, 'f'));
    zeileSetzen(s, 59, "12345");
    zeileSetzen(s, 73, "Tablett A3");
    zeileSetzen(s, 74, "Laser 300");
    zeileSetzen(s, 75, "LPT1 79");
    zeileSetzen(s, 76, "Stiftplotter");
    zeileSetzen(s, 77, "COM1 78");
    zeileSetzen(s, 78, "VGA      640x480");
    einstellungenLaden();
    EXPECT_EQ(programmPfad, "C:\\MERIDA\\");
    EXPECT_EQ(tempPfad, "C:\\TEMP\\");
    EXPECT_EQ(zeichnungPfad, "D:\\ZEICH\\");
    EXPECT_EQ(zchgsize, "2000");
    EXPECT_EQ(pagesize, "300");
    EXPECT_EQ(aspekt, "9000");
    EXPECT_EQ(tablettName, "DIGI12");
    EXPECT_EQ(druckerText, "Laser 300");
    EXPECT_EQ(druckerTreiber, "PCL300.EXE");
    EXPECT_EQ(druckerParameter, "LPT1 79");
    EXPECT_EQ(plotterTreiber, "HPGLPLOT.EXE");
    EXPECT_EQ(plotterParameter, "COM1 78");
    EXPECT_EQ(grafikText, "VGA      640x480");
    EXPECT_EQ(grafikTreiber, "EGAVGA");
    EXPECT_EQ(grafikModus, "02");
    EXPECT_EQ(ebenenFarbe[0], std::string(30, 'f'));
    EXPECT_EQ(ebenenFarbe[1], "14 gelb");
    EXPECT_EQ(ebenenLinientyp[15], "1234");
    EXPECT_EQ(ebenenLinientyp[0], "1");

    // Texts that find no entry give empty names.
    zeileSetzen(s, 73, "Maus");
    zeileSetzen(s, 74, "Unbekannt");
    zeileSetzen(s, 78, "");
    // The first load filled these names, so empty ones now show that a second load overwrites old
    // values. "Maus" does find its entry, but one without a name; "Unbekannt" matches no entry,
    // and an empty text counts as no key.
    einstellungenLaden();
    EXPECT_TRUE(tablettName.empty());
    EXPECT_TRUE(druckerTreiber.empty());
    EXPECT_TRUE(grafikTreiber.empty());
}

TEST_F(ParameterTest, LineTypeFlagAndCadProgramRules) {
    // The first character alone decides: "1x" is on, while " 1" is off because the blank is not
    // skipped.
    struct Flag {
        const char* zeile25;
        bool ja;
    } flags[] = {{"1", true}, {"1x", true}, {"0", false}, {"", false}, {" 1", false}, {"2", false}, {"j", false}};
    for (const auto& f : flags) {
        zeileSetzen(arbeitsSatz, 25, f.zeile25);
        einstellungenLaden();
        EXPECT_EQ(linientypen, f.ja) << '"' << f.zeile25 << '"';
    }
    // The name is turned to upper case before it is compared, and the comparison takes the whole
    // of it. EMS is therefore off for MR40.EXE in any case, but on for an empty line and for
    // "MR40.EXE " with its trailing blank.
    struct Cad {
        const char* zeile79;
        const char* programm;
        bool ems;
    } cads[] = {
        {"mr40.exe", "MR40.EXE", false}, {"MR40.EXE", "MR40.EXE", false}, {"Mr40.Exe", "MR40.EXE", false},
        {"", "", true}, {"MR40EMS.EXE", "MR40EMS.EXE", true}, {"mr40ems.exe", "MR40EMS.EXE", true},
        {"MR40.EXE ", "MR40.EXE ", true},
    };
    for (const auto& c : cads) {
        zeileSetzen(arbeitsSatz, 79, c.zeile79);
        einstellungenLaden();
        EXPECT_EQ(cadProgramm, c.programm) << '"' << c.zeile79 << '"';
        EXPECT_EQ(emsNutzen, c.ems) << '"' << c.zeile79 << '"';
    }
}

TEST_F(ParameterTest, MinusOneForTheCriticalErrorValuesOnly) {
    // Several DOS numbers share one result, such as 2, 3 and 15, so the mapping cannot be
    // reversed. The values around the -1 group keep real numbers: 17 gives 18 and 39 gives 28.
    struct Fall {
        int dos, posix;
    } faelle[] = {{0, 0}, {2, 2}, {3, 2}, {15, 2}, {4, 24}, {5, 13}, {6, 9}, {8, 12}, {12, 22},
                  {17, 18}, {19, -1}, {21, -1}, {29, -1}, {30, -1}, {31, -1}, {39, 28}, {80, 13}};
    for (const auto& f : faelle) EXPECT_EQ(posixFehler(f.dos), f.posix) << f.dos;
    // The extension is replaced only when its dot belongs to the file name; in C:\A.B\NAME the dot
    // is the directory's, so .$$$ is appended. Drive and directory stay as they are, which keeps
    // the later rename within one file system.
    EXPECT_EQ(temporaererName("C:\\MERIDA\\MR40.PAR"), "C:\\MERIDA\\MR40.$$$");
    EXPECT_EQ(temporaererName("C:\\A.B\\NAME"), "C:\\A.B\\NAME.$$$");
    EXPECT_EQ(temporaererName("A:MERIDA.BAT"), "A:MERIDA.$$$");
}

}  // namespace
}  // namespace merida::setup::test
