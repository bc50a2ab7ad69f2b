// Drawing the sample page dot by dot and the sample drawing command by command.
#include "tools/mr40/muster.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace merida::mr40 {
namespace {

void dot(tools::Bitmap& b, int x, int y) {
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    b.rows[static_cast<std::size_t>(y) * b.rowBytes + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// The largest s with s * s <= v (v >= 0).
long long squareRoot(long long v) {
    auto s = static_cast<long long>(std::sqrt(static_cast<double>(v)));
    while (s * s > v) --s;
    while ((s + 1) * (s + 1) <= v) ++s;
    return s;
}

// A ring of the given thickness, both in column widths: every dot whose distance from
// the centre on paper lies between r - thickness and r. Distances are in thousandths of a
// column width (a row is dotHeight of them), squared, so no rounding question arises.
// Row by row: the dots within the outer circle and not within the inner one.
void ring(tools::Bitmap& b, int cx, int cy, int r, int thickness, int dotHeight) {
    long long outer = 1000LL * r * 1000LL * r, inner = 1000LL * (r - thickness) * 1000LL * (r - thickness);
    int ry = static_cast<int>(1000LL * r / dotHeight) + 1;
    for (int y = cy - ry; y <= cy + ry; ++y) {
        long long dy = static_cast<long long>(dotHeight) * (y - cy);
        if (outer - dy * dy < 0) continue;
        long long a = squareRoot(outer - dy * dy) / 1000;                         // |dx| <= a: within the outer circle
        long long i = inner - dy * dy >= 0 ? squareRoot(inner - dy * dy) / 1000 : -1;  // |dx| <= i: within the inner one
        for (long long dx = i + 1; dx <= a; ++dx) {
            dot(b, static_cast<int>(cx + dx), y);
            dot(b, static_cast<int>(cx - dx), y);
        }
    }
}

std::string number(long v) { return std::to_string(v); }

}  // namespace

tools::Bitmap samplePage(int width, int height, int dotHeight) {
    if (dotHeight <= 0) dotHeight = 1000;
    tools::Bitmap b;
    b.width = width;
    b.height = height;
    b.rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    b.rows.assign(b.rowBytes * static_cast<std::size_t>(height), 0);
    const int margin = 4;  // the frame: the first and last four rows whole, of the others their ends
    for (int y = 0; y < height; ++y) {
        if (y < margin || y >= height - margin) {
            for (int x = 0; x < width; ++x) dot(b, x, y);
        } else {
            for (int x = 0; x < margin; ++x) {
                dot(b, x, y);
                dot(b, width - 1 - x, y);
            }
        }
    }
    for (int x = 0; x < width; ++x) {  // the diagonals, two dots thick
        int y = static_cast<int>(static_cast<long>(x) * (height - 1) / (width > 1 ? width - 1 : 1));
        for (int d = 0; d < 2; ++d) {
            dot(b, x, y + d);
            dot(b, x, height - 1 - y - d);
        }
    }
    // The page's height in column widths decides the size of the circles.
    const int heightInColumns = static_cast<int>(static_cast<long long>(height) * dotHeight / 1000);
    int m = (width < heightInColumns ? width : heightInColumns) / 2;
    ring(b, width / 2, height / 2, m * 3 / 4, 3, dotHeight);
    ring(b, width / 2, height / 2, m / 3, 6, dotHeight);
    const int field = width / 8, tile = field / 8 > 0 ? field / 8 : 1;
    const auto rows = [&](int columns) { return static_cast<int>(static_cast<long long>(columns) * 1000 / dotHeight); };
    const int fieldHigh = rows(field), tileHigh = rows(tile) > 0 ? rows(tile) : 1;
    for (int y = 0; y < fieldHigh; ++y)
        for (int x = 0; x < field; ++x)
            if ((x / tile + y / tileHigh) % 2 == 0) dot(b, 2 * margin + x, 2 * margin + y);
    return b;
}

std::vector<std::string> sampleDrawing(int step) {
    std::vector<std::string> z;
    // A command of its letter, fields in millimetres (turned into plotter steps) and
    // fields that go as they are (angles, text).
    auto command = [&](char letter, std::initializer_list<long> mm, std::string_view rest = {}) {
        std::string t(1, letter);
        for (long v : mm) {
            if (t.size() > 1) t.push_back(',');
            t.append(number(step > 0 ? v * 100000 / step : v));
        }
        if (!rest.empty()) {
            if (t.size() > 1) t.push_back(',');
            t.append(rest);
        }
        z.push_back(t);
    };
    command('p', {}, "01");
    command('s', {}, "0");
    command('m', {10, 10});  // the frame
    command('l', {190, 10});
    command('l', {190, 130});
    command('l', {10, 130});
    command('l', {10, 10});
    command('p', {}, "02");
    command('s', {}, "2");
    command('m', {10, 10});  // a diagonal, dashed
    command('l', {190, 130});
    command('p', {}, "03");
    command('s', {}, "0");
    command('k', {100, 70, 40});  // a circle about the middle
    command('s', {}, "3");
    command('b', {100, 70, 25}, "0,1800");  // its upper half again, dotted
    command('p', {}, "04");
    command('s', {}, "5");
    command('b', {100, 70, 25}, "1800,2700");
    command('s', {}, "0");
    command('g', {5, 4});  // text 5 mm high, left to right
    command('n', {}, "10,0");
    command('t', {20, 115}, "MERIDA 4.0");
    command('t', {20, 20}, "Musterzeichnung");
    return z;
}

}  // namespace merida::mr40
