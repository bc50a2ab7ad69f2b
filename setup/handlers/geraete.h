// The forms Eingabehilfe, Grafik and Speicherverw of the reconfiguration: input aid,
// graphics adapter and memory variant. Their data buffers and handlers; saving copies
// the files the new choice needs from the diskettes, then writes MERIDA.BAT and MR40.PAR.
#pragma once

namespace merida::forms {
struct Form;
}

namespace merida::setup {

struct EingabehilfePuffer { char eingabeText[41]; };
struct GrafikPuffer { char grafikText[48]; };
struct SpeicherverwPuffer { char ems; };  // yes/no

extern EingabehilfePuffer dfmEingabehilfe;
extern GrafikPuffer dfmGrafik;
extern SpeicherverwPuffer dfmSpeicherverw;

int bfmEingabehilfe(merida::forms::Form* form);
int efmEingabehilfe(merida::forms::Form* form);
int bfmGrafik(merida::forms::Form* form);
int eflGrafikuinst(merida::forms::Form* form);
int efmGrafik(merida::forms::Form* form);
int bfmSpeicherverw(merida::forms::Form* form);
int efmSpeicherverw(merida::forms::Form* form);

}  // namespace merida::setup
