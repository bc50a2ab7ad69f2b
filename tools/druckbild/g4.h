// CCITT group 4 (T.6) coding of a page's dots, the 1-bit image coding of fax machines
// and of PDF's CCITTFaxDecode: each row coded by its changes against the row above.
#pragma once

#include <string>

#include "tools/druckbild/page.h"

namespace merida::druckbild {

// The page's raster coded as group 4 with `Columns` its width, black the 1 bits, ended
// by the end-of-block code.
std::string groupFour(const Page& s);

}  // namespace merida::druckbild
