// The forms Eingabehilfe, Grafik and Speicherverw: each copies the files its new choice
// needs from the diskettes (its rows of the diskettes' file list), then saves the
// configuration.
#include "setup/handlers/geraete.h"

#include <string>

#include "platform/forms/forms.h"
#include "setup/store/auswahl.h"
#include "setup/handlers/speichern.h"
#include "setup/store/variablen.h"
#include "setup/engine/dateien.h"
#include "setup/engine/protokoll.h"

namespace merida::setup {

namespace forms = merida::forms;

EingabehilfePuffer dfmEingabehilfe{};
GrafikPuffer dfmGrafik{};
SpeicherverwPuffer dfmSpeicherverw{};

namespace {

// Copies the form's files into programmPfad, the log lines into the box; code 0 or
// the first failure, which ends the copying.
KopierErgebnis kopieren(KopierForm form, Fenster protokoll) {
    for (const Kopie& k : kopierListe(form))
        if (KopierErgebnis r = dateiKopieren(k.datei, k.diskette, protokoll); r.code != 0) return r;
    return {};
}

// The end of a form with a copy log (its name for the log file): the files, then the
// save or the copy failure.
void kopierenUndSpeichern(KopierForm form, std::string_view name, int zeilen, int flag) {
    Fenster protokoll = nullptr;
    protokollOeffnen(protokoll, zeilen, 58, name);
    if (KopierErgebnis r = kopieren(form, protokoll); r.code != 0) {
        kopierFehler(r, protokoll);
        return;
    }
    konfigurationSpeichern(protokoll, flag, true);
}

}  // namespace

int bfmEingabehilfe(forms::Form* form) {
    pufferSetzen(dfmEingabehilfe.eingabeText, eingabeText);
    forms::redisplay(form);
    return 1;
}

int efmEingabehilfe(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    eingabeText = pufferText(dfmEingabehilfe.eingabeText);
    std::string eintrag;
    abschnittWaehlen(auswahlDatei, "*ZEIGE");
    auswahlSuchen(eintrag, eingabeText, auswahlDatei);
    tablettName = nameAusEintrag(eintrag);
    if (tablettName.empty()) {  // a mouse: nothing to copy, no copy log
        Fenster keins = nullptr;
        konfigurationSpeichern(keins, 0, true);
        return 1;
    }
    kopierenUndSpeichern(KopierForm::Eingabehilfe, "Eingabehilfe", 5, 0);
    return 1;
}

int bfmGrafik(forms::Form* form) {
    pufferSetzen(dfmGrafik.grafikText, grafikText);
    forms::redisplay(form);
    return 1;
}

int eflGrafikuinst(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    std::string feld = forms::fieldText(form, 0).substr(0, 80);
    std::string eintrag;
    abschnittWaehlen(auswahlDatei, "*GRAFIK");
    auswahlSuchen(eintrag, feld, auswahlDatei);
    if (eintrag.size() > kNamensOffset) {
        grafikModus = std::string_view(eintrag).substr(kModusOffset, 2);
        grafikTreiber = nameAusEintrag(eintrag);
        return 1;
    }
    // No driver name: a later save of the form fails at its copy and writes nothing.
    grafikTreiber = "";
    Fenster box = nullptr;
    titelFenster(box, 4, 50, " Choice list ", forms::kWarningAttr);
    fensterText(box, 1, -1, "Grafiktreiberangaben sind falsch!");
    weiterTaste(box);
    return 1;
}

int efmGrafik(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    grafikText = pufferText(dfmGrafik.grafikText);
    std::string name(grafikTreiber.view());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    grafikTreiber = name;
    // The adapter's default set, its aspect included, also for the same adapter again.
    kopierenUndSpeichern(KopierForm::Grafik, "Grafikkarte", 4, 1);
    return 1;
}

int bfmSpeicherverw(forms::Form* form) {
    dfmSpeicherverw.ems = emsNutzen ? 1 : 0;
    forms::redisplay(form);
    return 1;
}

int efmSpeicherverw(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    emsNutzen = dfmSpeicherverw.ems != 0;
    // The batch writer names the program (line 79) after emsNutzen.
    kopierenUndSpeichern(KopierForm::Speicherverw, "Speicherverwaltung", 5, 0);
    return 1;
}

}  // namespace merida::setup
