// The command set of the HI-80 plotter for hi80: two-letter commands with the fields
// passed through as blank-separated parameters, each line ended by CR LF.
#include "drivers/plotter/hi80.h"

#include <array>

#include "drivers/plotter/plotter.h"

namespace merida::plotter {

namespace {
constexpr std::array<std::string_view, 8> kLineTypes = {
    "lp 60\r\nlt 0\r\n", "lp 15\r\nlt 3\r\n", "lp 70\r\nlt 5\r\n",  "lp 30\r\nlt 1\r\n",
    "lp 120\r\nlt 5\r\n", "lp 55\r\nlt 4\r\n", "lp 85\r\nlt 4\r\n", "lp 105\r\nlt 6\r\n"};

// name, then each field after a blank, then CR LF.
void params(Line& line, std::string_view name, const Command& cmd, int fields) {
    line.append(name);
    for (int n = 1; n <= fields; ++n) {
        line.push(' ');
        line.append(cmd.f(n));
    }
}
}  // namespace

void hi80Command(Command& cmd) {
    Line& line = cmd.line;
    std::string_view f1 = cmd.f(1);
    switch (cmd.letter) {
    case 'i': line.append("df\ror\rsi35\r"); break;
    case 'h': line.append("ho\r\n"); break;
    case 'v': params(line, "vs", cmd, 1), line.append("\r\n"); break;
    case 'm': params(line, "ma", cmd, 2), line.append("\r\n"); break;
    case 'l': params(line, "da", cmd, 2), line.append("\r\n"); break;
    case 'k': params(line, "ca", cmd, 3), line.append(" 0 3600\r\n"); break;
    case 'b': params(line, "ca", cmd, 5), line.append("\r\n"); break;
    case 's':
        if (!f1.empty() && f1[0] >= '0' && f1[0] <= '7') line.append(kLineTypes[static_cast<std::size_t>(f1[0] - '0')]);
        break;
    case 'p':
        line.append("sp ");
        line.push(f1.size() >= 2 && f1[1] >= '1' && f1[1] <= '8' ? f1[1] : '1');
        line.append("\r\n");
        break;
    default: break;
    }
}

}  // namespace merida::plotter
