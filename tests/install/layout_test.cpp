// Where the programs lie, in-process: the DOS path of a host folder (how an installed
// setup names its own distribution), the data folder of a program of the build tree
// (none), and the command that starts merida from here, by what the PATH finds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/layout.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;

// Restores a variable of this process at the end of the scope.
class Variable {
public:
    explicit Variable(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
    }
    ~Variable() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
    void set(const std::string& value) const { setenv(name_, value.c_str(), 1); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Layout, DosPathOfAHostFolder) {
    merida::test::TempDir dir;
    fs::create_directories(dir / "c/MERIDA/\xc3\x9c" "BER");  // "ÜBER"
    fs::create_directories(dir / ("c/" + std::string(90, 'x')));
    fs::create_directory_symlink(dir / "c/MERIDA", dir / "link");
    Variable c("MERIDA_DRIVE_C"), z("MERIDA_DRIVE_Z");
    c.set(dir / "c");
    struct Case {
        const char* name;
        std::string host;
        bool zMapped;
        int error;
        std::string dos;
    };
    const Case cases[] = {
        {"on C:, the deepest drive", dir / "c/MERIDA", true, 0, "C:\\MERIDA"},
        {"the root of C:", dir / "c", true, 0, "C:\\"},
        {"CP437 of the host's UTF-8", dir / "c/MERIDA/\xc3\x9c" "BER", true, 0, "C:\\MERIDA\\\x9a" "BER"},
        {"through a link, where it leads", dir / "link", true, 0, "C:\\MERIDA"},
        {"elsewhere on Z:", "/usr/share", true, 0, "Z:\\usr\\share"},
        {"no drive holds it", "/usr/share", false, 15, ""},
        {"not there", dir / "c/NICHTDA", true, 3, ""},
        {"longer than a DOS path", dir / ("c/" + std::string(90, 'x')), true, 3, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        z.set(k.zMapped ? "/" : dir / "kein-z");
        std::string dos = "unchanged";
        EXPECT_EQ(merida::dos::dosPathOf(k.host, dos), k.error);
        EXPECT_EQ(dos, k.error ? "unchanged" : k.dos);
    }
}

TEST(Layout, AProgramOfTheBuildTreeHasNoDataFolder) {
    EXPECT_EQ(merida::dos::programFolder(), fs::canonical(MERIDA_BIN_DIR).string());
    EXPECT_EQ(merida::dos::dataFolder(), "");
}

// This test program lies beside the build's merida: the command is "merida" only when
// the PATH finds that very file first.
TEST(Layout, TheCommandThatStartsMerida) {
    merida::test::TempDir dir;
    const std::string bin = fs::canonical(MERIDA_BIN_DIR).string();
    fs::create_directories(dir / "other");
    merida::test::writeFile(dir / "other/merida", "#!/bin/sh\n");
    fs::permissions(dir / "other/merida", fs::perms::owner_all);
    fs::create_directory_symlink(bin, dir / "bin-link");
    Variable path("PATH");
    struct Case {
        const char* name;
        std::string path;
        std::string command;
    };
    const Case cases[] = {
        {"the build's bin on the PATH", "/usr/bin:" + bin + ":/bin", "merida"},
        {"reached through a link", dir / "bin-link", "merida"},
        {"not on the PATH", "/usr/bin:/bin", bin + "/merida"},
        {"another merida first", dir / "other:" + bin, bin + "/merida"},
        {"an empty entry is no folder of a new shell", ":/usr/bin", bin + "/merida"},
    };
    const fs::path cwd = fs::current_path();
    fs::current_path(bin);  // where an empty entry would find the build's merida
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        path.set(k.path);
        EXPECT_EQ(merida::dos::meridaCommand(), k.command);
    }
    fs::current_path(cwd);
}

}  // namespace
