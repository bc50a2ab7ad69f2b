// Drawing the sample page dot by dot and the sample drawing command by command.
#include "tools/mr40/muster.h"

#include <initializer_list>
#include <string_view>

namespace merida::mr40 {
namespace {

void punkt(tools::Bitmap& b, int x, int y) {
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    b.rows[static_cast<std::size_t>(y) * b.rowBytes + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// A ring of the given thickness, both in column widths: every dot whose distance from
// the centre on paper lies between r - dicke and r. Distances are in thousandths of a
// column width (a row is hochMm of them), squared, so no rounding question arises.
void ring(tools::Bitmap& b, int cx, int cy, int r, int dicke, int hochMm) {
    long long aussen = 1000LL * r * 1000LL * r, innen = 1000LL * (r - dicke) * 1000LL * (r - dicke);
    int ry = static_cast<int>(1000LL * r / hochMm) + 1;
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            long long dx = 1000LL * (x - cx), dy = static_cast<long long>(hochMm) * (y - cy);
            long long d = dx * dx + dy * dy;
            if (d <= aussen && d > innen) punkt(b, x, y);
        }
}

std::string zahl(long v) { return std::to_string(v); }

}  // namespace

tools::Bitmap musterSeite(int breite, int hoehe, int hochMm) {
    if (hochMm <= 0) hochMm = 1000;
    tools::Bitmap b;
    b.width = breite;
    b.height = hoehe;
    b.rowBytes = (static_cast<std::size_t>(breite) + 7) / 8;
    b.rows.assign(b.rowBytes * static_cast<std::size_t>(hoehe), 0);
    const int rand = 4;
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x)
            if (x < rand || y < rand || x >= breite - rand || y >= hoehe - rand) punkt(b, x, y);
    for (int x = 0; x < breite; ++x) {  // the diagonals, two dots thick
        int y = static_cast<int>(static_cast<long>(x) * (hoehe - 1) / (breite > 1 ? breite - 1 : 1));
        for (int d = 0; d < 2; ++d) {
            punkt(b, x, y + d);
            punkt(b, x, hoehe - 1 - y - d);
        }
    }
    // The page's height in column widths decides the size of the circles.
    const int hoeheInSpalten = static_cast<int>(static_cast<long long>(hoehe) * hochMm / 1000);
    int m = (breite < hoeheInSpalten ? breite : hoeheInSpalten) / 2;
    ring(b, breite / 2, hoehe / 2, m * 3 / 4, 3, hochMm);
    ring(b, breite / 2, hoehe / 2, m / 3, 6, hochMm);
    const int feld = breite / 8, kachel = feld / 8 > 0 ? feld / 8 : 1;
    const auto zeilen = [&](int spalten) { return static_cast<int>(static_cast<long long>(spalten) * 1000 / hochMm); };
    const int feldHoch = zeilen(feld), kachelHoch = zeilen(kachel) > 0 ? zeilen(kachel) : 1;
    for (int y = 0; y < feldHoch; ++y)
        for (int x = 0; x < feld; ++x)
            if ((x / kachel + y / kachelHoch) % 2 == 0) punkt(b, 2 * rand + x, 2 * rand + y);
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
