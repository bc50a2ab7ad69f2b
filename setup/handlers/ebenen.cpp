// The forms Ebenenfarbe and Linientypen: layer colours and line types.
//
// A colour or line type read from a hand-edited MR40.PAR may be longer than its field
// (16 and 1 characters): the field shows its first characters, and a field that comes
// back as it was shown keeps the whole value, so saving the form loses nothing the
// user did not change. A value the user typed must be one its F2 list offers; a number
// typed alone is saved as the text of its entry.
#include "setup/handlers/ebenen.h"

#include <string>

#include "platform/forms/forms.h"
#include "platform/forms/screen.h"
#include "setup/store/auswahl.h"
#include "setup/handlers/speichern.h"
#include "setup/handlers/werte.h"
#include "setup/handlers/uminstall.h"
#include "setup/store/variablen.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

namespace forms = merida::forms;

EbenenfarbePuffer dfmEbenenfarbe{};
LinientypenPuffer dfmLinientypen{};

namespace {

// Set by efmEbenenfarbe when it keeps the form open for a correction: the begin handler
// then leaves what was typed instead of reading the file again.
bool gEingabeBehalten = false;

// The field's text, unless it is the variable's own beginning (a long value from the
// file shown cut and left alone): then nothing changed.
template <std::size_t N, std::size_t M>
bool geaendert(const Text<N>& wert, const char (&feld)[M]) {
    return pufferText(feld) != wert.view().substr(0, M - 1);
}
template <std::size_t N, std::size_t M>
void zurueck(Text<N>& wert, const char (&feld)[M]) {
    if (geaendert(wert, feld)) wert = pufferText(feld);
}

// The smallest and largest number the entries of a pick list begin with.
struct Bereich {
    int von = -1, bis = -1;
    bool enthaelt(int n) const { return von > 0 && n >= von && n <= bis; }
};
Bereich listenBereich(std::string_view abschnitt) {
    Bereich b;
    abschnittWaehlen(auswahlDatei, abschnitt);
    for (int i = 0; i < auswahlDatei.count(); ++i) {
        int n = zahlLesen(auswahlDatei.entry(i));
        if (n <= 0) continue;  // an entry without its number
        if (b.von < 0 || n < b.von) b.von = n;
        if (n > b.bis) b.bis = n;
    }
    return b;
}

// A typed colour or line type that its F2 list does not offer: the box that says so.
// False when the value may be saved.
bool ausserhalbDerListe(const forms::Form* form, std::size_t feld, std::size_t ebene, std::string_view text,
                        std::string_view was) {
    if (feld >= form->fields.size() || form->fields[feld].pick.empty()) return false;
    Bereich b = listenBereich(form->fields[feld].pick);
    if (b.enthaelt(zahlLesen(text))) return false;
    Fenster box = nullptr;
    warnungsFenster(box, 4, 56);
    fensterText(box, 1, -1, "Ebene " + std::to_string(ebene + 1) + ": " + std::string(was) + " \"" + std::string(text) +
                                "\" gibt es nicht.");
    fensterText(box, 2, -1, "Erlaubt sind " + std::to_string(b.von) + " bis " + std::to_string(b.bis) +
                                " (Auswahlliste mit F2).");
    weiterTaste(box);
    return true;
}

// A typed number alone ("4", " 4 ") becomes the text of its list entry (" 4 rot"), cut
// to the field, as a pick with F2 puts it there.
template <std::size_t M>
void alsListenText(const forms::Form* form, std::size_t feld, char (&puffer)[M]) {
    if (feld >= form->fields.size() || form->fields[feld].pick.empty()) return;
    std::string_view text = pufferText(puffer);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return;
    int nummer = zahlLesen(text);
    abschnittWaehlen(auswahlDatei, form->fields[feld].pick);
    for (int i = 0; i < auswahlDatei.count(); ++i) {
        std::string_view e = auswahlDatei.entry(i);
        if (zahlLesen(e) != nummer) continue;
        e = e.substr(0, M - 1);
        while (!e.empty() && e.back() == ' ') e.remove_suffix(1);
        pufferSetzen(puffer, e);
        return;
    }
}

// Every changed colour and line type checked against its list; false after the first
// that is not in it.
bool ebenenPruefen(const forms::Form* form) {
    for (std::size_t i = 0; i < kEbenen; ++i) {
        const EbenenZeile& z = dfmEbenenfarbe.ebene[i];
        if (geaendert(ebenenFarbe[i], z.farbe) && ausserhalbDerListe(form, 2 * i, i, pufferText(z.farbe), "Farbe"))
            return false;
        if (geaendert(ebenenLinientyp[i], z.linientyp) &&
            ausserhalbDerListe(form, 2 * i + 1, i, pufferText(z.linientyp), "Linientyp"))
            return false;
    }
    return true;
}

}  // namespace

int bfmEbenenfarbe(forms::Form* form) {
    if (gEingabeBehalten) {
        gEingabeBehalten = false;
    } else {
        konfigurationOeffnen(form);
        if (forms::exitCode(form) == forms::kAborted) return 1;
        for (std::size_t i = 0; i < kEbenen; ++i) {
            pufferSetzen(dfmEbenenfarbe.ebene[i].farbe, ebenenFarbe[i]);
            pufferSetzen(dfmEbenenfarbe.ebene[i].linientyp, ebenenLinientyp[i]);
        }
    }
    forms::redisplay(form);
    if (statusZeile) {
        forms::clearWindow(statusZeile);
        forms::writeText(statusZeile, 0, 0, " Verlassen und Speichern mit F10, Auswahlliste mit F2");
        forms::refresh();
    }
    return 1;
}

int efmEbenenfarbe(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    if (!ebenenPruefen(form)) {
        gEingabeBehalten = true;
        forms::setExitCode(form, forms::kKeepOpen);
        return 1;
    }
    for (std::size_t i = 0; i < kEbenen; ++i) {
        EbenenZeile& z = dfmEbenenfarbe.ebene[i];
        if (geaendert(ebenenFarbe[i], z.farbe)) alsListenText(form, 2 * i, z.farbe);
        if (geaendert(ebenenLinientyp[i], z.linientyp)) alsListenText(form, 2 * i + 1, z.linientyp);
        zurueck(ebenenFarbe[i], dfmEbenenfarbe.ebene[i].farbe);
        zurueck(ebenenLinientyp[i], dfmEbenenfarbe.ebene[i].linientyp);
    }
    Fenster keins = nullptr;
    konfigurationSpeichern(keins, 0, false);
    return 1;
}

int bfmLinientypen(forms::Form* form) {
    konfigurationOeffnen(form);
    if (forms::exitCode(form) == forms::kAborted) return 1;
    dfmLinientypen.linientypen = linientypen ? 1 : 0;
    forms::redisplay(form);
    return 1;
}

int efmLinientypen(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    linientypen = dfmLinientypen.linientypen != 0;
    Fenster keins = nullptr;
    konfigurationSpeichern(keins, 0, true);
    return 1;
}

}  // namespace merida::setup
