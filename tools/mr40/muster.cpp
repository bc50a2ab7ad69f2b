// Drawing the sample page dot by dot and the sample drawing command by command.
#include "tools/mr40/muster.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace merida::mr40 {
namespace {

void punkt(tools::Bitmap& b, int x, int y) {
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    b.rows[static_cast<std::size_t>(y) * b.rowBytes + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// The largest s with s * s <= v (v >= 0).
long wurzel(long v) {
    auto s = static_cast<long>(std::sqrt(static_cast<double>(v)));
    while (s * s > v) --s;
    while ((s + 1) * (s + 1) <= v) ++s;
    return s;
}

// A ring of the given thickness: every dot whose distance from the centre lies
// between r - dicke and r (squared distances, so no rounding question arises). Row by
// row: the dots within the outer circle and not within the inner one.
void ring(tools::Bitmap& b, int cx, int cy, int r, int dicke) {
    long aussen = static_cast<long>(r) * r, innen = static_cast<long>(r - dicke) * (r - dicke);
    for (int y = cy - r; y <= cy + r; ++y) {
        long dy = static_cast<long>(y - cy) * (y - cy);
        long a = wurzel(aussen - dy);                          // |dx| <= a: within the outer circle
        long i = innen - dy >= 0 ? wurzel(innen - dy) : -1;    // |dx| <= i: within the inner one
        for (long dx = i + 1; dx <= a; ++dx) {
            punkt(b, static_cast<int>(cx + dx), y);
            punkt(b, static_cast<int>(cx - dx), y);
        }
    }
}

std::string zahl(long v) { return std::to_string(v); }

}  // namespace

tools::Bitmap musterSeite(int breite, int hoehe) {
    tools::Bitmap b;
    b.width = breite;
    b.height = hoehe;
    b.rowBytes = (static_cast<std::size_t>(breite) + 7) / 8;
    b.rows.assign(b.rowBytes * static_cast<std::size_t>(hoehe), 0);
    const int rand = 4;  // the frame: the first and last four rows whole, of the others their ends
    for (int y = 0; y < hoehe; ++y) {
        if (y < rand || y >= hoehe - rand) {
            for (int x = 0; x < breite; ++x) punkt(b, x, y);
        } else {
            for (int x = 0; x < rand; ++x) {
                punkt(b, x, y);
                punkt(b, breite - 1 - x, y);
            }
        }
    }
    for (int x = 0; x < breite; ++x) {  // the diagonals, two dots thick
        int y = static_cast<int>(static_cast<long>(x) * (hoehe - 1) / (breite > 1 ? breite - 1 : 1));
        for (int d = 0; d < 2; ++d) {
            punkt(b, x, y + d);
            punkt(b, x, hoehe - 1 - y - d);
        }
    }
    int m = (breite < hoehe ? breite : hoehe) / 2;
    ring(b, breite / 2, hoehe / 2, m * 3 / 4, 3);
    ring(b, breite / 2, hoehe / 2, m / 3, 6);
    const int feld = breite / 8, kachel = feld / 8 > 0 ? feld / 8 : 1;
    for (int y = 0; y < feld; ++y)
        for (int x = 0; x < feld; ++x)
            if ((x / kachel + y / kachel) % 2 == 0) punkt(b, 2 * rand + x, 2 * rand + y);
    return b;
}

std::vector<std::string> musterZeichnung(int schritt) {
    std::vector<std::string> z;
    // A command of its letter, fields in millimetres (turned into plotter steps) and
    // fields that go as they are (angles, text).
    auto befehl = [&](char buchstabe, std::initializer_list<long> mm, std::string_view rest = {}) {
        std::string t(1, buchstabe);
        for (long v : mm) {
            if (t.size() > 1) t.push_back(',');
            t.append(zahl(schritt > 0 ? v * 100000 / schritt : v));
        }
        if (!rest.empty()) {
            if (t.size() > 1) t.push_back(',');
            t.append(rest);
        }
        z.push_back(t);
    };
    befehl('p', {}, "01");
    befehl('s', {}, "0");
    befehl('m', {10, 10});  // the frame
    befehl('l', {190, 10});
    befehl('l', {190, 130});
    befehl('l', {10, 130});
    befehl('l', {10, 10});
    befehl('p', {}, "02");
    befehl('s', {}, "2");
    befehl('m', {10, 10});  // a diagonal, dashed
    befehl('l', {190, 130});
    befehl('p', {}, "03");
    befehl('s', {}, "0");
    befehl('k', {100, 70, 40});  // a circle about the middle
    befehl('s', {}, "3");
    befehl('b', {100, 70, 25}, "0,1800");  // its upper half again, dotted
    befehl('p', {}, "04");
    befehl('s', {}, "5");
    befehl('b', {100, 70, 25}, "1800,2700");
    befehl('s', {}, "0");
    befehl('g', {5, 4});  // text 5 mm high, left to right
    befehl('n', {}, "10,0");
    befehl('t', {20, 115}, "MERIDA 4.0");
    befehl('t', {20, 20}, "Musterzeichnung");
    return z;
}

}  // namespace merida::mr40
