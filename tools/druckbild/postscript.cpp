// PostScript drawings and pages: the program (to the end of the input, a ^D or the next
// job) goes into a temporary file, Ghostscript draws its pages into bitmaps at the
// user's resolution, and every page it printed becomes one page of dots. Without
// Ghostscript the pages are named, and where to get it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tools/druckbild/drawing.h"
#include "tools/pbm.h"

namespace merida::druckbild {
namespace {

constexpr std::uint64_t kLongestProgram = 256ull << 20;  // bytes of PostScript taken
constexpr int kSeconds = 120;                            // Ghostscript's time for one program

// gs on the search path, or empty.
std::string ghostscript() {
    // With PATH unset, p is empty: the loop runs once with an empty folder, skips it and returns
    // "". An empty entry, as between two colons, is passed over, so the current directory is not
    // searched for it.
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    for (std::size_t from = 0; from <= p.size();) {
        std::size_t to = p.find(':', from);
        if (to == std::string::npos) to = p.size();
        std::string folder = p.substr(from, to - from);
        if (!folder.empty()) {
            std::string gs = folder + "/gs";
            if (access(gs.c_str(), X_OK) == 0) return gs;
        }
        // For the last entry `to` is p.size(), so `from` becomes one past it and ends the loop.
        from = to + 1;
    }
    return "";
}

// Runs gs on `program` into `pattern`, its messages into `log`; an error text or "".
std::string run(const std::string& gs, int dpi, const std::string& program, const std::string& pattern,
                const std::string& log) {
    // -dBATCH and -dNOPAUSE make gs run through all pages and quit instead of waiting at a prompt
    // or after each page.
    std::vector<std::string> args = {gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw",
                                     "-r" + std::to_string(dpi), "-sPAPERSIZE=a4", "-sOutputFile=" + pattern, program};
    // The pointers lead into the strings of `args`, so `args` must be complete before this loop
    // and outlive the execv. The closing null ends the list for execv.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return "Ghostscript kann nicht gestartet werden";
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY), out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in >= 0) dup2(in, 0);
        if (out >= 0) dup2(out, 1), dup2(out, 2);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit leaves without flushing the stdio buffers copied
        // from the parent, and the 127 reaches the parent as an ordinary failure.
        _exit(127);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
    int status = 0;
    // WNOHANG returns 0 while gs still runs, so this polls every 5 ms until it ends or the time is
    // up.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            // After SIGKILL this waits for the child to be gone, so no zombie is left.
            waitpid(child, &status, 0);
            return "Ghostscript hat nach " + std::to_string(kSeconds) + " s nicht fertig gezeichnet";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    std::ifstream messages(log);
    std::string line, first;
    // The first line stands in until one with "Error" replaces it and ends the search, each cut to
    // 200 bytes.
    while (std::getline(messages, line))
        if (first.empty() || line.find("Error") != std::string::npos) {
            first = line.substr(0, 200);
            if (line.find("Error") != std::string::npos) break;
        }
    return "Ghostscript meldet einen Fehler" + (first.empty() ? std::string() : ": " + first);
}

}  // namespace

// The program is read from the input before anything is decided about drawing it, so a missing gs
// or too high a resolution still leaves the reader behind it. From there on each step needs
// `error` empty: the first reason is the one reported, and a text already there on entry prevents
// drawing.
void postscriptPages(Reader::State& z, int dpi, std::deque<Page>& pages, std::string& error) {
    Source& q = z.q;
    std::uint64_t start = q.position();
    // A ^D in front would otherwise count as the end and give an empty program.
    if (q.peek() == 0x04) q.take();
    std::string gs = ghostscript();
    const char* tmpdir = std::getenv("TMPDIR");
    std::string tmp = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/druckbild-XXXXXX";
    // mkdtemp writes the chosen name over the X's in `tmp` itself.
    if (!mkdtemp(tmp.data())) {
        error = "Byte " + std::to_string(start) + ": kein Platz für Ghostscripts Seiten (" + tmp + ")";
        while (!q.atEnd() && q.peek() != 0x04) q.take();
        return;
    }
    std::filesystem::path dir(tmp);
    {
        // The inner block closes the stream, so the whole program is on disk before gs opens it.
        std::ofstream program(dir / "zeichnung.ps", std::ios::binary);
        std::uint64_t n = 0;
        std::string piece;
        // The job sequence is looked for only at the start of a piece, which is why a piece stops
        // before every ESC.
        while (!q.atEnd() && q.peek() != 0x04 && !q.follows("\033%-12345X")) {
            piece.clear();  // up to the next ^D or ESC, a buffer at a time
            // Taking one byte before testing lets an ESC that starts no new job pass as data;
            // otherwise the loop would stand still on it.
            do piece += static_cast<char>(q.take());
            while (piece.size() < 65536 && q.peek() >= 0 && q.peek() != 0x04 && q.peek() != 0x1B);
            n += piece.size();
            // Beyond the limit `n` goes on counting and the input is still consumed, but the file
            // stops growing.
            if (n <= kLongestProgram) program << piece;
        }
        // The ^D belongs to this program and is taken; a job sequence stays in the input.
        if (q.peek() == 0x04) q.take();
        if (n > kLongestProgram)
            error = "Byte " + std::to_string(start) + ": ein PostScript-Programm von mehr als " +
                    std::to_string(kLongestProgram >> 20) + " MB wird nicht gezeichnet";
    }
    if (error.empty() && gs.empty())
        error = "Byte " + std::to_string(start) +
                ": ein PostScript-Programm; es wird mit Ghostscript (gs) gezeichnet, das hier fehlt "
                "(scripts/deps installiert es, Debian-Paket ghostscript)";
    // Checked before gs starts: at 300 dpi A4 is about 2480 by 3508 dots, 8.7 million, and twice
    // the dpi makes four times as many.
    if (error.empty() && 210 / 25.4 * dpi * (297 / 25.4 * dpi) > kMaxArea)
        error = "Byte " + std::to_string(start) + ": bei " + std::to_string(dpi) +
                " dpi hätte ein A4-Blatt mehr Punkte, als eine Seite haben darf";
    if (error.empty()) {
        std::string why = run(gs, dpi, (dir / "zeichnung.ps").string(), (dir / "seite-%06d.pbm").string(),
                              (dir / "gs.txt").string());
        if (!why.empty()) error = "Byte " + std::to_string(start) + ": " + why;
        // gs numbers its files from 1, and the first missing number ends the pages. This also runs
        // after an error from gs, so pages finished before it are kept alongside the message.
        for (int n = 1;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "seite-%06d.pbm", n);
            if (!std::filesystem::exists(dir / name)) break;
            tools::Bitmap b;
            std::string failed;
            if (!tools::readPbm((dir / name).string(), b, failed)) break;
            Page s;
            s.kind = Kind::PostScript;
            s.width = b.width;
            s.height = b.height;
            s.dpiX = s.dpiY = dpi;
            // The sheet is the bitmap's own size in inches: 2480 dots at 300 dpi give 8.27.
            s.sheetWidth = b.width / double(dpi);
            s.sheetHeight = b.height / double(dpi);
            s.bits.assign(s.stride() * static_cast<std::size_t>(b.height), 0);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x)
                    if (b.black(x, y)) s.setBlack(x, y);
            pages.push_back(std::move(s));
        }
    }
    // With an error_code remove_all reports failure there instead of throwing, so leftover files
    // do not cost the pages already drawn.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace merida::druckbild
