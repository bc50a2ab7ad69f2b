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

// The configuration variables as one record (their lines in MR40.PAR are in
// parameter.h): a form takes a copy when it opens and puts it back when it ends
// without its own save.
struct Konfiguration {
    Text<80> programmPfad;           // lines 1, 2; ends with a backslash
    Text<80> tempPfad;               // line 3
    Text<80> zeichnungPfad;          // line 4 (and 5)
    Text<80> grafikText;             // line 78, a "*GRAFIK" entry's text
    Text<12> grafikTreiber;          // line 6, graphics driver base name (".BGI" appended)
    Text<2> grafikModus;             // line 7
    std::uint16_t grafikIndex = 0;   // adapter 0-9, from grafikText
    Text<44> zchgsize;               // line 22, empty = the adapter's default
    Text<44> pagesize;               // line 23, empty = the adapter's default
    Text<44> aspekt;                 // line 24, empty = the adapter's default
    bool linientypen = false;        // line 25
    std::array<Text<30>, kEbenen> ebenenFarbe;     // lines 28-43
    std::array<Text<4>, kEbenen> ebenenLinientyp;  // lines 44-59
    Text<80> eingabeText;            // line 73, a "*ZEIGE" entry's text
    Text<30> tablettName;            // base name of the tablet files; empty = no tablet
    Text<80> druckerText;            // line 74
    Text<12> druckerTreiber;         // printer driver file name
    Text<80> druckerParameter;       // line 75
    Text<80> plotterText;            // line 76
    Text<12> plotterTreiber;         // plotter driver file name
    Text<80> plotterParameter;       // line 77
    Text<80> cadProgramm;            // line 79, "MR40.EXE" or "MR40EMS.EXE"
    bool emsNutzen = false;          // use the EMS variant of the CAD program
};
// The configuration of this run, and each of its variables by its own name.
extern Konfiguration konfiguration;
inline Text<80>& programmPfad = konfiguration.programmPfad;
inline Text<80>& tempPfad = konfiguration.tempPfad;
inline Text<80>& zeichnungPfad = konfiguration.zeichnungPfad;
inline Text<80>& grafikText = konfiguration.grafikText;
inline Text<12>& grafikTreiber = konfiguration.grafikTreiber;
inline Text<2>& grafikModus = konfiguration.grafikModus;
inline std::uint16_t& grafikIndex = konfiguration.grafikIndex;
inline Text<44>& zchgsize = konfiguration.zchgsize;
inline Text<44>& pagesize = konfiguration.pagesize;
inline Text<44>& aspekt = konfiguration.aspekt;
inline bool& linientypen = konfiguration.linientypen;
inline std::array<Text<30>, kEbenen>& ebenenFarbe = konfiguration.ebenenFarbe;
inline std::array<Text<4>, kEbenen>& ebenenLinientyp = konfiguration.ebenenLinientyp;
inline Text<80>& eingabeText = konfiguration.eingabeText;
inline Text<30>& tablettName = konfiguration.tablettName;
inline Text<80>& druckerText = konfiguration.druckerText;
inline Text<12>& druckerTreiber = konfiguration.druckerTreiber;
inline Text<80>& druckerParameter = konfiguration.druckerParameter;
inline Text<80>& plotterText = konfiguration.plotterText;
inline Text<12>& plotterTreiber = konfiguration.plotterTreiber;
inline Text<80>& plotterParameter = konfiguration.plotterParameter;
inline Text<80>& cadProgramm = konfiguration.cadProgramm;
inline bool& emsNutzen = konfiguration.emsNutzen;

// Start-up state, set by the shell from the command line.
extern Text<80> quellPfad;          // where the diskettes are read from (-P), may be empty
extern Text<80> parameterPfad;      // directory of MR40.PAR and MERIDA.BAT (-N), backslash at the end
extern bool parameterPfadGesetzt;   // -N was given
extern std::int16_t testAnzeige;    // -T given: show the resolved paths
extern std::int16_t installiert;    // the first installation copied every file
extern std::int16_t pfadBekannt;    // the installation directory is known in this run
// The variables are an installation's: loaded by Konfiguration laden (or a form that
// opens the configuration), or written by a completed first installation. The forms
// that save the variables as they are wait for it; the first installation clears it
// when it starts, as it sets the paths anew.
extern bool konfigurationGeladen;

// The configuration as start-up sets it before the menu runs: EMS on, the texts, paths,
// driver names and layers empty, adapter 0, no directory known yet.
void konfigurationZuruecksetzen();
// Every variable of this file as at program start (the start-up state included), then
// the configuration as start-up sets it: for a process that runs setup more than once.
void variablenZuruecksetzen();

}  // namespace merida::setup
