// The forms Ebenenfarbe and Linientypen of the reconfiguration: colour and line type of
// the 16 layers, and whether line types are used. Their data buffers and handlers.
#pragma once

namespace merida::setup {

struct EbenenZeile {
    char farbe[17];           // "15 weiß": number right-aligned, blank, name
    char linientyp[2];
};
struct EbenenfarbePuffer { EbenenZeile ebene[16]; };
struct LinientypenPuffer { char linientypen; };  // yes/no

extern EbenenfarbePuffer dfmEbenenfarbe;
extern LinientypenPuffer dfmLinientypen;

}  // namespace merida::setup
