// The parameter table's constant contents (the CAD defaults and the nine adapter
// sets), adapter recognition and the save step einstellungenUebernehmen.
#include "setup/store/vorgabe.h"

#include "platform/text/cp437.h"
#include "setup/store/variablen.h"

namespace merida::setup {
namespace {

// The text must outlive this line because kAnfang holds only views into it, so these CP437 strings
// are namespace constants and not temporaries inside the table.
constexpr auto kWeiss = "15 weiß"_cp;
constexpr auto kHellgruen = "10 hellgrün"_cp;
constexpr auto kGruen = " 2 grün"_cp;
constexpr auto kTuerkis = " 3 türkis"_cp;
constexpr auto kTuerkisHell = "11 türkis hell"_cp;

// The CAD defaults, line 1 to 79: the working set before any file is read.
constexpr std::string_view kAnfang[kZeilen] = {
    "", "", "", "", "0", "9", "2",                                   // 1-7
    "15", "8", "8", "15", "25", "0", "15", "0", "15", "15", "0",     // 8-18
    "15", "4", "1",                                                  // 19-21
    "1500", "200", "4500", "1", "121", "120",                        // 22-27
    kWeiss.view(), "14 gelb", " 9 hellblau", kHellgruen.view(),      // 28-31
    " 4 rot", " 6 braun", kGruen.view(), " 7 hellgrau",              // 32-35
    " 8 dunkelgrau", " 1 blau", kTuerkis.view(), kTuerkisHell.view(),  // 36-39
    " 5 fuchsin", "13 fuchsin h.", "12 hellrot", "12 hellrot",       // 40-43
    "1", "1", "1", "1", "1", "1", "1", "1",                          // 44-51
    "1", "1", "1", "1", "1", "1", "1", "1",                          // 52-59
    "1", "2", "0", "1", "0", "0", "0",                               // 60-66
    " 0.0000000000E+00", " 0.0000000000E+00",                        // 67, 68
    " 1.0000000000E+01", " 1.0000000000E+01",                        // 69, 70
    "1", "2",                                                        // 71, 72
    "", "", "", "", "", "", "",                                      // 73-79
};

// The lines in which the adapter sets differ from the CAD defaults.
constexpr int kAdapterZeilen[] = {kZeileGrafikTreiber, kZeileGrafikModus, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19,
                                   kZeileAspekt};

// One row per adapter (set 1 to 9), one column per line of kAdapterZeilen.
constexpr std::string_view kAdapter[9][std::size(kAdapterZeilen)] = {
    // 6    7    8     9    10    11    12    15   16    17    18    19    24
    {"0", "0", "15", "8", "8", "15", "25", "0", "15", "15", "0", "15", "4500"},   // CGA
    {"7", "0", "15", "9", "14", "1", "25", "0", "1", "1", "0", "1", "7500"},      // Hercules
    {"3", "1", "12", "8", "14", "14", "25", "1", "14", "7", "14", "1", "7750"},   // EGA
    {"3", "1", "15", "8", "14", "15", "25", "0", "15", "15", "0", "15", "7750"},  // EGA Mono
    {"9", "2", "12", "8", "16", "14", "30", "1", "14", "7", "14", "1", "10000"},  // VGA
    {"9", "2", "15", "8", "16", "15", "30", "0", "15", "15", "0", "15", "10000"}, // VGA Mono
    {"9", "2", "12", "8", "16", "14", "37", "1", "14", "7", "14", "1", "10000"},  // 800x600
    {"9", "2", "12", "8", "16", "14", "48", "1", "14", "7", "14", "1", "10000"},  // 1024x768
    {"9", "2", "12", "8", "16", "14", "64", "1", "14", "7", "14", "1", "10000"},  // 1280x1024
};

// Copies at most kZeilenLaenge characters and cuts off the rest. The unused places stay zero from
// z{}, so "15" becomes '1', '5' and then zeros.
constexpr Zeile machZeile(std::string_view s) {
    Zeile z{};
    for (std::size_t i = 0; i < s.size() && i < kZeilenLaenge; ++i) z[i] = s[i];
    return z;
}

// Lays the CAD defaults under every set first, so an adapter row needs to name only its differing
// lines. The second pass must come after the first, or the defaults would overwrite it.
constexpr std::array<Satz, kSaetze> tabelleBauen() {
    std::array<Satz, kSaetze> t{};
    for (auto& satz : t)
        for (int n = 0; n < kZeilen; ++n) satz[static_cast<std::size_t>(n)] = machZeile(kAnfang[n]);
    for (std::size_t k = 0; k < 9; ++k)
        for (std::size_t i = 0; i < std::size(kAdapterZeilen); ++i)
            t[k + 1][static_cast<std::size_t>(kAdapterZeilen[i] - 1)] = machZeile(kAdapter[k][i]);
    return t;
}

// The six adapters recognised by the first 16 characters, in the order they are tried
// (the monochrome VGA before the colour one), with their set numbers.
struct FesterText {
    std::string_view text;
    std::uint16_t index;
};
// Each text is exactly 16 characters long, blanks included, because grafikIndexVon tests for
// equality with a 16-character prefix. An entry longer than that could never match.
constexpr FesterText kFesteTexte[] = {
    {"CGA      640x200", 1}, {"Hercules 720x348", 2}, {"EGA      640x350", 3},
    {"EGA Mono 640x350", 4}, {"VGA Mono 640x480", 6}, {"VGA      640x480", 5},
};
constexpr FesterText kAufloesungen[] = {{"800x600", 7}, {"1024x768", 8}, {"1280x1024", 9}};

}  // namespace

constexpr std::array<Satz, kSaetze> kTabelle = tabelleBauen();
const std::array<Satz, kSaetze> kParameterSaetze = kTabelle;
// The changeable copy, from which vorgabeSatzKopieren takes its sets. A change made here lasts
// until vorgabeZuruecksetzen assigns kTabelle again.
std::array<Satz, kSaetze> parameterSaetze = kTabelle;

void vorgabeZuruecksetzen() { parameterSaetze = kTabelle; }

std::uint16_t grafikIndexVon(std::string_view text) {
    for (const auto& f : kFesteTexte)
        if (text.substr(0, 16) == f.text) return f.index;
    // Reached only when no fixed text matched. The resolution may stand anywhere, so "VGA 800x600"
    // gives 7.
    for (const auto& f : kAufloesungen)
        if (text.find(f.text) != std::string_view::npos) return f.index;
    return 0;
}

void vorgabeSatzKopieren(int k) {
    // Set 0 is what grafikIndexVon returns for an unknown text. Nothing is copied then, and the
    // working set keeps its earlier lines.
    if (k <= 0 || k >= kSaetze) return;
    arbeitsSatz = parameterSaetze[static_cast<std::size_t>(k)];
}

std::string laufwerkZeichen(std::string_view pfad) {
    if (pfad.empty()) return {};
    // Unsigned, so that a CP437 byte above 0x7F is not negative and taken for a control character
    // below.
    auto c = static_cast<unsigned char>(pfad[0]);
    if (c <= 0x20) return "0";
    // Upper case comes first so that "d:" and "D:" agree: 'D' is 0x44, less 0x10 is 0x34, the
    // character '4'.
    return std::string(1, static_cast<char>(text::asciiUpper(static_cast<char>(c)) - 0x10));
}

void einstellungenUebernehmen(int flag) {
    grafikIndex = grafikIndexVon(grafikText);
    // Replaces the whole working set when an adapter is recognised, so it must run before the
    // lines below are set, or their values would be lost.
    vorgabeSatzKopieren(grafikIndex);
    Satz& s = arbeitsSatz;
    zeileSetzen(s, kZeileProgramm, programmPfad);
    zeileSetzen(s, kZeileProgramm2, programmPfad);
    zeileSetzen(s, kZeileTemp, tempPfad);
    zeileSetzen(s, kZeileZeichnung, zeichnungPfad);
    // Derived from the same path as the line above, so drive and directory agree.
    zeileSetzen(s, kZeileLaufwerk, laufwerkZeichen(zeichnungPfad));
    // An empty zchgsize or pagesize keeps the line the working set already has.
    if (!zchgsize.empty()) zeileSetzen(s, kZeileZchgsize, zchgsize);
    if (!pagesize.empty()) zeileSetzen(s, kZeilePagesize, pagesize);
    if (flag != 1 && !aspekt.empty())
        zeileSetzen(s, kZeileAspekt, aspekt);
    else
        aspekt = zeile(s, kZeileAspekt);
    zeileSetzen(s, kZeileLinientypen, linientypen ? "1" : "0");
    zeileSetzen(s, kZeileGrafikTreiber, grafikTreiber);
    zeileSetzen(s, kZeileGrafikModus, grafikModus);
    // Colours and line types lie in two blocks, with entry i at the block's first line plus i.
    for (int i = 0; i < kEbenen; ++i) {
        zeileSetzen(s, kZeileEbenenFarbe + i, ebenenFarbe[static_cast<std::size_t>(i)]);
        zeileSetzen(s, kZeileEbenenLinientyp + i, ebenenLinientyp[static_cast<std::size_t>(i)]);
    }
    zeileSetzen(s, kZeileEingabe, eingabeText);
    zeileSetzen(s, kZeileDrucker, druckerText);
    zeileSetzen(s, kZeileDruckerParameter, druckerParameter);
    zeileSetzen(s, kZeilePlotter, plotterText);
    zeileSetzen(s, kZeilePlotterParameter, plotterParameter);
    // The same text that chose the set in the first step, so the stored text and the copied set
    // belong together.
    zeileSetzen(s, kZeileGrafik, grafikText);
    zeileSetzen(s, kZeileCadProgramm, cadProgramm);
}

}  // namespace merida::setup
