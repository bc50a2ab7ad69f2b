// konfigurationOeffnen: the path question, the parameter directory, the check that the
// parameter file is there, and loading it; and the form Uminstall.
#include "setup/handlers/uminstall.h"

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
#include "setup/messages/meldung.h"

namespace merida::setup {

namespace forms = merida::forms;
namespace dos = merida::dos;

namespace {

// The path form (handlers/pfadform) over programmPfad; the exit code it was left with.
int pfadFrage() {
    static constexpr auto kHilfe = "Das Verzeichnis der Installation mit Laufwerk,\nzum Beispiel C:\\MERIDA\\"_cp;
    return pfadFormular(kZeileInstalliert, kHilfe);
}

// The directory of a path variable checked, its chain created (each directory made
// noted in angelegt) and stored back; false after the warning about it.
bool verzeichnisSetzen(Text<80>& variable, std::vector<std::string>& angelegt) {
    std::string pfad(variable.view());
    if (!verzeichnisPruefen(pfad, Text<80>::capacity)) return false;
    verzeichnisAnlegen(pfad, &angelegt);
    variable = pfad;
    return true;
}

// No configuration opened: the directories made on the way are removed again.
void abbrechen(forms::Form* form, const std::vector<std::string>& angelegt) {
    angelegteEntfernen(angelegt);
    pfadBekannt = 0;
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
        if (pfadFrage() == forms::kAborted || !verzeichnisSetzen(programmPfad, angelegt)) {
            abbrechen(form, angelegt);
            return;
        }
    }
    if (!parameterPfadGesetzt) parameterPfad = programmPfad;
    if (!verzeichnisSetzen(parameterPfad, angelegt)) {
        abbrechen(form, angelegt);
        return;
    }
    std::string datei = parameterDatei();
    std::uint8_t attribute = 0;
    if (dos::getFileAttributes(datei, attribute) != 0 || (attribute & (dos::kDirectory | dos::kVolume))) {
        Fenster box = nullptr;
        meldungsFenster(box, 4, 50);
        fensterText(box, 1, -1, "Parameterdatei ist noch nicht vorhanden");
        weiterTaste(box);
        abbrechen(form, angelegt);
        return;
    }
    pfadBekannt = 1;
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
    parameterLesen(datei);
    einstellungenLaden();
}

int bfmUminstall(forms::Form* form) {
    konfigurationOeffnen(form, true);
    return 1;
}

}  // namespace merida::setup
