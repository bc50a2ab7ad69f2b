// The form "finst" of the first installation: its data buffer, filled field by field in
// the order of the form (fields 0-6), and its handlers: the begin handler asks for the
// installation directory, the four end-of-field handlers turn the choices into file
// names and driver arguments, the end handler installs.
#pragma once

#include "platform/text/cp437.h"

namespace merida::forms {
struct Form;
}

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

// The buffer and the form's own state as at program start.
void finstZuruecksetzen();

// Lines of the installation's log (CP437): the check of the directories begins, and
// the status an installation that was broken off ends with ("Status 2").
inline constexpr auto kVerzeichnissePruefen = "\n Verzeichnisse prüfen und anlegen"_cp;
inline constexpr auto kStatus = "Status "_cp;

// The default installation directory.
inline constexpr const char* kStandardPfad = "c:\\MERIDA\\";

// Begin of the form: the path form, the directory created, the two directory fields
// set to it. Esc in the path form ends the form finst before it is shown.
int bfmfinst(merida::forms::Form*);
// End of the form: after F10 the directories, the files of every diskette, MERIDA.BAT
// and MR40.PAR, reported in the log window; installiert = 1 when all of it was done.
int efmfinst(merida::forms::Form*);
// End of the fields input aid, graphics adapter, printer and plotter.
int eflEingabefinst(merida::forms::Form*);
int eflGrafikfinst(merida::forms::Form*);
int eflDruckerfinst(merida::forms::Form*);
int eflPlotterfinst(merida::forms::Form*);

}  // namespace merida::setup
