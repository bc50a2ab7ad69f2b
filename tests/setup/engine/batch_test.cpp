// MERIDA.BAT, byte for byte, and the parameter file written after it.
#include <sys/stat.h>

#include "tests/setup/fixture.h"
#include "setup/engine/batch.h"
#include "setup/handlers/speichern.h"

namespace merida::setup::test {
namespace {

class BatchTest : public StoreTest {
protected:
    // Runs before each row of the tables below, so that a row starts from this plain installation
    // and not from what the previous one changed. The base class goes first; the settings here
    // then replace its own. Rows also change values not set here, such as tablettName and
    // parameterPfadGesetzt, and rely on the base class to put those back.
    void neuerFall() override {
        StoreTest::neuerFall();
        std::filesystem::create_directories(host("c/MERIDA"));
        programmPfad = "C:\\MERIDA\\";
        parameterPfad = "C:\\MERIDA\\";
        druckerTreiber = "PCL300.EXE";
        druckerParameter = "LPT1 79";
        plotterTreiber = "HPGLPLOT.EXE";
        plotterParameter = "COM1 78";
        emsNutzen = false;  // the plain program; start-up would choose EMS
    }
};

TEST_F(BatchTest, LinesForEachCase) {
    const std::string p = "C:\\MERIDA\\";
    // The two driver lines common to most rows, printer before plotter, each made of the program
    // folder, the driver name, a blank and the driver's arguments.
    const std::string treiber = p + "PCL300.EXE LPT1 79\r\n" + p + "HPGLPLOT.EXE COM1 78\r\n";
    struct Fall {
        const char* name;
        // Applied on top of the plain installation, so a row states only what differs from it.
        std::function<void()> vorher;
        std::string bat;
        std::string cad;
        std::string ort;  // host folder of the written files
    } faelle[] = {
        {"plain", [] {},
         "@ECHO OFF\r\n" + treiber + p + "MR40.EXE %1 %2\r\n" + p + "ENTLADE.EXE\r\n", "MR40.EXE", "c/MERIDA"},
        {"with -N",
         [this] {
             // Only the written files move to C:\PARAM: the batch file gets a SET line naming that
             // folder, while the drivers and programs are still called from C:\MERIDA.
             std::filesystem::create_directories(host("c/PARAM"));
             parameterPfadGesetzt = true;
             parameterPfad = "C:\\PARAM\\";
         },
         "@ECHO OFF\r\nSET MRD_PARS=C:\\PARAM\\\r\n" + treiber + p + "MR40.EXE %1 %2\r\n" + p + "ENTLADE.EXE\r\n",
         "MR40.EXE", "c/PARAM"},
        {"tablet", [] { tablettName = "DIGI12"; },
         "@ECHO OFF\r\n" + p + "TABMR40.exe -p=" + p + "DIGI12.int -t=" + p + "DIGI12.def \r\n" + treiber + p +
             "MR40.EXE %1 %2\r\n" + p + "ENTLADE.EXE\r\n",
         "MR40.EXE", "c/MERIDA"},
        {"EMS", [] { emsNutzen = true; },
         "@ECHO OFF\r\n" + treiber + p + "MR40EMS.EXE %1 %2\r\n" + p + "ENTLADE.EXE\r\n", "MR40EMS.EXE", "c/MERIDA"},
        {"empty printer driver and arguments",
         [] {
             // An empty driver name does not remove its line: the program folder and the
             // separating blank stay, and the plotter line follows as usual.
             druckerTreiber = "";
             druckerParameter = "";
         },
         "@ECHO OFF\r\n" + p + " \r\n" + p + "HPGLPLOT.EXE COM1 78\r\n" + p + "MR40.EXE %1 %2\r\n" + p +
             "ENTLADE.EXE\r\n",
         "MR40.EXE", "c/MERIDA"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        // An old, longer batch file is replaced, not appended to.
        write(std::string(f.ort) + "/MERIDA.BAT", std::string(400, 'x') + "\r\n");
        // Must come after neuerFall(), which would overwrite the row's settings.
        f.vorher();
        EXPECT_EQ(startBatchSchreiben().geschrieben, Geschrieben::Beide);
        EXPECT_EQ(read(std::string(f.ort) + "/MERIDA.BAT"), f.bat);
        // The program name is a result of the call as well: it follows emsNutzen and is the one
        // the batch file starts.
        EXPECT_EQ(cadProgramm, f.cad);
        std::string par = read(std::string(f.ort) + "/MR40.PAR");
        // Every line ends in a line feed, so 79 of them mean 79 complete lines.
        EXPECT_EQ(std::count(par.begin(), par.end(), '\n'), 79);
        EXPECT_NE(par.find("\r\n" + f.cad + "\r\n"), std::string::npos) << "line 79";
        // Nothing may follow the program name: the position found, plus 2 for the CR LF before it,
        // the name, and 2 for its own CR LF must be the file's length. For MR40.EXE that is the
        // position plus 12.
        EXPECT_EQ(par.find("\r\n" + f.cad + "\r\n") + 2 + f.cad.size() + 2, par.size());
        // The temporary name must be gone after a success too.
        EXPECT_FALSE(exists(std::string(f.ort) + "/MERIDA.$$$"));
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(BatchTest, NothingIsWrittenWhenTheBatchFileCannotBe) {
    // Contents that no successful run would produce, so that any write to either file shows in the
    // comparison at the end.
    const std::string altBat = "@ECHO OFF\r\nalt\r\n";
    const std::string altPar = "alte Parameter\r\n";
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        // What batchFehlerZeigen() has to show for the failure.
        std::string text;
    } faelle[] = {
        {"read-only MERIDA.BAT", [this] { chmod(host("c/MERIDA/MERIDA.BAT").c_str(), 0444); },
         "Zugriff auf die Datei wurde verweigert!"},
        {"directory missing", [] { parameterPfad = "C:\\FEHLT\\"; }, "Zugriff auf die Datei wurde verweigert!"},
        {"write-protected, answered A",
         [] {
             // The fault hits the first create on a path containing MERIDA. With the critical
             // handler set, the failure goes to its prompt first, and the 'a' queued in the loop
             // answers it.
             dos::injectFault(dos::FaultOp::Create, 1, EROFS, "MERIDA");
             dos::setCriticalHandler(kritischerFehler);
         },
         "Zugriff auf die Datei wurde verweigert!"},
        {"disk full while writing", [] { dos::injectFault(dos::FaultOp::Write, 1, ENOSPC, "MERIDA"); },
         "Fehlernummer 28 nicht gefunden"},
        {"write fault", [] { dos::injectFault(dos::FaultOp::Write, 1, EIO, "MERIDA"); },
         "Fehlernummer -1 nicht gefunden"},
        {"written but not on the disk", [] { dos::injectFault(dos::FaultOp::Commit, 1, EIO, "MERIDA"); },
         "Fehlernummer -1 nicht gefunden"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        shown.clear();  // each case's box, not the one before
        write("c/MERIDA/MERIDA.BAT", altBat);
        write("c/MERIDA/MR40.PAR", altPar);
        // Queued for every row, though only the write-protected one installs the handler that asks
        // for a key.
        keys = {'a'};
        // A successful run would now set cadProgramm to MR40EMS.EXE, so the old name below proves
        // that it was left alone.
        emsNutzen = true;
        cadProgramm = "MR40.EXE";
        f.vorher();
        BatchErgebnis r = startBatchSchreiben();
        EXPECT_EQ(r.geschrieben, Geschrieben::Nichts);
        EXPECT_FALSE(wasShown(f.text)) << "the engine shows no box itself";
        // Showing the failure is a separate step for the caller, working from the returned result;
        // only after it may the text be on the screen.
        batchFehlerZeigen(r);
        EXPECT_EQ(cadProgramm, "MR40.EXE") << "no batch file, so no new program name";
        EXPECT_TRUE(wasShown(f.text));
        EXPECT_EQ(read("c/MERIDA/MERIDA.BAT"), altBat);
        EXPECT_EQ(read("c/MERIDA/MR40.PAR"), altPar) << "the parameter file belongs to the old batch file";
        EXPECT_FALSE(exists("c/MERIDA/MERIDA.$$$"));
        // Undoes the 0444 of the read-only row, so that the file can be written again.
        chmod(host("c/MERIDA/MERIDA.BAT").c_str(), 0644);
    }
}

// The command that runs the batch file in a new shell: the folder of each drive of the
// installation that comes from the environment (in the home folder as "~/", quoted when
// the shell would take it apart), the runner by its path unless PATH finds that one, the
// batch file in single quotes.
TEST_F(BatchTest, TheStartCommandRunsAsTyped) {
    // Copied into strings before the first setenv, because the pointers from getenv need not stay
    // valid once the environment changes.
    const std::string home = getenv("HOME") ? getenv("HOME") : "", path = getenv("PATH") ? getenv("PATH") : "";
    // With the runner's folder in PATH the command can name it simply as merida; the second row
    // takes that folder out again.
    const std::string mitMerida = std::string(MERIDA_BIN_DIR) + ":/usr/bin:/bin";
    struct Fall { const char* name; std::function<void()> vorher; std::string befehl; };
    const Fall faelle[] = {
        {"drive C: from the environment, the runner on PATH", [] {},
         "MERIDA_DRIVE_C=~/c merida 'C:\\MERIDA\\MERIDA.BAT'"},
        {"the runner not on PATH: by its path", [] { setenv("PATH", "/usr/bin:/bin", 1); },
         "MERIDA_DRIVE_C=~/c " MERIDA_BIN_DIR "/merida 'C:\\MERIDA\\MERIDA.BAT'"},
        {"a folder the shell would take apart",
         [this] {
             // The blank and the quote both need quoting. A quote cannot stand inside single
             // quotes, so it becomes '\'': close, escaped quote, open again. The ~/ stays outside,
             // as the shell does not expand a quoted tilde.
             std::filesystem::create_directories(host("c d'x"));
             setenv("MERIDA_DRIVE_C", host("c d'x").c_str(), 1);
         },
         "MERIDA_DRIVE_C=~/'c d'\\''x' merida 'C:\\MERIDA\\MERIDA.BAT'"},
        {"-n on drive D:, the program on C:: both drives",
         [this] {
             // The batch file lies on D: but calls programs on C:, so the new shell needs both
             // folders.
             setenv("MERIDA_DRIVE_D", host("d").c_str(), 1);
             parameterPfad = "D:\\PAR\\";
         },
         "MERIDA_DRIVE_D=~/d MERIDA_DRIVE_C=~/c merida 'D:\\PAR\\MERIDA.BAT'"},
        {"a drive of its default folder needs nothing",
         [] { programmPfad = parameterPfad = zeichnungPfad = tempPfad = "Z:\\TMP\\"; }, "merida 'Z:\\TMP\\MERIDA.BAT'"},
        {"not in the home folder: the whole folder",
         [this] { setenv("HOME", host("anderswo").c_str(), 1); }, "MERIDA_DRIVE_C=" + host("c") + " merida 'C:\\MERIDA\\MERIDA.BAT'"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        // The test folder becomes the home folder, which is why host("c") appears as ~/c in the
        // expected commands. HOME and PATH are set anew for each row because some rows change
        // them.
        setenv("HOME", dir.path().c_str(), 1);
        setenv("PATH", mitMerida.c_str(), 1);
        // Puts these two paths on C: as well, so that they bring no further drive into the
        // command. The row for Z: has to move all four paths for the same reason.
        zeichnungPfad = tempPfad = "C:\\MERIDA\\";
        f.vorher();
        // The command is only compared as text; nothing is started.
        EXPECT_EQ(startBefehl(), f.befehl);
        // Otherwise the mapping of D: would carry over into the rows that follow.
        unsetenv("MERIDA_DRIVE_D");
    }
    // The environment belongs to the whole test program, so later tests get the former values
    // back.
    setenv("HOME", home.c_str(), 1);
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace merida::setup::test
