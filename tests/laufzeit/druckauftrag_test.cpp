// Printer ports that feed a print command: one run of the command per job (the end of
// a page, of a text page, of a drawing, or the idle time), a failing command reported
// and the next job starting it again; then the real thing, a CUPS scheduler started on
// a private port and configuration with a raw queue whose device is a socket this test
// listens on, fed by pcl300 and psplot through "|lp -d QUEUE -o raw", and by an
// installed MERIDA.BAT.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/bios/printer_port.h"
#include "tests/support/support.h"

extern char** environ;

namespace merida::test {
namespace {

using namespace std::chrono_literals;

// What the files a recording command left in a folder hold, sorted.
std::vector<std::string> auftraege(const std::string& ordner) {
    std::vector<std::string> inhalt;
    for (const auto& e : std::filesystem::directory_iterator(ordner))
        if (e.path().filename().string().starts_with("job.")) inhalt.push_back(readFile(e.path()));
    std::sort(inhalt.begin(), inhalt.end());
    return inhalt;
}

class Druckbefehl : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override { bios::printerReset(); }
    void TearDown() override {
        bios::printerReset();
        unsetenv("MERIDA_LPT1");
        unsetenv("MERIDA_LPT_IDLE");
    }
    void befehl(const std::string& b) {
        setenv("MERIDA_LPT1", b.c_str(), 1);
        bios::printerReset();
    }
    // One job: its bytes, the end, the flush that ends every call.
    void auftrag(const std::string& bytes, bool ende = true) {
        bios::printerSendText(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (ende) bios::printerEndJob(0);
        bios::printerFlush();
    }
    std::string aufzeichnen() const { return "|cat > \"$(mktemp " + dir.path() + "/job.XXXXXX)\""; }
};

TEST_F(Druckbefehl, OneRunOfTheCommandPerJob) {
    const struct {
        const char* name;
        std::string befehl;
    } faelle[] = {
        {"a command that takes its input", aufzeichnen()},
        // still at work 3 s after its input closed: the end of a job waits up to 10 s
        {"a command that takes 3 s to exit", aufzeichnen() + "; sleep 3"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
        befehl(f.befehl);
        auftrag("Seite 1, ", false);  // a job goes on over several calls
        auftrag("noch Seite 1", false);
        auftrag("");
        EXPECT_EQ(auftraege(dir.path()), std::vector<std::string>{"Seite 1, noch Seite 1"});
        auftrag(std::string(300000, 'x'));  // more than a pipe holds at once
        std::vector<std::string> beide = auftraege(dir.path());
        ASSERT_EQ(beide.size(), 2u);
        EXPECT_TRUE(beide[1] == std::string(300000, 'x'));
        EXPECT_EQ(bios::printerStatus(0), bios::kPrinterReady);
    }
}

TEST_F(Druckbefehl, TheIdleTimeEndsAJobWithoutItsEnd) {
    setenv("MERIDA_LPT_IDLE", "1", 1);
    befehl(aufzeichnen());
    auftrag("ohne Ende", false);
    std::this_thread::sleep_for(1500ms);
    auftrag("der naechste", false);
    bios::printerEndJob(0);
    bios::printerFlush();
    EXPECT_EQ(auftraege(dir.path()), (std::vector<std::string>{"der naechste", "ohne Ende"}));
}

TEST_F(Druckbefehl, AFailingCommandIsReportedAndTheNextJobStartsItAgain) {
    const std::string spur = dir.path() + "/ueberlebt";
    const std::string pipeline = "(sleep 3; touch " + spur + ") | sleep 5";
    const std::string lpFehlt = "echo 'lp: Error - The printer or class does not exist.' >&2; exit 1";
    const std::string vielLaerm = "yes Rauschen | head -n 100000 >&2; printf 'Ende\\r\\n\\n  \\n' >&2; exit 2";
    const std::string spaet = "cat > /dev/null; sleep 30";
    const struct {
        std::string befehl;
        std::string bytes;
        std::string meldung;
        std::string spur = "";  // what a process of the command left had it outlived its job
        const char* idle = "";  // LPT_IDLE of this case
    } faelle[] = {
        {"|false", "Seite", "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code 1): false\n"},
        {"|exit 7", "Seite", "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code 7): exit 7\n"},
        // exits without reading: the bytes cannot be delivered
        {"|true", std::string(300000, 'x'), "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code 0): true\n"},
        // the command's own last line of standard error says why
        {"|/nirgends/lp", "Seite",
         "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code 127): /nirgends/lp; er meldet: /bin/sh: 1: "
         "/nirgends/lp: not found\n"},
        {"|" + lpFehlt, "Seite",
         "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code 1): " + lpFehlt +
             "; er meldet: lp: Error - The printer or class does not exist.\n"},
        // 900 KB of it: only its end is kept, and the command never waits on it
        {"|" + vielLaerm, "Seite",
         "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code 2): " + vielLaerm + "; er meldet: Ende\n"},
        // takes nothing: after 2 s the job fails and the command is ended, the driver goes on
        {"|sleep 60", std::string(300000, 'x'),
         "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (nahm 2 s lang nichts an, abgebrochen): sleep 60\n"},
        // a stalled pipeline is ended as a whole, not only the shell that runs it
        {"|" + pipeline, std::string(300000, 'x'),
         "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (nahm 2 s lang nichts an, abgebrochen): " + pipeline +
             "\n",
         spur},
        // took the job and does not exit: ended after the idle time
        {"|" + spaet, "Seite",
         "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (noch nicht fertig, nach 1 s abgebrochen): " + spaet +
             "\n",
         "", "1"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.befehl);
        if (*f.idle) setenv("MERIDA_LPT_IDLE", f.idle, 1);
        else unsetenv("MERIDA_LPT_IDLE");
        befehl(f.befehl);
        testing::internal::CaptureStdout();
        auftrag(f.bytes);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), f.meldung);
        EXPECT_EQ(bios::printerStatus(0), bios::kPrinterTimeout) << "the next status query says not ready";
        EXPECT_EQ(bios::printerStatus(0), bios::kPrinterReady) << "once";
        testing::internal::CaptureStdout();
        auftrag(f.bytes);  // tried again: the command starts again
        EXPECT_EQ(testing::internal::GetCapturedStdout(), f.meldung);
        if (!f.spur.empty()) {
            std::this_thread::sleep_for(2s);
            EXPECT_FALSE(exists(f.spur)) << "a process of the command outlived its job";
        }
    }
    unsetenv("MERIDA_LPT_IDLE");
    // A command that works again after failing: the flag file decides.
    befehl("|test -e " + dir.path() + "/frei && cat > " + dir.path() + "/job.1");
    testing::internal::CaptureStdout();
    auftrag("verloren");
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
    writeFile(dir / "frei", "");
    testing::internal::CaptureStdout();
    auftrag("angekommen");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(readFile(dir / "job.1"), "angekommen");
}

// Each failure is one more line in drivers.log, after the ones before it: the command
// fails with code 1, then 2.
TEST(Druckbefehlstreiber, StaysResidentAndAnsweringWhenItsCommandFails) {
    Pc pc;
    writeFile(pc.file("code"), "1\n");
    const std::string befehl = "cat > /dev/null; read n < " + pc.file("code") + "; echo $((n + 1)) > " +
                               pc.file("code") + "; exit $n";
    std::vector<std::string> env = pc.env();
    env.push_back("MERIDA_LPT1=|" + befehl);
    ASSERT_EQ(run("pcl300", {}, env).exitCode, 0);
    writeFile(pc.file("seite.pbm"), "P1\n8 8\n" + std::string(64, '1'));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(run("int86", {"79", "--print", pc.file("seite.pbm")}, env).exitCode, 0);
        EXPECT_EQ(run("int86", {"79", "AX=5"}, env).out,
                  "AX=0005 BX=0000 CX=0D40 DX=0967 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
    }
    std::string log = readFile(pc.pcFolder() + "/drivers.log");
    std::vector<std::string> zeilen;
    for (std::size_t a = 0, e; (e = log.find('\n', a)) != std::string::npos; a = e + 1)
        zeilen.push_back(log.substr(a, e - a));
    ASSERT_EQ(zeilen.size(), 2u) << log;
    for (int k = 0; k < 2; ++k)  // after "2026-12-31 12:00:00 "
        EXPECT_EQ(zeilen[k].substr(20), "pcl300 79h: LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code " +
                                            std::to_string(k + 1) + "): " + befehl);
}

// ---------------------------------------------------------------------------------
// A real CUPS scheduler.

int freierPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return -1;
    close(s);
    return ntohs(a.sin_port);
}

// The printer behind the queue: every connection of the socket backend is one job.
class Drucker {
public:
    Drucker() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { dienen(); });
    }
    ~Drucker() {
        ende_ = true;
        thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    std::vector<std::string> auftraege() {
        std::lock_guard<std::mutex> g(m_);
        return auftraege_;
    }
    // Waits until n jobs are in (at most 30 s).
    bool warten(std::size_t n) {
        for (int k = 0; k < 300; ++k) {
            if (auftraege().size() >= n) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

private:
    void dienen() {
        while (!ende_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string job;
            char buf[65536];
            ssize_t n;
            while ((n = read(c, buf, sizeof buf)) > 0) job.append(buf, static_cast<std::size_t>(n));
            close(c);
            std::lock_guard<std::mutex> g(m_);
            auftraege_.push_back(job);
        }
    }
    int fd_ = -1, port_ = 0;
    std::atomic<bool> ende_{false};
    std::thread thread_;
    std::mutex m_;
    std::vector<std::string> auftraege_;
};

class Cups : public ::testing::Test {
protected:
    Pc pc;
    std::string wurzel = pc.dir / "cups";
    std::string server;
    pid_t cupsd = -1;
    Drucker drucker;

    void SetUp() override {
        for (const char* d : {"", "/spool", "/cache", "/state", "/log", "/ppd"})
            std::filesystem::create_directories(wurzel + d);
        chmod(pc.dir.path().c_str(), 0755);  // the scheduler's helpers run as its own user
        int port = freierPort();
        ASSERT_GT(port, 0);
        server = "127.0.0.1:" + std::to_string(port);
        writeFile(wurzel + "/cupsd.conf", "Listen " + server + "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                          "DefaultAuthType None\nPreserveJobFiles Yes\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                          "</Policy>\n");
        writeFile(wurzel + "/cups-files.conf", "FileDevice Yes\nServerRoot " + wurzel + "\nRequestRoot " + wurzel +
                                                   "/spool\nCacheDir " + wurzel + "/cache\nStateDir " + wurzel +
                                                   "/state\nTempDir " + wurzel + "/spool\nErrorLog " + wurzel +
                                                   "/log/error_log\nAccessLog " + wurzel +
                                                   "/log/access_log\nPageLog " + wurzel + "/log/page_log\n");
        std::string c = wurzel + "/cupsd.conf", s = wurzel + "/cups-files.conf";
        const char* argv[] = {"/usr/sbin/cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        std::string log = wurzel + "/log/stdout";
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        ASSERT_EQ(posix_spawn(&cupsd, argv[0], &fa, nullptr, const_cast<char* const*>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        bool laeuft = false;
        for (int k = 0; k < 100 && !laeuft; ++k) {
            std::this_thread::sleep_for(100ms);
            laeuft = run("/usr/bin/lpstat", {"-h", server, "-r"}).out.find("is running") != std::string::npos;
        }
        ASSERT_TRUE(laeuft) << readFile(log) << readFile(wurzel + "/log/error_log");
        RunResult r = run("/usr/sbin/lpadmin", {"-h", server, "-p", "merida", "-v",
                                                "socket://127.0.0.1:" + std::to_string(drucker.port()), "-E", "-m", "raw"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    void TearDown() override {
        run("entlade", {}, env());
        if (cupsd > 0) {
            kill(cupsd, SIGTERM);
            waitpid(cupsd, nullptr, 0);
        }
    }
    std::vector<std::string> env() const {
        std::vector<std::string> e = pc.env();
        e.push_back("CUPS_SERVER=" + server);
        e.push_back("MERIDA_LPT1=|lp -d merida -o raw");
        e.push_back("MERIDA_LPT2=|lp -d merida -o raw");
        e.push_back("MERIDA_LPT_IDLE=3000");  // only the end of a page or drawing ends a job here
        return e;
    }
    // What the queue kept of its jobs (PreserveJobFiles), oldest first.
    std::vector<std::string> spool() const {
        std::vector<std::string> namen;
        for (const auto& e : std::filesystem::directory_iterator(wurzel + "/spool"))
            if (e.path().filename().string().starts_with("d")) namen.push_back(e.path());
        std::sort(namen.begin(), namen.end());
        std::vector<std::string> inhalt;
        for (const auto& n : namen) inhalt.push_back(readFile(n));
        return inhalt;
    }
};

TEST_F(Cups, APageAndADrawingGiveOneJobEachWithTheDriversBytes) {
    // The bytes the two drivers make of the page and the drawing, on file ports.
    Pc vergleich;
    writeFile(pc.file("seite.pbm"), "P1\n16 16\n" + std::string(256, '1'));
    writeFile(pc.file("plan.txt"), "f\nz\ni\np1\nm1000,1000\nl5000,1000\nk3000,4000,1000\nh\n");
    ASSERT_EQ(run("pcl300", {"LPT1", "79"}, vergleich.env()).exitCode, 0);
    ASSERT_EQ(run("psplot", {"LPT2", "78"}, vergleich.env()).exitCode, 0);
    ASSERT_EQ(run("int86", {"79", "--print", pc.file("seite.pbm")}, vergleich.env()).exitCode, 0);
    ASSERT_EQ(run("int86", {"78", "--plot", pc.file("plan.txt")}, vergleich.env()).exitCode, 0);
    const std::string seite = readFile(vergleich.lpt(1)), zeichnung = readFile(vergleich.lpt(2));
    ASSERT_GT(seite.size(), 1000000u);
    ASSERT_NE(zeichnung.find("showpage"), std::string::npos);

    ASSERT_EQ(run("pcl300", {"LPT1", "79"}, env()).exitCode, 0);
    ASSERT_EQ(run("psplot", {"LPT2", "78"}, env()).exitCode, 0);
    ASSERT_EQ(run("int86", {"79", "--print", pc.file("seite.pbm")}, env()).exitCode, 0);
    ASSERT_TRUE(drucker.warten(1));
    ASSERT_EQ(run("int86", {"78", "--plot", pc.file("plan.txt")}, env()).exitCode, 0);
    ASSERT_TRUE(drucker.warten(2));
    std::this_thread::sleep_for(500ms);  // nothing more comes
    EXPECT_TRUE(drucker.auftraege() == (std::vector<std::string>{seite, zeichnung}));
    EXPECT_TRUE(spool() == (std::vector<std::string>{seite, zeichnung}));
}

TEST_F(Cups, AQueueThatRefusesIsReportedAndTheNextJobGoesThrough) {
    writeFile(pc.file("seite.pbm"), "P1\n8 8\n" + std::string(64, '1'));
    ASSERT_EQ(run("pcl300", {"LPT1", "79"}, env()).exitCode, 0);
    ASSERT_EQ(run("/usr/sbin/cupsreject", {"-h", server, "merida"}).exitCode, 0);
    // lp fails: the driver goes on answering, nothing reaches the printer.
    EXPECT_EQ(run("int86", {"79", "--print", pc.file("seite.pbm")}, env()).exitCode, 0);
    EXPECT_EQ(run("int86", {"79", "AX=5"}, env()).out,
              "AX=0005 BX=0000 CX=0D40 DX=0967 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
    ASSERT_EQ(run("/usr/sbin/cupsaccept", {"-h", server, "merida"}).exitCode, 0);
    EXPECT_EQ(run("int86", {"79", "--print", pc.file("seite.pbm")}, env()).exitCode, 0);
    ASSERT_TRUE(drucker.warten(1));
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(drucker.auftraege().size(), 1u);
    EXPECT_EQ(drucker.auftraege()[0].size(), 40u + 3392 * 308 + 7);
}

// The road a new user takes, from a script: MERIDA.BAT with the printer on the queue.
// While the queue refuses jobs, or the command names a queue that is not there, the
// stand-in says the page was not printed and why, in lp's own words, merida ends with
// 1, and the driver's line (it has no terminal) is in drivers.log; once the queue
// accepts again the page goes through.
TEST_F(Cups, AMeridaBatOnAQueueThatRefusesSaysThePageWasNotPrinted) {
    pc.install("PCL300 LPT1 79", "HPGLFILE DATEI 78");
    const std::string nicht = "LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code 1): ";
    const struct {
        const char* name;
        std::string lpt1, verloren;
    } faelle[] = {
        {"a queue that is not there", "|lp -d gibtsnicht -o raw",
         nicht + "lp -d gibtsnicht -o raw; er meldet: lp: Error - The printer or class does not exist."},
        {"a queue that refuses", "|lp -d merida -o raw",
         nicht + "lp -d merida -o raw; er meldet: lp: Destination \"merida\" is not accepting jobs."},
    };
    ASSERT_EQ(run("/usr/sbin/cupsreject", {"-h", server, "merida"}).exitCode, 0);
    std::string log;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> e = env();
        e.push_back("MERIDA_LPT1=" + f.lpt1);
        RunResult r = run("merida", {"C:\\MERIDA\\MERIDA.BAT"}, e, pc.dir.path());
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("Drucker an Vektor 79h: Musterseite nicht gedruckt: " + f.verloren + "\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("gedruckt."), std::string::npos) << r.out;
        log = readFile(pc.pcFolder() + "/drivers.log");
        EXPECT_TRUE(log.ends_with(" pcl300 79h: " + f.verloren + "\n")) << log;
    }

    ASSERT_EQ(run("/usr/sbin/cupsaccept", {"-h", server, "merida"}).exitCode, 0);
    RunResult r = run("merida", {"C:\\MERIDA\\MERIDA.BAT"}, env(), pc.dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Drucker an Vektor 79h: Musterseite mit 2408 x 3392 Punkten gedruckt.\n"), std::string::npos)
        << r.out;
    ASSERT_TRUE(drucker.warten(1));
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(drucker.auftraege().size(), 1u);
    EXPECT_EQ(drucker.auftraege()[0].size(), 40u + 3392 * 308 + 7);
    EXPECT_EQ(readFile(pc.pcFolder() + "/drivers.log"), log) << "nothing new went wrong";
}

}  // namespace
}  // namespace merida::test
