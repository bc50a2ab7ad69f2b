// The forms Verzeichnis, Zchgsize, Pagesize and Aspekt: directories and numbers, each
// checked before it is saved. The three value forms are one set of handlers over a
// record of what differs (buffer, variable, range, message, batch file or not).
#include "setup/handlers/werte.h"

#include <cstring>
#include <limits>
#include <string>

#include "platform/forms/forms.h"
#include "platform/text/cp437.h"
#include "setup/handlers/speichern.h"
#include "setup/handlers/uminstall.h"
#include "setup/store/parameter.h"
#include "setup/store/variablen.h"
#include "setup/engine/pfad.h"

namespace merida::setup {

namespace forms = merida::forms;

VerzeichnisPuffer dfmVerzeichnis{};
ZchgsizePuffer dfmZchgsize{};
PagesizePuffer dfmPagesize{};
AspektPuffer dfmAspekt{};

std::int32_t zahlLesen(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    std::int64_t wert = 0;
    constexpr std::int64_t kGrenze = std::numeric_limits<std::int32_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        wert = wert * 10 + (text[i] - '0');
        if (wert > kGrenze) wert = kGrenze;
    }
    return static_cast<std::int32_t>(minus ? -wert : wert);
}

namespace {

// The typed directories stay in the form after a refusal, instead of the saved ones.
bool gEingabeBehalten = false;

struct WertArt {
    char* feld;
    std::size_t raum;
    Text<44>& wert;
    std::int32_t kleinster, groesster;
    std::string_view meldung;
    bool batch;  // MERIDA.BAT is written with MR40.PAR (the form Aspekt)
};

// The messages live as long as the records that point at them.
constexpr auto kZchgsizeMeldung = " Der Wert muß im Bereich 100 bis 10000 sein!"_cp;
constexpr auto kPagesizeMeldung = " Der Wert muß im Bereich von 50 bis 1000 sein!"_cp;
constexpr auto kAspektMeldung = " Der Wert muß im Bereich von 5000 bis 15000 sein!"_cp;

const WertArt kZchgsizeArt{dfmZchgsize.zchgsize, sizeof dfmZchgsize.zchgsize, zchgsize, 100, 10000,
                           kZchgsizeMeldung, false};
const WertArt kPagesizeArt{dfmPagesize.pagesize, sizeof dfmPagesize.pagesize, pagesize, 50, 1000,
                           kPagesizeMeldung, false};
const WertArt kAspektArt{dfmAspekt.aspekt, sizeof dfmAspekt.aspekt, aspekt, 5000, 15000, kAspektMeldung, true};

int wertBeginn(forms::Form* form, const WertArt& a) {
    konfigurationOeffnen(form);
    if (forms::exitCode(form) == forms::kAborted) return 1;
    pufferSetzen(a.feld, a.raum, a.wert);
    forms::redisplay(form);
    return 1;
}

int wertEnde(forms::Form* form, const WertArt& a) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    std::string_view text(a.feld, strnlen(a.feld, a.raum));
    std::int32_t wert = zahlLesen(text);
    if (wert < a.kleinster || wert > a.groesster) {
        Fenster box = nullptr;
        warnungsFenster(box, 4, 60);
        fensterText(box, 1, -1, a.meldung);
        weiterTaste(box);
        forms::setExitCode(form, forms::kKeepOpen);
        return 1;
    }
    a.wert = text;  // as typed
    Fenster keins = nullptr;
    konfigurationSpeichern(keins, 0, a.batch);
    return 1;
}

}  // namespace

int bfmVerzeichnis(forms::Form* form) {
    if (!gEingabeBehalten) {
        pufferSetzen(dfmVerzeichnis.zeichnungPfad, zeichnungPfad);
        pufferSetzen(dfmVerzeichnis.tempPfad, tempPfad);
    }
    gEingabeBehalten = false;
    forms::redisplay(form);
    return 1;
}

int efmVerzeichnis(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    // Lines 3 and 4 of MR40.PAR hold 44 characters: a longer directory would come back
    // cut at the next load.
    std::string zeichnung(pufferText(dfmVerzeichnis.zeichnungPfad));
    std::string temp(pufferText(dfmVerzeichnis.tempPfad));
    // A directory that cannot be made would be saved for the CAD program to fail on.
    if (!verzeichnisPruefen(zeichnung, kZeilenLaenge) || !verzeichnisPruefen(temp, kZeilenLaenge)) {
        gEingabeBehalten = true;
        forms::setExitCode(form, forms::kKeepOpen);
        return 1;
    }
    zeichnungPfad = zeichnung;
    tempPfad = temp;
    Fenster keins = nullptr;
    konfigurationSpeichern(keins, 0, true);
    return 1;
}

int bfmZchgsize(forms::Form* form) { return wertBeginn(form, kZchgsizeArt); }
int efmZchgsize(forms::Form* form) { return wertEnde(form, kZchgsizeArt); }
int bfmPagesize(forms::Form* form) { return wertBeginn(form, kPagesizeArt); }
int efmPagesize(forms::Form* form) { return wertEnde(form, kPagesizeArt); }
int bfmAspekt(forms::Form* form) { return wertBeginn(form, kAspektArt); }
int efmAspekt(forms::Form* form) { return wertEnde(form, kAspektArt); }

}  // namespace merida::setup
