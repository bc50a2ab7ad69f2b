// The form "finst" of the first installation: its data buffer, filled field by field in
// the order of the form (fields 0-6), and its handlers.
#pragma once

namespace merida::setup {

struct FinstPuffer {          // form finst, fields 0-6
    char ems;                 // yes/no: the EMS version of the CAD program
    char eingabeText[41];
    char zeichnungPfad[81];
    char tempPfad[81];
    char grafikText[41];
    char druckerText[35];
    char plotterText[36];
};

extern FinstPuffer finst;

}  // namespace merida::setup
