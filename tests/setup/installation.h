// The installation the reconfiguration tests start from, as the first installation
// leaves it: its program files and the configuration its MERIDA.BAT and MR40.PAR are
// written from (C:\MERIDA\, VGA, a mouse, the 300-dpi PCL printer on LPT1, HPGL into a
// file, no EMS). Used in-process and for the runs of setup under tmux.
#pragma once

#include <array>

#include "setup/store/parameter.h"
#include "setup/store/variablen.h"
#include "setup/store/vorgabe.h"

namespace merida::setup::test {

inline constexpr std::array<const char*, 6> kInstallierteDateien = {
    "PCL300.EXE", "HPGLFILE.EXE", "EGAVGA.BGI", "MR40.EXE", "MR40.OVR", "ENTLADE.EXE"};

// The variables of that installation over the initial working set.
inline void installierteKonfiguration() {
    vorgabeZuruecksetzen();
    einstellungenLaden();
    programmPfad = parameterPfad = tempPfad = zeichnungPfad = "C:\\MERIDA\\";
    eingabeText = "Maus (seriell, 2 Tasten)";
    tablettName = "";
    grafikText = "VGA      640x480  16 Farben";
    grafikTreiber = "EGAVGA";
    grafikModus = "02";
    druckerText = "HP-Laserjet/Deskjet 300 Dpi";
    druckerTreiber = "PCL300.EXE";
    druckerParameter = "LPT1 79";
    plotterText = "HPGL in eine Datei";
    plotterTreiber = "HPGLFILE.EXE";
    plotterParameter = "DATEI 78";
    emsNutzen = false;
    zchgsize = pagesize = aspekt = "";
}

}  // namespace merida::setup::test
