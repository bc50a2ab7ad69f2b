// The tests read pages back with druckbild's reader and check what the test knows
// besides: one page, its kind, its geometry and the exact graphics start.
#include "tests/drivers/printer/page_decoder.h"

#include "tools/druckbild/page.h"

namespace merida::test {

bool decodePage(Family f, const std::string& out, int width, int height, const std::string& graphicsStart,
                Dots& page, std::string& why) {
    page = {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
    if (out.compare(0, graphicsStart.size(), graphicsStart) != 0) {
        why = "expected graphics start at byte 0";
        return false;
    }
    std::vector<druckbild::Page> pages;
    if (!druckbild::readPages(out, pages, why)) return false;
    const druckbild::Kind kind = f == Family::Pcl ? druckbild::Kind::Pcl
                             : f == Family::Pin24 ? druckbild::Kind::Pin24 : druckbild::Kind::Pin9;
    if (pages.size() != 1) {
        why = std::to_string(pages.size()) + " pages";
        return false;
    }
    if (pages[0].kind != kind || pages[0].width != width || pages[0].height != height) {
        why = "a page of " + std::to_string(pages[0].width) + " x " +
              std::to_string(pages[0].height) + " of kind " + std::string(druckbild::kindName(pages[0].kind));
        return false;
    }
    page.dots = pages[0].dots();
    return true;
}

}  // namespace merida::test
