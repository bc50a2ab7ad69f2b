// The forms Verzeichnis, Zchgsize, Pagesize and Aspekt of the reconfiguration: the two
// directories and the three numbers. Their data buffers and handlers. The value forms
// open the configuration themselves and check the value against its range.
#pragma once

#include <cstdint>
#include <string_view>

namespace merida::forms {
struct Form;
}

namespace merida::setup {

struct VerzeichnisPuffer {
    char zeichnungPfad[81];
    char tempPfad[81];
};
struct ZchgsizePuffer { char zchgsize[6]; };  // decimal text
struct PagesizePuffer { char pagesize[5]; };
struct AspektPuffer { char aspekt[6]; };

extern VerzeichnisPuffer dfmVerzeichnis;
extern ZchgsizePuffer dfmZchgsize;
extern PagesizePuffer dfmPagesize;
extern AspektPuffer dfmAspekt;

// A value field read as a number: leading blanks and tabs skipped, one sign, the digits
// up to the first other character; 0 without digits. Held in 32 bits (a longer row of
// digits stops at the largest value).
std::int32_t zahlLesen(std::string_view text);

int bfmVerzeichnis(merida::forms::Form* form);
int efmVerzeichnis(merida::forms::Form* form);
int bfmZchgsize(merida::forms::Form* form);
int efmZchgsize(merida::forms::Form* form);
int bfmPagesize(merida::forms::Form* form);
int efmPagesize(merida::forms::Form* form);
int bfmAspekt(merida::forms::Form* form);
int efmAspekt(merida::forms::Form* form);

}  // namespace merida::setup
