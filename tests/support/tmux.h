// A program in a terminal of its own, for the tests that drive a full screen: a tmux
// server on a private socket runs a shell script in one pane; the test reads the
// screen back, types keys one at a time and waits for texts, never for ever (10 s at
// most per wait). The server goes with the object. Header only.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace merida::test {

class TmuxPane {
public:
    // A server on a socket named after this process and name.
    explicit TmuxPane(const std::string& name) : socket_("merida-" + name + "-" + std::to_string(getpid())) {}
    ~TmuxPane() { tmux("kill-server >/dev/null 2>&1"); }
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Runs `sh script` in a pane of width x height (UTF-8); false when tmux cannot start.
    bool start(const std::string& script, int width = 80, int height = 25) {
        return tmux("-u -f /dev/null new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) +
                    " 'sh " + script + "'") == 0;
    }
    // What the pane shows, its lines joined where the terminal wrapped them.
    std::string screen() const {
        std::string out;
        if (FILE* p = popen(("tmux -L " + socket_ + " capture-pane -p -J").c_str(), "r")) {
            char buf[4096];
            for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    // Waits up to 10 s until the pane shows text (or, with gone, no longer shows it).
    bool waitFor(const std::string& text, bool gone = false) const {
        for (int i = 0; i < 200; ++i) {
            if ((screen().find(text) == std::string::npos) == gone) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Types keys named as tmux names them ("Enter F10 Down J"), one at a time, so that
    // Esc is never read as the start of a sequence.
    void keys(const std::string& names) const {
        std::stringstream s(names);
        for (std::string k; s >> k;) {
            tmux("send-keys " + k);
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        }
    }

private:
    int tmux(const std::string& what) const { return std::system(("tmux -L " + socket_ + " " + what).c_str()); }
    std::string socket_;
};

}  // namespace merida::test
