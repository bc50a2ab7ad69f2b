// The forms Verzeichnis, Zchgsize, Pagesize and Aspekt: directories and numbers, each
// checked before it is saved.
#include "setup/config/werte.h"

namespace merida::setup {

VerzeichnisPuffer dfmVerzeichnis{};
ZchgsizePuffer dfmZchgsize{};
PagesizePuffer dfmPagesize{};
AspektPuffer dfmAspekt{};

}  // namespace merida::setup
