// The start batch file MERIDA.BAT: it loads the printer and plotter drivers with the
// chosen arguments, prepares the tablet, starts the CAD program with two arguments
// passed through, and unloads the drivers afterwards. Written together with MR40.PAR.
#pragma once

#include <string>

namespace merida::setup {

// What a call of startBatchSchreiben left changed on disk.
enum class Geschrieben { Nichts, NurBatch, Beide };

// What a call of startBatchSchreiben did, and why it did no more: verweigert when
// MERIDA.BAT could not even be begun (it is read-only or a directory, or its directory
// takes no new file); fehler, the POSIX error number (parameterSchreiben's) of the file
// that could not be written completely: MERIDA.BAT for Nichts, MR40.PAR for NurBatch,
// kNichtGewartet when the user gave up waiting for MR40.PAR's directory; 0 for Beide
// and when the user gave up waiting before anything was written.
struct BatchErgebnis {
    Geschrieben geschrieben = Geschrieben::Nichts;
    bool verweigert = false;
    int fehler = 0;
};

// Writes parameterPfad + "MERIDA.BAT" and then the parameter file. The batch file goes
// to a temporary name first and replaces the old one only when it is complete; when it
// cannot be written, neither file is changed. Both are written under one lock of the
// directory against other setups. It shows nothing: the caller tells the user
// (batchFehlerZeigen in handlers/speichern).
BatchErgebnis startBatchSchreiben();

// The shell command (UTF-8) that runs parameterPfad's MERIDA.BAT as typed in a new
// shell: the configuration file that maps the drives where it is not the user's own
// (MERIDA_CONF=...), the folder of each drive of the installation's directories that
// comes from the environment (MERIDA_DRIVE_C=...), the runner merida beside setup (by
// its path unless it is the one PATH finds), and the batch file in single quotes.
// Folders in the home folder are written with "~/".
std::string startBefehl();

}  // namespace merida::setup
