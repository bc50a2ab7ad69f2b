// The configuration file of the emulated PC: a table of files (their lines, their
// owner and permissions, what kind of file they are) with what each gives through the
// look-up, environment over file, and the messages naming the file and the line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/settings.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using namespace merida::dos;

namespace {

enum class Art { Datei, Fifo, Ordner, Fehlt };

struct Fall {
    const char* name;
    std::string text;
    std::vector<std::string> umgebung;  // NAME=VALUE set while the file is looked up
    std::vector<std::string> werte;     // NAME=VALUE the look-up gives; $D the file's folder, $H home
    std::vector<std::string> meldungen;  // $F the file
    mode_t modus = 0600;
    bool fremderBesitzer = false;  // read as if another user's (the owner the reader expects differs)
    Art art = Art::Datei;
    bool verlangt = false;  // named by MERIDA_CONF: a missing file is a message
};

std::string ersetzen(std::string s, const std::string& was, const std::string& durch) {
    for (std::size_t p; (p = s.find(was)) != std::string::npos;) s.replace(p, was.size(), durch);
    return s;
}

const Fall kFaelle[] = {
    {"comments and blank lines are left out",
     "# the PC of the office\n\n   \n\t# indented comment\nDRIVE_C=/srv/c\n", {}, {"DRIVE_C=/srv/c"}, {}},
    {"~/ is the home folder, a relative path counts from the file's folder, a command is as written",
     "DRIVE_C=~/merida/c\nDRIVE_D=disk/d\nPC=../pc\nLPT1=|lp -d laser -o raw\nLPT2=out/LPT2.PRN\n"
     "COM1_MONITOR=~/com1.log\n",
     {},
     {"DRIVE_C=$H/merida/c", "DRIVE_D=$D/disk/d", "PC=$D/../pc", "LPT1=|lp -d laser -o raw",
      "LPT2=$D/out/LPT2.PRN", "COM1_MONITOR=$H/com1.log"},
     {}},
    {"blanks around name and value, CR LF line ends",
     "  DRIVE_C = /srv/c  \r\nLPT_IDLE=5\r\nLPT1=|lp  -d x\r\n", {}, {"DRIVE_C=/srv/c", "LPT_IDLE=5", "LPT1=|lp  -d x"},
     {}},
    {"unknown names: a message each, the other lines count",
     "FOO=1\nMERIDA_PC=/x\ndrive_c=/y\nDRIVE_CC=/z\nDRIVE_C=/srv/c\n",
     {},
     {"DRIVE_C=/srv/c", "PC="},
     {"$F, Zeile 1: unbekannte Einstellung FOO",
      "$F, Zeile 2: unbekannte Einstellung MERIDA_PC (in der Datei ohne MERIDA_: PC)",
      "$F, Zeile 3: unbekannte Einstellung drive_c", "$F, Zeile 4: unbekannte Einstellung DRIVE_CC"}},
    {"lines that cannot be read",
     std::string("just words\n=/srv\nLPT1=\nLPT_IDLE=0\nLPT_IDLE=12s\nLPT_IDLE=3600\nDRIVE_D=/a") + '\0' + "b\n" +
         "LPT2=" + std::string(4001, 'x') + "\nDRIVE_C=/srv/c\n",
     {},
     {"DRIVE_C=/srv/c", "LPT1=", "LPT_IDLE=", "DRIVE_D=", "LPT2="},
     {"$F, Zeile 1: diese Zeile ist keine Einstellung NAME=WERT",
      "$F, Zeile 2: diese Zeile ist keine Einstellung NAME=WERT", "$F, Zeile 3: LPT1 ohne Wert",
      "$F, Zeile 4: LPT_IDLE braucht Sekunden von 1 bis 3599", "$F, Zeile 5: LPT_IDLE braucht Sekunden von 1 bis 3599",
      "$F, Zeile 6: LPT_IDLE braucht Sekunden von 1 bis 3599",
      "$F, Zeile 7: diese Zeile ist keine Einstellung NAME=WERT",
      "$F, Zeile 8: LPT2: der Wert ist länger als 4000 Zeichen"}},
    {"the bound of a value holds for it as the programs use it, with its folder or home",
     "LPT2=" + std::string(3990, 'x') + "\nDRIVE_D=~/" + std::string(3995, 'd') + "\nLPT3=/" + std::string(3999, 'y') +
         "\n",
     {},
     {"LPT2=", "DRIVE_D=", "LPT3=/" + std::string(3999, 'y')},
     {"$F, Zeile 1: LPT2: der Wert ist länger als 4000 Zeichen",
      "$F, Zeile 2: DRIVE_D: der Wert ist länger als 4000 Zeichen"}},
    {"a name given twice: the later line counts",
     "DRIVE_C=/first\nDRIVE_C=/second\n", {}, {"DRIVE_C=/second"},
     {"$F, Zeile 2: DRIVE_C steht schon in Zeile 1; es gilt diese Zeile"}},
    {"the environment over the file; an empty variable is not set",
     "DRIVE_C=/file/c\nLPT1=/file/lpt1\n",
     {"MERIDA_DRIVE_C=/env/c", "MERIDA_LPT1=", "MERIDA_LPT2=/env/lpt2"},
     {"DRIVE_C=/env/c", "LPT1=/file/lpt1", "LPT2=/env/lpt2"},
     {}},
    {"a group-writable file is not read", "DRIVE_C=/srv/c\n", {}, {"DRIVE_C="},
     {"$F: ist für Gruppe oder andere beschreibbar; die Datei wird nicht gelesen."}, 0620},
    {"an others-writable file is not read", "DRIVE_C=/srv/c\n", {}, {"DRIVE_C="},
     {"$F: ist für Gruppe oder andere beschreibbar; die Datei wird nicht gelesen."}, 0602},
    {"another user's file is not read", "DRIVE_C=/srv/c\n", {}, {"DRIVE_C="},
     {"$F: gehört einem anderen Benutzer; die Datei wird nicht gelesen."}, 0600, true},
    {"a FIFO is never opened (it would wait for a writer)", "", {}, {"DRIVE_C="},
     {"$F: ist keine gewöhnliche Datei; die Datei wird nicht gelesen."}, 0600, false, Art::Fifo},
    {"a file larger than any configuration file is not read", std::string((1 << 20) + 1, '#'), {}, {"DRIVE_C="},
     {"$F: ist größer als 1048576 Bytes; die Datei wird nicht gelesen."}},
    {"a folder is no configuration file", "", {}, {"DRIVE_C="},
     {"$F: ist keine gewöhnliche Datei; die Datei wird nicht gelesen."}, 0700, false, Art::Ordner},
    {"no file in the configuration folder: nothing to say", "", {}, {"DRIVE_C="}, {}, 0600, false, Art::Fehlt},
    {"the file MERIDA_CONF names is missing", "", {}, {"DRIVE_C="},
     {"$F: kann nicht geöffnet werden (No such file or directory); die Datei wird nicht gelesen."}, 0600, false,
     Art::Fehlt, true},
};

TEST(Settings, ConfigurationFileTable) {
    merida::test::TempDir dir;
    const std::string home = dir / "home";
    const std::string alterHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Fall& f : kFaelle) {
        SCOPED_TRACE(f.name);
        const std::string pfad = dir / "conf/pc.conf";
        fs::remove_all(dir / "conf");
        fs::create_directories(dir / "conf");
        if (f.art == Art::Datei) {
            merida::test::writeFile(pfad, f.text);
            ASSERT_EQ(chmod(pfad.c_str(), f.modus), 0);
        } else if (f.art == Art::Fifo) {
            ASSERT_EQ(mkfifo(pfad.c_str(), 0600), 0);
        } else if (f.art == Art::Ordner) {
            fs::create_directory(pfad);
        }
        setenv("HOME", home.c_str(), 1);
        SettingsFile datei = readSettingsFile(pfad, f.fremderBesitzer ? geteuid() + 1 : geteuid(), f.verlangt);
        for (const std::string& u : f.umgebung) putenv(const_cast<char*>(u.c_str()));
        for (const std::string& w : f.werte) {
            std::string name = w.substr(0, w.find('='));
            std::string erwartet = ersetzen(ersetzen(w.substr(name.size() + 1), "$D", dir / "conf"), "$H", home);
            const char* wert = settingIn(datei, name);
            EXPECT_EQ(wert ? std::string(wert) : "", erwartet) << name;
        }
        for (const std::string& u : f.umgebung) unsetenv(u.substr(0, u.find('=')).c_str());
        std::vector<std::string> erwartet;
        for (const std::string& m : f.meldungen) erwartet.push_back(ersetzen(m, "$F", pfad));
        EXPECT_EQ(datei.messages, erwartet);
    }
    setenv("HOME", alterHome.c_str(), 1);
}

// A setting in seconds from the environment, which no file reader checked: a number of
// seconds from 1 to 3599, else its default (as when it is not set; ctest's runs read no
// configuration file).
TEST(Settings, SecondsOutOfTheirRangeAreTheDefault) {
    const struct {
        const char* value;  // null: not set
        int seconds;
    } faelle[] = {{"3", 3},  {"3599", 3599}, {"3600", 10}, {"0", 10}, {"5s", 10},
                  {"-1", 10}, {" 4", 10},     {"", 10},     {nullptr, 10}};
    for (const auto& f : faelle) {
        if (f.value) setenv("MERIDA_CALLER_HOLD", f.value, 1);
        else unsetenv("MERIDA_CALLER_HOLD");
        EXPECT_EQ(settingSeconds("CALLER_HOLD"), f.seconds) << (f.value ? f.value : "not set");
        EXPECT_EQ(settingSeconds("LPT_IDLE"), 10) << "a setting of its own";
    }
    unsetenv("MERIDA_CALLER_HOLD");
}

// The names a cell of the README's table gives: each `NAME`, and for `X1` … `X3` every
// name between (the same but for one character).
std::vector<std::string> namesIn(const std::string& cell) {
    std::vector<std::string> names;
    bool range = false;
    for (std::size_t at = 0; (at = cell.find('`', at)) != std::string::npos;) {
        std::size_t end = cell.find('`', at + 1);
        if (end == std::string::npos) break;
        std::string name = cell.substr(at + 1, end - at - 1);
        if (range && !names.empty() && names.back().size() == name.size()) {
            std::string between = names.back();
            std::size_t k = 0;
            while (k < name.size() && between[k] == name[k]) ++k;
            for (++between[k]; between[k] < name[k]; ++between[k]) names.push_back(between);
        }
        names.push_back(name);
        std::size_t next = cell.find('`', end + 1);
        range = next != std::string::npos && cell.substr(end + 1, next - end - 1).find("…") != std::string::npos;
        at = end + 1;
    }
    return names;
}

// The README's table of pc.conf is the table of settings: every setting in its order,
// the environment variable of each, and each fixed default in the row's default (one
// of its `names`, or the whole cell).
TEST(Settings, TheReadmesTableIsTheTableOfSettings) {
    std::istringstream readme(merida::test::readFile(MERIDA_SOURCE_DIR "/README.md"));
    std::string names, variables;  // one name after the other, each with a blank
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("| in `pc.conf` |")) inTable = true;
        else if (inTable && !line.starts_with("|")) break;
        if (!inTable || !line.starts_with("| `")) continue;
        std::vector<std::string> cells;
        for (std::size_t at = 1, bar; (bar = line.find(" |", at)) != std::string::npos; at = bar + 2)
            cells.push_back(line.substr(at + 1, bar - at - 1));  // without the blanks around it
        ASSERT_EQ(cells.size(), 4u) << line;
        std::vector<std::string> row = namesIn(cells[0]), defaults = namesIn(cells[3]);
        for (const std::string& n : row) {
            const PcSetting* s = pcSetting(n);
            if (s && s->fixedDefault) {
                EXPECT_TRUE(cells[3] == s->fixedDefault || std::find(defaults.begin(), defaults.end(), s->fixedDefault) !=
                                                               defaults.end())
                    << n << ": " << line;
            }
        }
        for (const std::string& n : row) names += n + " ";
        for (const std::string& v : namesIn(cells[1])) variables += v + " ";
    }
    std::string table, environment;
    for (const PcSetting& s : pcSettings()) {
        table += std::string(s.name) + " ";
        environment += "MERIDA_" + std::string(s.name) + " ";
    }
    EXPECT_EQ(names, table);
    EXPECT_EQ(variables, environment);
}

// The same rule with a real other owner, which only root can give a file.
TEST(Settings, AFileOfAnotherUserIsNotRead) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user; the table's seam covers it";
    merida::test::TempDir dir;
    const std::string pfad = dir / "pc.conf";
    merida::test::writeFile(pfad, "DRIVE_C=/srv/c\n");
    ASSERT_EQ(chmod(pfad.c_str(), 0600), 0);
    ASSERT_EQ(chown(pfad.c_str(), 65534, 65534), 0);
    SettingsFile datei = readSettingsFile(pfad, geteuid(), true);
    EXPECT_TRUE(datei.settings.empty());
    EXPECT_EQ(datei.messages,
              std::vector<std::string>{pfad + ": gehört einem anderen Benutzer; die Datei wird nicht gelesen."});
}

}  // namespace
