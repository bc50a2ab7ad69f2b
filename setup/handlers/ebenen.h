// The forms Ebenenfarbe and Linientypen of the reconfiguration: colour and line type of
// the 16 layers, and whether line types are used. Their data buffers and handlers. Both
// open the configuration themselves.
#pragma once

namespace merida::forms {
struct Form;
}

namespace merida::setup {

struct EbenenZeile {
    char farbe[17];           // "15 weiß": number right-aligned, blank, name
    char linientyp[2];
};
struct EbenenfarbePuffer { EbenenZeile ebene[16]; };
struct LinientypenPuffer { char linientypen; };  // yes/no

extern EbenenfarbePuffer dfmEbenenfarbe;
extern LinientypenPuffer dfmLinientypen;

int bfmEbenenfarbe(merida::forms::Form* form);
int efmEbenenfarbe(merida::forms::Form* form);
int bfmLinientypen(merida::forms::Form* form);
int efmLinientypen(merida::forms::Form* form);

}  // namespace merida::setup
