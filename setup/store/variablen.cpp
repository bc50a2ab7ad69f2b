// The one instance of every configuration variable and of the start-up state.
#include "setup/store/variablen.h"

namespace merida::setup {

// Defines the one record that the header's references name field by field, so a write to
// programmPfad changes konfiguration itself, and resets it in two depths.
Konfiguration konfiguration;

Text<80> quellPfad;
Text<80> parameterPfad;
bool parameterPfadGesetzt = false;
std::int16_t testAnzeige = 0;
std::int16_t installiert = 0;
std::int16_t pfadBekannt = 0;
bool konfigurationGeladen = false;

void konfigurationZuruecksetzen() {
    // The record's own default is false, so a newly made Konfiguration differs from the reset
    // state.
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
    konfigurationGeladen = false;
}

void variablenZuruecksetzen() {
    // konfigurationZuruecksetzen, called alone, leaves the fields from here to the driver names as
    // they are.
    grafikModus = "";
    zchgsize = pagesize = aspekt = "";
    linientypen = false;
    druckerTreiber = plotterTreiber = "";
    quellPfad = parameterPfad = "";
    parameterPfadGesetzt = false;
    testAnzeige = installiert = 0;
    konfigurationZuruecksetzen();
}

}  // namespace merida::setup
