// Path helpers of setup: the trailing backslash of a directory, splitting a DOS path
// into drive and directory, creating every missing directory of a chain, and the
// checks a directory typed into a form must pass. Every part of setup that handles a
// directory goes through here (the command line, the first installation and the
// reconfiguration forms).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace merida::setup {

// Appends "\" when the last character is not a backslash. An empty path stays empty
// (callers refuse it first, see verzeichnisFehler).
void schraegstrichAnhaengen(std::string& pfad);
// The same on a NUL-terminated text in a buffer of raum bytes; a full buffer stays as it is.
void schraegstrichAnhaengen(char* pfad, std::size_t raum);

// "C:\MERIDA\CAD\" -> drive "C:", directory "\MERIDA\CAD\". A path without a drive
// gives an empty drive and the whole text as directory.
void pfadTeilen(std::string_view pfad, std::string& laufwerk, std::string& verzeichnis);

// Creates every directory of the chain that does not exist: drive like "C:", directory
// like "\MERIDA\CAD\". The current directory of the current drive, and of the drive
// named, is the same afterwards (a directory left current on its drive could not be
// removed). Failures are not reported. With angelegt, the DOS path of every directory
// made is appended to it, outermost first.
void pfadAnlegen(std::string_view laufwerk, std::string_view verzeichnis,
                 std::vector<std::string>* angelegt = nullptr);

// The three steps every directory of setup takes: the backslash, drive and directory
// apart, the chain created. True when the directory is there afterwards.
bool verzeichnisAnlegen(std::string& pfad, std::vector<std::string>* angelegt = nullptr);

// The directories of a list made by pfadAnlegen removed again, innermost first; one that
// is no longer empty stays, and so do those around it.
void angelegteEntfernen(const std::vector<std::string>& angelegt);

// Why the drive of a DOS path cannot hold a directory, in lines for a box (CP437):
// "Laufwerk Q: ist ungültig!" and how a drive is given a folder for a letter that is no
// drive, "Laufwerk Q: ist nicht bereit!" and the folder that is missing for a drive
// without its medium (after the critical-error prompt); none when it can, or when the
// path names no drive.
std::vector<std::string> laufwerkFehler(std::string_view pfad);

// Why the directory of a DOS path is not there after verzeichnisAnlegen, in lines for a
// box (CP437): the drive's reason (laufwerkFehler), else "Das Verzeichnis kann nicht
// angelegt werden:", the path, and the DOS error of the first directory of the chain
// that could not be made with its host folder. None when the directory is there.
std::vector<std::string> anlegenFehler(std::string_view pfad);

// True when the DOS path names an existing directory ("C:\MERIDA\" or "C:\MERIDA").
bool verzeichnisDa(std::string_view pfad);

// The longest directory a form takes, with its final backslash: one line of MR40.PAR
// holds 44 characters, and a longer directory would reach the CAD program cut short.
inline constexpr std::size_t kVerzeichnisLaenge = 44;

// The sentences of a path that does not name its drive and its directory from the root
// (the -n option, and every directory typed into a form).
inline constexpr std::string_view kKeinLaufwerk = "Das Laufwerk wurde nicht angegeben!";
std::string_view keinVollerPfad();  // "Es muß der vollständige Pfad angegeben werden!"
// kKeinLaufwerk without "L:" at its start, keinVollerPfad() without the backslash after
// it, "" when the path has both.
std::string_view vollerPfadFehler(std::string_view pfad);

// A directory typed into a form, without blanks (and tabs) at either end. Returns ""
// when it may be used, else the sentence (CP437) that says why not: empty, without its
// drive or its backslash after the drive (vollerPfadFehler), or longer than hoechstens
// characters once its backslash is there. The backslash is not added.
std::string verzeichnisFehler(std::string& pfad, std::size_t hoechstens = kVerzeichnisLaenge);

}  // namespace merida::setup
