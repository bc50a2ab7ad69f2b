// The data buffers of setup's forms, bound to setup.vvd by name through datenTabelle.
// Members follow each other in the order of the form's fields; a text member holds its
// characters and a NUL, a yes/no member is one byte (1 = yes). setup.vvd declares the
// same fields; loading the menu fails when the two disagree in size.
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
struct DruckerPuffer { char druckerText[44]; };
struct PlotterPuffer { char plotterText[44]; };
struct EingabehilfePuffer { char eingabeText[41]; };
struct GrafikPuffer { char grafikText[48]; };
struct SpeicherverwPuffer { char ems; };
struct VerzeichnisPuffer {
    char zeichnungPfad[81];
    char tempPfad[81];
};
struct ZchgsizePuffer { char zchgsize[6]; };  // decimal text
struct PagesizePuffer { char pagesize[5]; };
struct AspektPuffer { char aspekt[6]; };
struct EbenenZeile {
    char farbe[17];           // "15 weiß": number right-aligned, blank, name
    char linientyp[2];
};
struct EbenenfarbePuffer { EbenenZeile ebene[16]; };
struct InfoPuffer { char version[11]; };
struct LinientypenPuffer { char linientypen; };  // yes/no

extern FinstPuffer finst;
extern SpeicherverwPuffer dfmSpeicherverw;
extern EingabehilfePuffer dfmEingabehilfe;
extern VerzeichnisPuffer dfmVerzeichnis;
extern GrafikPuffer dfmGrafik;
extern DruckerPuffer dfmDrucker;
extern PlotterPuffer dfmPlotter;
extern ZchgsizePuffer dfmZchgsize;
extern PagesizePuffer dfmPagesize;
extern AspektPuffer dfmAspekt;
extern EbenenfarbePuffer dfmEbenenfarbe;
extern InfoPuffer dfm_Info;
extern LinientypenPuffer dfmLinientypen;

}  // namespace merida::setup
