// The forms Eingabehilfe, Grafik and Speicherverw: each copies the files its new choice
// needs from the diskettes (one table for the three), then saves the configuration.
#include "setup/config/geraete.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/forms/forms.h"
#include "setup/config/auswahl.h"
#include "setup/config/speichern.h"
#include "setup/config/variablen.h"
#include "setup/install/protokoll.h"

namespace merida::setup {

namespace forms = merida::forms;

EingabehilfePuffer dfmEingabehilfe{};
GrafikPuffer dfmGrafik{};
SpeicherverwPuffer dfmSpeicherverw{};

namespace {

// The files a saved choice needs, in the order they are copied. A row applies to its
// form when its condition holds for the variables as they are; the file name is the
// row's base (a variable, or none) followed by its text.
enum class GeraeteForm { Eingabehilfe, Grafik, Speicherverw };
constexpr std::string_view kFormNamen[] = {"Eingabehilfe", "Grafikkarte", "Speicherverwaltung"};  // for the log
struct GeraeteDatei {
    GeraeteForm form;
    bool (*gilt)();
    std::string_view (*basis)();  // null: the text alone
    std::string_view datei;
    std::string_view diskette;
};

bool immer() { return true; }
bool tablett() { return !tablettName.empty(); }
bool herc() { return grafikTreiber.view() == "HERC"; }
bool grafikprozessor() { return grafikTreiber.view() == "HGSC" || grafikTreiber.view() == "TIGA"; }
bool ems() { return emsNutzen; }
bool ohneEms() { return !emsNutzen; }
std::string_view tablettBasis() { return tablettName.view(); }
std::string_view grafikBasis() { return grafikTreiber.view(); }

using enum GeraeteForm;
constexpr GeraeteDatei kTabelle[] = {
    {Eingabehilfe, tablett, nullptr, "TABMR40.EXE", "DISK#8"},
    {Eingabehilfe, tablett, tablettBasis, ".def", "DISK#8"},
    {Grafik, immer, grafikBasis, ".BGI", "DISK#2"},
    {Grafik, herc, nullptr, "14x9.FON", "DISK#2"},
    {Grafik, grafikprozessor, nullptr, "PRIMGRAF.RLM", "DISK#2"},
    {Speicherverw, ems, nullptr, "MR40EMS.EXE", "DISK#5"},
    {Speicherverw, ems, nullptr, "MR40EMS.OVR", "DISK#6"},
    {Speicherverw, ohneEms, nullptr, "MR40.EXE", "DISK#3"},
    {Speicherverw, ohneEms, nullptr, "MR40.OVR", "DISK#4"},
};

// The files of the table for a form, for the variables as they are: name and diskette.
std::vector<std::pair<std::string, std::string_view>> geraeteDateien(GeraeteForm form) {
    std::vector<std::pair<std::string, std::string_view>> dateien;
    for (const GeraeteDatei& d : kTabelle) {
        if (d.form != form || !d.gilt()) continue;
        std::string basis = d.basis ? std::string(d.basis()) : std::string();
        // A missing base name leaves no file name: the copy then fails as not found.
        dateien.emplace_back(d.basis && basis.empty() ? std::string() : basis + std::string(d.datei), d.diskette);
    }
    return dateien;
}

// Copies the form's files into programmPfad, the log lines into the box; 0 or the
// code of the first failure, which ends the copying.
int kopieren(GeraeteForm form, Fenster protokoll) {
    for (const auto& [name, diskette] : geraeteDateien(form))
        if (int code = dateiKopieren(name, diskette, protokoll)) return code;
    return 0;
}

// The end of a form with a copy log: the files, then the save or the copy failure.
void kopierenUndSpeichern(GeraeteForm form, int zeilen, int flag) {
    Fenster protokoll = nullptr;
    protokollOeffnen(protokoll, zeilen, 58, kFormNamen[static_cast<int>(form)]);
    if (int code = kopieren(form, protokoll)) {
        kopierFehler(code, protokoll);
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
    kopierenUndSpeichern(Eingabehilfe, 5, 0);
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
    kopierenUndSpeichern(Grafik, 4, 1);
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
    kopierenUndSpeichern(Speicherverw, 5, 0);
    return 1;
}

}  // namespace merida::setup
