// The batch-file runner over a table of batch files: every statement kind, arguments
// given and missing, lower-case names with and without .EXE, a missing program, a
// placeholder, a statement it does not carry out, CR LF and LF lines, no last line end;
// files that are no batch files, SET's bound, a driver line on a busy vector; every
// program's --help; and entlade's list of what is loaded and what it says it unloaded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "drivers/core/driver.h"
#include "drivers/programs.h"
#include "platform/dos/interrupts.h"
#include "tests/support/support.h"

namespace merida::test {
namespace {

class MeridaLauf : public ::testing::Test {
protected:
    Pc pc;
    std::string c = pc.dir / "c";
    void SetUp() override {
        std::filesystem::create_directories(c + "/BIN");
        // Two little host programs: one shows its arguments and MRD_PARS, one ends with 3.
        program("ZEIGE.EXE", "#!/bin/sh\necho \"ZEIGE $# [$1] [$2] MRD_PARS=$MRD_PARS\"\n");
        program("KODE.EXE", "#!/bin/sh\nexit 3\n");
        program("WAHL.COM", "#!/bin/sh\necho WAHL.COM\n");
        program("WAHL.EXE", "#!/bin/sh\necho WAHL.EXE\n");
        writeFile(c + "/BIN/MR40.EXE", "MERIDA 4.0 Beispieldistribution - Platzhalter\r\n");
    }
    void program(const std::string& name, const std::string& text) {
        writeFile(c + "/BIN/" + name, text);
        chmod((c + "/BIN/" + name).c_str(), 0755);
    }
    RunResult runBatch(const std::string& bat, std::vector<std::string> args = {}) {
        writeFile(c + "/TEST.BAT", bat);
        args.insert(args.begin(), "C:\\TEST.BAT");
        std::vector<std::string> env = pc.env();
        env.push_back("MERIDA_DRIVE_C=" + c);
        env.push_back("MRD_X=ypsilon");
        env.push_back("MRD_PARS=");
        return run("merida", args, env, c);
    }
};

TEST_F(MeridaLauf, TableOfBatchFiles) {
    const std::string lineOf = "merida: C:\\TEST.BAT, Zeile ";
    const struct {
        const char* name;
        std::string bat;
        std::vector<std::string> args;
        std::string out, err;
        int code;
    } cases[] = {
        {"echo", "@ECHO OFF\r\nECHO Hallo  Welt\r\nECHO.\r\nECHO\r\nREM ECHO nicht\r\n:MARKE\r\necho on\r\n@ECHO\r\n", {},
         "Hallo  Welt\n\nECHO ist ausgeschaltet\nECHO ist eingeschaltet\n", "", 0},
        {"echo on shows each line after the prompt", "REM eins\r\n@REM zwei\r\n", {}, "\nC:\\>REM eins\n", "", 0},
        {"%1 and %2 given", "@ECHO OFF\r\nC:\\BIN\\ZEIGE.EXE %1 %2\r\n", {"a", "b"}, "ZEIGE 2 [a] [b] MRD_PARS=\n",
         "", 0},
        {"%1 and %2 missing", "@ECHO OFF\r\nC:\\BIN\\ZEIGE.EXE %1 %2\r\n", {}, "ZEIGE 0 [] [] MRD_PARS=\n", "", 0},
        {"SET, lower case, without .exe, LF lines",
         "@echo off\nset mrd_pars=C:\\PARAM\\\nc:\\bin\\zeige x\nSET MRD_PARS=\nc:\\bin\\zeige.exe\n", {},
         "ZEIGE 1 [x] [] MRD_PARS=C:\\PARAM\\\nZEIGE 0 [] [] MRD_PARS=\n", "", 0},
        {"relative name in the current directory", "@ECHO OFF\r\nBIN\\ZEIGE\r\n", {}, "ZEIGE 0 [] [] MRD_PARS=\n",
         "", 0},
        {"%0, %% and %NAME%", "@ECHO OFF\r\nECHO %0 100%% %MRD_X% %NIRGENDS%.\r\n", {}, "C:\\TEST.BAT 100% ypsilon .\n",
         "", 0},
        {"%name% in any case", "@ECHO OFF\r\nECHO %mrd_x% %Mrd_X%\r\n", {}, "ypsilon ypsilon\n", "", 0},
        {"a lone % at the end of a line is dropped", "@ECHO OFF\r\nECHO 100%\r\nECHO 5 %\r\n", {}, "100\n5 \n", "",
         0},
        {"without an extension .COM comes before .EXE", "@ECHO OFF\r\nC:\\BIN\\WAHL\r\nC:\\BIN\\WAHL.EXE\r\n", {},
         "WAHL.COM\nWAHL.EXE\n", "", 0},
        {"code page 437", "@ECHO OFF\r\nECHO Gr\x81\xE1" "e\r\n", {}, "Grüße\n", "", 0},
        {"missing program, then the next line", "@ECHO OFF\r\nC:\\BIN\\FEHLT.EXE 1\r\nECHO weiter\r\n", {},
         "weiter\n", lineOf + "2: Befehl oder Dateiname nicht gefunden: C:\\BIN\\FEHLT.EXE\n", 1},
        {"a line that could not run, and a program that ended with 3", "@ECHO OFF\r\nC:\\BIN\\FEHLT\r\nC:\\BIN\\KODE\r\n",
         {}, "", lineOf + "2: Befehl oder Dateiname nicht gefunden: C:\\BIN\\FEHLT\n", 3},
        {"placeholder", "@ECHO OFF\r\nC:\\BIN\\MR40.EXE %1 %2\r\nC:\\BIN\\ZEIGE\r\n", {},
         "ZEIGE 0 [] [] MRD_PARS=\n", lineOf + "2: C:\\BIN\\MR40.EXE ist kein Programm dieses Rechners.\n", 1},
        {"statement not carried out", "@ECHO OFF\r\nGOTO ENDE\r\nECHO nach goto\r\n:ENDE\r\n", {}, "nach goto\n",
         lineOf + "2: die Anweisung GOTO wird hier nicht ausgeführt: GOTO ENDE\n", 1},
        {"SET without =", "@ECHO OFF\r\nSET NUR\r\n", {}, "", lineOf + "2: Syntaxfehler in SET: NUR\n", 1},
        {"exit code of a program, no last line end", "@ECHO OFF\r\nC:\\BIN\\KODE.EXE", {}, "", "", 3},
        {"the highest exit code, not the last one", "@ECHO OFF\r\nC:\\BIN\\KODE.EXE\r\nC:\\BIN\\ZEIGE.EXE\r\n", {},
         "ZEIGE 0 [] [] MRD_PARS=\n", "", 3},
        {"end-of-file mark", "@ECHO OFF\r\nECHO a\r\n\x1A" "ECHO b\r\n", {}, "a\n", "", 0},
        {"a line that expands to nothing or to blanks first", "@ECHO OFF\r\n%1\r\n%NIRGENDS%\r\n%\r\n%NIRGENDS% ECHO a\r\n",
         {}, "a\n", "", 0},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        RunResult r = runBatch(f.bat, f.args);
        EXPECT_EQ(r.out, f.out);
        EXPECT_EQ(r.err, f.err);
        EXPECT_EQ(r.exitCode, f.code);
    }
}

TEST_F(MeridaLauf, HostPathsAndUnreadableFiles) {
    writeFile(c + "/HOST.BAT", "@ECHO OFF\r\nC:\\BIN\\ZEIGE %1\r\n");
    std::vector<std::string> env = pc.env();
    env.push_back("MERIDA_DRIVE_C=" + c);
    RunResult r = run("merida", {c + "/HOST.BAT", "h"}, env, c);
    EXPECT_EQ(r.out, "ZEIGE 1 [h] [] MRD_PARS=\n");
    EXPECT_EQ(run("merida", {}, env, c).exitCode, 1);

    // Never waited for, never read without end: only a regular file is a batch file.
    std::filesystem::create_directory(c + "/ORDNER.BAT");
    mkfifo((c + "/FIFO.BAT").c_str(), 0600);
    writeFile(c + "/GROSS.BAT", std::string((1 << 20) + 1, 'x'));
    const std::string cannotRead = "merida: die Stapeldatei ";
    const struct {
        const char* name;
        std::vector<std::string> env;
        std::string err;
    } cases[] = {
        {"C:\\FEHLT.BAT", {},
         "C:\\FEHLT.BAT kann nicht gelesen werden: " + c + "/FEHLT.BAT fehlt; Laufwerk C: ist " + c +
             " (aus MERIDA_DRIVE_C).\n"},
        {"C:\\FEHLT.BAT", {"MERIDA_DRIVE_C=" + c + "/nirgends"},
         "C:\\FEHLT.BAT kann nicht gelesen werden: Laufwerk C: ist " + c +
             "/nirgends (aus MERIDA_DRIVE_C), dieser Ordner fehlt.\n"},
        {"Q:\\X.BAT", {}, "Q:\\X.BAT kann nicht gelesen werden: Laufwerk Q: ist keinem Ordner zugeordnet (DRIVE_Q in pc.conf oder MERIDA_DRIVE_Q).\n"},
        {"c:\\ordner.bat", {}, "c:\\ordner.bat kann nicht gelesen werden: " + c + "/ORDNER.BAT ist ein Ordner, keine Datei; Laufwerk C: ist " + c + " (aus MERIDA_DRIVE_C).\n"},
        {"/tmp", {}, "/tmp kann nicht gelesen werden: /tmp ist ein Ordner, keine Datei.\n"},
        {"FIFO.BAT", {}, "FIFO.BAT kann nicht gelesen werden: FIFO.BAT ist keine Datei (eine FIFO oder ein Gerät).\n"},
        {"/dev/zero", {}, "/dev/zero kann nicht gelesen werden: /dev/zero ist keine Datei (eine FIFO oder ein Gerät).\n"},
        {"GROSS.BAT", {}, "GROSS.BAT kann nicht gelesen werden: GROSS.BAT ist größer als 1 MiB.\n"},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> e = env;
        e.insert(e.end(), f.env.begin(), f.env.end());
        r = run("merida", {f.name}, e, c);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, cannotRead + f.err);
    }
}

// SET has the room of a DOS environment: a value that does not fit is refused with a
// message, the variable keeps its value, and the lines after it run (the last line,
// ENTLADE, still unloads the drivers).
TEST_F(MeridaLauf, SetIsBoundLikeADosEnvironment) {
    std::string bat = "@ECHO OFF\r\nSET A=x\r\n";
    for (int k = 0; k < 22; ++k) bat += "SET A=%A%%A%\r\n";  // 2^22 characters, were there room
    bat += "ECHO %A%\r\nC:\\BIN\\ZEIGE.EXE\r\n";
    RunResult r = runBatch(bat);
    EXPECT_EQ(r.exitCode, 1) << "the refused lines did not run";
    EXPECT_EQ(r.out, std::string(1 << 14, 'x') + "\nZEIGE 0 [] [] MRD_PARS=\n");
    // 2^15 characters do not fit in 32 KiB with "A=" and the NUL: doublings 15 to 22 are refused.
    std::string expected;
    for (int line = 17; line <= 24; ++line)  // doubling k is line 2 + k
        expected += "merida: C:\\TEST.BAT, Zeile " + std::to_string(line) +
                    ": Kein Platz mehr im Umgebungsbereich: A bleibt, wie es war.\n";
    EXPECT_EQ(r.err, expected);

    // "B=", the value and its NUL: 32765 characters fill the room exactly, one more is refused.
    const struct {
        std::size_t length;
        std::string out, err;
    } edges[] = {
        {32765, std::string(32765, 'y') + ".\n", ""},
        {32766, ".\n", "merida: C:\\TEST.BAT, Zeile 2: Kein Platz mehr im Umgebungsbereich: B bleibt, wie es war.\n"},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.length);
        r = runBatch("@ECHO OFF\r\nSET B=" + std::string(e.length, 'y') + "\r\nECHO %B%.\r\n");
        EXPECT_EQ(r.out, e.out);
        EXPECT_EQ(r.err, e.err);
    }
}

// A driver line whose vector a driver loaded earlier still holds: the new driver would
// end silently and the old one take the page into its own sink, so merida says who
// holds the vector and where it prints, skips the line and ends with 1.
TEST(MeridaVektor, ABusyVectorIsNamedBeforeTheDriverStarts) {
    Pc pc;
    pc.install("PCL300 LPT1 79", "HPGLFILE DATEI 78");
    std::vector<std::string> before = pc.env();
    before.push_back("MERIDA_LPT1=" + pc.file("alt.prn"));
    ASSERT_EQ(run("pcl300", {"LPT1", "79"}, before).exitCode, 0);
    RunResult r = pc.merida({"MERIDA_LPT1=|cat > " + pc.file("auftrag")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "merida: C:\\MERIDA\\MERIDA.BAT, Zeile 2: Vektor 79h ist schon belegt: PCL300 auf LPT1 → " +
                         pc.file("alt.prn") + " (entlade -l zeigt die geladenen Treiber)\n");
    EXPECT_EQ(r.out.find(driver::kPrinterInterruptLine), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("*** Plotter-Interrupt auf 78H installiert ***"), std::string::npos) << r.out;
    EXPECT_FALSE(exists(pc.file("auftrag")));
}

// Every program of ours answers --help with its usage on standard output and exit code
// 0, and does nothing else: merida reads no batch file of that name, a driver loads
// nothing, setup opens no screen. Where no DOS parameter is in the way, -h too.
TEST(Aufruf, EveryProgramAnswersHelpWithItsUsage) {
    Pc pc;
    struct Fall {
        std::string program, option, usage;
    };
    std::vector<Fall> faelle = {
        {"merida", "--help", "Aufruf: merida STAPELDATEI"}, {"merida", "-h", "Aufruf: merida STAPELDATEI"},
        {"int86", "--help", "Aufruf: int86 VEC"},           {"int86", "-h", "Aufruf: int86 VEC"},
        {"entlade", "--help", "Aufruf: entlade "},          {"entlade", "-h", "Aufruf: entlade "},
        {"druckbild", "--help", "Aufruf: druckbild AUSGABE"}, {"druckbild", "-h", "Aufruf: druckbild AUSGABE"},
        {"mr40", "--help", "Aufruf: mr40 "},                {"setup", "--help", "\nProgrammaufruf:\n"},
    };
    for (const driver::DriverTable& d : driver::kPrograms)
        faelle.push_back({std::string(d.name), "--help", "Aufruf: " + std::string(d.name) + " [KANAL [VEKTOR]]\n"});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.program + " " + f.option);
        RunResult r = run(f.program, {f.option}, pc.env(), pc.dir.path());
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.starts_with(f.usage)) << r.out;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(run("entlade", {"-l"}, pc.env()).out, "Kein Treiber geladen.\n") << "a driver loaded on --help";
}

// entlade -l lists what is loaded, each driver with its channel and where that prints,
// and ends nothing.
TEST(Entlade, ListsTheResidentDrivers) {
    Pc pc;
    std::vector<std::string> env = pc.env();
    env.push_back("MERIDA_COM2=/dev/null");
    ASSERT_EQ(run("pcl300", {"LPT2", "79"}, env).exitCode, 0);
    ASSERT_EQ(run("hpglfile", {}, env).exitCode, 0);
    ASSERT_EQ(run("hpglplot", {"COM2", "7B"}, env).exitCode, 0);
    RunResult r = run("entlade", {"-l"}, env);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Vektor 78h: HPGLFILE auf DATEI → die Dateien, die der Befehl d nennt\n"
                     "Vektor 79h: PCL300 auf LPT2 → " + pc.lpt(2) + "\n"
                     "Vektor 7Bh: HPGLPLOT auf COM2 → /dev/null\n");
    EXPECT_EQ(run("entlade", {"-l"}, env).out, r.out) << "nothing was unloaded";
    EXPECT_EQ(run("entlade", {}, env).out,
              "Vektor 78h: HPGLFILE entladen.\nVektor 79h: PCL300 entladen.\nVektor 7Bh: HPGLPLOT entladen.\n");
    EXPECT_EQ(run("entlade", {"-l"}, env).out, "Kein Treiber geladen.\n");
    EXPECT_FALSE(exists(pc.pcFolder() + "/vectors/79.info"));
    EXPECT_EQ(run("entlade", {"-x"}, env).exitCode, 1);
}

// A killed driver leaves its socket and its description behind: entlade -l lists no
// driver, and entlade takes both away without naming one as unloaded.
TEST(Entlade, AKilledDriversSocketIsNoDriver) {
    Pc pc;
    std::vector<std::string> env = pc.env();
    ASSERT_EQ(run("pcl300", {"LPT1", "79"}, env).exitCode, 0);
    int pid = dos::vectorOwner(pc.pcFolder(), 0x79);
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    for (int k = 0; k < 500 && dos::vectorOwner(pc.pcFolder(), 0x79) > 0; ++k) usleep(5000);
    const std::string socket = dos::vectorPath(pc.pcFolder(), 0x79), info = socket + ".info";
    ASSERT_TRUE(exists(socket));
    ASSERT_TRUE(exists(info));
    EXPECT_EQ(run("entlade", {"-l"}, env).out, "Kein Treiber geladen.\n");
    RunResult r = run("entlade", {}, env);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Kein Treiber geladen.\n");
    EXPECT_FALSE(exists(socket));
    EXPECT_FALSE(exists(info));
}

// entlade says what it unloaded, that nothing was loaded, and a driver that did not end
// (stopped here, so it cannot take its signal): that one stays, named, and the exit
// code is 1.
TEST(Entlade, SaysWhatItUnloaded) {
    Pc pc;
    std::vector<std::string> env = pc.env();
    RunResult r = run("entlade", {}, env);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Kein Treiber geladen.\n");
    ASSERT_EQ(run("pcl300", {"LPT1", "79"}, env).exitCode, 0);
    ASSERT_EQ(run("hpglfile", {}, env).exitCode, 0);
    int pid = dos::vectorOwner(pc.pcFolder(), 0x79);
    ASSERT_GT(pid, 0);
    kill(pid, SIGSTOP);
    r = run("entlade", {}, env);
    kill(pid, SIGCONT);  // it takes the signal now and ends
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Vektor 78h: HPGLFILE entladen.\n");
    EXPECT_EQ(r.err, "entlade: Vektor 79h: PCL300 hat sich in 2 s nicht beendet und bleibt geladen.\n");
    for (int k = 0; k < 100 && dos::vectorOwner(pc.pcFolder(), 0x79) > 0; ++k) usleep(20000);
    EXPECT_EQ(run("entlade", {}, env).out, "Kein Treiber geladen.\n");
}

}  // namespace
}  // namespace merida::test
