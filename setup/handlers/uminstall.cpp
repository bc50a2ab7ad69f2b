// konfigurationOeffnen: the path question, the parameter directory, the check that the
// parameter file is there, and loading it; and the form Uminstall.
#include "setup/handlers/uminstall.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "platform/forms/forms.h"
#include "platform/text/cp437.h"
#include "setup/store/parameter.h"
#include "setup/handlers/speichern.h"
#include "setup/store/variablen.h"
#include "setup/engine/pfad.h"
#include "setup/handlers/pfadform.h"
#include "setup/messages/fehler.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

namespace forms = merida::forms;
namespace dos = merida::dos;

namespace {

// The path form (handlers/pfadform) over programmPfad until it is left with Esc or with
// a directory that is there (each directory made on the way noted in angelegt); a path
// that cannot be used is said in a box and asked again. False for Esc.
bool pfadFrage(std::vector<std::string>& angelegt) {
    static constexpr auto kHilfe = "Das Verzeichnis der Installation mit Laufwerk,\nzum Beispiel C:\\MERIDA\\"_cp;
    for (;;) {
        if (pfadFormular(kZeileInstalliert, kHilfe) != forms::kAccepted) return false;
        std::string pfad(programmPfad.view());
        bool ok = verzeichnisPruefen(pfad, Text<80>::capacity, &angelegt);
        programmPfad = pfad;
        if (ok) return true;
    }
}

// No configuration opened: the directories made on the way are removed again.
void abbrechen(forms::Form* form, const std::vector<std::string>& angelegt) {
    angelegteEntfernen(angelegt);
    pfadBekannt = 0;
    konfigurationGeladen = false;
    forms::setExitCode(form, forms::kAborted);
}

}  // namespace

void konfigurationOeffnen(forms::Form* form, bool mitAnzeige) {
    // The directories made on the way: a mistyped path leaves none behind when it leads
    // to no parameter file.
    std::vector<std::string> angelegt;
    if (pfadBekannt == 0) {
        zchgsize = "";
        pagesize = "";
        aspekt = "";
        programmPfad = "c:\\MERIDA\\";
        if (!pfadFrage(angelegt)) {
            abbrechen(form, angelegt);
            return;
        }
    }
    if (!parameterPfadGesetzt) parameterPfad = programmPfad;
    std::string parameter(parameterPfad.view());
    bool da = verzeichnisPruefen(parameter, Text<80>::capacity, &angelegt);
    parameterPfad = parameter;
    if (!da) {
        abbrechen(form, angelegt);
        return;
    }
    std::string datei = parameterDatei();
    std::uint8_t attribute = 0;
    if (dos::getFileAttributes(datei, attribute) != 0 || (attribute & (dos::kDirectory | dos::kVolume))) {
        Fenster box = nullptr;
        // and which file was looked for: a typing error shows in it
        meldungsFenster(box, 4, std::max<int>(50, static_cast<int>(datei.size()) + 4));
        fensterText(box, 1, -1, "Parameterdatei ist noch nicht vorhanden");
        fensterText(box, 2, -1, datei);
        weiterTaste(box);
        abbrechen(form, angelegt);
        return;
    }
    pfadBekannt = 1;
    konfigurationGeladen = true;
    if (mitAnzeige && testAnzeige) {
        std::string laufwerk, verzeichnis;
        pfadTeilen(parameterPfad.view(), laufwerk, verzeichnis);
        Fenster box = nullptr;
        meldungsFensterMeldung(box, 6, 60);
        fensterText(box, 0, 1, parameterPfad.view());
        fensterText(box, 1, 1, laufwerk);
        fensterText(box, 2, 1, verzeichnis);
        fensterText(box, 3, 1, datei);
        weiterTaste(box);
    }
    if (int fehler = parameterLesen(datei)) parameterFehler(fehler);
    einstellungenLaden();
}

int bfmUminstall(forms::Form* form) {
    konfigurationOeffnen(form, true);
    return 1;
}

}  // namespace merida::setup
