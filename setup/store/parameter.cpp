// Reading and writing MR40.PAR, and loading the configuration variables from the
// working set.
#include "setup/store/parameter.h"

#include "platform/dos/files.h"
#include "platform/text/cp437.h"
#include "setup/store/auswahl.h"
#include "setup/store/variablen.h"
#include "setup/store/sperre.h"

namespace merida::setup {

namespace dos = merida::dos;

std::string_view zeile(const Satz& satz, int n) {
    return std::string_view(satz[static_cast<std::size_t>(n - 1)].data());
}

void zeileSetzen(Satz& satz, int n, std::string_view text) {
    Zeile& z = satz[static_cast<std::size_t>(n - 1)];
    std::size_t k = 0;
    for (; k < text.size() && k < kZeilenLaenge && text[k] != '\0'; ++k) z[k] = text[k];
    z[k] = '\0';
}

int posixFehler(int dosFehler) {
    switch (dosFehler) {
    case 0: return 0;
    case dos::kFileNotFound: case dos::kPathNotFound: case dos::kInvalidDrive: return kEnoent;
    case dos::kTooManyOpenFiles: return kEmfile;
    case dos::kInvalidHandle: return kEbadf;
    case dos::kInsufficientMemory: return kEnomem;
    case dos::kInvalidAccess: case dos::kInvalidFunction: return kEinval;
    case dos::kNotSameDevice: return kExdev;
    case dos::kDiskFull: return kEnospc;
    default:
        if (dos::isCriticalErrorValue(dosFehler)) return kAufgegeben;  // "A" in the critical-error prompt
        return kEacces;
    }
}

std::string temporaererName(std::string_view pfad) {
    std::size_t name = pfad.find_last_of("\\:");
    name = name == std::string_view::npos ? 0 : name + 1;
    std::size_t punkt = pfad.find('.', name);
    std::string t(pfad.substr(0, punkt));
    return t + ".$$$";
}

namespace {
unsigned gGelesen = 0;
}  // namespace

unsigned parameterGelesen() { return gGelesen; }

int parameterLesen(std::string_view pfad) {
    ++gGelesen;
    // The file must be writable, as it is opened for reading and writing.
    dos::Handle h;
    int fehler = dos::openFile(pfad, dos::kReadWrite, h);
    if (fehler) return posixFehler(fehler);
    // Only a disk file is a parameter file: a FIFO or a device (which would never end,
    // or never answer) is refused as a missing file is.
    std::uint16_t geraet = 0;
    if (dos::deviceInformation(h, geraet) != 0 || (geraet & dos::kIsDevice)) {
        dos::closeFile(h);
        return posixFehler(dos::kFileNotFound);
    }
    std::size_t gelesenGesamt = 0;  // no real parameter file comes near kMaxParameterBytes
    int n = 1;
    Zeile neu{};
    std::size_t spalte = 0;
    bool angefangen = false;  // the line received characters since its last line end
    char puffer[512];
    while (n <= kZeilen) {
        std::size_t gelesen = 0;
        fehler = dos::readFile(h, puffer, sizeof puffer, gelesen);
        if (fehler || gelesen == 0 || gelesenGesamt >= kMaxParameterBytes) break;
        gelesenGesamt += gelesen;
        for (std::size_t i = 0; i < gelesen && n <= kZeilen; ++i) {
            auto b = static_cast<unsigned char>(puffer[i]);
            if (b == '\n') {
                zeileSetzen(arbeitsSatz, n++, std::string_view(neu.data(), spalte));
                spalte = 0;
                angefangen = false;
            } else if (b >= 0x20) {
                // Characters past the slot's 44 are cut.
                if (spalte < kZeilenLaenge) neu[spalte++] = static_cast<char>(b);
                angefangen = true;
            }
        }
    }
    if (angefangen && n <= kZeilen) zeileSetzen(arbeitsSatz, n, std::string_view(neu.data(), spalte));
    dos::closeFile(h);
    return posixFehler(fehler);
}

namespace {

unsigned gGeschrieben = 0;

// Writes every line to the open temporary file; 0 or the POSIX error number.
int zeilenSchreiben(dos::Handle h) {
    for (int n = 1; n <= kZeilen; ++n) {
        std::string z(zeile(arbeitsSatz, n));
        z += "\r\n";
        std::size_t geschrieben = 0;
        if (int e = dos::writeFile(h, z.data(), z.size(), geschrieben)) return posixFehler(e);
        if (geschrieben != z.size()) return kEnospc;
    }
    return 0;
}

}  // namespace

int parameterSchreiben(std::string_view pfad) {
    // A read-only parameter file stays protected: refused as creating it would be.
    std::uint8_t attribute = 0;
    if (dos::getFileAttributes(pfad, attribute) == 0 && (attribute & (dos::kReadOnly | dos::kDirectory)))
        return kEacces;
    // No other setup writes the temporary file meanwhile; given up, nothing is saved.
    VerzeichnisSperre sperre(pfad);
    if (sperre.aufgegeben()) return kNichtGewartet;
    std::string temp = temporaererName(pfad);
    dos::Handle h;
    if (int e = dos::createTemporaryFile(temp, h)) return posixFehler(e);
    int fehler = zeilenSchreiben(h);
    if (!fehler) fehler = posixFehler(dos::commitFile(h));
    int schliessen = posixFehler(dos::closeFile(h));
    if (!fehler) fehler = schliessen;
    // Only a complete file takes the old one's place.
    if (!fehler) fehler = posixFehler(dos::replaceFile(temp, pfad));
    if (fehler) {
        dos::deleteFile(temp);
        return fehler;
    }
    ++gGeschrieben;
    return 0;
}

unsigned parameterGeschrieben() { return gGeschrieben; }

void einstellungenLaden() {
    const Satz& s = arbeitsSatz;
    programmPfad = zeile(s, kZeileProgramm);
    tempPfad = zeile(s, kZeileTemp);
    zeichnungPfad = zeile(s, kZeileZeichnung);
    zchgsize = zeile(s, kZeileZchgsize);
    pagesize = zeile(s, kZeilePagesize);
    aspekt = zeile(s, kZeileAspekt);
    linientypen = zeile(s, kZeileLinientypen).starts_with('1');

    std::string eintrag;
    eingabeText = zeile(s, kZeileEingabe);
    abschnittWaehlen(auswahlDatei, "*ZEIGE");
    auswahlSuchen(eintrag, eingabeText, auswahlDatei);
    tablettName = nameAusEintrag(eintrag);

    druckerText = zeile(s, kZeileDrucker);
    druckerParameter = zeile(s, kZeileDruckerParameter);
    abschnittWaehlen(auswahlDatei, "*DRUCKER");
    auswahlSuchen(eintrag, druckerText, auswahlDatei);
    druckerTreiber = nameAusEintrag(eintrag);

    plotterText = zeile(s, kZeilePlotter);
    plotterParameter = zeile(s, kZeilePlotterParameter);
    abschnittWaehlen(auswahlDatei, "*PLOTTER");
    auswahlSuchen(eintrag, plotterText, auswahlDatei);
    plotterTreiber = nameAusEintrag(eintrag);

    grafikText = zeile(s, kZeileGrafik);
    abschnittWaehlen(auswahlDatei, "*GRAFIK");
    auswahlSuchen(eintrag, grafikText, auswahlDatei);
    grafikTreiber = nameAusEintrag(eintrag);

    grafikModus = zeile(s, kZeileGrafikModus);
    std::string cad(zeile(s, kZeileCadProgramm));
    for (char& c : cad) c = text::asciiUpper(c);
    cadProgramm = cad;
    emsNutzen = cadProgramm.view() != "MR40.EXE";

    // Longer lines of a hand-edited file are cut to the variables' room (30 and 4).
    for (int i = 0; i < kEbenen; ++i) {
        ebenenFarbe[static_cast<std::size_t>(i)] = zeile(s, kZeileEbenenFarbe + i);
        ebenenLinientyp[static_cast<std::size_t>(i)] = zeile(s, kZeileEbenenLinientyp + i);
    }
}

}  // namespace merida::setup
