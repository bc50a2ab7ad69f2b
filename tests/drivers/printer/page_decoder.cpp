// The tests read pages back with druckbild's reader and check what the test knows
// besides: one page, its kind, its geometry and the exact graphics start.
#include "tests/drivers/printer/page_decoder.h"

#include "tools/druckbild/seite.h"

namespace merida::test {

bool decodePage(Family f, const std::string& out, int width, int height, const std::string& graphicsStart,
                Dots& page, std::string& why) {
    page = {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
    if (out.compare(0, graphicsStart.size(), graphicsStart) != 0) {
        why = "expected graphics start at byte 0";
        return false;
    }
    std::vector<druckbild::Seite> pages;
    if (!druckbild::seitenLesen(out, pages, why)) return false;
    const druckbild::Art art = f == Family::Pcl ? druckbild::Art::Pcl
                             : f == Family::Pin24 ? druckbild::Art::Nadel24 : druckbild::Art::Nadel9;
    if (pages.size() != 1) {
        why = std::to_string(pages.size()) + " pages";
        return false;
    }
    if (pages[0].art != art || pages[0].breite != width || pages[0].hoehe != height) {
        why = "a page of " + std::to_string(pages[0].breite) + " x " +
              std::to_string(pages[0].hoehe) + " of kind " + std::string(druckbild::artName(pages[0].art));
        return false;
    }
    page.dots = pages[0].punkte;
    return true;
}

}  // namespace merida::test
