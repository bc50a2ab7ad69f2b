// PostScript for psplot: a small prologue of one-letter procedures, then one open
// path that is stroked whenever a new figure, line type or pen begins; the page is
// printed at the end of the drawing. Lines end with LF, only the last with CR LF.
#include "drivers/plotter/postscript.h"

#include <array>

#include "drivers/plotter/circles.h"
#include "drivers/plotter/plotter.h"

namespace merida::plotter {

namespace {
char gLineType = 0;        // remembered line type, "0" after 'i'
bool gFirstPen = true;     // raised: the next 'p' discards the clip path instead of stroking it

constexpr std::array<std::string_view, 4> kPrologue = {
    "% POSTSCRIPT\n14 815 translate -90 rotate 2 setlinejoin\n",
    "/m {moveto} def /l {lineto} def /s {stroke} def /n {newpath} def\n",
    "0.25 0.25 scale n\n",
    "0 0 m 0 2212 l 3176 2212 l 3176 0 l\n",
};
constexpr std::string_view kPrologueLast = "closepath clip\n";

constexpr std::array<std::string_view, 8> kDashes = {
    "[] 0 setdash",        "[8 16] 0 setdash",  "[48 8 8 8] 0 setdash", "[20 12] 0 setdash",
    "[104 12 8 12] 0 setdash", "[44 12] 0 setdash", "[68 28] 0 setdash", "[76 12 24 12] 0 setdash"};

constexpr std::array<std::string_view, 8> kWidths = {"1", "2", "4", "6", "8", "10", "12", "15"};

void words(Line& line, std::string_view a, std::string_view b, std::string_view c) {
    line.append(a);
    line.push(' ');
    line.append(b);
    line.push(' ');
    line.append(c);
}
}  // namespace

void postscriptLoad() {
    gLineType = 0;
    gFirstPen = true;
}

void postscriptFileOpened() { gFirstPen = true; }

void postscriptCommand(Command& cmd) {
    Line& line = cmd.line;
    std::string_view f1 = cmd.f(1);
    switch (cmd.letter) {
    case 'i':
        gLineType = '0';
        for (std::string_view part : kPrologue) sendNow(part);
        line.append(kPrologueLast);
        break;
    case 'h': line.append("s showpage\r\n"); break;
    case 'm':
        line.append("s n\n");
        words(line, cmd.f(1), cmd.f(2), "m\n");
        break;
    case 'l': words(line, cmd.f(1), cmd.f(2), "l\n"); break;
    case 'k':
        line.append("s n\n");
        words(line, cmd.f(1), cmd.f(2), cmd.f(3));
        line.append(" 0 360 arc\n");
        break;
    case 'b':
        postscriptArcAngles(cmd);
        line.append("s n\n");
        words(line, cmd.f(1), cmd.f(2), cmd.f(3));
        line.push(' ');
        words(line, cmd.f(4), cmd.f(5), "arc\n");
        break;
    case 's': {
        char type = f1.empty() ? 0 : f1[0];
        if (type == gLineType) break;
        gLineType = type;
        std::size_t k = type >= '0' && type <= '7' ? static_cast<std::size_t>(type - '0') : 0;
        line.append("s n\n");
        line.append(kDashes[k]);
        line.push('\n');
        break;
    }
    case 'p': {
        std::size_t k = f1.size() >= 2 && f1[1] >= '1' && f1[1] <= '8' ? static_cast<std::size_t>(f1[1] - '1') : 1;
        line.append(gFirstPen ? "n\n" : "s n\n");
        gFirstPen = false;
        line.append(kWidths[k]);
        line.append(" setlinewidth\n");
        break;
    }
    default: break;  // 'v', 'g', 'n', 't' draw nothing in PostScript
    }
}

}  // namespace merida::plotter
