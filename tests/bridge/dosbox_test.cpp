// DOS programs in real DOSBox (headless) through the forwarder, the bridge and the
// Linux drivers: the sample page and the sample drawing reach the port, the plot file
// and the serial plotter as the same calls from int86 bring them, the queries answer in DOS what the
// drivers answer, the forwarder starts and ends as a driver does, the DOS stand-in of
// the CAD program says what it did and why not, and neither a killed
// DOSBox nor a connection sending garbage harms the drivers or the bridge. Every test
// has its own PC and its own bridge on a port the system chose, so tests run in
// parallel. Skipped with a message where dosbox or the DOS programs are missing.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/cp437.h"
#include "tests/support/pty.h"
#include "tests/support/support.h"
#include "tools/mr40/muster.h"

namespace merida::test {
namespace {

const std::string kDosPrograms = MERIDA_BUILD_DIR "/dos";

std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= p.size();) {
        std::size_t end = p.find(':', at);
        if (end == std::string::npos) end = p.size();
        std::string candidate = p.substr(at, end - at) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return "";
}

// Why the DOS road cannot be tried here, or empty.
std::string missing() {
    if (onPath("dosbox").empty()) return "dosbox is not installed (scripts/deps installs it)";
    if (!exists(kDosPrograms + "/FORWARD.COM")) return "the DOS programs were not built (nasm missing)";
    return "";
}

#define NEED_DOSBOX()                                        \
    do {                                                     \
        if (std::string why = missing(); !why.empty()) GTEST_SKIP() << why; \
    } while (0)

// A program running beside the test, ended (SIGTERM, then waited for) with the scope.
class Background {
public:
    Background(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& errFile) {
        pid_ = fork();
        if (pid_ == 0) {
            for (const std::string& e : env) putenv(strdup(e.c_str()));
            int null = open("/dev/null", O_RDWR);
            int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(null, 0);
            dup2(null, 1);
            dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Background() { stop(SIGTERM); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    void stop(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

// Waits up to seconds for what() to hold.
template <class F>
bool waitFor(F what, int seconds) {
    for (int k = 0; k < seconds * 50; ++k) {
        if (what()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return what();
}

std::vector<std::string> withMore(std::vector<std::string> env, const std::vector<std::string>& more) {
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// The bridge of a PC, on a free port.
class Bridge {
public:
    // more: settings of the drivers it starts beyond the PC's ("MERIDA_COM1=/dev/pts/7")
    explicit Bridge(const Pc& pc, const std::vector<std::string>& more = {})
        : pc_(pc), process_(binDir() + "/bridge", {"--port-file", pc.file("bridge.port")}, withMore(pc.env(), more), log()) {
        waitFor([&] { return exists(pc.file("bridge.port")); }, 10);
        port_ = std::atoi(readFile(pc.file("bridge.port")).c_str());
    }
    int port() const { return port_; }
    std::string log() const { return pc_.file("bridge.log"); }
    std::string messages() const { return exists(log()) ? readFile(log()) : ""; }
    bool running() const { return process_.running(); }

private:
    const Pc& pc_;
    Background process_;
    int port_ = 0;
};

// The DOS programs on drive C:: the forwarder under the DOS names given, and INT86.COM.
void installDosPrograms(const Pc& pc, const std::vector<std::string>& dosNames) {
    std::filesystem::create_directories(pc.c(""));
    for (const std::string& name : dosNames) writeFile(pc.c(name), readFile(kDosPrograms + "/FORWARD.COM"));
    writeFile(pc.c("INT86.COM"), readFile(kDosPrograms + "/INT86.COM"));
}

// DOSBox's configuration: drive C: the PC's, COM1 to the bridge, the commands, exit.
std::string dosboxConf(const Pc& pc, const Bridge& bridge, const std::vector<std::string>& commands,
                       const std::string& name = "dosbox.conf") {
    std::string conf = "[cpu]\ncycles=max\n[mixer]\nnosound=true\n[serial]\nserial1=nullmodem server:127.0.0.1 port:" +
                       std::to_string(bridge.port()) + " transparent:1\n[autoexec]\nmount c \"" + pc.c("") + "\"\nc:\n";
    for (const std::string& c : commands) conf += c + "\n";
    conf += "exit\n";
    writeFile(pc.file(name), conf);
    return pc.file(name);
}

std::vector<std::string> dosboxEnv(const Pc& pc) {
    std::vector<std::string> env = pc.env();
    // headless, and DOSBox's own settings file in the PC's folder, not the user's
    for (const char* e : {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}) env.emplace_back(e);
    env.push_back("HOME=" + pc.dir.path());
    return env;
}

// Runs the commands in DOSBox and waits for it to end (two minutes at most).
void runDos(const Pc& pc, const Bridge& bridge, const std::vector<std::string>& commands) {
    std::string conf = dosboxConf(pc, bridge, commands);
    RunResult r = run(onPath("timeout"), {"120", onPath("dosbox"), "-conf", conf, "-noconsole"}, dosboxEnv(pc));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
}

// A file DOS wrote on drive C: ("" when it is not there).
std::string dosFile(const Pc& pc, const std::string& name) { return exists(pc.c(name)) ? readFile(pc.c(name)) : ""; }

// The sample page at a printer's size as a P4 image.
void writeSamplePage(const std::string& path, int width, int height, int dotHeight) {
    tools::Bitmap page = mr40::samplePage(width, height, dotHeight);
    std::string bytes = "P4\n" + std::to_string(page.width) + " " + std::to_string(page.height) + "\n";
    bytes.append(page.rows.begin(), page.rows.end());
    writeFile(path, bytes);
}

TEST(DosBox, SamplePageAsFromInt86) {
    NEED_DOSBOX();
    struct Printer {
        const char* program;
        const char* dosName;
        int port;
        const char* vector;
        int width, height, dotHeight;  // of function 5 and 4
    } printers[] = {
        {"pcl300", "PCL300.EXE", 1, "79", 2408, 3392, 1000},
        {"pin24a", "PIN24A.EXE", 2, "7A", 2448, 2040, 1000},
        {"pin9", "PIN9.EXE", 3, "7B", 960, 800, 1667},
    };
    Pc pc;
    Bridge bridge(pc);
    std::vector<std::string> names, commands;
    for (const Printer& p : printers) {
        names.push_back(p.dosName);
        writeSamplePage(pc.c(std::string(p.program) + ".pbm"), p.width, p.height, p.dotHeight);
        commands.push_back(std::string(p.dosName) + " LPT" + std::to_string(p.port) + " " + p.vector);
        commands.push_back(std::string("INT86 ") + p.vector + " --print C:\\" + p.program + ".pbm > " + p.vector +
                           ".OUT");
    }
    installDosPrograms(pc, names);
    runDos(pc, bridge, commands);
    for (const Printer& p : printers) {
        SCOPED_TRACE(p.program);
        EXPECT_EQ(dosFile(pc, std::string(p.vector) + ".OUT"), "");
        std::string fromDos = exists(pc.lpt(p.port)) ? readFile(pc.lpt(p.port)) : "";
        EXPECT_GT(fromDos.size(), 10000u);
        // the same driver, still resident, now called from the host
        std::filesystem::remove(pc.lpt(p.port));
        RunResult r = run("int86", {p.vector, "--print", pc.c(std::string(p.program) + ".pbm")}, pc.env());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(readFile(pc.lpt(p.port)) == fromDos) << "the port's bytes differ";
    }
}

TEST(DosBox, DrawingAsFromInt86) {
    NEED_DOSBOX();
    struct Plotter {
        const char* program;
        const char* dosName;
        const char* vector;
        int step;         // the CX of 'z'
        const char* ext;  // of the files it writes
    } plotters[] = {
        {"hpglfile", "HPGLFILE.EXE", "78", 2500, ".HP"},
        {"psplot", "PSPLOT.EXE", "7C", 8819, ".PS"},
    };
    Pc pc;
    Pty plotter;  // hpglplot's COM1 on the host: the test plays the plotter
    Bridge bridge(pc, {"MERIDA_COM1=" + plotter.slaveName});
    std::vector<std::string> names, commands;
    auto calls = [](const std::string& file, int step) {
        std::string text = "d" + file + "\r\ni\r\n";
        for (const std::string& c : mr40::sampleDrawing(step)) text += c + "\r\n";
        return text + "h\r\n";
    };
    for (const Plotter& p : plotters) {
        names.push_back(p.dosName);
        std::string out = std::string("C:\\") + p.vector + ".PLT";
        writeFile(pc.c(std::string(p.program) + ".cmd"), calls(out, p.step));
        commands.push_back(std::string(p.dosName) + " DATEI " + p.vector);
        commands.push_back(std::string("INT86 ") + p.vector + " --plot " + p.program + ".cmd > " + p.vector + ".OUT");
    }
    std::string serialCalls = "i\r\n";
    for (const std::string& c : mr40::sampleDrawing(2488)) serialCalls += c + "\r\n";
    writeFile(pc.c("serial.cmd"), serialCalls + "h\r\n");
    names.push_back("HPGLPLOT.EXE");
    commands.push_back("HPGLPLOT.EXE COM1 7D");
    commands.push_back("INT86 7D --plot serial.cmd");
    installDosPrograms(pc, names);
    runDos(pc, bridge, commands);
    // what reached the plotter (the drawing fits into the terminal's buffer), then the
    // same calls from the host
    std::string fromDosSerial = plotter.readFor(300);
    ASSERT_EQ(run("int86", {"7D", "--plot", pc.c("serial.cmd")}, pc.env()).exitCode, 0);
    EXPECT_GT(fromDosSerial.size(), 200u);
    EXPECT_TRUE(plotter.readFor(300) == fromDosSerial) << "the serial bytes differ";
    for (const Plotter& p : plotters) {
        SCOPED_TRACE(p.program);
        EXPECT_TRUE(dosFile(pc, std::string(p.vector) + ".OUT").starts_with("AX=0000 BX=0000 CX=0001 DX=0000"))
            << dosFile(pc, std::string(p.vector) + ".OUT");
        std::string fromDos = dosFile(pc, std::string(p.vector) + p.ext);
        EXPECT_GT(fromDos.size(), 500u);
        writeFile(pc.file("ref.cmd"), calls(std::string("C:\\REF") + p.vector + ".PLT", p.step));
        RunResult r = run("int86", {p.vector, "--plot", pc.file("ref.cmd")}, pc.env());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(dosFile(pc, std::string("REF") + p.vector + p.ext) == fromDos) << "the plot files differ";
    }
}

// The queries answer in DOS what the drivers answer: the values of the printer's
// functions 0, 4, 5 and the plotter's 'f' and 'z'.
TEST(DosBox, QueriesAnswerInDos) {
    NEED_DOSBOX();
    struct Query {
        const char* call;
        const char* reply;
    } queries[] = {
        {"79 AX=0", "CX=0001 DX=0000"},  // PCL300 LPT2: port index 1
        {"79 AX=4", "CX=03E8 DX=2E24"},  // 1000, 11812
        {"79 AX=5", "CX=0D40 DX=0967"},  // 3392, 2407
        {"78 f", "CX=0000 DX=0001"},     // PSPLOT LPT1
        {"78 z", "CX=2273 DX=0028"},     // 8819, 40
        {"7A f", "CX=0001 DX=0000"},     // HI80 DATEI
        {"7A z", "CX=2710 DX=0000"},     // 10000, 0
        {"79 AX=6", "CX=0000 DX=0000"},  // no reply: as the caller left them
        // what the driver does not have: a band longer than its store, a function
        // beyond 13; it goes on serving
        {"79 AX=2 CX=3000", "AX=0002 BX=0000 CX=0BB8 DX=0000"},
        {"79 AX=14 DX=7", "AX=000E BX=0000 CX=0000 DX=0007"},
        {"79 AX=5", "CX=0D40 DX=0967"},
    };
    Pc pc;
    Bridge bridge(pc);
    installDosPrograms(pc, {"PCL300.EXE", "PSPLOT.EXE", "HI80.EXE"});
    std::vector<std::string> commands{"PCL300.EXE LPT2 79", "PSPLOT.EXE LPT1 78", "HI80.EXE DATEI 7A"};
    auto output = [](std::size_t k) {
        char name[16];
        std::snprintf(name, sizeof name, "Q%zu.TXT", k);
        return std::string(name);
    };
    for (std::size_t k = 0; k < std::size(queries); ++k)
        commands.push_back("INT86 " + std::string(queries[k].call).append(" > ").append(output(k)));
    runDos(pc, bridge, commands);
    for (std::size_t k = 0; k < std::size(queries); ++k) {
        SCOPED_TRACE(queries[k].call);
        std::string out = dosFile(pc, output(k));
        EXPECT_NE(out.find(queries[k].reply), std::string::npos) << out;
    }
}

// The forwarder starts as its driver does: the driver's banner, its message for a bad
// command line, silence when the vector is in use in DOS, and the end with a message
// when the host's vector serves another driver or its DOS name is no driver's.
TEST(DosBox, StartsAndEndsAsTheDriver) {
    NEED_DOSBOX();
    Pc pc;
    Bridge bridge(pc);
    Pc other;  // the banner as the Linux driver prints it
    RunResult banner = run("pcl300", {"LPT1", "79"}, other.env());
    ASSERT_EQ(run("pin9", {"LPT3", "7A"}, pc.env()).exitCode, 0);
    installDosPrograms(pc, {"PCL300.EXE", "PIN9.EXE", "OTHER.EXE"});
    runDos(pc, bridge,
           {"PCL300.EXE LPT1 79 > BANNER.TXT", "PIN9.EXE LPT2 79 > INUSE.TXT", "INT86 79 AX=5 > GEOMETRY.TXT",
            "PCL300.EXE COM1 > COM.TXT", "PCL300.EXE LPT1 7A > HOST.TXT", "INT86 7A AX=5 > FREE.TXT",
            "OTHER.EXE LPT1 > OTHER.TXT"});
    std::string expected;
    for (char c : text::fromUtf8(banner.out)) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(dosFile(pc, "BANNER.TXT"), expected);
    EXPECT_EQ(dosFile(pc, "INUSE.TXT"), "");
    EXPECT_NE(dosFile(pc, "GEOMETRY.TXT").find("CX=0D40 DX=0967"), std::string::npos);  // still PCL300
    EXPECT_EQ(dosFile(pc, "COM.TXT"), text::fromUtf8("Dieser Treiber unterstützt keine serielle Ausgabe!") + "\r\n");
    EXPECT_TRUE(dosFile(pc, "HOST.TXT").starts_with("Interrupt 7AH ist auf dem Linux-Rechner belegt: PIN9 auf LPT3"))
        << dosFile(pc, "HOST.TXT");
    EXPECT_TRUE(dosFile(pc, "FREE.TXT").starts_with("INT86: Auf diesem Interrupt ist kein Treiber geladen."));
    EXPECT_EQ(dosFile(pc, "OTHER.TXT"), "Zu C:\\OTHER.EXE gibt es keinen Linux-Treiber.\r\n");
}

// A connection that sends garbage, one cut off in the middle of a frame, one that
// stops in the middle of a frame, and a DOSBox killed in the middle of a page end with
// a message each; the driver goes on serving
// and the bridge accepts the next DOSBox, which finds the driver resident.
TEST(DosBox, KilledDosBoxAndGarbageHarmNothing) {
    NEED_DOSBOX();
    Pc pc;
    Bridge bridge(pc);
    auto connect = [&] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(bridge.port()));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        return fd;
    };
    int garbage = connect();
    ASSERT_EQ(write(garbage, "HELLO", 5), 5);
    int cut = connect();
    ASSERT_EQ(write(cut, "C\x79\x01\x00", 4), 4);  // AX follows, and never comes
    close(cut);
    EXPECT_TRUE(waitFor([&] { return bridge.messages().find("unbekannte Rahmenart 72") != std::string::npos; }, 10))
        << bridge.messages();
    close(garbage);
    int stalled = connect();  // a frame begun, and the line stays open without its rest
    EXPECT_TRUE(waitFor([&] { return bridge.messages().find("Verbindung 3: verbunden") != std::string::npos; }, 10));
    ASSERT_EQ(write(stalled, "Q\x79", 2), 2);

    installDosPrograms(pc, {"PCL300.EXE"});
    writeSamplePage(pc.c("page.pbm"), 2408, 3392, 1000);
    {
        std::string conf = dosboxConf(pc, bridge, {"PCL300.EXE", "INT86 79 --print page.pbm", "INT86 79 --print page.pbm"},
                                      "killed.conf");
        Background dosbox(onPath("dosbox"), {"-conf", conf, "-noconsole"}, dosboxEnv(pc), pc.file("dosbox.log"));
        // killed once the first bands have reached the printer
        EXPECT_TRUE(waitFor([&] { return exists(pc.lpt(1)) && std::filesystem::file_size(pc.lpt(1)) > 20000; }, 60));
        dosbox.stop(SIGKILL);
    }
    // killed in the middle of a frame, or (seldom) between two
    EXPECT_TRUE(waitFor([&] { return bridge.messages().find("Verbindung 4: Verbindung ") != std::string::npos; }, 10))
        << bridge.messages();
    EXPECT_NE(bridge.messages().find("Verbindung 2: Verbindung mitten im Rahmen getrennt"), std::string::npos)
        << bridge.messages();
    RunResult r = run("int86", {"79", "AX=5"}, pc.env());
    EXPECT_EQ(r.out, "AX=0005 BX=0000 CX=0D40 DX=0967 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n") << r.err;
    runDos(pc, bridge, {"PCL300.EXE > AGAIN.TXT", "INT86 79 AX=4 > DENSITY.TXT"});
    EXPECT_TRUE(dosFile(pc, "AGAIN.TXT").ends_with("*** Ausgabe erfolgt auf: LPT1 ***\r\n"));
    EXPECT_NE(dosFile(pc, "DENSITY.TXT").find("CX=03E8 DX=2E24"), std::string::npos) << dosFile(pc, "DENSITY.TXT");
    EXPECT_NE(bridge.messages().find("PCL300 auf Interrupt 79H ist schon geladen"), std::string::npos);
    EXPECT_TRUE(waitFor([&] { return bridge.messages().find("Verbindung 3: Rahmen unvollständig, Verbindung beendet") !=
                                     std::string::npos; }, 15))
        << bridge.messages();
    close(stalled);
    EXPECT_TRUE(bridge.running());
}

}  // namespace
}  // namespace merida::test

namespace merida::test {
namespace {

// Two DOSBoxes print a page each to the same driver at the same time: the driver
// serves one after the other, and both pages reach the port whole, one after the
// other, as the same page twice from int86.
TEST(DosBox, TwoDosBoxesAtOnce) {
    NEED_DOSBOX();
    Pc pc;
    Bridge bridge(pc);
    installDosPrograms(pc, {"PCL300.EXE"});
    writeSamplePage(pc.c("page.pbm"), 2408, 3392, 1000);
    {
        std::vector<std::string> commands{"PCL300.EXE", "INT86 79 --print page.pbm", "exit"};
        std::string first = dosboxConf(pc, bridge, commands, "first.conf");
        std::string second = dosboxConf(pc, bridge, commands, "second.conf");
        Background a(onPath("dosbox"), {"-conf", first, "-noconsole"}, dosboxEnv(pc), pc.file("dosbox.log"));
        Background b(onPath("dosbox"), {"-conf", second, "-noconsole"}, dosboxEnv(pc), pc.file("dosbox.log"));
        EXPECT_TRUE(waitFor([&] { return !a.running() && !b.running(); }, 120));
    }
    std::string fromDos = exists(pc.lpt(1)) ? readFile(pc.lpt(1)) : "";
    std::filesystem::remove(pc.lpt(1));
    for (int k = 0; k < 2; ++k) ASSERT_EQ(run("int86", {"79", "--print", pc.c("page.pbm")}, pc.env()).exitCode, 0);
    std::string twice = readFile(pc.lpt(1));
    EXPECT_EQ(fromDos.size(), twice.size());
    EXPECT_TRUE(fromDos == twice) << "the pages are not whole";
}

// merida --dosbox runs an installation's batch file in DOSBox: the PC's drive C:
// mounted, the batch called with its arguments from its own folder, the forwarders
// it loads served by the Linux drivers, ENTLADE for DOS ending them; plain merida
// runs the same batch's forwarder lines and its ENTLADE with the Linux programs; a
// batch naming a Linux program is refused before DOSBox starts.
// The DOS stand-in (MR40.EXE of the distribution) on its own: each case its MR40.PAR in
// a folder of its own (MRD_PARS, with or without the closing backslash), what it says
// (CP437) and whether it ends with exit code 1. The page and the drawing through the
// forwarders are the installation test's (tests/laufzeit).
TEST(DosBox, TheDosStandInSaysWhatItDidAndWhy) {
    NEED_DOSBOX();
    // MR40.PAR of `lines` lines with line 4 (the drawing directory), 26 and 27 (vectors)
    auto par = [](const std::string& drawings, const std::string& printer, const std::string& plotter,
                  int lines = 79) {
        std::string p;
        for (int n = 1; n <= lines; ++n)
            p += (n == 4 ? drawings : n == 26 ? printer : n == 27 ? plotter : std::string("C:\\")) + "\r\n";
        return p;
    };
    const std::string head = "MR40 (Stellvertreter des CAD-Programms): Parameter aus ";
    const std::string longFolder = "C:\\EIN\\LANGES\\VERZEICHNIS\\DER\\ZEICHNUNGEN\\";
    struct Case {
        const char* name;
        const char* folder;  // MRD_PARS
        std::string par;     // its MR40.PAR, none when empty
        std::string says;
        bool failed;
    } cases[] = {
        {"the page to LPT1 and the drawing to a plotter on LPT2", "C:\\P1\\", par("C:\\", "121", "120"),
         head + "C:\\P1\\MR40.PAR\r\nDrucker an Vektor 79h: Musterseite mit 2408 x 3392 Punkten gedruckt.\r\n"
                "Plotter an Vektor 78h: Musterzeichnung an LPT2 geschickt.\r\n",
         false},
        {"nothing loaded at the vectors", "C:\\P2", par("C:\\", "122", "123"),
         head + "C:\\P2\\MR40.PAR\r\nDrucker: an Vektor 7Ah ist kein Treiber geladen.\r\n"
                "Plotter: an Vektor 7Bh ist kein Treiber geladen.\r\n",
         true},
        {"no vectors in MR40.PAR", "C:\\P3", par("C:\\", "abc", "256"),
         head + "C:\\P3\\MR40.PAR\r\nDrucker: kein Interrupt-Vektor in MR40.PAR.\r\n"
                "Plotter: kein Interrupt-Vektor in MR40.PAR.\r\n",
         true},
        {"a drawing file name longer than 40", "C:\\P4", par(longFolder, "", "124"),
         head + "C:\\P4\\MR40.PAR\r\nDrucker: kein Interrupt-Vektor in MR40.PAR.\r\nPlotter: der Name der "
                "Zeichnungsdatei ist l\x84nger als 40 Zeichen: " + longFolder + "MUSTER.DWG\r\n",
         true},
        {"a drawing directory that is not there", "C:\\P5", par("C:\\FEHLT\\", "", "124"),
         head + "C:\\P5\\MR40.PAR\r\nDrucker: kein Interrupt-Vektor in MR40.PAR.\r\nPlotter: der Treiber "
                "konnte die Zeichnungsdatei nicht anlegen: C:\\FEHLT\\MUSTER.DWG\r\n",
         true},
        {"a drawing file made", "C:\\P6", par("C:\\P6\\", "", "124"),
         head + "C:\\P6\\MR40.PAR\r\nDrucker: kein Interrupt-Vektor in MR40.PAR.\r\nPlotter an Vektor 7Ch: "
                "Musterzeichnung geplottet, Dateiname an den Treiber C:\\P6\\MUSTER.DWG (die Endung gibt der "
                "Treiber).\r\n",
         true},
        {"MR40.PAR of 26 lines", "C:\\P7", par("C:\\", "121", "120", 26),
         "MR40: die Parameterdatei C:\\P7\\MR40.PAR ist unvollst\x84ndig.\r\n", true},
        {"no MR40.PAR", "C:\\P8", "", "MR40: die Parameterdatei C:\\P8\\MR40.PAR fehlt.\r\n", true},
    };
    Pc pc;
    Bridge bridge(pc);
    installDosPrograms(pc, {"PCL300.EXE", "HPGLLJ.EXE", "HI80.EXE"});
    writeFile(pc.c("MR40.EXE"), readFile(kDosPrograms + "/MR40.COM"));
    std::vector<std::string> commands{"PCL300.EXE LPT1 79", "HPGLLJ.EXE LPT2 78", "HI80.EXE DATEI 7C"};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        std::string folder = std::string(cases[k].folder).substr(3, 2);
        std::filesystem::create_directories(pc.c(folder));
        if (!cases[k].par.empty()) writeFile(pc.c(folder + "/MR40.PAR"), cases[k].par);
        commands.push_back(std::string("SET MRD_PARS=") + cases[k].folder);
        commands.push_back("MR40.EXE > " + folder + ".TXT");
        // (a folder: DOSBox makes the file of a redirection on an IF line that is false)
        commands.push_back("IF ERRORLEVEL 1 MD " + folder + ".RC");
    }
    runDos(pc, bridge, commands);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        std::string folder = std::string(cases[k].folder).substr(3, 2);
        EXPECT_EQ(dosFile(pc, folder + ".TXT"), cases[k].says);
        EXPECT_EQ(exists(pc.c(folder + ".RC")), cases[k].failed);
    }
    EXPECT_TRUE(exists(pc.c("P6/MUSTER.PLT")));
    ASSERT_EQ(run("entlade", {}, pc.env()).exitCode, 0);
}

TEST(DosBox, MeridaRunsTheBatchInDosBox) {
    NEED_DOSBOX();
    Pc pc;
    std::filesystem::create_directories(pc.c("MERIDA"));
    for (const char* name : {"PCL300.EXE", "HPGLFILE.EXE"}) writeFile(pc.c(std::string("MERIDA/") + name), readFile(kDosPrograms + "/FORWARD.COM"));
    writeFile(pc.c("MERIDA/INT86.COM"), readFile(kDosPrograms + "/INT86.COM"));
    writeFile(pc.c("MERIDA/ENTLADE.EXE"), readFile(kDosPrograms + "/ENTLADE.COM"));
    writeSamplePage(pc.c("MERIDA/PAGE.PBM"), 2408, 3392, 1000);
    std::string drawing = "dC:\\MERIDA\\DRAW.PLT\r\ni\r\n";
    for (const std::string& c : mr40::sampleDrawing(2500)) drawing += c + "\r\n";
    writeFile(pc.c("MERIDA/DRAW.CMD"), drawing + "h\r\n");
    writeFile(pc.c("MERIDA/MERIDA.BAT"),
              "@ECHO OFF\r\nC:\\MERIDA\\PCL300.EXE LPT1 %1\r\nC:\\MERIDA\\HPGLFILE.EXE DATEI 78\r\n"
              "C:\\MERIDA\\INT86 %1 --print C:\\MERIDA\\PAGE.PBM\r\nINT86 78 --plot DRAW.CMD\r\n"
              "C:\\MERIDA\\INT86 %1 AX=5 > GEO.TXT\r\nC:\\MERIDA\\ENTLADE.EXE\r\nINT86 %1 AX=5 > AFTER.TXT\r\n");
    RunResult r = run("merida", {"--dosbox", "C:\\MERIDA\\MERIDA.BAT", "7A"}, dosboxEnv(pc), pc.dir.path());
    EXPECT_EQ(r.exitCode, 1) << "the last INT86 finds no driver\n" << r.err;
    EXPECT_NE(dosFile(pc, "MERIDA/GEO.TXT").find("CX=0D40 DX=0967"), std::string::npos) << dosFile(pc, "MERIDA/GEO.TXT");
    EXPECT_GT(dosFile(pc, "MERIDA/DRAW.HP").size(), 500u);
    // ENTLADE in DOS unloaded the forwarders and had the Linux drivers ended
    EXPECT_TRUE(dosFile(pc, "MERIDA/AFTER.TXT").starts_with("INT86: Auf diesem Interrupt ist kein Treiber geladen."))
        << dosFile(pc, "MERIDA/AFTER.TXT");
    EXPECT_EQ(run("int86", {"7A", "AX=5"}, pc.env()).exitCode, 1);
    EXPECT_EQ(run("int86", {"78", "z"}, pc.env()).exitCode, 1);
    std::string fromDos = exists(pc.lpt(1)) ? readFile(pc.lpt(1)) : "";
    std::filesystem::remove(pc.lpt(1));
    ASSERT_EQ(run("pcl300", {"LPT1", "7A"}, pc.env()).exitCode, 0);
    ASSERT_EQ(run("int86", {"7A", "--print", pc.c("MERIDA/PAGE.PBM")}, pc.env()).exitCode, 0);
    EXPECT_TRUE(readFile(pc.lpt(1)) == fromDos) << "the port's bytes differ";
    // nothing of the run is left in the PC's folder but its state
    for (const auto& e : std::filesystem::directory_iterator(pc.pcFolder()))
        EXPECT_FALSE(e.path().filename().string().starts_with("dosbox-")) << e.path();
    ASSERT_EQ(run("entlade", {}, pc.env()).exitCode, 0);

    // The same batch on this host: its forwarder lines load the Linux drivers of those
    // DOS names, its ENTLADE.EXE (ours for DOS) runs entlade (INT86.COM is no program
    // of this host and is said so).
    r = run("merida", {"C:\\MERIDA\\MERIDA.BAT", "7A"}, pc.env(), pc.dir.path());
    EXPECT_NE(r.out.find("*** Drucker-Interrupt auf 7AH installiert ***"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("*** Ausgabe erfolgt in eine Datei ***"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Zeile 4: C:\\MERIDA\\INT86.COM ist kein Programm dieses Rechners"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ENTLADE"), std::string::npos) << r.err;
    EXPECT_EQ(run("int86", {"7A", "AX=5"}, pc.env()).exitCode, 1);  // unloaded by the last line

    std::filesystem::copy_file(binDir() + "/pin9", pc.c("MERIDA/PIN9.EXE"));
    writeFile(pc.c("MERIDA/LINUX.BAT"), "@ECHO OFF\r\nREM the Linux driver\r\nC:\\MERIDA\\PIN9 LPT2\r\n");
    r = run("merida", {"--dosbox", "C:\\MERIDA\\LINUX.BAT"}, dosboxEnv(pc), pc.dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("C:\\MERIDA\\LINUX.BAT, Zeile 3: C:\\MERIDA\\PIN9 ist ein Linux-Programm"), std::string::npos)
        << r.err;
    EXPECT_EQ(run("int86", {"79", "AX=5"}, pc.env()).exitCode, 1);  // nothing was loaded
    // a placeholder of the sample distribution (no program of either world): its line is
    // left out of what DOSBox runs, said as plain merida says it, and the rest runs
    writeFile(pc.c("MERIDA/TABMR40.EXE"), readFile(MERIDA_BUILD_DIR "/dist/TABMR40.EXE"));
    writeFile(pc.c("MERIDA/TABLETT.BAT"), "C:\\MERIDA\\HPGLFILE.EXE DATEI 78\r\nC:\\MERIDA\\TABMR40.exe -p=x\r\n");
    for (bool dosbox : {true, false}) {
        r = run("merida", dosbox ? std::vector<std::string>{"--dosbox", "C:\\MERIDA\\TABLETT.BAT"}
                                 : std::vector<std::string>{"C:\\MERIDA\\TABLETT.BAT"},
                dosboxEnv(pc), pc.dir.path());
        EXPECT_EQ(r.exitCode, 1) << dosbox;
        EXPECT_NE(r.err.find("TABLETT.BAT, Zeile 2: C:\\MERIDA\\TABMR40.EXE ist kein Programm dieses Rechners."),
                  std::string::npos) << r.err;
        EXPECT_EQ(run("int86", {"78", "z"}, pc.env()).exitCode, 0) << "the plotter's line ran";
        ASSERT_EQ(run("entlade", {}, pc.env()).exitCode, 0);
    }

    std::vector<std::string> noDosBox = dosboxEnv(pc);
    noDosBox.push_back("MERIDA_DOSBOX=" + pc.file("no-dosbox"));
    r = run("merida", {"--dosbox", "C:\\MERIDA\\MERIDA.BAT", "7A"}, noDosBox, pc.dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("DOSBox lässt sich nicht starten"), std::string::npos) << r.err;
}

// merida --dosbox ends as plain merida ends for the same batch: with the highest exit
// code of the programs that ran (each program line's ERRORLEVEL), at least 1 when a
// line could not run (a missing program, said as plain merida says it). ENTLADE.EXE
// and the stand-in without MR40.PAR run in both worlds; DREI.COM and HOCH.COM only in
// DOS (MOV AX,4C03h / 4CC8h; INT 21h).
TEST(DosBox, MeridaEndsWithTheProgramsExitCodes) {
    NEED_DOSBOX();
    Pc pc;
    std::filesystem::create_directories(pc.c("MERIDA"));
    writeFile(pc.c("MERIDA/ENTLADE.EXE"), readFile(kDosPrograms + "/ENTLADE.COM"));
    writeFile(pc.c("MERIDA/MR40.EXE"), readFile(kDosPrograms + "/MR40.COM"));
    writeFile(pc.c("MERIDA/DREI.COM"), std::string("\xB8\x03\x4C\xCD\x21", 5));
    writeFile(pc.c("MERIDA/HOCH.COM"), std::string("\xB8\xC8\x4C\xCD\x21", 5));
    const std::string missing = "Zeile 2: Befehl oder Dateiname nicht gefunden: C:\\MERIDA\\FEHLT.EXE";
    struct Case {
        const char* name;
        const char* lines;  // after @ECHO OFF
        int code;
        bool onThisHost;  // plain merida runs every program of it
        std::string says;
    } cases[] = {
        {"every program ends with 0", "C:\\MERIDA\\ENTLADE.EXE\r\n", 0, true, ""},
        {"the stand-in without MR40.PAR, then ENTLADE", "C:\\MERIDA\\MR40.EXE\r\nC:\\MERIDA\\ENTLADE.EXE\r\n", 1,
         true, ""},
        {"a missing program", "C:\\MERIDA\\FEHLT.EXE\r\nC:\\MERIDA\\ENTLADE.EXE\r\n", 1, true, missing},
        {"3, then ENTLADE with 0", "DREI\r\nC:\\MERIDA\\ENTLADE.EXE\r\n", 3, false, ""},
        {"a missing program and one ending with 200", "C:\\MERIDA\\FEHLT.EXE\r\nHOCH\r\nDREI\r\n", 200, false, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(pc.c("MERIDA/LAUF.BAT"), std::string("@ECHO OFF\r\n") + c.lines);
        for (bool dosbox : {true, false}) {
            if (!dosbox && !c.onThisHost) continue;
            RunResult r = run("merida", dosbox ? std::vector<std::string>{"--dosbox", "C:\\MERIDA\\LAUF.BAT"}
                                               : std::vector<std::string>{"C:\\MERIDA\\LAUF.BAT"},
                              dosboxEnv(pc), pc.dir.path());
            EXPECT_EQ(r.exitCode, c.code) << (dosbox ? "merida --dosbox\n" : "merida\n") << r.err;
            if (!c.says.empty()) {
                EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            }
        }
    }
    // the user's batch file is left as it was, and nothing of the runs stays behind
    EXPECT_EQ(readFile(pc.c("MERIDA/LAUF.BAT")), std::string("@ECHO OFF\r\n") + cases[4].lines);
    for (const auto& e : std::filesystem::directory_iterator(pc.pcFolder()))
        EXPECT_FALSE(e.path().filename().string().starts_with("dosbox-")) << e.path();
}

}  // namespace
}  // namespace merida::test
