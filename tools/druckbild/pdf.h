// The PDF of druckbild: one PDF page a printed page, the sheet, the dots on it a 1-bit
// image mask at the printer's resolution where the printer put them (in group 4, the
// coding of fax machines: small and quick for pages of print).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/druckbild/page.h"

namespace merida::druckbild {

class Pdf {
public:
    explicit Pdf(std::string name) : name_(std::move(name)) {}
    ~Pdf();
    Pdf(const Pdf&) = delete;
    Pdf& operator=(const Pdf&) = delete;
    // Adds a page (a blank one: its sheet); false when the file cannot be written.
    bool page(const Page& s);
    // Writes the page tree and the cross-reference table; false when the file cannot
    // be written (true when no page was added: then there is no file).
    bool close();

private:
    long object();  // a new object at the current position: its number
    void put(const std::string& text);
    void put(const std::uint8_t* bytes, std::size_t n);
    std::string name_;
    std::FILE* out_ = nullptr;
    bool ok_ = true;
    std::uint64_t at_ = 0;                 // bytes written
    std::vector<std::uint64_t> offsets_;   // of objects 1, 2, ...: where they start
    std::vector<long> pages_;              // the page objects
};

}  // namespace merida::druckbild
