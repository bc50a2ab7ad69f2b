// Writing MERIDA.BAT, then MR40.PAR.
#include "setup/engine/batch.h"

#include "platform/dos/files.h"
#include "platform/text/cp437.h"
#include "setup/store/parameter.h"
#include "setup/store/variablen.h"
#include "setup/store/vorgabe.h"
#include "setup/messages/fehler.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

namespace dos = merida::dos;

namespace {

// The text of MERIDA.BAT for the configuration variables as they are, every line
// ending in CR LF. Sets cadProgramm to the program the batch file starts.
std::string startBatchText() {
    std::string p(programmPfad.view());
    std::string t;
    auto zeile = [&t](const std::string& z) { t += z + "\r\n"; };
    zeile("@ECHO OFF");
    if (parameterPfadGesetzt) zeile("SET MRD_PARS=" + std::string(parameterPfad.view()));
    if (!tablettName.empty()) {
        std::string name(tablettName.view());
        zeile(p + "TABMR40.exe -p=" + p + name + ".int -t=" + p + name + ".def ");
    }
    zeile(p + std::string(druckerTreiber.view()) + " " + std::string(druckerParameter.view()));
    zeile(p + std::string(plotterTreiber.view()) + " " + std::string(plotterParameter.view()));
    cadProgramm = emsNutzen ? "MR40EMS.EXE" : "MR40.EXE";
    zeile(p + (emsNutzen ? "MR40EMS.EXE %1 %2" : "MR40.EXE %1 %2"));
    zeile(p + "ENTLADE.EXE");
    return t;
}

void verweigert() {
    Fenster box = nullptr;
    meldungsFenster(box, 4, 50);
    fensterText(box, 1, -1, "Zugriff auf die Datei wurde verweigert!");
    weiterTaste(box);
}

// ersetzen could not even create the temporary file: the batch file is refused.
constexpr int kVerweigert = -2;

// Writes the text to the temporary file and puts it in place; 0, a POSIX error number
// or kVerweigert.
int ersetzen(const std::string& temp, const std::string& pfad, const std::string& text) {
    dos::Handle h;
    if (dos::createTemporaryFile(temp, h)) return kVerweigert;
    std::size_t geschrieben = 0;
    int fehler = posixFehler(dos::writeFile(h, text.data(), text.size(), geschrieben));
    if (!fehler && geschrieben != text.size()) fehler = kEnospc;
    if (!fehler) fehler = posixFehler(dos::commitFile(h));
    int schliessen = posixFehler(dos::closeFile(h));
    if (!fehler) fehler = schliessen;
    if (!fehler) fehler = posixFehler(dos::replaceFile(temp, pfad));
    if (fehler) dos::deleteFile(temp);
    return fehler;
}

}  // namespace

Geschrieben startBatchSchreiben() {
    std::string pfad = std::string(parameterPfad.view()) + "MERIDA.BAT";
    // Both files under one lock: another setup's save comes before or after the pair.
    VerzeichnisSperre sperre(pfad);
    if (sperre.aufgegeben()) return Geschrieben::Nichts;
    std::uint8_t attribute = 0;
    bool gesperrt = dos::getFileAttributes(pfad, attribute) == 0 &&
                    (attribute & (dos::kReadOnly | dos::kDirectory));
    Text<80> bisher = cadProgramm;  // the batch file names the program only once it is written
    int fehler = gesperrt ? kVerweigert : ersetzen(temporaererName(pfad), pfad, startBatchText());
    if (fehler) cadProgramm = bisher;
    if (fehler == kVerweigert) {
        verweigert();
        return Geschrieben::Nichts;
    }
    if (fehler) {
        // A batch file that could not be written completely: the old one stays, and so
        // does the parameter file that belongs to it.
        parameterFehler(fehler);
        return Geschrieben::Nichts;
    }
    einstellungenUebernehmen(0);
    bool par = parameterSchreiben(std::string(parameterPfad.view()) + "MR40.PAR");
    return par ? Geschrieben::Beide : Geschrieben::NurBatch;
}

}  // namespace merida::setup
