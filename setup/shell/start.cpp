// setup's start-up, menu run and shutdown.
#include "setup/shell/start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/critical.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/layout.h"
#include "platform/dos/settings.h"
#include "platform/forms/attributes.h"
#include "platform/forms/forms.h"
#include "platform/forms/library.h"
#include "platform/forms/picklist.h"
#include "platform/forms/screen.h"
#include "platform/forms/status.h"
#include "platform/forms/terminal.h"
#include "platform/text/cp437.h"
#include "setup/store/auswahl.h"
#include "setup/store/sperre.h"
#include "setup/store/variablen.h"
#include "setup/engine/batch.h"
#include "setup/engine/kopieren.h"
#include "setup/engine/pfad.h"
#include "setup/messages/bildschirm.h"
#include "setup/messages/fehler.h"
#include "setup/messages/meldung.h"
#include "setup/shell/tabellen.h"

namespace merida::setup {

namespace {

namespace forms = merida::forms;

// The forms runtime as setup wants it: its texts and colours; the terminal is taken
// only by the first paint. A signal that ends setup in the middle of a copy or a save
// removes its temporary file before the terminal is given back.
void bildschirmVorbereiten() {
    bildschirmEinrichten();
    forms::useTerminal();
    forms::atFatalSignal(dos::removeTemporaryFiles);
}

// Whether the console output so far ends with a line end (the shell's prompt then
// starts on a line of its own).
bool zeilenAnfang = true;

// Console output: CP437 inside, UTF-8 on the terminal.
void ausgeben(std::string_view cp437) {
    std::string s = text::toUtf8(cp437);
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
    if (!s.empty()) zeilenAnfang = s.back() == '\n';
}

// Why the directory of -N is not there after it was to be created (engine/pfad), one
// line each.
std::string anlegenFehlerText(std::string_view pfad) {
    std::string meldung;
    for (const std::string& zeile : anlegenFehler(pfad)) meldung += "\n" + zeile;
    return meldung.empty() ? "\nDas Verzeichnis kann nicht angelegt werden!" : meldung;
}

// A message that ends the program before the screen was painted; the shell prompt
// then starts on a line of its own.
int beenden(std::string_view cp437, int code) {
    ausgeben(cp437);
    ausgeben("\n");
    return code;
}

// The emulated PC's settings. What is wrong in its configuration file stands on the
// console (loadSettings writes it there); on a terminal setup waits for Enter before
// its screen covers it.
void pcEinstellungen() {
    if (!dos::loadSettings().shown || !isatty(0) || !isatty(1)) return;
    ausgeben("Weiter mit <RETURN> ...");
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
    }
}

// Option handling. Returns -1 to go on, or the exit code to end with.
int befehlszeile(int argc, char** argv, int& zeilen) {
    for (int i = 1; i < argc; ++i) {
        // each option is handled in an 80-character buffer: longer words are cut
        std::string w(argv[i], strnlen(argv[i], 79));
        for (char& c : w) c = text::asciiUpper(c);
        if (w == "?" || w == "-?" || w == "/?" || w == "--HELP") {
            ausgeben("\nProgrammaufruf:"_cp);
            ausgeben("\n  ?            Hilfe für Parammeterübergabe"_cp);
            ausgeben("\n  -nLW:\\Pfad   LW/Pfad für MERIDA.BAT & MR40.PAR"_cp);
            ausgeben("\n  -pLW:\\Pfad   LW/Pfad für QUELL-Dateien"_cp);
            return beenden("", 0);
        }
        if (w == "-T" || w == "/T") {
            testAnzeige = 1;
            ausgeben("-TV:TRUE");
            continue;
        }
        std::string kopf = w.substr(0, 2);
        if (kopf == "-N" || kopf == "/N") {
            std::string pfad = w.substr(2);
            if (std::string_view fehler = vollerPfadFehler(pfad); !fehler.empty()) {
                ausgeben("\n");
                return beenden(fehler, 0);
            }
            if (!verzeichnisAnlegen(pfad)) return beenden(anlegenFehlerText(pfad), 0);
            parameterPfad = pfad;
            parameterPfadGesetzt = true;
            continue;
        }
        if (kopf == "-P" || kopf == "/P") {
            std::string pfad = w.substr(2);
            if (pfad.size() < 2 || pfad[1] != ':') {
                ausgeben("\n");
                return beenden(kKeinLaufwerk, 0);
            }
            schraegstrichAnhaengen(pfad);
            quellPfad = pfad;
            continue;
        }
        std::string drei = w.substr(0, 3);
        if (drei == "-50" || drei == "/50") zeilen = 50;  // the screen offers both modes
        else if (drei == "-43" || drei == "/43") zeilen = 43;
    }
    ausgeben("\n");
    ausgeben(quellPfad.view());
    ausgeben("\n");
    ausgeben(parameterPfad.view());
    return -1;
}

// A file of the current directory of the current drive, found by its DOS name, as on
// the diskette setup is started from. When it is not there, an installed setup takes
// its own copy, `eigene` in its data folder.
std::string hostDatei(std::string_view dosName, std::string_view eigene) {
    std::string host;
    if (dos::hostPath(dosName, host) != 0) host.clear();
    struct stat st{};
    if (!host.empty() && ::stat(host.c_str(), &st) == 0) return host;
    std::string daten = dos::dataFolder();
    if (daten.empty() || ::access((daten + "/" + std::string(eigene)).c_str(), R_OK) != 0) return host;
    return daten + "/" + std::string(eigene);
}

// An installed setup started outside a distribution (its library vvd is its own)
// installs from its own, the folder dist in its data folder, unless -P names another.
void eigeneVerteilung(const std::string& vvd) {
    std::string daten = dos::dataFolder(), pfad;
    if (daten.empty() || vvd != daten + "/setup.vvd" || !quellPfad.empty() || dos::dosPathOf(daten + "/dist", pfad) != 0)
        return;
    schraegstrichAnhaengen(pfad);
    if (pfad.size() <= quellPfad.capacity) quellPfad = pfad;
}

// Clears the screen, puts the cursor on the last row and gives the terminal back.
void bildschirmEnde() {
    forms::freeAllWindows();
    statusZeile = nullptr;
    forms::setCursor(forms::screenRows() - 1, 0);
    forms::showCursor();
    forms::refresh();
    forms::endScreen();
}

// The menu condition "konfiguration" of setup.vvd: the forms that work on the
// variables as they are (Drucker, Plotter, Eingabehilfe, Grafik, Speicherverw,
// Verzeichnis) wait until the variables are an installation's: loaded by
// Konfiguration laden (or a value form, which loads the file as well) or written by a
// completed first installation. A path question answered is not enough: a first
// installation left before its end leaves the variables of no installation, and a
// save would write them over one.
bool konfigurationOffen(std::string_view name) { return name == "konfiguration" && konfigurationGeladen; }

// What the status line says when such a form is chosen too early.
std::string_view warumNicht(std::string_view name) {
    return name == "konfiguration" ? "Erst eine Konfiguration laden oder installieren" : std::string_view();
}

// Drive and directory of parameterPfad become current; the host directory is
// handed to a shell wrapper through MERIDA_CD_FILE.
void verzeichnisWechseln() {
    std::string pfad(parameterPfad.view());
    if (pfad.empty()) return;
    std::string laufwerk, verzeichnis;
    pfadTeilen(pfad, laufwerk, verzeichnis);
    if (laufwerk.size() == 2) dos::setCurrentDrive(laufwerk[0]);
    if (!verzeichnis.empty() && verzeichnis.back() == '\\') verzeichnis.pop_back();
    if (!verzeichnis.empty()) dos::changeDirectory(verzeichnis);
    if (const char* datei = std::getenv("MERIDA_CD_FILE"); datei && *datei) {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) {
            std::ofstream out(datei, std::ios::trunc);
            out << buf << '\n';
        }
    }
}

// Steps 8 to 12 of the start-up: the background, the loading notice (returned, open),
// the status line, no text cursor, the title.
Fenster startBild(int zeilen) {
    // 8. the background
    forms::Window* hintergrund = forms::createWindow(0, 0, zeilen, 80, forms::kBackgroundAttr, nullptr);
    forms::showWindow(hintergrund);
    forms::fillWindow(hintergrund, 176, forms::kBackgroundAttr);
    // 9. the loading notice
    Fenster ladeBox = nullptr;
    meldungsFenster(ladeBox, 3, 50);
    fensterText(ladeBox, 1, -1, "Programm wird geladen ...");
    // 10. the status line
    statusZeile = forms::createWindow(zeilen - 1, 0, 1, 80, forms::kStatusAttr, nullptr);
    forms::showWindow(statusZeile);
    // 11. no text cursor
    forms::hideCursor();
    // 12. the title
    forms::writeText(hintergrund, zeilen - 2, 0, kTitelzeile, forms::kBackgroundAttr);
    forms::refresh();
    return ladeBox;
}

// The end of step 13 when the forms library is not there.
int ohneBibliothek() {
    Fenster box = nullptr;
    fehlerFenster(box, 4, 60);
    fensterText(box, 1, -1, "SETUP.VVD kann nicht gefunden werden.");
    weiterTaste(box);
    bildschirmEnde();
    return beenden("\nStarten Sie das Programm vom aktuellen Laufwerk.", 1);
}

// The end of step 17 when the menu tree could not be loaded.
int ohneMenue(const std::string& ladeFehler) {
    Fenster box = nullptr;
    fehlerFenster(box, 5, 60);
    fensterText(box, 1, -1, "Zu wenig Speicher zum laden");
    fensterText(box, 2, -1, "der Menüstruktur."_cp);
    weiterTaste(box);
    bildschirmEnde();
    ausgeben("\nSchade, war wohl nichts.");
    if (!ladeFehler.empty()) std::fprintf(stderr, "\n%s", text::toUtf8(ladeFehler).c_str());
    return beenden("", 1);
}

// Step 19: the menu run, with the critical-error handler in force.
void menueLaufen(forms::Menu* menue) {
    forms::setMenuCondition(konfigurationOffen, warumNicht);
    forms::setStatusLine(statusZeile);
    dos::CriticalHandler vorher = dos::setCriticalHandler(kritischerFehler);
    forms::runMenu(menue);
    dos::setCriticalHandler(vorher);
    forms::setStatusLine(nullptr);
}

// The shutdown after the menu run.
int abschluss(forms::Menu* menue) {
    // (before the change of directory below: a relative drive folder counts from here)
    std::string befehl = installiert ? startBefehl() : std::string();
    forms::freeMenuTree(menue);
    auswahlDatei.clear();
    bildschirmEnde();
    verzeichnisWechseln();
    if (installiert) {
        ausgeben("\nDie Beispiele können Sie mit dem Befehl\n"_cp);
        ausgeben("\nMUSTER <RETURN>\n");
        ausgeben("\nentkomprimieren.\n");
        // what the status line said, in full: the command as a new shell takes it
        ausgeben("\nMERIDA startet mit:\n\n");
        ausgeben(text::fromUtf8(befehl) + "\n");
    }
    if (!zeilenAnfang) ausgeben("\n");
    return 0;
}

}  // namespace

int programm(int argc, char** argv) {
    // 1. the forms runtime with setup's texts and colours. A file that reaches the
    // host's size limit is a short write, not the end of the program.
    dos::ignoreFileSizeSignal();
    // 0. the emulated PC's settings
    pcEinstellungen();
    bildschirmVorbereiten();
    int zeilen = 25;
    // 2. the command line, on the console
    if (int ende = befehlszeile(argc, argv, zeilen); ende >= 0) return ende;
    // 3. answer letters of yes/no fields and of the runtime's own questions
    forms::setAnswerLetters(kJa, kNein);
    // 4. the configuration variables
    konfigurationZuruecksetzen();
    // 5. clear the screen (the first paint)
    forms::initScreen(zeilen, 80);
    forms::refresh();
    // (from here a directory another setup holds and a missing diskette are asked about in a box)
    belegtFrageSetzen(verzeichnisBelegt);
    disketteFrageSetzen(disketteFragen);
    // 6. the choice lists; their result is not looked at
    auswahlDatei.clear();
    auswahlLesen(hostDatei("SETUP.CL", "setup.cl"));
    for (int i = 0; i < 12; ++i) datenTabelle[i].choices = &auswahlDatei;
    // 7. scroll-bar characters
    forms::setScrollBarChars(forms::ScrollBarChars{24, 25, 27, 26, 219, 10, 0});
    // 8.-12. the background, the loading notice, the status line, the title
    Fenster ladeBox = startBild(zeilen);
    // 13. the forms library
    std::string vvd = hostDatei("SETUP.VVD", "setup.vvd");
    forms::Library* bibliothek = vvd.empty() ? nullptr : forms::openLibrary(vvd).library;
    if (!bibliothek) return ohneBibliothek();
    eigeneVerteilung(vvd);
    // 14. form windows get the drop shadow of the boxes
    forms::setFormShadow(forms::kShadowAttr, 2, 1);
    // 15. the menu tree with its callbacks and buffers
    forms::LoadedMenu geladen = forms::loadMenu(bibliothek, "mainmenu", funktionsTabelle, datenTabelle);
    forms::Menu* menue = geladen.menu;
    // 16.
    forms::closeLibrary(bibliothek);
    fensterSchliessen(ladeBox);
    // 17.
    if (!menue) return ohneMenue(geladen.error);
    // 18. the transfer buffer of the copy engine: static storage, which cannot fail to
    // be there, so the "Zuwenig Speicher" end of this step cannot happen; it starts zeroed
    kopierPuffer.fill(0);
    // 19. the menu run, then the shutdown
    menueLaufen(menue);
    return abschluss(menue);
}

}  // namespace merida::setup
