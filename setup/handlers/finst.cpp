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
constexpr int kFeldEingabe = 1, kFeldGrafik = 4, kFeldDrucker = 5, kFeldPlotter = 6;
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

// The path form until it is left with Esc or with a path that can be used; returns
// its exit code. programmPfad holds what was typed (without blanks at either end).
int pfadFragen() {
    static constexpr auto kHilfe = "Das Verzeichnis für MERIDA mit Laufwerk,\nzum Beispiel C:\\MERIDA\\"_cp;
    for (;;) {
        int code = pfadFormular("in dem Sie MERIDA installieren wollen.", kHilfe);
        std::string pfad(programmPfad.view());
        std::string fehler = verzeichnisFehler(pfad);
        programmPfad = pfad;
        // A drive that cannot take the installation is said now, before the long form.
        if (code == forms::kAccepted && fehler.empty()) fehler = laufwerkFehler(pfad);
        if (code != forms::kAccepted || fehler.empty()) return code;
        warnung(fehler, {}, 56);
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
    if (forms::Window* w = forms::formWindow(f)) {
        // up to the right frame, blanks over what an earlier choice left there
        std::string zeige(parameter.view());
        zeige.resize(static_cast<std::size_t>(std::max(0, w->width - 1 - kSpalteArgumente)), ' ');
        forms::writeText(w, zeile, kSpalteArgumente, zeige, w->attr);
        forms::refresh();
    }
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
// MERIDA (the longest spelling that fits the line).
std::string fertigMeldung() {
    std::string bat = std::string(parameterPfad.view()) + "MERIDA.BAT";
    const std::string spellings[] = {"Installation abgeschlossen. Start mit: merida " + bat,
                                     "Installiert. Start: merida " + bat, "Start: merida " + bat};
    for (const std::string& s : spellings)
        if (s.size() <= 78) return s;
    return spellings[2];
}

// efmfinst keeps the form open: the user corrects a field and saves again.
int nochmalFragen(forms::Form* f) {
    gNochmal = true;
    forms::setExitCode(f, forms::kKeepOpen);
    return 1;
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
    forms::redisplay(f);
    return 1;
}

int efmfinst(forms::Form*) {
    forms::Form* f = forms::findForm("finst");
    if (!f || forms::exitCode(f) == forms::kAborted) return 1;
    // A field the runtime cannot take (it stops there) would install from a buffer that
    // is only partly the user's: the form stays open instead.
    if (int feld = forms::storeFields(f); feld >= 0) {
        warnung("Das Feld " + std::to_string(feld + 1) + std::string(" hat keinen gültigen Wert."_cp.view()));
        return nochmalFragen(f);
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
        std::string_view name;
        Text<80>* pfad;
    };
    static constexpr auto kTemp = "Temporäres Verzeichnis:"_cp;
    for (Feld feld : {Feld{"Zeichnungsverzeichnis:", &zeichnungPfad}, Feld{kTemp, &tempPfad}}) {
        std::string pfad(feld.pfad->view());
        std::string fehler = verzeichnisFehler(pfad);
        *feld.pfad = pfad;
        if (!fehler.empty()) {
            warnung(feld.name, fehler, 56);
            return nochmalFragen(f);
        }
    }

    Fenster log = nullptr;
    protokollOeffnen(log, 13, 58, "Erstinstallation");
    forms::hideCursor();
    int code = verzeichnissePruefen(log) ? dateienKopieren(log) : kVerzeichnisFehlt;
    Geschrieben geschrieben = Geschrieben::Nichts;
    if (code == 0) {
        protokollText(log, "\n Batch    :" + std::string(parameterPfad.view()) + "MERIDA.BAT");
        forms::refresh();
        geschrieben = startBatchSchreiben();
    }
    kopierFehlerZeigen(code);
    if (code != 0) {
        protokollText(log, "\n\nInstallation wurde abgebrochen!");
        protokollText(log, std::string(kStatus) + std::to_string(code) + "\n");
    } else if (geschrieben == Geschrieben::Beide) {
        installiert = 1;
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
