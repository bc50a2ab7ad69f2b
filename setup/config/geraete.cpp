// The forms Eingabehilfe, Grafik and Speicherverw: each copies the files its new choice
// needs from the diskettes, then saves the configuration.
#include "setup/config/geraete.h"

namespace merida::setup {

EingabehilfePuffer dfmEingabehilfe{};
GrafikPuffer dfmGrafik{};
SpeicherverwPuffer dfmSpeicherverw{};

}  // namespace merida::setup
