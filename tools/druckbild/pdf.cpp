// Writing druckbild's PDF by hand: a catalog, a page tree, and for each page its sheet
// as the media box, an image mask of its dots and the content that places it.
#include "tools/druckbild/pdf.h"

#include <cstdio>

#include "tools/druckbild/g4.h"

namespace merida::druckbild {

namespace {

constexpr double kPoints = 72;  // PDF units per inch
constexpr long kCatalog = 1, kPages = 2, kInfo = 3;

std::string number(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.4f", v);
    std::string s = t;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

Pdf::~Pdf() { close(); }

long Pdf::object() {
    offsets_.push_back(at_);
    const long n = static_cast<long>(offsets_.size());
    put(std::to_string(n) + " 0 obj\n");
    return n;
}

void Pdf::put(const std::string& text) { put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

void Pdf::put(const std::uint8_t* bytes, std::size_t n) {
    if (ok_ && std::fwrite(bytes, 1, n, out_) != n) ok_ = false;
    at_ += n;
}

bool Pdf::page(const Page& s) {
    if (!out_) {
        out_ = std::fopen(name_.c_str(), "wb");
        if (!out_) return ok_ = false;
        put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        offsets_.assign(3, 0);  // the catalog, the page tree and the information come last
    }
    const double width = s.sheetWidth * kPoints, height = s.sheetHeight * kPoints;
    std::string content;
    long image = 0;
    if (s.hasDots()) {
        const std::string z = groupFour(s);
        image = object();
        put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(s.width) + " /Height " +
            std::to_string(s.height) + " /ImageMask true /Decode [1 0] /BitsPerComponent 1 /Filter /CCITTFaxDecode " +
            "/DecodeParms << /K -1 /Columns " + std::to_string(s.width) + " /Rows " + std::to_string(s.height) +
            " /BlackIs1 true >> /Length " + std::to_string(z.size()) + " >>\nstream\n");
        put(reinterpret_cast<const std::uint8_t*>(z.data()), z.size());
        put("\nendstream\nendobj\n");
        // The image's corners: its left edge and its bottom on the sheet (PDF counts up).
        const double w = s.width * kPoints / s.dpiX, h = s.height * kPoints / s.dpiY;
        const double x = (s.originX + s.left / double(s.dpiX)) * kPoints,
                     y = height - (s.originY + s.top / double(s.dpiY)) * kPoints - h;
        content = "q " + number(w) + " 0 0 " + number(h) + " " + number(x) + " " + number(y) + " cm /I Do Q\n";
    }
    const long contents = object();
    put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n");
    pages_.push_back(object());
    put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(width) + " " + number(height) + "] /Resources << " +
        (image ? "/XObject << /I " + std::to_string(image) + " 0 R >> " : std::string()) + ">> /Contents " +
        std::to_string(contents) + " 0 R >>\nendobj\n");
    return ok_;
}

bool Pdf::close() {
    if (!out_) return ok_;
    auto at = [&](long n) {
        offsets_[static_cast<std::size_t>(n - 1)] = at_;
        put(std::to_string(n) + " 0 obj\n");
    };
    at(kCatalog);
    put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    at(kPages);
    std::string kids;
    for (long p : pages_) kids += std::to_string(p) + " 0 R ";
    put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n");
    at(kInfo);
    put("<< /Creator (druckbild) /Producer (druckbild) >>\nendobj\n");
    const std::uint64_t xref = at_;
    put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (std::uint64_t o : offsets_) {
        char t[24];
        std::snprintf(t, sizeof t, "%010llu 00000 n \n", static_cast<unsigned long long>(o));
        put(t);
    }
    put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n");
    if (std::fclose(out_) != 0) ok_ = false;
    out_ = nullptr;
    return ok_;
}

}  // namespace merida::druckbild
