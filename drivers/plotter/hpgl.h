// The HPGL dialects of hpglplot, hpglfile, hpgllj and hpglhl8: one table each, read
// by the one HPGL back end in hpgl.cpp.
#pragma once

#include <string_view>

#include "drivers/plotter/command.h"

namespace merida::plotter {

enum class CircleStyle : bool { DeviceArc, Chords };
enum class PenStyle : bool { Select, Width };

struct HpglDialect {
    std::string_view init;      // 'i'
    std::string_view home;      // 'h'
    std::string_view speed;     // 'v': speed f1 ";"
    std::string_view move;      // 'm': move f1 "," f2 ";"
    std::string_view draw;      // 'l': draw f1 "," f2 ";"
    std::string_view pen;       // 'p': pen f1 ";"
    std::string_view lineType;  // 's': lineType and the pattern of the table
    std::string_view size;      // 'g'
    std::string_view direction; // 'n'
    std::string_view labelMove; // 't': labelMove f1 "," f2 label f3..f6 ETX ";"
    std::string_view label;
    CircleStyle circles;
    PenStyle pens;
};

extern const HpglDialect kHpglPlot, kHpglFile, kHpglLaserJet, kHpglHl8;

// Builds the device text of cmd in the dialect. Returns nothing: replies are the
// command interface's business.
void hpglCommand(const HpglDialect& dialect, Command& cmd);

}  // namespace merida::plotter
