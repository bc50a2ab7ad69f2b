// The one instance of every configuration variable and of the start-up state.
#include "setup/config/variablen.h"

namespace merida::setup {

// Holds the storage for the shared configuration and two nested resets. variablenZuruecksetzen
// clears what konfigurationZuruecksetzen leaves alone, the start-up state among it, and then calls
// it for the rest. The forms' dfm buffers are touched by neither reset.
Text<80> programmPfad;
Text<80> tempPfad;
Text<80> zeichnungPfad;
Text<80> grafikText;
Text<12> grafikTreiber;
Text<2> grafikModus;
std::uint16_t grafikIndex = 0;
Text<44> zchgsize;
Text<44> pagesize;
Text<44> aspekt;
bool linientypen = false;
std::array<Text<30>, kEbenen> ebenenFarbe;
std::array<Text<4>, kEbenen> ebenenLinientyp;
Text<80> eingabeText;
Text<30> tablettName;
Text<80> druckerText;
Text<12> druckerTreiber;
Text<80> druckerParameter;
Text<80> plotterText;
Text<12> plotterTreiber;
Text<80> plotterParameter;
Text<80> cadProgramm;
bool emsNutzen = false;

Text<80> quellPfad;
Text<80> parameterPfad;
bool parameterPfadGesetzt = false;
std::int16_t testAnzeige = 0;
std::int16_t installiert = 0;
std::int16_t pfadBekannt = 0;

// Leaves the paths and flags taken from the command line standing, so it can run after they are
// set. EMS goes to true here, although the variable's static initial value is false.
void konfigurationZuruecksetzen() {
    emsNutzen = true;
    eingabeText = "";
    tablettName = "";
    programmPfad = "";
    tempPfad = "";
    zeichnungPfad = "";
    grafikText = "";
    grafikTreiber = "";
    druckerText = "";
    druckerParameter = "";
    plotterText = "";
    plotterParameter = "";
    cadProgramm = "";
    grafikIndex = 0;
    for (auto& f : ebenenFarbe) f = "";
    for (auto& l : ebenenLinientyp) l = "";
    pfadBekannt = 0;
}

void variablenZuruecksetzen() {
    grafikModus = "";
    zchgsize = pagesize = aspekt = "";
    linientypen = false;
    druckerTreiber = plotterTreiber = "";
    quellPfad = parameterPfad = "";
    parameterPfadGesetzt = false;
    testAnzeige = installiert = 0;
    // Called last, this also resets pfadBekannt and leaves emsNutzen true.
    konfigurationZuruecksetzen();
}

}  // namespace merida::setup
