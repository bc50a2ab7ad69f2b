// The one instance of every configuration variable and of the start-up state.
#include "setup/store/variablen.h"

namespace merida::setup {

Konfiguration konfiguration;
Text<80>& programmPfad = konfiguration.programmPfad;
Text<80>& tempPfad = konfiguration.tempPfad;
Text<80>& zeichnungPfad = konfiguration.zeichnungPfad;
Text<80>& grafikText = konfiguration.grafikText;
Text<12>& grafikTreiber = konfiguration.grafikTreiber;
Text<2>& grafikModus = konfiguration.grafikModus;
std::uint16_t& grafikIndex = konfiguration.grafikIndex;
Text<44>& zchgsize = konfiguration.zchgsize;
Text<44>& pagesize = konfiguration.pagesize;
Text<44>& aspekt = konfiguration.aspekt;
bool& linientypen = konfiguration.linientypen;
std::array<Text<30>, kEbenen>& ebenenFarbe = konfiguration.ebenenFarbe;
std::array<Text<4>, kEbenen>& ebenenLinientyp = konfiguration.ebenenLinientyp;
Text<80>& eingabeText = konfiguration.eingabeText;
Text<30>& tablettName = konfiguration.tablettName;
Text<80>& druckerText = konfiguration.druckerText;
Text<12>& druckerTreiber = konfiguration.druckerTreiber;
Text<80>& druckerParameter = konfiguration.druckerParameter;
Text<80>& plotterText = konfiguration.plotterText;
Text<12>& plotterTreiber = konfiguration.plotterTreiber;
Text<80>& plotterParameter = konfiguration.plotterParameter;
Text<80>& cadProgramm = konfiguration.cadProgramm;
bool& emsNutzen = konfiguration.emsNutzen;

Text<80> quellPfad;
Text<80> parameterPfad;
bool parameterPfadGesetzt = false;
std::int16_t testAnzeige = 0;
std::int16_t installiert = 0;
std::int16_t pfadBekannt = 0;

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
    konfigurationZuruecksetzen();
}

}  // namespace merida::setup
