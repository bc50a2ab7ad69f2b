// The forms Verzeichnis, Zchgsize, Pagesize and Aspekt of the reconfiguration: the two
// directories and the three numbers. Their data buffers and handlers.
#pragma once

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

}  // namespace merida::setup
