// The stand-in for the CAD program on Linux (the distribution ships its DOS build,
// dos/mr40.asm, as MR40.EXE and MR40EMS.EXE, and merida runs this one in their place),
// so that an installed MERIDA.BAT runs end to end. It reads
// MR40.PAR (from the directory in MRD_PARS, else its own), takes the printer and
// plotter vectors from lines 26 and 27 and, through those vectors only, prints the
// sample page and plots the sample drawing (into MUSTER.DWG of the drawing directory,
// line 4, when the plotter driver writes files). After the page, and after a drawing on
// a parallel port, it asks the port's status, as the CAD program does, and says "nicht
// printed" with the reason when the job was lost. It says in German what it did.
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
#include "platform/dos/hostfile.h"
#include "platform/text/cp437.h"
#include "platform/text/lines.h"
#include "tools/input.h"
#include "tools/mr40/muster.h"

namespace {

using merida::dos::InterruptLine;
using merida::dos::RegisterFrame;

void say(const std::string& cp437) { std::printf("%s\n", merida::text::toUtf8(cp437).c_str()); }

std::string hex(int v) {
    char t[8];
    std::snprintf(t, sizeof t, "%02Xh", v);
    return t;
}

// MR40.PAR: the DOS directory of MRD_PARS, else the program's own folder (that of the
// file it was started as, argv[0], when that names a path: merida starts us for the
// DOS stand-in MR40.EXE of an installation so). Only a regular file is read, and of a
// longer one only its first 1 MiB, as setup reads it. False with `why` (CP437) when it
// cannot be read or has fewer than 27 lines.
bool readParameters(const char* self, std::vector<std::string>& lines, std::string& where, std::string& why) {
    std::string host;
    if (const char* e = std::getenv("MRD_PARS"); e && *e) {
        std::string path = merida::text::fromUtf8(e);
        if (path.back() != '\\') path += '\\';
        where = path + "MR40.PAR";
        if (merida::dos::hostPath(where, host) != 0) {
            why = "ist auf diesem Rechner nicht zu finden (MERIDA_DRIVE_";
            why += merida::text::asciiUpper(where[0]);
            why += ")";
            return false;
        }
    } else {
        std::string folder = self;
        if (folder.find('/') == std::string::npos) {
            char exe[PATH_MAX];
            ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
            if (n <= 0) return false;
            folder.assign(exe, static_cast<std::size_t>(n));
        }
        host = folder.substr(0, folder.rfind('/') + 1) + "MR40.PAR";
        where = merida::text::fromUtf8(host);
    }
    std::string bytes;
    if (!merida::tools::readInput(host, merida::dos::kMaxFileBytes, bytes, why, true)) {
        why = merida::text::fromUtf8(why);
        return false;
    }
    lines = merida::text::splitLines(bytes);
    why = "ist unvollständig"_cp;
    return lines.size() >= 27;
}

// A vector number from a line of MR40.PAR: decimal, 0 to 255; -1 when it is not one.
int vectorOf(const std::string& line) {
    if (line.empty() || line.size() > 3) return -1;
    int v = 0;
    for (char c : line) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v <= 255 ? v : -1;
}

// After a page or a drawing: the printer status of the port (BIOS function 02h), as a
// CAD program asks it. Empty when the port is ready; else why the job did not print
// (CP437): the port's failure line when it lost the job, or its status.
std::string lost(int port) {
    char why[4300];
    std::uint8_t status = merida::bios::printerStatus(static_cast<std::uint8_t>(port), why, sizeof why);
    if (merida::bios::printerReady(status)) return "";
    if (why[0]) return merida::text::fromUtf8(why);
    return "LPT" + std::to_string(port + 1) + " ist nicht bereit (Status " + hex(status) + ")";
}

bool openVector(InterruptLine& line, int v, const char* device) {
    std::string error;
    std::string pc = merida::dos::pcFolder(error);
    if (v < 0) {
        say(std::string(device) + ": kein Interrupt-Vektor in MR40.PAR.");
        return false;
    }
    if (pc.empty() || !line.open(pc, static_cast<std::uint8_t>(v), error)) {
        say(std::string(device) + ": an Vektor " + hex(v) + " ist kein Treiber geladen.");
        return false;
    }
    return true;
}

bool printPage(int v) {
    InterruptLine line;
    if (!openVector(line, v, "Drucker")) return false;
    std::string error;
    auto call = [&](std::uint16_t ax, RegisterFrame& r, const void* data = nullptr, std::size_t n = 0) {
        r = RegisterFrame{};
        r.ax = ax;
        r.cx = static_cast<std::uint16_t>(n);
        return line.call(r, data, n, error);
    };
    RegisterFrame r, density, geometry;
    if (!call(4, density) || !call(5, geometry)) {
        say("Drucker: der Treiber an Vektor " + hex(v) + " antwortet nicht.");
        return false;
    }
    int width = geometry.dx + 1, height = geometry.cx;
    // DX dots per 1000 mm across, DX dots per CX mm down: the dots' aspect.
    merida::tools::Bitmap page = merida::mr40::samplePage(width, height, density.cx);
    std::vector<std::uint8_t> band(static_cast<std::size_t>(width));
    bool ok = call(1, r);
    for (int b = 0; ok && b < height / 8; ++b) {
        merida::tools::bandBytes(page, b, width, band.data());
        ok = call(6, r) && call(2, r, band.data(), band.size());
    }
    ok = ok && call(3, r);
    RegisterFrame port;
    if (!ok || !call(0, port)) {
        say("Drucker: der Treiber an Vektor " + hex(v) + " antwortet nicht mehr.");
        return false;
    }
    if (std::string why = lost(port.cx); !why.empty()) {
        say("Drucker an Vektor " + hex(v) + ": Musterseite nicht gedruckt: " + why);
        return false;
    }
    say("Drucker an Vektor " + hex(v) + ": Musterseite mit " + std::to_string(width) + " x " +
        std::to_string(height) + " Punkten gedruckt.");
    return true;
}

bool plotDrawing(int v, const std::string& drawingDir) {
    InterruptLine line;
    if (!openVector(line, v, "Plotter")) return false;
    std::string error;
    RegisterFrame r;
    auto command = [&](const std::string& text) {
        r = RegisterFrame{};
        r.cx = static_cast<std::uint16_t>(text.size());
        return line.call(r, text.data(), text.size(), error);
    };
    if (!command("f")) {
        say("Plotter: der Treiber an Vektor " + hex(v) + " antwortet nicht.");
        return false;
    }
    bool toFile = r.cx == 1;
    int port = r.dx;
    if (!command("z")) return false;
    int step = r.cx;
    std::string target;
    if (toFile) {
        target = drawingDir + "MUSTER.DWG";
        if (target.size() > 40) {
            say(std::string("Plotter: der Name der Zeichnungsdatei ist länger als 40 Zeichen: "_cp) + target);
            return false;
        }
        if (!command("d" + target) || r.cx != 1) {
            say(std::string("Plotter: der Treiber konnte die Zeichnungsdatei nicht anlegen: "_cp) + target);
            return false;
        }
    }
    bool ok = command("i");
    for (const std::string& b : merida::mr40::sampleDrawing(step))
        if (ok) ok = command(b);
    ok = ok && command("h");
    if (!ok) {
        say("Plotter: der Treiber an Vektor " + hex(v) + " antwortet nicht mehr.");
        return false;
    }
    // A plotter on a parallel port answers through the port's status; a file has its 'd'.
    if (std::string why = port > 0 ? lost(port - 1) : ""; !why.empty()) {
        say("Plotter an Vektor " + hex(v) + ": Musterzeichnung nicht geplottet: " + why);
        return false;
    }
    if (toFile)
        say("Plotter an Vektor " + hex(v) + ": Musterzeichnung geplottet, Dateiname an den Treiber " + target +
            " (die Endung gibt der Treiber).");
    else
        say("Plotter an Vektor " + hex(v) + ": Musterzeichnung " +
            (port ? "an LPT" + std::to_string(port) : std::string("an die serielle Schnittstelle")) +
            " geschickt.");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // MERIDA.BAT hands it the CAD program's two arguments (%1 %2), which it leaves alone.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        say(std::string("Aufruf: mr40  (druckt die Musterseite und plottet die Musterzeichnung über die Vektoren "
                        "aus MR40.PAR, Zeilen 26 und 27; MR40.PAR aus dem Verzeichnis in MRD_PARS, sonst aus dem "
                        "eigenen)"_cp));
        return 0;
    }
    merida::dos::loadSettings();
    std::vector<std::string> lines;
    std::string where, why;
    if (!readParameters(argc > 0 ? argv[0] : "", lines, where, why)) {
        say("MR40: die Parameterdatei " + where + " " + why + ".");
        return 1;
    }
    say("MR40 (Stellvertreter des CAD-Programms): Parameter aus " + where);
    std::string error;
    if (std::string pc = merida::dos::pcFolder(error); !pc.empty()) merida::bios::printerUsePc(pc);
    bool printed = printPage(vectorOf(lines[25]));
    bool plotted = plotDrawing(vectorOf(lines[26]), lines[3]);
    return printed && plotted ? 0 : 1;
}
