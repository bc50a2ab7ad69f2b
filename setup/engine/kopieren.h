// The copy engine of the installation: every program file comes from a diskette (or
// the source directory of -P), recognised by its marker file "DISK#2".."DISK#8". A file
// is copied block by block through one transfer buffer; every written block is read
// back and compared by checksum; the copy gets the source's date, time and
// attributes. A file already in the target is left alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/messages/meldung.h"

namespace merida::setup {

inline constexpr std::size_t kBlockLaenge = 32768;

// The transfer buffer: static storage, so copying never allocates.
extern std::array<std::uint8_t, kBlockLaenge> kopierPuffer;

// Result codes of a copy.
inline constexpr int kKopiert = 0;
inline constexpr int kVorhanden = -1;       // target already there, nothing done
inline constexpr int kNichtOeffnbar = 2;    // source or target cannot be opened
inline constexpr int kLesefehler = 4;       // reading the source or the written block back
inline constexpr int kSchreibfehler = 5;
inline constexpr int kAbgebrochen = 7;      // the user answered "A" in the critical-error prompt

// The transient box a failed copy is told by at once, before the box that names its
// cause.
inline constexpr std::string_view kOpenFailed = "Open failed";
inline constexpr std::string_view kLesefehlerText = "LESEFEHLER";
inline constexpr std::string_view kSchreibfehlerText = "SCHREIBFEHLER";

// How a copy ended: its code and, for a failure whose cause the box after it names, the
// DOS error that named it (access denied, too large) and the path it concerns; for a
// copy step, the source it looked for (empty for an empty name). kurz: the transient
// box's text for a failure (kOpenFailed, kLesefehlerText, kSchreibfehlerText), empty
// when it has none; the copy shows nothing, its caller shows that box first.
struct KopierErgebnis {
    int code = kKopiert;
    int dosFehler = 0;
    std::string pfad;
    std::string_view kurz;
};

// The name a copy is written under in the target's directory until it is complete. It
// has no letters, so the DOS layer sees with one look that it is free (a name with
// letters may stand in the directory in another case, which means reading the whole
// directory, once more for every file copied).
inline constexpr std::string_view kKopierName = "00000000.$$$";

// What the copy steps show (CP437): the log's end of a copied file, and the first row
// of the box after a file that was not found.
inline constexpr std::string_view kKopiertZeile = " kopiert!";
inline constexpr std::string_view kNichtGefunden = "Datei wurde nicht gefunden!";

// How often one block is copied before a read-back that keeps differing counts as a
// read error.
inline constexpr int kBlockVersuche = 3;

// 32-bit checksum of the first laenge bytes of kopierPuffer, seeded with the block's
// offset and length: equal blocks at the same place give equal values.
std::uint32_t blockPruefsumme(std::uint32_t offset, std::size_t laenge);

// Asked while the marker file of a diskette is not there: true to look again, false
// when the user gave up the diskette.
using DisketteFrage = bool (*)(std::string_view marker);

// Registers the question and returns the one before; with none, a missing diskette is
// given up at once.
DisketteFrage disketteFrageSetzen(DisketteFrage frage);

// Waits until the marker file exists, asking the registered question: Da when it was
// found, Esc when the question gave up the diskette (or none is registered),
// Abgebrochen when it did so after the user gave up in a critical-error prompt while
// the marker was looked for.
enum class Diskette { Da, Esc, Abgebrochen };
Diskette diskettePruefen(std::string_view marker);

// -1 when ziel exists; otherwise asks for the diskette (marker not empty) and copies
// quelle to ziel (DOS paths): 0, 2, 4, 5 or 7, or -1 when another program made ziel
// meanwhile (a file is never replaced). Only a disk file is copied (a FIFO, a device or
// a folder is a missing file, 2); a source that denies access or is too long for a DOS
// file (4 GiB or more) is a read error (4), a target directory that denies access a
// write error (5). The copy is written under a temporary name, created new, with the
// target directory locked against other setups (7 when the user gives up waiting), and
// takes the target's name only when complete; after a failure no part of it remains.
// 7 when the user closed the diskette prompt with Esc and the file cannot be opened
// without it either, or gave up in a critical-error prompt while the diskette was
// looked for and then closed the diskette prompt.
KopierErgebnis kopiereNeu(std::string_view ziel, std::string_view quelle, std::string_view marker);

// The installation copy step: datei from quellPfad into programmPfad (kopierSchritt) or
// zeichnungPfad (kopierSchrittZeichnung), asking for diskette; the log line goes into
// protokoll (may be null; engine/protokoll). 0 for copied or already there, else 2,
// 4, 5 or 7. An empty name is a file that cannot be found (2): the directory itself
// would count as a file that is already there.
KopierErgebnis kopierSchritt(std::string_view datei, std::string_view diskette, Fenster protokoll);
KopierErgebnis kopierSchrittZeichnung(std::string_view datei, std::string_view diskette, Fenster protokoll);

}  // namespace merida::setup
