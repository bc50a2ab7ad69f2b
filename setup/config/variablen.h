// The configuration variables of setup: one static instance each for the whole run,
// shared by the first installation, the reconfiguration forms and the batch-file
// writer; and the start-up state the shell sets from the command line. Texts are
// CP437 and have a fixed room, as on the PC: a longer value is cut, never spilled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace merida::setup {

// A NUL-terminated CP437 text of at most N characters in fixed storage.
template <std::size_t N>
struct Text {
    std::array<char, N + 1> z{};

    Text() = default;
    Text(std::string_view s) { *this = s; }  // NOLINT: texts are assigned from views everywhere
    Text& operator=(std::string_view s) {
        std::size_t n = 0;
        while (n < s.size() && n < N && s[n] != '\0') {
            z[n] = s[n];
            ++n;
        }
        z[n] = '\0';
        return *this;
    }
    std::string_view view() const { return std::string_view(z.data()); }
    operator std::string_view() const { return view(); }
    const char* c_str() const { return z.data(); }
    bool empty() const { return z[0] == '\0'; }
    std::size_t size() const { return view().size(); }
    static constexpr std::size_t capacity = N;
    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
};

inline constexpr int kEbenen = 16;

// Configuration variables (their lines in MR40.PAR are in parameter.h).
extern Text<80> programmPfad;       // lines 1, 2; ends with a backslash
extern Text<80> tempPfad;           // line 3
extern Text<80> zeichnungPfad;      // line 4 (and 5)
extern Text<80> grafikText;         // line 78, a "*GRAFIK" entry's text
extern Text<12> grafikTreiber;      // line 6, graphics driver base name (".BGI" appended)
extern Text<2> grafikModus;         // line 7
extern std::uint16_t grafikIndex;   // adapter 0-9, from grafikText
extern Text<44> zchgsize;           // line 22, empty = the adapter's default
extern Text<44> pagesize;           // line 23, empty = the adapter's default
extern Text<44> aspekt;             // line 24, empty = the adapter's default
extern bool linientypen;            // line 25
extern std::array<Text<30>, kEbenen> ebenenFarbe;     // lines 28-43
extern std::array<Text<4>, kEbenen> ebenenLinientyp;  // lines 44-59
extern Text<80> eingabeText;        // line 73, a "*ZEIGE" entry's text
extern Text<30> tablettName;        // base name of the tablet files; empty = no tablet
extern Text<80> druckerText;        // line 74
extern Text<12> druckerTreiber;     // printer driver file name
extern Text<80> druckerParameter;   // line 75
extern Text<80> plotterText;        // line 76
extern Text<12> plotterTreiber;     // plotter driver file name
extern Text<80> plotterParameter;   // line 77
extern Text<80> cadProgramm;        // line 79, "MR40.EXE" or "MR40EMS.EXE"
extern bool emsNutzen;              // use the EMS variant of the CAD program

// Start-up state, set by the shell from the command line.
extern Text<80> quellPfad;          // where the diskettes are read from (-P), may be empty
extern Text<80> parameterPfad;      // directory of MR40.PAR and MERIDA.BAT (-N), backslash at the end
extern bool parameterPfadGesetzt;   // -N was given
extern std::int16_t testAnzeige;    // -T given: show the resolved paths
extern std::int16_t installiert;    // the first installation copied every file
extern std::int16_t pfadBekannt;    // the installation directory is known in this run

// The configuration as start-up sets it before the menu runs: EMS on, the texts, paths,
// driver names and layers empty, adapter 0, no directory known yet.
void konfigurationZuruecksetzen();
// Every variable of this file as at program start (the start-up state included), then
// the configuration as start-up sets it: for a process that runs setup more than once.
void variablenZuruecksetzen();

}  // namespace merida::setup
