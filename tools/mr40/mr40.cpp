// The stand-in for the CAD program (shipped as MR40.EXE and MR40EMS.EXE in the
// assembled distribution), so that an installed MERIDA.BAT runs end to end. It reads
// MR40.PAR (from the directory in MRD_PARS, else its own), takes the printer and
// plotter vectors from lines 26 and 27 and, through those vectors only, prints the
// sample page and plots the sample drawing (into MUSTER.DWG of the drawing directory,
// line 4, when the plotter driver writes files). After the page, and after a drawing on
// a parallel port, it asks the port's status, as the CAD program does, and says "nicht
// gedruckt" with the reason when the job was lost. It says in German what it did.
// Exit code 0 when both went out, 1 otherwise. It is a caller for demonstrations and
// tests, not a CAD program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bios/printer_port.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/settings.h"
#include "platform/dos/interrupts.h"
#include "platform/forms/hostfile.h"
#include "platform/text/cp437.h"
#include "platform/text/lines.h"
#include "tools/eingabe.h"
#include "tools/mr40/muster.h"

namespace {

using merida::dos::InterruptLine;
using merida::dos::RegisterFrame;

void sage(const std::string& cp437) { std::printf("%s\n", merida::text::toUtf8(cp437).c_str()); }

std::string hex(int v) {
    char t[8];
    std::snprintf(t, sizeof t, "%02Xh", v);
    return t;
}

// MR40.PAR: the DOS directory of MRD_PARS, else the program's own folder. Only a
// regular file is read, and of a longer one only its first 1 MiB, as setup reads it.
// False with `warum` (CP437) when it cannot be read or has fewer than 27 lines.
bool parameterLesen(std::vector<std::string>& par, std::string& ort, std::string& warum) {
    std::string host;
    if (const char* e = std::getenv("MRD_PARS"); e && *e) {
        std::string pfad = merida::text::fromUtf8(e);
        if (pfad.back() != '\\') pfad += '\\';
        ort = pfad + "MR40.PAR";
        if (merida::dos::hostPath(ort, host) != 0) {
            warum = "ist auf diesem Rechner nicht zu finden (MERIDA_DRIVE_";
            warum += merida::text::asciiUpper(ort[0]);
            warum += ")";
            return false;
        }
    } else {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0) return false;
        std::string ordner(exe, static_cast<std::size_t>(n));
        host = ordner.substr(0, ordner.rfind('/') + 1) + "MR40.PAR";
        ort = merida::text::fromUtf8(host);
    }
    std::string inhalt;
    if (!merida::tools::eingabeLesen(host, merida::forms::kMaxFileBytes, inhalt, warum, true)) {
        warum = merida::text::fromUtf8(warum);
        return false;
    }
    par = merida::text::splitLines(inhalt);
    warum = "ist unvollständig"_cp;
    return par.size() >= 27;
}

// A vector number from a line of MR40.PAR: decimal, 0 to 255; -1 when it is not one.
int vektor(const std::string& zeile) {
    if (zeile.empty() || zeile.size() > 3) return -1;
    int v = 0;
    for (char c : zeile) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v <= 255 ? v : -1;
}

// After a page or a drawing: the printer status of the port (BIOS function 02h), as a
// CAD program asks it. Empty when the port is ready; else why the job did not print
// (CP437): the port's failure line when it lost the job, or its status.
std::string verloren(int port) {
    char warum[4300];
    std::uint8_t status = merida::bios::printerStatus(static_cast<std::uint8_t>(port), warum, sizeof warum);
    if (merida::bios::printerReady(status)) return "";
    if (warum[0]) return merida::text::fromUtf8(warum);
    return "LPT" + std::to_string(port + 1) + " ist nicht bereit (Status " + hex(status) + ")";
}

bool oeffnen(InterruptLine& line, int v, const char* geraet) {
    std::string fehler;
    std::string pc = merida::dos::pcFolder(fehler);
    if (v < 0) {
        sage(std::string(geraet) + ": kein Interrupt-Vektor in MR40.PAR.");
        return false;
    }
    if (pc.empty() || !line.open(pc, static_cast<std::uint8_t>(v), fehler)) {
        sage(std::string(geraet) + ": an Vektor " + hex(v) + " ist kein Treiber geladen.");
        return false;
    }
    return true;
}

bool drucken(int v) {
    InterruptLine line;
    if (!oeffnen(line, v, "Drucker")) return false;
    std::string fehler;
    auto funktion = [&](std::uint16_t ax, RegisterFrame& r, const void* daten = nullptr, std::size_t n = 0) {
        r = RegisterFrame{};
        r.ax = ax;
        r.cx = static_cast<std::uint16_t>(n);
        return line.call(r, daten, n, fehler);
    };
    RegisterFrame r, dichte, geometrie;
    if (!funktion(4, dichte) || !funktion(5, geometrie)) {
        sage("Drucker: der Treiber an Vektor " + hex(v) + " antwortet nicht.");
        return false;
    }
    int breite = geometrie.dx + 1, hoehe = geometrie.cx;
    // DX dots per 1000 mm across, DX dots per CX mm down: the dots' aspect.
    merida::tools::Bitmap seite = merida::mr40::musterSeite(breite, hoehe, dichte.cx);
    std::vector<std::uint8_t> band(static_cast<std::size_t>(breite));
    bool gut = funktion(1, r);
    for (int b = 0; gut && b < hoehe / 8; ++b) {
        merida::tools::bandBytes(seite, b, breite, band.data());
        gut = funktion(6, r) && funktion(2, r, band.data(), band.size());
    }
    gut = gut && funktion(3, r);
    RegisterFrame port;
    if (!gut || !funktion(0, port)) {
        sage("Drucker: der Treiber an Vektor " + hex(v) + " antwortet nicht mehr.");
        return false;
    }
    if (std::string warum = verloren(port.cx); !warum.empty()) {
        sage("Drucker an Vektor " + hex(v) + ": Musterseite nicht gedruckt: " + warum);
        return false;
    }
    sage("Drucker an Vektor " + hex(v) + ": Musterseite mit " + std::to_string(breite) + " x " +
         std::to_string(hoehe) + " Punkten gedruckt.");
    return true;
}

bool plotten(int v, const std::string& zeichnungPfad) {
    InterruptLine line;
    if (!oeffnen(line, v, "Plotter")) return false;
    std::string fehler;
    RegisterFrame r;
    auto befehl = [&](const std::string& text) {
        r = RegisterFrame{};
        r.cx = static_cast<std::uint16_t>(text.size());
        return line.call(r, text.data(), text.size(), fehler);
    };
    if (!befehl("f")) {
        sage("Plotter: der Treiber an Vektor " + hex(v) + " antwortet nicht.");
        return false;
    }
    bool datei = r.cx == 1;
    int port = r.dx;
    if (!befehl("z")) return false;
    int schritt = r.cx;
    std::string ziel;
    if (datei) {
        ziel = zeichnungPfad + "MUSTER.DWG";
        if (ziel.size() > 40) {
            sage(std::string("Plotter: der Name der Zeichnungsdatei ist länger als 40 Zeichen: "_cp) + ziel);
            return false;
        }
        if (!befehl("d" + ziel) || r.cx != 1) {
            sage(std::string("Plotter: der Treiber konnte die Zeichnungsdatei nicht anlegen: "_cp) + ziel);
            return false;
        }
    }
    bool gut = befehl("i");
    for (const std::string& b : merida::mr40::musterZeichnung(schritt))
        if (gut) gut = befehl(b);
    gut = gut && befehl("h");
    if (!gut) {
        sage("Plotter: der Treiber an Vektor " + hex(v) + " antwortet nicht mehr.");
        return false;
    }
    // A plotter on a parallel port answers through the port's status; a file has its 'd'.
    if (std::string warum = port > 0 ? verloren(port - 1) : ""; !warum.empty()) {
        sage("Plotter an Vektor " + hex(v) + ": Musterzeichnung nicht geplottet: " + warum);
        return false;
    }
    if (datei)
        sage("Plotter an Vektor " + hex(v) + ": Musterzeichnung geplottet, Dateiname an den Treiber " + ziel +
             " (die Endung gibt der Treiber).");
    else
        sage("Plotter an Vektor " + hex(v) + ": Musterzeichnung " +
             (port ? "an LPT" + std::to_string(port) : std::string("an die serielle Schnittstelle")) +
             " geschickt.");
    return true;
}

}  // namespace

int main() {
    merida::dos::loadSettings();
    std::vector<std::string> par;
    std::string ort, warum;
    if (!parameterLesen(par, ort, warum)) {
        sage("MR40: die Parameterdatei " + ort + " " + warum + ".");
        return 1;
    }
    sage("MR40 (Stellvertreter des CAD-Programms): Parameter aus " + ort);
    std::string fehler;
    if (std::string pc = merida::dos::pcFolder(fehler); !pc.empty()) merida::bios::printerUsePc(pc);
    bool gedruckt = drucken(vektor(par[25]));
    bool geplottet = plotten(vektor(par[26]), par[3]);
    return gedruckt && geplottet ? 0 : 1;
}
