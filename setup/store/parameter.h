// The parameter table and the parameter file MR40.PAR: ten sets of 79 lines (set 0
// the working set that mirrors the file, sets 1-9 the graphics adapters' default
// sets), reading and writing the file, and loading the configuration variables from
// the working set. Lines are numbered from 1 as in the file.
//
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace merida::setup {

inline constexpr int kZeilen = 79;

// The lines of MR40.PAR and what they mean (numbered from 1 as in the file). The file
// has no keys: a value means what its line number says.
inline constexpr int kZeileProgramm = 1;           // program directory, programmPfad
inline constexpr int kZeileProgramm2 = 2;          // the program directory again
inline constexpr int kZeileTemp = 3;               // temporary directory, tempPfad
inline constexpr int kZeileZeichnung = 4;          // drawing directory, zeichnungPfad
inline constexpr int kZeileLaufwerk = 5;           // its drive as one character ("C" gives "3")
inline constexpr int kZeileGrafikTreiber = 6;      // graphics driver base name
inline constexpr int kZeileGrafikModus = 7;        // graphics mode
//                   8-21                             screen settings of the adapter's set
inline constexpr int kZeileZchgsize = 22;          // drawing size
inline constexpr int kZeilePagesize = 23;          // page size
inline constexpr int kZeileAspekt = 24;            // aspect
inline constexpr int kZeileLinientypen = 25;       // line types used: "1" or "0"
inline constexpr int kZeileDruckerVektor = 26;     // printer driver's vector, decimal ("121" = 79h)
inline constexpr int kZeilePlotterVektor = 27;     // plotter driver's vector, decimal ("120" = 78h)
inline constexpr int kZeileEbenenFarbe = 28;       // colours of layers 1-16: lines 28-43
inline constexpr int kZeileEbenenLinientyp = 44;   // line types of layers 1-16: lines 44-59
//                   60-72                            further CAD settings of the adapter's set
inline constexpr int kZeileEingabe = 73;           // input aid, eingabeText
inline constexpr int kZeileDrucker = 74;           // printer, druckerText
inline constexpr int kZeileDruckerParameter = 75;  // its driver's arguments
inline constexpr int kZeilePlotter = 76;           // plotter, plotterText
inline constexpr int kZeilePlotterParameter = 77;  // its driver's arguments
inline constexpr int kZeileGrafik = 78;            // graphics adapter, grafikText
inline constexpr int kZeileCadProgramm = 79;       // the CAD program file, MR40.EXE or MR40EMS.EXE
inline constexpr int kSaetze = 10;
inline constexpr std::size_t kZeilenLaenge = 44;  // characters in a slot, a NUL follows

using Zeile = std::array<char, kZeilenLaenge + 1>;
using Satz = std::array<Zeile, kZeilen>;

// The table: set 0 the working set, sets 1-9 the default sets (never written).
extern std::array<Satz, kSaetze> parameterSaetze;
inline Satz& arbeitsSatz = parameterSaetze[0];

// The text of line n (1-79) of a set.
std::string_view zeile(const Satz& satz, int n);
// Stores text in line n, cut to 44 characters (the slot never spills into the next).
void zeileSetzen(Satz& satz, int n, std::string_view text);

// The most parameterLesen reads of a file (79 lines of 44 characters need 4 KB).
inline constexpr std::size_t kMaxParameterBytes = 1 << 20;

// Reads the file (a DOS path) into the working set; lines the file does not have keep
// their contents. A FIFO or a device is refused as a missing file is; reading stops
// after kMaxParameterBytes. 0, or the POSIX error number of the failure (for the box
// parameterFehler of messages/fehler).
int parameterLesen(std::string_view pfad);
// Writes the working set to the file: 79 lines, each ending in CR LF. The file is
// written under a temporary name (created new, the directory locked against other
// setups) and replaces the old one only when every line is written; a read-only file
// is refused. 0 when the file was replaced, kNichtGewartet when the user gave up
// waiting for another setup (nothing to show), else the POSIX error number of the
// failure (for parameterFehler).
int parameterSchreiben(std::string_view pfad);
// How many times parameterSchreiben replaced a file in this run: a form that ends with
// the same count as it began with has saved nothing.
unsigned parameterGeschrieben();
// How many times parameterLesen read (or tried to read) a file in this run: a begin
// handler that changes the count has loaded the configuration its form opens with.
unsigned parameterGelesen();
// Copies the working set into the configuration variables and derives the driver
// and file names through the choice lists.
void einstellungenLaden();

// The C library's error numbers that posixFehler gives, by name.
inline constexpr int kEnoent = 2;    // no such file or directory
inline constexpr int kEbadf = 9;     // bad handle
inline constexpr int kEnomem = 12;   // not enough memory
inline constexpr int kEacces = 13;   // access denied
inline constexpr int kExdev = 18;    // not the same device
inline constexpr int kEinval = 22;   // invalid argument
inline constexpr int kEmfile = 24;   // too many open files
inline constexpr int kEnospc = 28;   // the disk is full
inline constexpr int kAufgegeben = -1;  // the user gave up in the critical-error prompt
inline constexpr int kNichtGewartet = -2;  // the user gave up waiting for another setup
// The POSIX error number of a failed DOS file operation, as the C library of the PC
// reported it (kAufgegeben when the user gave up in the critical-error prompt).
int posixFehler(int dosFehler);

// The temporary name a file is written under before it replaces the old one:
// the same directory and base name with the extension ".$$$".
std::string temporaererName(std::string_view pfad);

}  // namespace merida::setup
