// What the reconfiguration forms share when they save: copying a file of the new choice
// into the program directory, the copy failure (its boxes and the log line), the
// checked directory of a path field, and the save of MR40.PAR (with MERIDA.BAT when the
// form's choice reaches the batch file).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/batch.h"
#include "setup/engine/kopieren.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

// What a save says: the status line's note of the files written, and the warning's
// first row when MERIDA.BAT was written and MR40.PAR was not.
inline constexpr std::string_view kParGespeichert = "MR40.PAR gespeichert.";
inline constexpr std::string_view kBeideGespeichert = "MR40.PAR und MERIDA.BAT gespeichert.";
inline constexpr std::string_view kNurBatch = "MERIDA.BAT ist neu geschrieben, MR40.PAR nicht:";

// parameterPfad + "MR40.PAR".
std::string parameterDatei();

// Copies datei from its diskette into programmPfad with the installation copy step
// (log line into protokoll, a log of engine/protokoll): code 0 for copied or already
// there, else the failure (2 for an empty name).
KopierErgebnis dateiKopieren(std::string_view datei, std::string_view diskette, Fenster protokoll);

// The boxes of a failed copy, shown right after it: its transient box (kurz), then the
// box that names why it ended as it did: "Datei wurde nicht gefunden!" with the
// source for 2; access denied by the target directory or the source, or a source too
// large, with the path; nothing for the other failures (the transient box has said them).
void kopierFehlerZeigen(const KopierErgebnis& ergebnis);

// The warning box after a step that ended with 2: "Datei wurde nicht gefunden!" and,
// on the next row, the source the step looked for ("(kein Dateiname)" when empty);
// then a key.
void nichtGefundenMelden(std::string_view quelle);

// The box after startBatchSchreiben that says why a file was not written: "Zugriff auf
// die Datei wurde verweigert!" when MERIDA.BAT could not be begun, the error box of the
// parameter file (parameterFehler) when MERIDA.BAT or MR40.PAR could not be written
// completely; nothing when all was written or the user gave up waiting.
void batchFehlerZeigen(const BatchErgebnis& ergebnis);

// The end of a failed copy: the box that names its cause (kopierFehlerZeigen: "Datei
// wurde nicht gefunden!" with the file for code 2, access denied, a file too large),
// then "Installation wurde abgebrochen!" into the log, which ends with a key on it.
// Nothing is saved.
void kopierFehler(const KopierErgebnis& ergebnis, Fenster& protokoll);

// The save: the copy log ended with a key when there is one, the working set rebuilt
// (einstellungenUebernehmen with flag), then MR40.PAR. With batch, MERIDA.BAT is
// written first and MR40.PAR right after it; a batch file that could not be written
// leaves both files as they were, and a batch file written without its parameter file
// is told to the user, as the two no longer agree. What was written is told in the
// status line until the next key.
void konfigurationSpeichern(Fenster& protokoll, int flag, bool batch);

// A directory typed into a path field made ready: blanks at either end removed, a
// backslash appended, its chain created (each directory made noted in angelegt). False,
// after a warning box that says why, when it is empty, names no drive or no path from
// the root, is longer than hoechstens characters with its backslash (verzeichnisFehler),
// or is not there afterwards (anlegenFehler: the drive, or the DOS error and the host
// folder; both in engine/pfad). Every path form says the same for the same mistake.
bool verzeichnisPruefen(std::string& pfad, std::size_t hoechstens, std::vector<std::string>* angelegt = nullptr);

// A NUL-terminated text into a form buffer member of raum bytes, cut to fit.
void pufferSetzen(char* ziel, std::size_t raum, std::string_view text);
template <std::size_t N>
void pufferSetzen(char (&ziel)[N], std::string_view text) { pufferSetzen(ziel, N, text); }
// The text of a form buffer member of N bytes (never reads past it).
template <std::size_t N>
std::string_view pufferText(const char (&quelle)[N]) {
    std::size_t n = 0;
    while (n < N && quelle[n] != '\0') ++n;
    return std::string_view(quelle, n);
}

}  // namespace merida::setup
