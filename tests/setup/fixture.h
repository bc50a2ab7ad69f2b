// The room every test of this folder works in: its own drives C: and A: in a fresh
// temporary folder, the headless screen with a record of what was shown whenever a
// key was wanted, and the parameter table and configuration variables as at start-up.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/critical.h"
#include "platform/dos/files.h"
#include "platform/dos/faults.h"
#include "platform/forms/forms.h"
#include "platform/forms/headless.h"
#include "platform/text/cp437.h"
#include "setup/store/auswahl.h"
#include "setup/store/parameter.h"
#include "setup/store/sperre.h"
#include "setup/store/variablen.h"
#include "setup/store/vorgabe.h"
#include "setup/engine/kopieren.h"
#include "setup/messages/bildschirm.h"
#include "setup/messages/fehler.h"
#include "tests/support/support.h"

namespace merida::setup::test {

namespace forms = merida::forms;
namespace hl = merida::forms::headless;

// An owned CP437 text from a UTF-8 literal.
#define CP437(t) std::string(std::string_view(t##_cp))

inline std::string screenNow() {
    std::string s;
    for (int r = 0; r < forms::screenRows(); ++r) s += forms::screenText(r, 0, forms::screenCols()) + "\n";
    return s;
}

class StoreTest : public ::testing::Test {
protected:
    merida::test::TempDir dir;
    std::vector<std::string> shown;  // the screen each time a key was wanted
    std::vector<std::string> flashed;  // the screen each time it was presented (transient boxes)
    std::deque<int> keys;            // the keys to give, Enter when none is left
    std::function<void()> onKey;     // runs before each key is given (a user's action)
    std::string oldCwd;

    void SetUp() override {
        char buf[PATH_MAX];
        oldCwd = getcwd(buf, sizeof buf) ? buf : "/";
        neuerFall();
    }

    // The room as each case starts, also the next case of a table: drives C: and A:,
    // the headless screen, no faults, the parameter table and the variables as at
    // start-up. A fixture adds what its cases start from.
    virtual void neuerFall() {
        for (char l = 'A'; l <= 'Z'; ++l) unsetenv(("MERIDA_DRIVE_" + std::string(1, l)).c_str());
        std::filesystem::create_directories(dir / "c");
        std::filesystem::create_directories(dir / "a");
        setenv("MERIDA_DRIVE_C", (dir / "c").c_str(), 1);
        setenv("MERIDA_DRIVE_A", (dir / "a").c_str(), 1);
        ASSERT_EQ(chdir((dir / "c").c_str()), 0);
        hl::start(25);
        bildschirmEinrichten();  // setup's words and colours, as at start-up
        forms::setAnswerLetters(kJa, kNein);
        hl::onWait([this] {
            // A prompt that never takes the keys given would wait for ever.
            if (shown.size() > 200) {
                std::fprintf(stderr, "too many key waits; last screen:\n%s", shown.back().c_str());
                std::abort();
            }
            shown.push_back(screenNow());
            if (onKey) onKey();
            if (keys.empty()) return int{forms::kEnter};
            int k = keys.front();
            keys.pop_front();
            return k;
        });
        flashed.clear();
        hl::onPresent([this] { flashed.push_back(screenNow()); });
        dos::clearFaults();
        dos::setCriticalHandler(nullptr);
        belegtFrageSetzen(verzeichnisBelegt);  // as setup asks, once its screen is up
        disketteFrageSetzen(disketteFragen);
        vorgabeZuruecksetzen();
        variablenZuruecksetzen();
        auswahlZuruecksetzen();
    }

    void TearDown() override {
        hl::onWait(nullptr);
        hl::onPresent(nullptr);
        dos::clearFaults();
        dos::setCriticalHandler(nullptr);
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE();
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }

    std::string host(const std::string& rel) const { return dir / rel; }
    std::string read(const std::string& rel) const { return merida::test::readFile(dir / rel); }
    void write(const std::string& rel, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
        merida::test::writeFile(dir / rel, bytes);
    }
    bool exists(const std::string& rel) const { return std::filesystem::exists(dir / rel); }
    // True when some screen shown while a key was wanted holds the text.
    bool wasShown(std::string_view text) const { return holds(shown, text); }
    bool wasFlashed(std::string_view text) const { return holds(flashed, text); }
    static bool holds(const std::vector<std::string>& screens, std::string_view text) {
        for (const auto& s : screens)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace merida::setup::test
