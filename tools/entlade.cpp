// entlade: ends every resident driver of this PC and frees its vectors. With nothing
// resident it prints nothing and exits 0.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/interrupts.h"

int main() {
    std::string error;
    std::string pc = merida::dos::pcFolder(error);
    if (pc.empty()) return 0;
    std::vector<int> vectors;
    if (DIR* d = opendir((pc + "/vectors").c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() == 2 && std::isxdigit(static_cast<unsigned char>(n[0])) &&
                std::isxdigit(static_cast<unsigned char>(n[1])))
                vectors.push_back(std::stoi(n, nullptr, 16));
        }
        closedir(d);
    }
    for (int v : vectors) {
        auto vector = static_cast<std::uint8_t>(v);
        int pid = merida::dos::vectorOwner(pc, vector);
        if (pid > 0 && kill(pid, SIGTERM) == 0) {
            // The driver takes its socket away itself; give it a moment.
            for (int k = 0; k < 200 && merida::dos::vectorOwner(pc, vector) > 0; ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::string path = merida::dos::vectorPath(pc, vector);
        unlink(path.c_str());
    }
    return 0;
}
