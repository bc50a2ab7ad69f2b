// The forms Drucker and Plotter: one set of handlers over a record of what differs
// between the two (buffer, section, variables, refusal message).
#include "setup/handlers/treiber.h"

#include <cstring>
#include <string>

#include "platform/forms/forms.h"
#include "platform/forms/texts.h"
#include "platform/text/cp437.h"
#include "setup/store/auswahl.h"
#include "setup/handlers/speichern.h"
#include "setup/store/variablen.h"
#include "setup/engine/dateien.h"
#include "setup/engine/protokoll.h"

namespace merida::setup {

namespace forms = merida::forms;

DruckerPuffer dfmDrucker{};
PlotterPuffer dfmPlotter{};

namespace {

struct TreiberArt {
    char* feld;                  // the text member of the form's buffer
    std::size_t raum;
    Text<80>& text;              // druckerText / plotterText
    Text<12>& treiber;           // druckerTreiber / plotterTreiber
    Text<80>& parameter;         // druckerParameter / plotterParameter
    std::string_view abschnitt;  // "*DRUCKER" / "*PLOTTER"
    std::string_view falsch;     // the refusal message
    std::string_view name;       // of the form, for the log
    KopierForm form;             // its row of the diskettes' file list
};

const TreiberArt kDrucker{dfmDrucker.druckerText, sizeof dfmDrucker.druckerText, druckerText, druckerTreiber,
                         druckerParameter, "*DRUCKER", "Druckertreiberangaben sind falsch!", "Drucker",
                         KopierForm::Drucker};
const TreiberArt kPlotter{dfmPlotter.plotterText, sizeof dfmPlotter.plotterText, plotterText, plotterTreiber,
                         plotterParameter, "*PLOTTER", "Plottertreiberangaben sind falsch!", "Plotter",
                         KopierForm::Plotter};

// The arguments at row 1, column 66 of the form window, over what stood there before.
void argumenteZeigen(forms::Form* form, const TreiberArt& a) {
    forms::Window* w = forms::formWindow(form);
    if (!w) return;
    std::string text(a.parameter.view());
    int raum = w->width - 1 - kArgumentSpalte;
    if (raum <= 0) return;
    text.resize(static_cast<std::size_t>(raum), ' ');
    forms::writeText(w, kArgumentZeile, kArgumentSpalte, text);
    forms::refresh();
}

int beginn(forms::Form* form, const TreiberArt& a) {
    pufferSetzen(a.feld, a.raum, a.text);
    argumenteZeigen(form, a);
    forms::redisplay(form);
    return 1;
}

int feldEnde(forms::Form* form, const TreiberArt& a) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    std::string feld = forms::fieldText(form, 0).substr(0, 80);
    std::string eintrag;
    abschnittWaehlen(auswahlDatei, a.abschnitt);
    auswahlSuchen(eintrag, feld, auswahlDatei);
    bool gewaehlt = true;
    if (eintrag.size() > kAbschnittsOffset) {
        a.treiber = nameAusEintrag(eintrag);
        std::string argumente(a.parameter.view());
        gewaehlt = argumenteWaehlen(abschnittAusEintrag(eintrag), argumente);
        // Esc in the list over an edit asks as Esc in the form does; "n" goes back to
        // the field with the arguments as they were
        if (!gewaehlt && forms::formChanged(form) && !forms::askYesNo(forms::texts().abortQuestion)) {
            forms::keepField(form);
            return 1;
        }
        a.parameter = argumente;
    } else {
        // No driver name: a later save fails at its copy and writes nothing.
        a.treiber = "";
        Fenster box = nullptr;
        titelFenster(box, 4, 50, " Choice list ", forms::kWarningAttr);
        fensterText(box, 1, -1, a.falsch);
        weiterTaste(box);
    }
    if (!gewaehlt) forms::setExitCode(form, forms::kAborted);
    else argumenteZeigen(form, a);
    return 1;
}

int ende(forms::Form* form, const TreiberArt& a) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    a.text = std::string_view(a.feld, strnlen(a.feld, a.raum));
    Fenster protokoll = nullptr;
    protokollOeffnen(protokoll, 4, 58, a.name);
    std::string name(a.treiber.view());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    a.treiber = name;
    for (const Kopie& k : kopierListe(a.form)) {
        if (KopierErgebnis r = dateiKopieren(k.datei, k.diskette, protokoll); r.code != 0) {
            kopierFehler(r, protokoll);
            return 1;
        }
    }
    konfigurationSpeichern(protokoll, 0, true);
    return 1;
}

}  // namespace

int bfmDrucker(forms::Form* form) { return beginn(form, kDrucker); }
int eflDruckeruinst(forms::Form* form) { return feldEnde(form, kDrucker); }
int efmDrucker(forms::Form* form) { return ende(form, kDrucker); }
int bfmPlotter(forms::Form* form) { return beginn(form, kPlotter); }
int eflPlotteruinst(forms::Form* form) { return feldEnde(form, kPlotter); }
int efmPlotter(forms::Form* form) { return ende(form, kPlotter); }

}  // namespace merida::setup
