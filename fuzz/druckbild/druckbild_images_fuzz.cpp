// Fuzzes druckbild's image writers on the pages its reader makes of any bytes: every
// page with dots (up to four million of them, larger pages take too long a run) is
// written as PBM and PNG, of its sheet and of its raster alone (each frame up to four
// million dots), and as a page of one PDF, as druckbild writes them. Each must be
// written, the PBM and the PNG read back must hold the page's dots exactly where the
// frame puts them and white around them, and the PDF must close as a PDF.
#include <png.h>
#include <stdlib.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/druckbild/page.h"
#include "tools/input.h"
#include "tools/pbm.h"
#include "fuzz/scratch.h"

// druckbild itself with its main renamed, so its own writers run here.
#define main druckbildMain
#include "tools/druckbild/main.cpp"
#undef main

namespace {

using merida::fuzz::check;

std::string gFolder;

constexpr long kMostDots = 1L << 22;

// What the frame shows at X, Y: the page's dot there, or white around the page.
bool expected(const Page& s, const Frame& f, long x, long y) {
    long px = x - f.dx, py = y - f.dy;
    return px >= 0 && py >= 0 && px < s.width && py < s.height && s.black(static_cast<int>(px), static_cast<int>(py));
}

void checkPbm(const Page& s, const Frame& f) {
    std::string name = gFolder + "/page.pbm";
    check(writePbm(s, f, name));
    merida::tools::Bitmap back;
    std::string error;
    check(merida::tools::readPbm(name, back, error) && back.width == f.width && back.height == f.height);
    for (long y = 0; y < f.height; ++y)
        for (long x = 0; x < f.width; ++x)
            check(back.black(static_cast<int>(x), static_cast<int>(y)) == expected(s, f, x, y));
}

void checkPng(const Page& s, const Frame& f) {
    std::string name = gFolder + "/page.png";
    check(writePng(s, f, name));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    check(png_image_begin_read_from_file(&image, name.c_str()) != 0);
    check(image.width == static_cast<png_uint_32>(f.width) && image.height == static_cast<png_uint_32>(f.height));
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    check(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr) != 0);
    for (long y = 0; y < f.height; ++y)
        for (long x = 0; x < f.width; ++x)
            check((grey[static_cast<std::size_t>(y * f.width + x)] == 0) == expected(s, f, x, y));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFolder = merida::fuzz::scratchFolder("druckbild_images_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    merida::druckbild::Reader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string pdfName = gFolder + "/pages.pdf";
    bool written = false;
    {
        merida::druckbild::Pdf pdf(pdfName);
        Page s;
        while (reader.next(s)) {
            if (!s.hasDots() || static_cast<long>(s.width) * s.height > kMostDots) continue;
            for (const Frame& f : {merida::druckbild::sheetOf(s), merida::druckbild::rasterOf(s)}) {
                if (f.width * f.height > kMostDots) continue;
                checkPbm(s, f);
                checkPng(s, f);
            }
            check(pdf.page(s));
            written = true;
        }
        check(pdf.close());
    }
    if (written) {
        std::ifstream in(pdfName, std::ios::binary);
        std::string head(5, '\0');
        check(in.read(head.data(), 5) && head == "%PDF-");
        std::remove(pdfName.c_str());
    }
    return 0;
}
