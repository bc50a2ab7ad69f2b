// The copy engine: the wait for a diskette, verified block copy, date, time and attributes.
#include "setup/engine/kopieren.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/dos/critical.h"
#include "platform/dos/files.h"
#include "platform/dos/drives.h"
#include "platform/forms/screen.h"
#include "setup/store/parameter.h"
#include "setup/store/sperre.h"
#include "setup/store/variablen.h"
#include "setup/engine/protokoll.h"

namespace merida::setup {

namespace dos = merida::dos;
namespace forms = merida::forms;

std::array<std::uint8_t, kBlockLaenge> kopierPuffer{};

std::uint32_t blockPruefsumme(std::uint32_t offset, std::size_t laenge) {
    // FNV-1a over 64-bit words in four interleaved lanes (so the multiplications do not
    // wait on each other), folded into 32 bits. Equal blocks at the same offset and of
    // the same length give equal values.
    constexpr std::uint64_t kPrim = 0x100000001B3ull;
    std::uint64_t basis = 0xCBF29CE484222325ull ^ (static_cast<std::uint64_t>(offset) << 20) ^ laenge;
    std::uint64_t h[4] = {basis, basis ^ 1, basis ^ 2, basis ^ 3};
    std::size_t n = laenge < kBlockLaenge ? laenge : kBlockLaenge;
    const std::uint8_t* p = kopierPuffer.data();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * static_cast<std::size_t>(k), 8);
            h[k] = (h[k] ^ w) * kPrim;
        }
    }
    for (; i < n; ++i) h[0] = (h[0] ^ p[i]) * kPrim;
    std::uint64_t g = h[0];
    for (int k = 1; k < 4; ++k) g = (g ^ h[k]) * kPrim;
    return static_cast<std::uint32_t>(g ^ (g >> 32));
}

namespace {

// A block moved short of its length, where a DOS error would stand.
constexpr int kZuKurz = -1;

// Reads n bytes at offset into the buffer; 0, the DOS error, or kZuKurz for a short
// read. (The buffer is not cleared first: a block that is read short is an error, and
// nothing past n bytes is looked at.)
int blockLesen(dos::Handle h, std::uint32_t offset, std::size_t n) {
    std::uint32_t pos = 0;
    if (int e = dos::seekFile(h, offset, 0, pos)) return e;
    if (pos != offset) return kZuKurz;
    std::size_t gelesen = 0;
    if (int e = dos::readFile(h, kopierPuffer.data(), n, gelesen)) return e;
    return gelesen == n ? 0 : kZuKurz;
}

int blockSchreiben(dos::Handle h, std::uint32_t offset, std::size_t n) {
    std::uint32_t pos = 0;
    if (int e = dos::seekFile(h, offset, 0, pos)) return e;
    if (pos != offset) return kZuKurz;
    std::size_t geschrieben = 0;
    if (int e = dos::writeFile(h, kopierPuffer.data(), n, geschrieben)) return e;
    return geschrieben == n ? 0 : kZuKurz;
}

// One copy's account of the DOS calls it made: whether the user gave up in a
// critical-error prompt on any of them, which turns every failure after it into 7. The
// call then failed with the error value of a failed critical error while a handler was
// there to ask him; without one, DOS fails the call at once and nobody gave up.
struct Lauf {
    bool aufgegeben = false;
    // e, noted.
    int operator()(int e) {
        if (dos::isCriticalErrorValue(e) && dos::criticalHandler()) aufgegeben = true;
        return e;
    }
    KopierErgebnis ende(int code, std::string_view kurz) const { return {aufgegeben ? kAbgebrochen : code, 0, {}, kurz}; }
    // A failure with a named cause.
    KopierErgebnis ende(int code, std::string_view kurz, int dosFehler, std::string_view pfad) const {
        return {aufgegeben ? kAbgebrochen : code, dosFehler, std::string(pfad), kurz};
    }
};

// The directory part of a DOS file path, with its backslash.
std::string_view verzeichnisVon(std::string_view pfad) {
    std::size_t ende = pfad.find_last_of("\\:");
    return pfad.substr(0, ende == std::string_view::npos ? 0 : ende + 1);
}

// The copy; zielPfad, when given, is the caller's look-up of the target, under whose
// name the finished copy is put without looking for the name again.
KopierErgebnis kopieren(std::string_view ziel, std::string_view quelle, const dos::ResolvedPath* zielPfad) {
    std::uint32_t offset = 0;
    Lauf lauf;
    // The source is only read: opening it for writing would fail on a write-protected
    // diskette or a read-only medium for no gain. Only a disk file is copied: a FIFO, a
    // device or a folder is as missing as no file at all.
    dos::Handle q;
    if (int e = lauf(dos::openFile(quelle, dos::kRead, q))) {
        // (DOS denies the open of a folder, too.)
        std::uint8_t attribute = 0;
        if (e == dos::kAccessDenied && lauf(dos::getFileAttributes(quelle, attribute)) == 0 &&
            !(attribute & dos::kDirectory))
            return lauf.ende(kLesefehler, kOpenFailed, e, quelle);
        return lauf.ende(kNichtOeffnbar, kOpenFailed);
    }
    // One look at the open source: a disk file or not, its length, date, time,
    // attributes and execute bits. A DOS file ends before 4 GiB; a longer one is refused
    // whole, never copied short.
    dos::FileStatus stand;
    int e = lauf(dos::fileStatus(q, stand));
    if (e == 0 && stand.device) {
        dos::closeFile(q);
        return lauf.ende(kNichtOeffnbar, kOpenFailed);
    }
    if (e != 0) {
        dos::closeFile(q);
        return lauf.ende(kLesefehler, kLesefehlerText, e, quelle);
    }
    std::uint32_t laenge = stand.size;
    // No other setup writes into the directory while the copy is under way: they would
    // share the temporary file.
    VerzeichnisSperre sperre(ziel, zielPfad);
    lauf(sperre.fehler());
    if (sperre.aufgegeben()) {
        dos::closeFile(q);
        return {kAbgebrochen, 0, {}, {}};
    }
    // The temporary file goes into the directory the lock holds open, without a look-up
    // of its name (it has no letters); a directory that could not be locked is left to
    // the look-up, which then fails as it would have.
    std::string temp = std::string(verzeichnisVon(ziel)) + std::string(kKopierName);
    dos::Handle z;
    int gesperrt = sperre.handle();
    if (int e = lauf(gesperrt >= 0 ? dos::createTemporaryFile(gesperrt, kKopierName, z)
                                   : dos::createTemporaryFile(temp, z))) {
        dos::closeFile(q);
        if (e == dos::kAccessDenied || e == dos::kFileExists || e == dos::kDiskFull)
            return lauf.ende(kSchreibfehler, kSchreibfehlerText, e, verzeichnisVon(ziel));
        return lauf.ende(kNichtOeffnbar, kOpenFailed);
    }
    // A copy given up leaves nothing in the directory.
    auto abbrechen = [&](std::string_view kurz, int code) {
        dos::closeFile(q);
        dos::dropTemporaryFile(z);
        return lauf.ende(code, kurz);
    };

    int versuche = 0;
    while (offset < laenge) {
        std::size_t n = laenge - offset >= kBlockLaenge ? kBlockLaenge : laenge - offset;
        if (lauf(blockLesen(q, offset, n))) return abbrechen(kLesefehlerText, kLesefehler);
        std::uint32_t c1 = blockPruefsumme(offset, n);
        if (lauf(blockSchreiben(z, offset, n))) return abbrechen(kSchreibfehlerText, kSchreibfehler);
        if (lauf(blockLesen(z, offset, n))) return abbrechen(kLesefehlerText, kLesefehler);
        std::uint32_t c2 = blockPruefsumme(offset, n);
        if (c1 == c2) {
            offset += static_cast<std::uint32_t>(n);
            versuche = 0;
        } else if (++versuche >= kBlockVersuche) {
            return abbrechen(kLesefehlerText, kLesefehler);
        }
    }

    lauf(dos::setFileDateTime(z, stand.date, stand.time));
    lauf(dos::setExecuteBits(z, stand.executeBits));  // a driver program stays startable on the host
    // The copy was created afresh and has no attributes of its own yet; it gets them
    // before its name, on the file itself.
    std::uint8_t attribute = stand.attributes & (dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kArchive);
    if (attribute != 0) lauf(dos::setFileAttributes(z, attribute));
    dos::closeFile(q);
    // Only the whole copy gets the target's name. It never replaces one that another
    // program made under that name meanwhile, in any spelling: that one is there, and
    // this copy is given up.
    dos::ResolvedPath pfad;
    int fertig = 0;
    if (!zielPfad && (fertig = lauf(dos::resolvePath(ziel, pfad, true))) == 0) zielPfad = &pfad;
    if (fertig != 0) dos::dropTemporaryFile(z);
    else fertig = lauf(dos::finishTemporaryFile(z, *zielPfad));
    if (fertig == dos::kFileExists) return {kVorhanden, 0, {}, {}};
    if (fertig != 0) return lauf.ende(kSchreibfehler, kSchreibfehlerText);
    return {kKopiert, 0, {}, {}};
}


DisketteFrage gDisketteFrage = nullptr;

}  // namespace

DisketteFrage disketteFrageSetzen(DisketteFrage frage) {
    DisketteFrage vorher = gDisketteFrage;
    gDisketteFrage = frage;
    return vorher;
}

Diskette diskettePruefen(std::string_view marker) {
    Lauf lauf;
    for (;;) {
        // Only whether it is there: the look-up tells, without its attributes.
        dos::ResolvedPath m;
        if (lauf(dos::resolvePath(marker, m)) == 0 && m.exists) return Diskette::Da;
        if (!gDisketteFrage || !gDisketteFrage(marker)) return lauf.aufgegeben ? Diskette::Abgebrochen : Diskette::Esc;
    }
}

KopierErgebnis kopiereNeu(std::string_view ziel, std::string_view quelle, std::string_view marker) {
    // One look at the target: it tells whether the file is there already and, when it
    // is not, goes on to the copy, which then needs no second look (for a name with
    // letters, each look reads the whole directory).
    dos::ResolvedPath zielPfad;
    bool gefunden = dos::resolvePath(ziel, zielPfad) == 0;
    // (A directory of that name is no copy of the file: an empty file name, which names
    // the target directory itself, must fail as a file that cannot be opened.)
    if (gefunden && zielPfad.exists && !S_ISDIR(zielPfad.mode)) return {kVorhanden, 0, {}, {}};
    Diskette diskette = marker.empty() ? Diskette::Da : diskettePruefen(marker);
    if (diskette == Diskette::Abgebrochen) return {kAbgebrochen, 0, {}, {}};
    // Esc at the diskette prompt: the copy is tried all the same (a source folder may
    // hold the files without the markers); when the file is not there either, the user
    // has given up the diskette.
    KopierErgebnis r = kopieren(ziel, quelle, gefunden ? &zielPfad : nullptr);
    if (diskette == Diskette::Esc && r.code == kNichtOeffnbar) r.code = kAbgebrochen;
    return r;
}

namespace {

KopierErgebnis schritt(std::string_view verzeichnis, std::string_view datei, std::string_view diskette,
                       Fenster protokoll) {
    std::string ziel = std::string(verzeichnis) + std::string(datei);
    std::string quelle = std::string(quellPfad.view()) + std::string(datei);
    protokollText(protokoll, "\n MERIDA   :" + ziel);
    if (datei.empty()) return {kNichtOeffnbar, 0, {}, kOpenFailed};
    std::string marker = std::string(quellPfad.view()) + std::string(diskette);
    KopierErgebnis r = kopiereNeu(ziel, quelle, marker);
    if (r.code > 0) {
        // A file not found is named by the source looked for.
        if (r.dosFehler == 0) r.pfad = quelle;
        return r;
    }
    if (r.code == 0) protokollText(protokoll, kKopiertZeile);
    if (protokoll) forms::refresh();
    return {kKopiert, 0, {}, {}};
}

}  // namespace

KopierErgebnis kopierSchritt(std::string_view datei, std::string_view diskette, Fenster protokoll) {
    return schritt(programmPfad, datei, diskette, protokoll);
}

KopierErgebnis kopierSchrittZeichnung(std::string_view datei, std::string_view diskette, Fenster protokoll) {
    return schritt(zeichnungPfad, datei, diskette, protokoll);
}

}  // namespace merida::setup
