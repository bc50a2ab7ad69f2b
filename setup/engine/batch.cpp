// Writing MERIDA.BAT, then MR40.PAR.
#include "setup/engine/batch.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/layout.h"
#include "platform/dos/settings.h"
#include "platform/text/cp437.h"
#include "setup/store/parameter.h"
#include "setup/store/sperre.h"
#include "setup/store/variablen.h"
#include "setup/store/vorgabe.h"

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

BatchErgebnis startBatchSchreiben() {
    std::string pfad = std::string(parameterPfad.view()) + "MERIDA.BAT";
    // Both files under one lock: another setup's save comes before or after the pair.
    VerzeichnisSperre sperre(pfad);
    if (sperre.aufgegeben()) return {Geschrieben::Nichts, false, 0};
    std::uint8_t attribute = 0;
    bool gesperrt = dos::getFileAttributes(pfad, attribute) == 0 &&
                    (attribute & (dos::kReadOnly | dos::kDirectory));
    Text<80> bisher = cadProgramm;  // the batch file names the program only once it is written
    int fehler = gesperrt ? kVerweigert : ersetzen(temporaererName(pfad), pfad, startBatchText());
    if (fehler) cadProgramm = bisher;
    if (fehler == kVerweigert) return {Geschrieben::Nichts, true, 0};
    // A batch file that could not be written completely: the old one stays, and so
    // does the parameter file that belongs to it.
    if (fehler) return {Geschrieben::Nichts, false, fehler};
    einstellungenUebernehmen(0);
    int par = parameterSchreiben(std::string(parameterPfad.view()) + "MR40.PAR");
    return {par == 0 ? Geschrieben::Beide : Geschrieben::NurBatch, false, par};
}

namespace {

// A word for the shell: as it is when it has nothing the shell would take apart, else in
// single quotes; a folder in the home folder as "~/" and the rest.
std::string shellWort(std::string_view wort, bool ordner) {
    std::string_view home = dos::homeFolder();
    std::string kopf;
    if (ordner && home.size() > 1 && wort.size() > home.size() && wort.starts_with(home) && wort[home.size()] == '/') {
        kopf = "~/";
        wort.remove_prefix(home.size() + 1);
    }
    if (!wort.empty() && wort.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-") ==
                             std::string_view::npos)
        return kopf + std::string(wort);
    std::string q = "'";
    for (char c : wort) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return kopf + q + "'";
}

// The runner: "merida" when PATH finds the one beside this program, else its path
// (in the home folder as "~/").
std::string runner() {
    std::string befehl = dos::meridaCommand();
    return befehl == "merida" || dos::programFolder().empty() ? befehl : shellWort(dos::programFolder() + "/merida", true);
}

}  // namespace

std::string startBefehl() {
    std::string befehl;
    const dos::SettingsFile& datei = dos::loadSettings();
    if (datei.read && datei.path != dos::defaultSettingsPath())
        befehl += "MERIDA_CONF=" + shellWort(datei.path, true) + " ";
    std::string laufwerke;
    for (const Text<80>* pfad : {&parameterPfad, &programmPfad, &zeichnungPfad, &tempPfad}) {
        if (pfad->size() < 2 || (*pfad).view()[1] != ':') continue;
        char lw = text::asciiUpper((*pfad).view()[0]);
        if (laufwerke.find(lw) != std::string::npos) continue;
        laufwerke += lw;
        const char* umgebung = std::getenv((std::string("MERIDA_DRIVE_") + lw).c_str());
        std::string_view ordner;
        if (!umgebung || !*umgebung || dos::driveFolder(lw, ordner) != 0) continue;
        std::error_code fehler;
        std::string absolut = std::filesystem::absolute(std::string(ordner), fehler).string();
        befehl += std::string("MERIDA_DRIVE_") + lw + "=" + shellWort(fehler ? std::string(ordner) : absolut, true) + " ";
    }
    return befehl + runner() + " " + shellWort(text::toUtf8(std::string(parameterPfad.view()) + "MERIDA.BAT"), false);
}

}  // namespace merida::setup
