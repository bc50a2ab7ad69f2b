// The save and copy tails of the reconfiguration forms, and the checked directory.
#include "setup/handlers/speichern.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/errors.h"
#include "platform/forms/screen.h"
#include "platform/forms/status.h"
#include "platform/text/cp437.h"
#include "setup/store/parameter.h"
#include "setup/store/variablen.h"
#include "setup/store/vorgabe.h"
#include "setup/engine/batch.h"
#include "setup/engine/kopieren.h"
#include "setup/engine/pfad.h"
#include "setup/engine/protokoll.h"
#include "setup/messages/fehler.h"

namespace merida::setup {

namespace dos = merida::dos;
namespace forms = merida::forms;

// Carries a form's choice to the disk and shows the user what failed on the way. A form that
// copies uses dateiKopieren and then ends in kopierFehler or konfigurationSpeichern, both of which
// close the log. The first installation writes on in its log and so calls kopierFehlerZeigen and
// batchFehlerZeigen itself. parameterPfad must end in a backslash, because the file name is
// appended to it directly.
std::string parameterDatei() { return std::string(parameterPfad.view()) + "MR40.PAR"; }

KopierErgebnis dateiKopieren(std::string_view datei, std::string_view diskette, Fenster protokoll) {
    return kopierSchritt(datei, diskette, protokoll);
}

// efmfinst calls this after a successful copy too, so a result without an error has to reach the
// return with no box. The DOS error outranks the copy code: a denied access is reported as such
// even with kNichtOeffnbar.
void kopierFehlerZeigen(const KopierErgebnis& ergebnis) {
    if (!ergebnis.kurz.empty()) kurzFenster(ergebnis.kurz);
    std::string_view zeile1;
    if (ergebnis.dosFehler == dos::kAccessDenied)
        zeile1 = ergebnis.code == kSchreibfehler ? "Zugriff auf das Verzeichnis wurde verweigert:"
                                                 : "Zugriff auf die Datei wurde verweigert:";
    static constexpr auto kZuGross = "Die Datei ist zu groß für DOS (4 GB oder mehr):"_cp;
    if (ergebnis.dosFehler == dos::kFileTooLarge) zeile1 = kZuGross;
    if (zeile1.empty()) {
        if (ergebnis.code == kNichtOeffnbar) nichtGefundenMelden(ergebnis.pfad);
        return;
    }
    Fenster box = nullptr;
    warnungsFenster(box, 4, 60);
    fensterText(box, 1, -1, zeile1);
    fensterText(box, 2, -1, ergebnis.pfad);
    weiterTaste(box);
}

void nichtGefundenMelden(std::string_view quelle) {
    std::string datei = quelle.empty() ? "(kein Dateiname)" : std::string(quelle);
    Fenster box = nullptr;
    // A path of 60 characters gives a box 64 wide; one of 30 is raised to 50, one of 75 held at
    // 76.
    warnungsFenster(box, 4, std::clamp(static_cast<int>(datei.size()) + 4, 50, 76));
    fensterText(box, 1, -1, kNichtGefunden);
    fensterText(box, 2, -1, datei);
    weiterTaste(box);
}

void batchFehlerZeigen(const BatchErgebnis& ergebnis) {
    if (ergebnis.verweigert) {
        Fenster box = nullptr;
        meldungsFenster(box, 4, 50);
        fensterText(box, 1, -1, "Zugriff auf die Datei wurde verweigert!");
        weiterTaste(box);
    } else if (ergebnis.fehler != 0 && ergebnis.fehler != kNichtGewartet) {
        parameterFehler(ergebnis.fehler);
    }
}

void kopierFehler(const KopierErgebnis& ergebnis, Fenster& protokoll) {
    kopierFehlerZeigen(ergebnis);
    protokollText(protokoll, "\n\nInstallation wurde abgebrochen!");
    protokollSchliessen(protokoll);
}

// protokoll may be null, as for an input aid that copies nothing. The settings are applied before
// either write, so that the files are written from them.
void konfigurationSpeichern(Fenster& protokoll, int flag, bool batch) {
    if (protokoll) protokollSchliessen(protokoll);
    einstellungenUebernehmen(flag);
    if (!batch) {
        int fehler = parameterSchreiben(parameterDatei());
        if (fehler == 0) forms::statusNote(kParGespeichert);
        else if (fehler != kNichtGewartet) parameterFehler(fehler);
        return;
    }
    // MERIDA.BAT first: when it cannot be written, MR40.PAR stays as well, and the
    // two files still belong together.
    BatchErgebnis ergebnis = startBatchSchreiben();
    batchFehlerZeigen(ergebnis);
    Geschrieben geschrieben = ergebnis.geschrieben;
    if (geschrieben == Geschrieben::Beide) forms::statusNote(kBeideGespeichert);
    // Nichts ends here too, with at most the box of batchFehlerZeigen.
    if (geschrieben != Geschrieben::NurBatch) return;
    Fenster box = nullptr;
    warnungsFenster(box, 5, 56);
    fensterText(box, 1, -1, kNurBatch);
    fensterText(box, 2, -1, "die beiden Dateien passen nicht zusammen.");
    fensterText(box, 3, -1, "Bitte speichern Sie die Konfiguration noch einmal.");
    weiterTaste(box);
}

// Changes pfad in place; after success pfadFragen relies on its trailing backslash.
bool verzeichnisPruefen(std::string& pfad, std::size_t hoechstens, std::vector<std::string>* angelegt) {
    if (std::string meldung = verzeichnisFehler(pfad, hoechstens); !meldung.empty()) {
        warnungZeigen({meldung});
        return false;
    }
    // The drive first: a drive without its medium asks once, before anything is made.
    std::vector<std::string> warum = laufwerkFehler(pfad);
    // Nothing is created once the drive has reported an error. An empty warum counts as success.
    if (warum.empty() && !verzeichnisAnlegen(pfad, angelegt)) warum = anlegenFehler(pfad);
    if (warum.empty()) return true;
    warnungZeigen(warum);
    return false;
}

// Copies at most raum - 1 characters and stops at a zero byte: 50 characters into eingabeText[41]
// leave 40 and the terminator.
void pufferSetzen(char* ziel, std::size_t raum, std::string_view text) {
    std::size_t n = 0;
    for (; n + 1 < raum && n < text.size() && text[n] != '\0'; ++n) ziel[n] = text[n];
    // Ends the text and clears what a longer earlier one left behind it.
    std::memset(ziel + n, 0, raum - n);
}

}  // namespace merida::setup
