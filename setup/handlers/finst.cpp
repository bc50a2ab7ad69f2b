// The first installation: the path form before the form "finst", the choices of its
// fields, and the installation itself with its log window.
#include "setup/handlers/finst.h"

#include <algorithm>
#include <string>

#include "platform/dos/errors.h"
#include "platform/forms/forms.h"
#include "platform/forms/screen.h"
#include "platform/forms/status.h"
#include "platform/forms/texts.h"
#include "platform/text/cp437.h"
#include "setup/store/auswahl.h"
#include "setup/store/parameter.h"
#include "setup/handlers/speichern.h"
#include "setup/store/variablen.h"
#include "setup/engine/batch.h"
#include "setup/engine/dateien.h"
#include "setup/engine/kopieren.h"
#include "setup/engine/pfad.h"
#include "setup/handlers/pfadform.h"
#include "setup/engine/protokoll.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

namespace forms = merida::forms;

FinstPuffer finst{};

namespace {

// The form's fields, as setup.vvd lays them out.
constexpr int kFeldEingabe = 1, kFeldZeichnung = 2, kFeldTemp = 3, kFeldGrafik = 4, kFeldDrucker = 5, kFeldPlotter = 6;
// The outcome of a directory check that could not create a directory: DOS's "path not
// found", beside the copy step's codes 2, 4, 5 and 7.
constexpr int kVerzeichnisFehlt = dos::kPathNotFound;
// Where the chosen driver arguments are shown in the form's window.
constexpr int kFensterZeileDrucker = 11, kFensterZeilePlotter = 13, kSpalteArgumente = 66;

// Set by efmfinst when it keeps the form open for a correction: the begin handler then
// leaves the user's input as it is instead of starting over.
bool gNochmal = false;

// A warning box with one or two lines, then a key; 50 columns, 56 for the sentences
// about a directory.
void warnung(std::string_view zeile1, std::string_view zeile2 = {}, int spalten = 50) {
    Fenster box = nullptr;
    warnungsFenster(box, 4, spalten);
    fensterText(box, 1, -1, zeile1);
    if (!zeile2.empty()) fensterText(box, 2, -1, zeile2);
    weiterTaste(box);
}

// The path form until it is left with Esc or with a directory that is there (checked
// and created as in every path form, handlers/speichern; a path that cannot be used is
// said in a box and asked again); returns its exit code. programmPfad holds what was
// typed (without blanks at either end); bfmfinst gives it its backslash.
int pfadFragen() {
    static constexpr auto kHilfe = "Das Verzeichnis für MERIDA mit Laufwerk,\nzum Beispiel C:\\MERIDA\\"_cp;
    for (;;) {
        int code = pfadFormular("in dem Sie MERIDA installieren wollen.", kHilfe);
        if (code != forms::kAccepted) return code;
        std::string pfad(programmPfad.view());
        bool da = verzeichnisPruefen(pfad, kVerzeichnisLaenge);
        // as typed: the backslash comes with the directory check of the installation
        std::string_view getippt(programmPfad.view());
        std::size_t ende = getippt.find_last_not_of(" \t");
        if (da && (ende == std::string_view::npos || getippt[ende] != '\\')) pfad.pop_back();
        programmPfad = pfad;
        if (da) return code;
    }
}

// The entry of a section that the field's text begins.
std::string eintragZumFeld(forms::Form* f, int feld, std::string_view abschnitt) {
    std::string text = forms::fieldText(f, feld).substr(0, 80);
    abschnittWaehlen(auswahlDatei, abschnitt);
    std::string eintrag;
    auswahlSuchen(eintrag, text, auswahlDatei);
    return eintrag;
}

// The chosen driver arguments beside their field, up to the right frame, blanks over
// what an earlier choice left there.
void argumenteZeigen(forms::Form* f, int zeile, std::string_view parameter) {
    forms::Window* w = forms::formWindow(f);
    if (!w) return;
    std::string zeige(parameter);
    zeige.resize(static_cast<std::size_t>(std::max(0, w->width - 1 - kSpalteArgumente)), ' ');
    forms::writeText(w, zeile, kSpalteArgumente, zeige, w->attr);
    forms::refresh();
}

// The choices the form shows are those of the variables, which also hold their driver
// names and arguments: what the form shows is what F10 installs, also after a form
// that ended without installing put the variables back.
void auswahlZeigen(forms::Form* f) {
    pufferSetzen(finst.eingabeText, eingabeText);
    pufferSetzen(finst.grafikText, grafikText);
    pufferSetzen(finst.druckerText, druckerText);
    pufferSetzen(finst.plotterText, plotterText);
    forms::redisplay(f);
    argumenteZeigen(f, kFensterZeileDrucker, druckerText.empty() ? std::string_view() : druckerParameter.view());
    argumenteZeigen(f, kFensterZeilePlotter, plotterText.empty() ? std::string_view() : plotterParameter.view());
}

// Printer and plotter: the driver's file name from the entry, its arguments from the
// pick list of its argument section, shown beside the field. Esc in the list ends the
// form as aborted; when something was typed, after the question of Esc in a form:
// "n" goes back to the field with the arguments as they were.
int treiberWaehlen(int feld, std::string_view abschnitt, Text<12>& treiber, Text<80>& parameter, int zeile) {
    forms::Form* f = forms::findForm("finst");
    if (!f || forms::exitCode(f) == forms::kAborted) return 1;
    std::string eintrag = eintragZumFeld(f, feld, abschnitt);
    std::string argumente = abschnittAusEintrag(eintrag).substr(0, 20);
    treiber = nameAusEintrag(eintrag);
    std::string gewaehlt(parameter.view());
    bool ok = argumenteWaehlen(argumente, gewaehlt);
    if (!ok && forms::formChanged(f) && !forms::askYesNo(forms::texts().abortQuestion)) {
        forms::keepField(f);
        return 1;
    }
    parameter = gewaehlt;
    if (!ok) {
        forms::setExitCode(f, forms::kAborted);
        return 1;
    }
    argumenteZeigen(f, zeile, parameter);
    return 1;
}

// The four directories of the installation, each written into the log as it was, then
// given its backslash and created. False (after " nicht angelegt!") at the first one
// that is not there afterwards.
bool verzeichnissePruefen(Fenster log) {
    protokollText(log, kVerzeichnissePruefen);
    struct Verzeichnis {
        std::string_view zeile;
        Text<80>* pfad;
    };
    static constexpr auto kTemporaer = "\n Temporär :"_cp;
    const Verzeichnis liste[] = {{"\n Programm :", &programmPfad},
                                 {"\n Parameter:", &parameterPfad},
                                 {kTemporaer, &tempPfad},
                                 {"\n Zeichnung:", &zeichnungPfad}};
    for (const Verzeichnis& v : liste) {
        std::string pfad(v.pfad->view());
        protokollText(log, std::string(v.zeile) + pfad);
        forms::refresh();
        bool da = verzeichnisAnlegen(pfad);
        *v.pfad = pfad;
        if (!da) {
            protokollText(log, " nicht angelegt!");
            return false;
        }
    }
    return true;
}

// The status line after a completed installation: done, and the command that starts
// MERIDA in a new shell (the longest spelling that fits the line; setup names the
// command again when it ends, for a line too short).
std::string fertigMeldung() {
    std::string befehl = text::fromUtf8(startBefehl());
    const std::string spellings[] = {"Installation abgeschlossen. Start mit: " + befehl, "Installiert. Start: " + befehl,
                                     "Start: " + befehl};
    for (const std::string& s : spellings)
        if (s.size() <= 78) return s;
    return "Installation abgeschlossen. Den Startbefehl nennt setup an seinem Ende.";
}

// efmfinst keeps the form open on a field: the user corrects it and saves again.
int nochmalFragen(forms::Form* f, int feld) {
    gNochmal = true;
    forms::resumeAtField(f, feld);
    forms::setExitCode(f, forms::kKeepOpen);
    return 1;
}

// The fields whose entry names a program of the file list, in the order of the form;
// for printer and plotter also the driver whose arguments were picked. The input aid
// names a program only for a tablet: it may be empty (no input aid), but a text that
// is no entry of its list is refused as well.
struct Auswahlfeld {
    int feld;
    std::string_view abschnitt, name;
    const Text<12>* treiber;
};
const Auswahlfeld kAuswahlfelder[] = {{kFeldEingabe, "*ZEIGE", "Eingabehilfe", nullptr},
                                      {kFeldGrafik, "*GRAFIK", "Grafikkarte", nullptr},
                                      {kFeldDrucker, "*DRUCKER", "Drucker", &druckerTreiber},
                                      {kFeldPlotter, "*PLOTTER", "Plotter", &plotterTreiber}};

// Before anything is copied: the first of these fields that names no program (a box
// says which), or -1 when each does.
int feldOhneProgramm(forms::Form* f) {
    for (const Auswahlfeld& a : kAuswahlfelder) {
        std::string eintrag = eintragZumFeld(f, a.feld, a.abschnitt);
        std::string name = nameAusEintrag(eintrag);
        bool gut = a.feld == kFeldEingabe ? forms::fieldText(f, a.feld).empty() || !eintrag.empty()
                                          : !name.empty() && (!a.treiber || a.treiber->view() == name);
        if (gut) continue;
        warnung(std::string(a.name) + std::string(": kein Eintrag der Liste gewählt!"_cp.view()),
                "Bitte mit F2 aus der Liste wählen."_cp);
        return a.feld;
    }
    return -1;
}

}  // namespace

void finstZuruecksetzen() {
    finst = FinstPuffer{};
    gNochmal = false;
}

int bfmfinst(forms::Form*) {
    forms::Form* f = forms::findForm("finst");
    if (gNochmal) {
        gNochmal = false;
        return 1;
    }
    pfadBekannt = 1;
    konfigurationGeladen = false;  // the paths are set anew: no installation's until it is done
    einstellungenLaden();
    // empty, so that the adapter's default set stays in force when the configuration is applied
    zchgsize = "";
    pagesize = "";
    aspekt = "";
    programmPfad = kStandardPfad;
    int code = pfadFragen();
    if (!parameterPfadGesetzt) parameterPfad = programmPfad;  // as typed: the check adds the backslash
    if (code != forms::kAccepted) {
        pfadBekannt = 0;
        forms::setExitCode(f, forms::kAborted);
        return 1;
    }
    std::string pfad(programmPfad.view());
    verzeichnisAnlegen(pfad);
    programmPfad = pfad;
    pufferSetzen(finst.zeichnungPfad, programmPfad);
    pufferSetzen(finst.tempPfad, programmPfad);
    auswahlZeigen(f);
    return 1;
}

int efmfinst(forms::Form*) {
    forms::Form* f = forms::findForm("finst");
    if (!f || forms::exitCode(f) == forms::kAborted) return 1;
    // A field the runtime cannot take (it stops there) would install from a buffer that
    // is only partly the user's: the form stays open instead.
    if (int feld = forms::storeFields(f); feld >= 0) {
        warnung("Das Feld " + std::to_string(feld + 1) + std::string(" hat keinen gültigen Wert."_cp.view()));
        return nochmalFragen(f, feld);
    }
    emsNutzen = finst.ems != 0;
    eingabeText = finst.eingabeText;
    tempPfad = finst.tempPfad;
    zeichnungPfad = finst.zeichnungPfad;
    grafikText = std::string_view(finst.grafikText).substr(0, 47);
    druckerText = finst.druckerText;
    plotterText = finst.plotterText;
    // The two typed directories must be usable before anything is done.
    struct Feld {
        int nummer;
        std::string_view name;
        Text<80>* pfad;
    };
    static constexpr auto kTemp = "Temporäres Verzeichnis:"_cp;
    for (Feld feld : {Feld{kFeldZeichnung, "Zeichnungsverzeichnis:", &zeichnungPfad}, Feld{kFeldTemp, kTemp, &tempPfad}}) {
        std::string pfad(feld.pfad->view());
        std::string fehler = verzeichnisFehler(pfad);
        *feld.pfad = pfad;
        if (!fehler.empty()) {
            warnung(feld.name, fehler, 56);
            return nochmalFragen(f, feld.nummer);
        }
    }
    // Each choice names its program, and the names are those of the texts shown: the copy
    // would stop half-way at a file without a name.
    if (int feld = feldOhneProgramm(f); feld >= 0) return nochmalFragen(f, feld);
    eflEingabefinst(f);
    eflGrafikfinst(f);

    Fenster log = nullptr;
    protokollOeffnen(log, 13, 58, "Erstinstallation");
    forms::hideCursor();
    KopierErgebnis kopie = verzeichnissePruefen(log) ? dateienKopieren(log) : KopierErgebnis{kVerzeichnisFehlt, 0, {}, {}};
    int code = kopie.code;
    Geschrieben geschrieben = Geschrieben::Nichts;
    if (code == 0) {
        protokollText(log, "\n Batch    :" + std::string(parameterPfad.view()) + "MERIDA.BAT");
        forms::refresh();
        BatchErgebnis batch = startBatchSchreiben();
        batchFehlerZeigen(batch);
        geschrieben = batch.geschrieben;
    }
    kopierFehlerZeigen(kopie);
    if (code != 0) {
        protokollText(log, "\n\nInstallation wurde abgebrochen!");
        protokollText(log, std::string(kStatus) + std::to_string(code) + "\n");
    } else if (geschrieben == Geschrieben::Beide) {
        installiert = 1;
        konfigurationGeladen = true;
    } else {
        // The files are there, but the CAD program cannot be started without them.
        protokollText(log, "\n\nInstallation ist unvollständig:"_cp);
        protokollText(log, geschrieben == Geschrieben::NurBatch ? "\nMR40.PAR fehlt!"
                                                                 : "\nMERIDA.BAT und MR40.PAR fehlen!");
    }
    protokollText(log, "\n\n");
    protokollSchliessen(log);
    if (installiert) forms::statusNote(fertigMeldung());
    return 1;
}

int eflEingabefinst(forms::Form*) {
    std::string eintrag = eintragZumFeld(forms::findForm("finst"), kFeldEingabe, "*ZEIGE");
    // the whole rest of the entry, blanks and all
    tablettName = eintrag.size() >= kNamensOffset ? std::string_view(eintrag).substr(kNamensOffset) : std::string_view();
    return 1;
}

int eflGrafikfinst(forms::Form*) {
    std::string eintrag = eintragZumFeld(forms::findForm("finst"), kFeldGrafik, "*GRAFIK");
    grafikModus = eintrag.size() > kModusOffset ? std::string_view(eintrag).substr(kModusOffset, 2) : std::string_view();
    grafikTreiber = nameAusEintrag(eintrag);
    return 1;
}

int eflDruckerfinst(forms::Form*) {
    return treiberWaehlen(kFeldDrucker, "*DRUCKER", druckerTreiber, druckerParameter, kFensterZeileDrucker);
}

int eflPlotterfinst(forms::Form*) {
    return treiberWaehlen(kFeldPlotter, "*PLOTTER", plotterTreiber, plotterParameter, kFensterZeilePlotter);
}

}  // namespace merida::setup
