// The forms Eingabehilfe, Grafik and Speicherverw of the reconfiguration: input aid,
// graphics adapter and memory variant. Their data buffers and handlers.
#pragma once

namespace merida::setup {

struct EingabehilfePuffer { char eingabeText[41]; };
struct GrafikPuffer { char grafikText[48]; };
struct SpeicherverwPuffer { char ems; };  // yes/no

extern EingabehilfePuffer dfmEingabehilfe;
extern GrafikPuffer dfmGrafik;
extern SpeicherverwPuffer dfmSpeicherverw;

}  // namespace merida::setup
