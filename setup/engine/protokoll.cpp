// The log of the installation and the reconfiguration copies: its box and SETUP.LOG.
#include "setup/engine/protokoll.h"

#include <cstdio>

#include "platform/dos/critical.h"
#include "platform/dos/files.h"
#include "platform/forms/screen.h"
#include "setup/store/variablen.h"
#include "setup/engine/pfad.h"

namespace merida::setup {

namespace dos = merida::dos;
namespace forms = merida::forms;

namespace {

Fenster gBox = nullptr;      // the box of the open log, null when none is open
std::string gOffen;          // what is not yet in the file (CP437, CR LF)
bool gZeilenEnde = true;     // the file's text so far ends with a line end

// Appends what is waiting to parameterPfad + SETUP.LOG; it keeps waiting while the file
// cannot be written (the directory is not there yet).
void schreiben() {
    if (gOffen.empty()) return;
    std::string pfad(parameterPfad.view());
    if (pfad.empty()) return;
    schraegstrichAnhaengen(pfad);
    pfad += kProtokollName;
    // A log is no reason to ask the user about a drive: a device failure fails at once.
    dos::CriticalHandler vorher = dos::setCriticalHandler(nullptr);
    dos::Handle h;
    if (dos::appendFile(pfad, h) == 0) {
        std::size_t geschrieben = 0;
        if (dos::writeFile(h, gOffen.data(), gOffen.size(), geschrieben) == 0) gOffen.erase(0, geschrieben);
        dos::closeFile(h);
    }
    dos::setCriticalHandler(vorher);
}

void anhaengen(std::string_view text) {
    for (char c : text) {
        if (c == '\n') gOffen += '\r';
        gOffen += c;
    }
    if (!text.empty()) gZeilenEnde = text.back() == '\n';
}

}  // namespace

std::string protokollKopf(std::string_view anlass) {
    dos::DateTime t = dos::currentDateTime();
    char kopf[32];
    std::snprintf(kopf, sizeof kopf, "%02d.%02d.%04d %02d:%02d:%02d  ", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return kopf + std::string(anlass);
}

void protokollOeffnen(Fenster& box, int zeilen, int spalten, std::string_view anlass) {
    meldungsFenster(box, zeilen, spalten);
    gBox = box;
    gOffen.clear();
    anhaengen(protokollKopf(anlass));
    schreiben();
}

void protokollText(Fenster box, std::string_view text) {
    if (!box) return;
    forms::printText(box, text);
    if (box != gBox) return;
    anhaengen(text);
    schreiben();
}

void protokollSchliessen(Fenster& box) {
    if (box && box == gBox) {
        if (!gZeilenEnde) anhaengen("\n");
        schreiben();
        gOffen.clear();  // what the file could not take by now stays in the box alone
        gBox = nullptr;
    }
    weiterTaste(box);
}

}  // namespace merida::setup
