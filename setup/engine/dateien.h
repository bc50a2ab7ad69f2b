// The files of MERIDA on its diskettes: one constant table of which file comes from
// which diskette, into which directory, under which condition, in the order they are
// copied. The first installation copies every row whose condition holds; a form of the
// reconfiguration copies again the rows of its own choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/kopieren.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

// Where a row's file name comes from: the row's text alone, or a name derived from a
// choice in the form finst followed by the row's text (".BGI", ".def").
enum class DateiName : std::uint8_t { Fest, DruckerTreiber, PlotterTreiber, GrafikTreiber, TablettName };
// The directory the file goes to: programmPfad or zeichnungPfad.
enum class ZielVerzeichnis : std::uint8_t { Programm, Zeichnung };
// When the row is copied. The graphics driver names are compared exactly (case counts);
// Grafikprozessor is HGSC or TIGA.
enum class Wenn : std::uint8_t { Immer, Herc, Grafikprozessor, Ems, OhneEms, Tablett };
// The form of the reconfiguration that copies the row when its choice is saved; Keine:
// only the first installation copies it.
enum class KopierForm : std::uint8_t { Keine, Drucker, Plotter, Eingabehilfe, Grafik, Speicherverw };

struct DateiZeile {
    std::string_view diskette;  // "DISK#2" .. "DISK#8", the marker file's name
    DateiName name;
    std::string_view text;      // the file name, or what follows the derived name
    ZielVerzeichnis ziel;
    Wenn wenn;
    KopierForm form;
};

inline constexpr std::size_t kDateiZeilen = 28;

inline constexpr DateiZeile kDateiListe[kDateiZeilen] = {
    {"DISK#2", DateiName::Fest, "MR40.MNU", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "MR40.MLD", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "MR40.HLP", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "MR40.IDX", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "MR40.DAT", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "GREK.CHR", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "NORM.CHR", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "SANS.CHR", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "TRIP.CHR", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "SCRI.CHR", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "LITT.CHR", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "USE1.CHR", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "USE2.CHR", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::Fest, "ENTLADE.EXE", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Keine},
    {"DISK#2", DateiName::DruckerTreiber, "", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Drucker},
    {"DISK#2", DateiName::PlotterTreiber, "", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Plotter},
    {"DISK#2", DateiName::GrafikTreiber, ".BGI", ZielVerzeichnis::Programm, Wenn::Immer, KopierForm::Grafik},
    {"DISK#2", DateiName::Fest, "14x9.FON", ZielVerzeichnis::Programm, Wenn::Herc, KopierForm::Grafik},
    {"DISK#2", DateiName::Fest, "PRIMGRAF.RLM", ZielVerzeichnis::Programm, Wenn::Grafikprozessor, KopierForm::Grafik},
    {"DISK#5", DateiName::Fest, "MR40EMS.EXE", ZielVerzeichnis::Programm, Wenn::Ems, KopierForm::Speicherverw},
    {"DISK#6", DateiName::Fest, "MR40EMS.OVR", ZielVerzeichnis::Programm, Wenn::Ems, KopierForm::Speicherverw},
    {"DISK#3", DateiName::Fest, "MR40.EXE", ZielVerzeichnis::Programm, Wenn::OhneEms, KopierForm::Speicherverw},
    {"DISK#4", DateiName::Fest, "MR40.OVR", ZielVerzeichnis::Programm, Wenn::OhneEms, KopierForm::Speicherverw},
    {"DISK#7", DateiName::Fest, "WANDLER.EXE", ZielVerzeichnis::Zeichnung, Wenn::Immer, KopierForm::Keine},
    {"DISK#7", DateiName::Fest, "MUSTER.EXE", ZielVerzeichnis::Zeichnung, Wenn::Immer, KopierForm::Keine},
    {"DISK#8", DateiName::Fest, "DXFAUS.EXE", ZielVerzeichnis::Zeichnung, Wenn::Immer, KopierForm::Keine},
    {"DISK#8", DateiName::Fest, "TABMR40.EXE", ZielVerzeichnis::Programm, Wenn::Tablett, KopierForm::Eingabehilfe},
    {"DISK#8", DateiName::TablettName, ".def", ZielVerzeichnis::Programm, Wenn::Tablett, KopierForm::Eingabehilfe},
};

// One file to copy, for the configuration variables as they are.
struct Kopie {
    std::string_view diskette;
    std::string datei;
    ZielVerzeichnis ziel;
    friend bool operator==(const Kopie&, const Kopie&) = default;
};

// The rows that apply to the choices made, in their order, with their names filled in:
// what the first installation copies.
std::vector<Kopie> kopierListe();
// The same of one form's rows: what that form copies when its choice is saved. A name
// derived from an empty choice stays empty, a file the copy cannot find.
std::vector<Kopie> kopierListe(KopierForm form);

// Copies them with the installation copy step, the log lines into protokoll. Code 0
// when every step gave 0, else the first failure (2, 4, 5, 7), which ends the list.
KopierErgebnis dateienKopieren(Fenster protokoll);

}  // namespace merida::setup
