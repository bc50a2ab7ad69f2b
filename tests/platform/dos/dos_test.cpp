// Tests of the DOS layer on real host folders: each case maps its own drives into a
// fresh temporary folder and works in it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/critical.h"
#include "platform/dos/drives.h"
#include "platform/dos/faults.h"
#include "platform/dos/files.h"
#include "platform/dos/names.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using namespace merida::dos;

namespace {

struct CriticalCall {
    std::uint16_t ax, di;
};
std::vector<CriticalCall> calls;
std::string answers;       // answered in order; 'C' when used up
std::string createOnCall;  // a folder the handler creates (the user inserts the diskette)

char recordingHandler(std::uint16_t ax, std::uint16_t di) {
    calls.push_back({ax, di});
    if (!createOnCall.empty()) fs::create_directories(createOnCall);
    if (answers.empty()) return 'C';
    char c = answers[0];
    answers.erase(0, 1);
    return c;
}

std::string hostCwd() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

class DosTest : public ::testing::Test {
protected:
    std::string root;
    std::string oldCwd;

    void SetUp() override {
        char tmpl[] = "/tmp/merida-dos-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = fs::canonical(tmpl).string();
        for (char l = 'A'; l <= 'Z'; ++l) unsetenv(("MERIDA_DRIVE_" + std::string(1, l)).c_str());
        for (const char* d : {"a", "c", "d"}) {
            fs::create_directories(root + "/" + d);
            std::string var = "MERIDA_DRIVE_" + std::string(1, static_cast<char>(std::toupper(d[0])));
            setenv(var.c_str(), (root + "/" + d).c_str(), 1);
        }
        oldCwd = hostCwd();
        ASSERT_EQ(chdir((root + "/c").c_str()), 0);
        setCriticalHandler(nullptr);
        clearFaults();
        calls.clear();
        answers.clear();
        createOnCall.clear();
    }

    void TearDown() override {
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE();
        setCriticalHandler(nullptr);
        clearFaults();
        // (The tests after these in the same program see the environment they started with.)
        for (char l = 'A'; l <= 'Z'; ++l) unsetenv(("MERIDA_DRIVE_" + std::string(1, l)).c_str());
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void writeHost(const std::string& rel, const std::string& bytes) {
        fs::create_directories(fs::path(root + "/" + rel).parent_path());
        std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
    }
    std::string readHost(const std::string& rel) { return merida::test::readFile(root + "/" + rel); }
    // Writes bytes to a DOS file through the layer.
    int writeDos(std::string_view dosPath, const std::string& bytes) {
        Handle h;
        if (int e = createFile(dosPath, h)) return e;
        std::size_t written = 0;
        int e = writeFile(h, bytes.data(), bytes.size(), written);
        int c = closeFile(h);
        return e ? e : c;
    }
};

TEST_F(DosTest, ResolvesComponentsCaseInsensitivelyAndNewNamesAsWritten) {
    writeHost("c/Merida/Readme.txt", "x");
    writeHost("c/Merida/MR40.PARX", "x");  // begins like MR40.PAR, and is another name
    writeHost("c/1990/0815.$$$", "x");  // names without letters have one spelling
    writeHost("c/Öl/Größe.txt", "x");    // host names in UTF-8, DOS names in code page 437
    fs::create_directories(root + "/c/Merida/Cad");
    struct Case {
        const char* dos;
        std::string host;
        bool exists, parentExists;
    } cases[] = {
        {"C:\\MERIDA\\README.TXT", root + "/c/Merida/Readme.txt", true, true},
        {"c:\\merida\\cad\\Neu.Dat", root + "/c/Merida/Cad/Neu.Dat", false, true},
        {"C:\\MERIDA\\MR40.PAR", root + "/c/Merida/MR40.PAR", false, true},
        {"C:/MERIDA/readme.TXT", root + "/c/Merida/Readme.txt", true, true},
        {"MERIDA\\README.TXT", root + "/c/Merida/Readme.txt", true, true},
        {"\\MERIDA\\..\\MERIDA\\.\\README.TXT", root + "/c/Merida/Readme.txt", true, true},
        {"C:\\..\\..\\MERIDA", root + "/c/Merida", true, true},
        {"C:\\FEHLT\\X.DAT", root + "/c/FEHLT/X.DAT", false, false},
        {"C:\\", root + "/c", true, true},
        {"C:\\1990\\0815.$$$", root + "/c/1990/0815.$$$", true, true},
        {"C:\\1990\\4711.$$$", root + "/c/1990/4711.$$$", false, true},
        {"c:\\\x94L\\GR\x99\xE1" "E.TXT", root + "/c/Öl/Größe.txt", true, true},
        {"C:\\\x99L\\\x84NDERN.TXT", root + "/c/Öl/äNDERN.TXT", false, true},
    };
    for (const auto& c : cases) {
        ResolvedPath r;
        ASSERT_EQ(resolvePath(c.dos, r), 0) << c.dos;
        EXPECT_EQ(r.host.view(), c.host) << c.dos;
        EXPECT_EQ(r.exists, c.exists) << c.dos;
        EXPECT_EQ(r.parentExists, c.parentExists) << c.dos;
        EXPECT_EQ(r.drive, 2) << c.dos;
    }
    ResolvedPath r;
    ASSERT_EQ(resolvePath("c:\\merida\\readme.txt", r), 0);
    EXPECT_EQ(r.dos.view(), "C:\\Merida\\Readme.txt");
    ASSERT_EQ(resolvePath("c:\\\x94L\\GR\x99\xE1" "E.TXT", r), 0);
    EXPECT_EQ(r.dos.view(), "C:\\\x99l\\Gr\x94\xE1" "e.txt");

    std::string host;
    ASSERT_EQ(hostPath("Z:\\TMP", host), 0);  // Z: is the host's root
    EXPECT_EQ(host, "/tmp");

    struct Bad {
        std::string dos;
        int error;
    } bad[] = {
        {"Q:\\X", 15}, {"1:\\X", 15}, {"", 3}, {"C:\\A*B", 3}, {"C:\\A?B", 3},
        {"C:\\A:B", 3}, {"C:\\" + std::string(78, 'X'), 3},
    };
    for (const auto& b : bad) EXPECT_EQ(hostPath(b.dos, host), b.error) << b.dos;
    EXPECT_EQ(hostPath("C:\\" + std::string(77, 'X'), host), 0);  // 80 characters
}

// A folder of many names looked in again and again for names that are not there (a
// target that gets one new file after another) is known by an index: whatever another
// program does to the folder meanwhile, a name under another case counts as there and a
// name that went counts as gone.
TEST_F(DosTest, AFolderLookedInAgainSeesEveryChangeOtherProgramsMake) {
    struct Case {
        const char* name;
        std::vector<std::string> before;             // files in c/F at the start
        std::function<void(const std::string&)> change;  // another program, given the folder
        const char* dos;                             // then looked up, as C:\F\<dos>
        const char* host;                            // the file it names ("" when none)
    } cases[] = {
        {"created in another case", {}, [&](const std::string& f) { writeHost(f + "/neu.txt", "x"); },
         "NEU.TXT", "neu.txt"},
        {"removed", {"Alt.txt"}, [&](const std::string& f) { fs::remove(root + "/" + f + "/Alt.txt"); },
         "ALT.TXT", ""},
        {"moved in from another folder",
         {},
         [&](const std::string& f) {
             writeHost("c/anderswo/Zug.txt", "x");
             fs::rename(root + "/c/anderswo/Zug.txt", root + "/" + f + "/Zug.txt");
         },
         "zug.txt", "Zug.txt"},
        {"renamed within", {"a.txt"},
         [&](const std::string& f) { fs::rename(root + "/" + f + "/a.txt", root + "/" + f + "/B.txt"); },
         "b.TXT", "B.txt"},
        {"renamed over another name, which then goes and comes back in another case",
         {"Ziel.txt", "tmp"},
         [&](const std::string& f) {
             std::string d = root + "/" + f;
             fs::rename(d + "/tmp", d + "/Ziel.txt");
             fs::remove(d + "/Ziel.txt");
             writeHost(f + "/zIEL.TXT", "x");
         },
         "ZIEL.TXT", "zIEL.TXT"},
        {"linked in", {},
         [&](const std::string& f) {
             writeHost("c/anderswo/quelle", "x");
             fs::create_hard_link(root + "/c/anderswo/quelle", root + "/" + f + "/Link.txt");
         },
         "LINK.TXT", "Link.txt"},
        {"replaced by another folder of the same path", {},
         [&](const std::string& f) {
             fs::rename(root + "/" + f, root + "/" + f + ".alt");
             writeHost(f + "/x.txt", "x");
         },
         "X.TXT", "x.txt"},
        {"changed more often than the kernel keeps reports of",
         {},
         [&](const std::string& f) {
             std::string d = root + "/" + f + "/";
             for (int k = 0; k < 9000; ++k) {
                 close(::open((d + "n").c_str(), O_CREAT | O_WRONLY, 0644));
                 unlink((d + "n").c_str());
             }
             writeHost(f + "/spaet.txt", "x");
         },
         "SPAET.TXT", "spaet.txt"},
        {"created through the layer, looked up in another case", {},
         [&](const std::string&) { ASSERT_EQ(writeDos("C:\\F\\EIGEN.DAT", "x"), 0); }, "eigen.dat",
         "EIGEN.DAT"},
        {"created while a child of fork looks in the folder too",
         {},
         [&](const std::string& f) {
             pid_t pid = fork();
             if (pid == 0) {
                 writeHost(f + "/kind.txt", "x");
                 ResolvedPath r;
                 _exit(resolvePath("C:\\F\\KIND.TXT", r) == 0 && r.exists ? 0 : 1);
             }
             int status = -1;
             waitpid(pid, &status, 0);
             EXPECT_EQ(status, 0);
         },
         "KIND.TXT", "kind.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root + "/c/F");
        fs::create_directories(root + "/c/F");
        for (const std::string& b : c.before) writeHost("c/F/" + b, "x");
        for (unsigned k = 0; k < kIndexedFolder; ++k) writeHost("c/F/Datei" + std::to_string(k), "");
        ResolvedPath r;
        for (const char* missing : {"C:\\F\\FEHLT1.TXT", "C:\\F\\FEHLT2.TXT", "C:\\F\\FEHLT3.TXT"}) {
            ASSERT_EQ(resolvePath(missing, r), 0);
            EXPECT_FALSE(r.exists);
        }
        c.change("c/F");
        ASSERT_EQ(resolvePath(std::string("C:\\F\\") + c.dos, r), 0);
        EXPECT_EQ(r.exists, *c.host != 0);
        EXPECT_EQ(r.host.view(), root + "/c/F/" + (*c.host ? c.host : c.dos));
    }
}

TEST_F(DosTest, LongHostFoldersWorkAndPathsTooLongForTheHostAreRefused) {
    // A drive far deeper on the host than any DOS path: about 2.7 KB of folders.
    std::string deep = root + "/d";
    for (int k = 0; k < 30; ++k) deep += "/" + std::string(90, static_cast<char>('a' + k % 26));
    fs::create_directories(deep + "/Plots");
    setenv("MERIDA_DRIVE_D", deep.c_str(), 1);
    EXPECT_EQ(writeDos("D:\\PLOTS\\NEU.HP", "hp"), 0);
    EXPECT_EQ(readHost(deep.substr(root.size() + 1) + "/Plots/NEU.HP"), "hp");
    std::string host;
    ASSERT_EQ(hostPath("d:\\plots\\neu.hp", host), 0);
    EXPECT_EQ(host, deep + "/Plots/NEU.HP");
    ASSERT_EQ(chdir((deep + "/Plots").c_str()), 0);
    EXPECT_EQ(currentDirectory(), "D:\\Plots");
    EXPECT_EQ(writeDos("ZWEI.HP", "2"), 0);
    EXPECT_EQ(readHost(deep.substr(root.size() + 1) + "/Plots/ZWEI.HP"), "2");

    // Past the host's limit a path is refused, never cut short. The folders need not
    // exist: the path is refused before the host is asked.
    std::string nearLimit = root + "/" + std::string(PATH_MAX - root.size() - 20, 'x');
    struct Case {
        std::string folder, dos;
    } cases[] = {
        {root + "/" + std::string(PATH_MAX, 'x'), "E:\\A.HP"},                  // the folder alone
        {nearLimit, "E:\\" + std::string(30, 'A')},                            // folder and name
        {nearLimit, "E:\\" + std::string(12, '\x8E')},                         // Ä takes two bytes
        {nearLimit, "E:\\A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K"},  // many short names
    };
    for (const auto& c : cases) {
        setenv("MERIDA_DRIVE_E", c.folder.c_str(), 1);
        EXPECT_EQ(hostPath(c.dos, host), kPathNotFound) << c.dos;
        Handle h;
        EXPECT_EQ(createFile(c.dos, h), kPathNotFound) << c.dos;
    }
    unsetenv("MERIDA_DRIVE_E");
}

TEST_F(DosTest, DefaultDriveCIsCreatedOnFirstUse) {
    unsetenv("MERIDA_DRIVE_C");
    std::string xdg = root + "/xdg";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    EXPECT_FALSE(fs::exists(xdg));
    std::string host;
    ASSERT_EQ(hostPath("C:\\MR40.PAR", host), 0);
    EXPECT_EQ(host, xdg + "/merida/drive_c/MR40.PAR");
    EXPECT_TRUE(fs::is_directory(xdg + "/merida/drive_c"));
    unsetenv("XDG_DATA_HOME");
}

TEST_F(DosTest, CurrentDriveAndDirectoryFollowTheHostDirectory) {
    fs::create_directories(root + "/c/Merida/Cad");
    ASSERT_EQ(chdir((root + "/c/Merida").c_str()), 0);
    EXPECT_EQ(currentDrive(), 'C');
    EXPECT_EQ(currentDirectory(), "C:\\Merida");

    // A drive whose folder lies inside C:'s is the deeper one.
    setenv("MERIDA_DRIVE_D", (root + "/c/Merida/Cad").c_str(), 1);
    ASSERT_EQ(chdir((root + "/c/Merida/Cad").c_str()), 0);
    EXPECT_EQ(currentDrive(), 'D');
    EXPECT_EQ(currentDirectory(), "D:\\");

    // Outside every mapped folder but Z:.
    ASSERT_EQ(chdir("/tmp"), 0);
    EXPECT_EQ(currentDrive(), 'Z');
    EXPECT_EQ(currentDirectory(), "Z:\\tmp");

    ASSERT_EQ(chdir((root + "/c").c_str()), 0);
    EXPECT_EQ(changeDirectory("merida"), 0);
    EXPECT_EQ(hostCwd(), root + "/c/Merida");
    EXPECT_EQ(changeDirectory("C:\\FEHLT"), 3);

    // CHDIR on another drive does not move us; selecting the drive does.
    fs::create_directories(root + "/a/Sub");
    EXPECT_EQ(changeDirectory("A:\\SUB"), 0);
    EXPECT_EQ(currentDrive(), 'C');
    std::string aDir;
    ASSERT_EQ(currentDirectory('A', aDir), 0);
    EXPECT_EQ(aDir, "A:\\Sub");
    ASSERT_EQ(setCurrentDrive('a'), 0);
    EXPECT_EQ(currentDrive(), 'A');
    EXPECT_EQ(hostCwd(), root + "/a/Sub");
    EXPECT_EQ(currentDirectory(), "A:\\Sub");
    ASSERT_EQ(setCurrentDrive('C'), 0);
    EXPECT_EQ(hostCwd(), root + "/c/Merida");
    EXPECT_EQ(setCurrentDrive('Q'), 15);
    EXPECT_EQ(currentDirectory('Q', aDir), 15);
}

TEST_F(DosTest, FilesKeepEveryByte) {
    std::string bytes;
    for (int k = 0; k < 256; ++k) bytes += static_cast<char>(k);
    bytes += "line\r\nline\n\x1a";
    ASSERT_EQ(writeDos("C:\\DATA.BIN", bytes), 0);
    EXPECT_EQ(readHost("c/DATA.BIN"), bytes);

    Handle h;
    ASSERT_EQ(openFile("c:\\data.bin", kRead, h), 0);
    std::string back(bytes.size() + 10, '\0');
    std::size_t got = 0;
    ASSERT_EQ(readFile(h, back.data(), back.size(), got), 0);
    EXPECT_EQ(got, bytes.size());
    back.resize(got);
    EXPECT_EQ(back, bytes);
    ASSERT_EQ(readFile(h, back.data(), 10, got), 0);
    EXPECT_EQ(got, 0u);  // end of file
    std::uint32_t pos = 0;
    ASSERT_EQ(seekFile(h, 0, 2, pos), 0);
    EXPECT_EQ(pos, bytes.size());
    ASSERT_EQ(seekFile(h, 4, 0, pos), 0);
    char c = 0;
    ASSERT_EQ(readFile(h, &c, 1, got), 0);
    EXPECT_EQ(c, 4);
    ASSERT_EQ(seekFile(h, -3, 1, pos), 0);  // from where it stands
    EXPECT_EQ(pos, 2u);
    ASSERT_EQ(readFile(h, &c, 1, got), 0);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(seekFile(h, -10, 1, pos), kInvalidFunction);  // before the start
    ASSERT_EQ(seekFile(h, -1, 2, pos), 0);
    ASSERT_EQ(readFile(h, &c, 1, got), 0);
    EXPECT_EQ(c, '\x1a');
    EXPECT_EQ(closeFile(h), 0);
    EXPECT_EQ(closeFile(h), kInvalidHandle);

    // Creating truncates; a write of zero bytes cuts the file at the position.
    ASSERT_EQ(writeDos("C:\\DATA.BIN", "abcdef"), 0);
    ASSERT_EQ(openFile("C:\\DATA.BIN", kReadWrite, h), 0);
    ASSERT_EQ(seekFile(h, 3, 0, pos), 0);
    std::size_t written = 1;
    ASSERT_EQ(writeFile(h, nullptr, 0, written), 0);
    EXPECT_EQ(written, 0u);
    // Writing past the end fills the gap with zeros.
    ASSERT_EQ(seekFile(h, 5, 0, pos), 0);
    ASSERT_EQ(writeFile(h, "x", 1, written), 0);
    ASSERT_EQ(closeFile(h), 0);
    EXPECT_EQ(readHost("c/DATA.BIN"), std::string("abc\0\0x", 6));

    // A pipe has no position: it is written and read in order.
    ASSERT_EQ(mkfifo((root + "/c/ROHR").c_str(), 0600), 0);
    ASSERT_EQ(openFile("C:\\ROHR", kReadWrite, h), 0);
    ASSERT_EQ(writeFile(h, "abc", 3, written), 0);
    EXPECT_EQ(written, 3u);
    char rohr[3] = {};
    ASSERT_EQ(readFile(h, rohr, 3, got), 0);
    EXPECT_EQ(std::string(rohr, got), "abc");
    ASSERT_EQ(closeFile(h), 0);
}

TEST_F(DosTest, OperationsReportDosErrors) {
    fs::create_directories(root + "/c/Dir/Sub");
    writeHost("c/Dir/Full.txt", "x");
    writeHost("c/Eins.txt", "1");
    writeHost("a/Zwei.txt", "2");
    Handle h = 0;
    std::size_t n = 0;
    char buf[4];
    EXPECT_EQ(openFile("C:\\NONE.TXT", kRead, h), kFileNotFound);
    EXPECT_EQ(openFile("C:\\NODIR\\X.TXT", kRead, h), kPathNotFound);
    EXPECT_EQ(openFile("Q:\\X.TXT", kRead, h), kInvalidDrive);
    EXPECT_EQ(openFile("C:\\EINS.TXT", 3, h), kInvalidAccess);
    EXPECT_EQ(openFile("C:\\DIR", kRead, h), kAccessDenied);
    EXPECT_EQ(createFile("C:\\NODIR\\X.TXT", h), kPathNotFound);
    EXPECT_EQ(createFile("C:\\DIR", h), kAccessDenied);
    EXPECT_EQ(readFile(99, buf, 1, n), kInvalidHandle);
    ASSERT_EQ(openFile("C:\\EINS.TXT", kWrite, h), 0);
    EXPECT_EQ(readFile(h, buf, 1, n), kAccessDenied);
    EXPECT_EQ(closeFile(h), 0);
    ASSERT_EQ(openFile("C:\\EINS.TXT", kRead | 0x40, h), 0);  // sharing bits are ignored
    EXPECT_EQ(writeFile(h, "x", 1, n), kAccessDenied);
    EXPECT_EQ(closeFile(h), 0);

    EXPECT_EQ(renameFile("C:\\EINS.TXT", "C:\\DIR\\FULL.TXT"), kAccessDenied);
    EXPECT_EQ(renameFile("C:\\EINS.TXT", "A:\\EINS.TXT"), kNotSameDevice);
    EXPECT_EQ(renameFile("C:\\NONE.TXT", "C:\\X.TXT"), kFileNotFound);
    EXPECT_EQ(renameFile("C:\\EINS.TXT", "C:\\NODIR\\X.TXT"), kPathNotFound);
    EXPECT_EQ(renameFile("C:\\EINS.TXT", "C:\\DIR\\EINS.NEU"), 0);
    EXPECT_EQ(readHost("c/Dir/EINS.NEU"), "1");

    EXPECT_EQ(makeDirectory("C:\\DIR"), kAccessDenied);
    EXPECT_EQ(makeDirectory("C:\\NODIR\\X"), kPathNotFound);
    EXPECT_EQ(makeDirectory("C:\\Neu"), 0);
    EXPECT_TRUE(fs::is_directory(root + "/c/Neu"));
    EXPECT_EQ(removeDirectory("C:\\DIR"), kAccessDenied);  // not empty
    EXPECT_EQ(removeDirectory("C:\\NEU"), 0);
    EXPECT_EQ(deleteFile("C:\\DIR"), kAccessDenied);
    EXPECT_EQ(deleteFile("C:\\DIR\\NONE"), kFileNotFound);
    EXPECT_EQ(deleteFile("C:\\DIR\\FULL.TXT"), 0);
    EXPECT_FALSE(fs::exists(root + "/c/Dir/Full.txt"));
    ASSERT_EQ(changeDirectory("C:\\DIR\\SUB"), 0);
    EXPECT_EQ(removeDirectory("C:\\DIR\\SUB"), kCurrentDirectory);
}

// A log is appended to: a missing file is created, an existing one grows at its end;
// a link, a FIFO (without waiting for a reader) and a directory are refused, and the
// link's target is untouched.
TEST_F(DosTest, AppendFileWritesOnlyAtTheEndOfARegularFile) {
    auto anhaengen = [](std::string_view pfad, const std::string& text) {
        Handle h;
        if (int e = appendFile(pfad, h)) return e;
        std::size_t n = 0;
        int e = writeFile(h, text.data(), text.size(), n);
        closeFile(h);
        return e;
    };
    EXPECT_EQ(anhaengen("C:\\SETUP.LOG", "eins\r\n"), 0);
    EXPECT_EQ(anhaengen("c:\\setup.log", "zwei\r\n"), 0);
    EXPECT_EQ(readHost("c/SETUP.LOG"), "eins\r\nzwei\r\n");

    writeHost("c/opfer", "bleibt");
    fs::create_symlink(root + "/c/opfer", root + "/c/LINK.LOG");
    ASSERT_EQ(mkfifo((root + "/c/FIFO.LOG").c_str(), 0600), 0);
    fs::create_directories(root + "/c/ORDNER.LOG");
    for (const char* pfad : {"C:\\LINK.LOG", "C:\\FIFO.LOG", "C:\\ORDNER.LOG"})
        EXPECT_EQ(anhaengen(pfad, "x"), kAccessDenied) << pfad;
    EXPECT_EQ(readHost("c/opfer"), "bleibt");
    EXPECT_EQ(anhaengen("C:\\FEHLT\\SETUP.LOG", "x"), kPathNotFound);
}

// A DOS file position has 32 bits: a host file of 4 GiB or more has no end a seek can
// give (a sparse file, so no disk space is needed), and a seek past 4 GiB - 1 is
// refused with the position left where it was.
TEST_F(DosTest, APositionBeyond32BitsIsRefused) {
    writeHost("c/GROSS.BIN", "");
    ASSERT_EQ(::truncate((root + "/c/GROSS.BIN").c_str(), off_t{1} << 32), 0);
    Handle h;
    ASSERT_EQ(openFile("C:\\GROSS.BIN", kRead, h), 0);
    std::uint32_t pos = 7;
    EXPECT_EQ(seekFile(h, 0, 2, pos), kFileTooLarge);
    EXPECT_EQ(pos, 7u);
    ASSERT_EQ(seekFile(h, 0xFFFFFFFF, 0, pos), 0);
    EXPECT_EQ(pos, 0xFFFFFFFFu);
    EXPECT_EQ(seekFile(h, 1, 1, pos), kFileTooLarge);
    ASSERT_EQ(seekFile(h, 0, 1, pos), 0);
    EXPECT_EQ(pos, 0xFFFFFFFFu);
    EXPECT_EQ(closeFile(h), 0);
}

// A temporary file is created new in place of whatever had its name, and it is the
// process's to remove until replaceFile or deleteFile has taken it; a directory lock
// is shared within the process and refused while another holder has it.
TEST_F(DosTest, TemporaryFilesAndDirectoryLocks) {
    writeHost("c/ZIEL.DAT", "alt");
    fs::create_symlink(root + "/c/ZIEL.DAT", root + "/c/T.$$$");
    Handle h;
    ASSERT_EQ(createTemporaryFile("C:\\T.$$$", h), 0);
    std::size_t n = 0;
    ASSERT_EQ(writeFile(h, "neu", 3, n), 0);
    ASSERT_EQ(closeFile(h), 0);
    EXPECT_EQ(readHost("c/ZIEL.DAT"), "alt");  // the link went, its target stayed
    removeTemporaryFiles();
    EXPECT_FALSE(fs::exists(root + "/c/T.$$$"));
    ASSERT_EQ(createTemporaryFile("C:\\T.$$$", h), 0);
    ASSERT_EQ(writeFile(h, "neu", 3, n), 0);
    ASSERT_EQ(closeFile(h), 0);
    ASSERT_EQ(replaceFile("C:\\T.$$$", "C:\\ZIEL.DAT"), 0);
    writeHost("c/T.$$$", "fremd");  // no longer ours
    removeTemporaryFiles();
    EXPECT_EQ(readHost("c/ZIEL.DAT"), "neu");
    EXPECT_EQ(readHost("c/T.$$$"), "fremd");

    Handle a, b;
    ASSERT_EQ(lockDirectory("C:\\DIR\\", a), kPathNotFound);
    ASSERT_EQ(lockDirectory("C:\\", a), 0);
    ASSERT_EQ(lockDirectory("c:\\", b), 0);  // shared, not fought over
    int fremd = ::open((root + "/c").c_str(), O_RDONLY | O_DIRECTORY);  // another holder's open
    ASSERT_GE(fremd, 0);
    EXPECT_NE(::flock(fremd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(unlockDirectory(a), 0);
    EXPECT_NE(::flock(fremd, LOCK_EX | LOCK_NB), 0);  // b still holds it
    EXPECT_EQ(unlockDirectory(b), 0);
    ASSERT_EQ(::flock(fremd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(lockDirectory("C:\\", a), kLockViolation);
    ::close(fremd);
    EXPECT_EQ(lockDirectory("C:\\", a), 0);
    EXPECT_EQ(unlockDirectory(a), 0);
    EXPECT_EQ(unlockDirectory(a), kInvalidHandle);

    // The directory a file lies in, from the file's look-up: the same lock.
    writeHost("c/SUB/X.DAT", "x");
    for (auto [datei, ordner] : {std::pair{"C:\\SUB\\NEU.DAT", "/c/SUB"}, std::pair{"C:\\X.DAT", "/c"}}) {
        SCOPED_TRACE(datei);
        ResolvedPath r;
        ASSERT_EQ(resolvePath(datei, r, true), 0);
        ASSERT_EQ(lockDirectoryOf(r, a), 0);
        fremd = ::open((root + ordner).c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_NE(::flock(fremd, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(lockDirectory(std::string(datei).substr(0, std::string(datei).rfind('\\') + 1), b), 0);  // shared
        EXPECT_EQ(unlockDirectory(b), 0);
        EXPECT_EQ(unlockDirectory(a), 0);
        EXPECT_EQ(::flock(fremd, LOCK_EX | LOCK_NB), 0);
        ::close(fremd);
    }
    ResolvedPath fehlt;
    ASSERT_EQ(resolvePath("C:\\FEHLT\\X.DAT", fehlt, true), 0);
    EXPECT_EQ(lockDirectoryOf(fehlt, a), kPathNotFound);
}

// A copy's file in a locked directory, where the file system makes files without a
// name and (the seam's EOPNOTSUPP) where it does not, and one made by its path (a
// directory that could not be locked): only a finished copy is ever seen under a name,
// never through what stands at the temporary name, a new file never replaces one made
// meanwhile, and nothing is left of one given up.
TEST_F(DosTest, ACopysFileInALockedDirectoryOnlyAppearsFinished) {
    enum class Weg { OhneNamen, Benannt, UeberDenPfad };
    for (Weg weg : {Weg::OhneNamen, Weg::Benannt, Weg::UeberDenPfad}) {
        bool named = weg != Weg::OhneNamen;
        SCOPED_TRACE(weg == Weg::OhneNamen ? "without a name" : weg == Weg::Benannt ? "under the temporary name"
                                                                                    : "made by its path");
        fs::remove_all(root + "/c/SUB");
        writeHost("c/SUB/ZIEL.DAT", "alt");
        writeHost("c/FREMD.DAT", "fremd");
        fs::create_symlink(root + "/c/FREMD.DAT", root + "/c/SUB/00000000.$$$");
        auto create = [&](Handle d, Handle& h) {
            if (weg == Weg::Benannt) injectFault(FaultOp::Create, 1, EOPNOTSUPP);
            int e = weg == Weg::UeberDenPfad ? createTemporaryFile("C:\\SUB\\00000000.$$$", h)
                                             : createTemporaryFile(d, "00000000.$$$", h);
            std::size_t n = 0;
            if (e == 0) e = writeFile(h, "neu", 3, n);
            return e;
        };
        auto resolved = [&](const char* dos) {
            ResolvedPath r;
            EXPECT_EQ(resolvePath(dos, r, true), 0);
            return r;
        };
        // What the directory holds: its names, with a link's target in brackets.
        auto folder = [&] {
            std::set<std::string> names;
            for (const auto& e : fs::directory_iterator(root + "/c/SUB"))
                names.insert(e.path().filename().string() +
                             (e.is_symlink() ? "->" + fs::read_symlink(e.path()).filename().string() : ""));
            return names;
        };
        Handle d, h;
        ASSERT_EQ(lockDirectory("C:\\SUB\\", d), 0);
        EXPECT_EQ(createTemporaryFile(d, "T.$$$", h), kPathNotFound);  // letters: another spelling may be there
        EXPECT_EQ(createTemporaryFile(d, "1\\0.$$$", h), kPathNotFound);

        // A file that is there is never replaced.
        ASSERT_EQ(create(d, h), 0);
        // (What stood at the temporary name went: the name only.)
        const std::set<std::string> ours{"00000000.$$$", "ZIEL.DAT"}, target{"ZIEL.DAT"};
        EXPECT_EQ(folder(), named ? ours : target);
        EXPECT_EQ(finishTemporaryFile(h, resolved("C:\\SUB\\ziel.dat")), kFileExists);
        EXPECT_EQ(readHost("c/SUB/ZIEL.DAT"), "alt");
        EXPECT_EQ(readHost("c/FREMD.DAT"), "fremd");  // nothing went through the link
        EXPECT_EQ(folder(), target);

        // A signal in the middle of a copy: its file goes.
        std::set<std::string> before = folder();
        ASSERT_EQ(create(d, h), 0);
        removeTemporaryFiles();
        EXPECT_EQ(folder(), before);
        EXPECT_EQ(dropTemporaryFile(h), 0);

        // A new file: a name made meanwhile by another program stays as it is.
        ResolvedPath neu = resolved("C:\\SUB\\NEU.DAT");
        ASSERT_FALSE(neu.exists);
        ASSERT_EQ(create(d, h), 0);
        writeHost("c/SUB/NEU.DAT", "fremd");
        EXPECT_EQ(finishTemporaryFile(h, neu), kFileExists);
        EXPECT_EQ(readHost("c/SUB/NEU.DAT"), "fremd");
        fs::remove(root + "/c/SUB/NEU.DAT");
        // ... also under another spelling, which DOS sees as the same name.
        ASSERT_EQ(create(d, h), 0);
        writeHost("c/SUB/Neu.Dat", "fremd");
        EXPECT_EQ(finishTemporaryFile(h, neu), kFileExists);
        EXPECT_EQ(folder(), (std::set<std::string>{"Neu.Dat", "ZIEL.DAT"}));
        fs::remove(root + "/c/SUB/Neu.Dat");
        // A locked folder moved away and another put at its path: the copy is named in
        // neither, as the path no longer leads to the folder locked.
        if (weg != Weg::UeberDenPfad) {
            ASSERT_EQ(create(d, h), 0);
            fs::rename(root + "/c/SUB", root + "/c/SUB.ALT");
            fs::create_directory(root + "/c/SUB");
            EXPECT_EQ(finishTemporaryFile(h, neu), kPathNotFound);
            EXPECT_EQ(folder(), std::set<std::string>{});
            fs::remove(root + "/c/SUB");
            fs::rename(root + "/c/SUB.ALT", root + "/c/SUB");
            EXPECT_EQ(folder(), target);
        }
        ASSERT_EQ(create(d, h), 0);
        ASSERT_EQ(finishTemporaryFile(h, neu), 0);
        EXPECT_EQ(readHost("c/SUB/NEU.DAT"), "neu");

        // A copy given up, and one whose close fails under the temporary name.
        before = folder();
        ASSERT_EQ(create(d, h), 0);
        EXPECT_EQ(dropTemporaryFile(h), 0);
        EXPECT_EQ(folder(), before);
        if (named) {
            ASSERT_EQ(create(d, h), 0);
            injectFault(FaultOp::Close, 1, EIO, "00000000");
            EXPECT_NE(finishTemporaryFile(h, resolved("C:\\SUB\\ZU.DAT")), 0);
            EXPECT_EQ(folder(), before);
        }
        EXPECT_EQ(unlockDirectory(d), 0);
        EXPECT_EQ(createTemporaryFile(d, "00000000.$$$", h), kInvalidHandle);
        if (weg != Weg::Benannt) continue;

        // A lock's handle closed as a file, then the same handle for a lock of another
        // directory: what is created there is removed there.
        writeHost("c/SUB/00000000.$$$", "fremd");  // not ours
        ASSERT_EQ(lockDirectory("C:\\SUB\\", d), 0);
        ASSERT_EQ(closeFile(d), 0);
        Handle e;
        ASSERT_EQ(lockDirectory("C:\\", e), 0);
        ASSERT_EQ(e, d);
        ASSERT_EQ(create(e, h), 0);
        removeTemporaryFiles();
        EXPECT_FALSE(fs::exists(root + "/c/00000000.$$$"));
        EXPECT_EQ(readHost("c/SUB/00000000.$$$"), "fremd");
        EXPECT_EQ(dropTemporaryFile(h), 0);
        EXPECT_EQ(unlockDirectory(e), 0);
    }
}

TEST_F(DosTest, TooManyOpenFiles) {
    writeHost("c/X.TXT", "x");
    std::vector<Handle> open;
    Handle h;
    int e = 0;
    while ((e = openFile("C:\\X.TXT", kRead, h)) == 0) open.push_back(h);
    EXPECT_EQ(e, kTooManyOpenFiles);
    EXPECT_GE(open.size(), 20u);
    for (Handle k : open) EXPECT_EQ(closeFile(k), 0);
}

TEST_F(DosTest, ReadOnlyIsTheOwnersWritePermissionAndTheLayerEnforcesIt) {
    writeHost("c/Mr40.par", "alt");
    std::uint8_t attr = 0xFF;
    ASSERT_EQ(getFileAttributes("C:\\MR40.PAR", attr), 0);
    EXPECT_EQ(attr & kReadOnly, 0);
    ASSERT_EQ(setFileAttributes("C:\\MR40.PAR", kReadOnly), 0);
    EXPECT_EQ(fs::status(root + "/c/Mr40.par").permissions() & fs::perms::owner_write, fs::perms::none);
    ASSERT_EQ(getFileAttributes("C:\\MR40.PAR", attr), 0);
    EXPECT_EQ(attr & kReadOnly, kReadOnly);

    // Refused even for a user the host would let through (root).
    Handle h;
    EXPECT_EQ(openFile("C:\\MR40.PAR", kWrite, h), kAccessDenied);
    EXPECT_EQ(openFile("C:\\MR40.PAR", kReadWrite, h), kAccessDenied);
    EXPECT_EQ(createFile("C:\\MR40.PAR", h), kAccessDenied);
    EXPECT_EQ(deleteFile("C:\\MR40.PAR"), kAccessDenied);
    writeHost("c/MR40.$$$", "neu");
    EXPECT_EQ(replaceFile("C:\\MR40.$$$", "C:\\MR40.PAR"), kAccessDenied);
    EXPECT_EQ(readHost("c/Mr40.par"), "alt");
    ASSERT_EQ(openFile("C:\\MR40.PAR", kRead, h), 0);
    EXPECT_EQ(closeFile(h), 0);

    ASSERT_EQ(setFileAttributes("C:\\MR40.PAR", 0), 0);
    EXPECT_EQ(replaceFile("C:\\MR40.$$$", "C:\\MR40.PAR"), 0);
    EXPECT_EQ(readHost("c/Mr40.par"), "neu");
    EXPECT_FALSE(fs::exists(root + "/c/MR40.$$$"));

    EXPECT_EQ(setFileAttributes("C:\\MR40.PAR", kDirectory), kAccessDenied);
    EXPECT_EQ(setFileAttributes("C:\\NONE", 0), kFileNotFound);
    fs::create_directories(root + "/c/Dir");
    ASSERT_EQ(getFileAttributes("C:\\DIR", attr), 0);
    EXPECT_EQ(attr & kDirectory, kDirectory);
}

TEST_F(DosTest, HiddenSystemAndArchiveLiveInTheExtendedAttribute) {
    writeHost("c/X.TXT", "x");
    std::string host = root + "/c/X.TXT";
    if (setxattr(host.c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user xattrs here";
    removexattr(host.c_str(), "user.probe");

    ASSERT_EQ(setFileAttributes("C:\\X.TXT", kHidden | kArchive | kReadOnly), 0);
    std::uint8_t attr = 0;
    ASSERT_EQ(getFileAttributes("C:\\X.TXT", attr), 0);
    EXPECT_EQ(attr, kHidden | kArchive | kReadOnly);
    char value[16] = {};
    ssize_t n = getxattr(host.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    EXPECT_EQ(std::string(value, n > 0 ? static_cast<std::size_t>(n) : 0), "0x23");

    // Written by another program in the same form.
    ASSERT_EQ(setFileAttributes("C:\\X.TXT", 0), 0);
    ASSERT_EQ(setxattr(host.c_str(), "user.DOSATTRIB", "0x6", 3, 0), 0);
    ASSERT_EQ(getFileAttributes("C:\\X.TXT", attr), 0);
    EXPECT_EQ(attr, kHidden | kSystem);
    ASSERT_EQ(setFileAttributes("C:\\X.TXT", 0), 0);
    ASSERT_EQ(getFileAttributes("C:\\X.TXT", attr), 0);
    EXPECT_EQ(attr, 0);

    // Creating it anew leaves it without attributes.
    ASSERT_EQ(setFileAttributes("C:\\X.TXT", kHidden | kSystem), 0);
    Handle h;
    ASSERT_EQ(createFile("C:\\X.TXT", h), 0);
    ASSERT_EQ(closeFile(h), 0);
    ASSERT_EQ(getFileAttributes("C:\\X.TXT", attr), 0);
    EXPECT_EQ(attr, 0);
}

TEST_F(DosTest, DateAndTimeInDosFormStayAfterLaterWrites) {
    Handle h;
    ASSERT_EQ(createFile("C:\\T.DAT", h), 0);
    // 17 May 2023, 13:45:26 (seconds in steps of two)
    std::uint16_t date = ((2023 - 1980) << 9) | (5 << 5) | 17;
    std::uint16_t time = (13 << 11) | (45 << 5) | (26 / 2);
    ASSERT_EQ(setFileDateTime(h, date, time), 0);
    std::size_t n = 0;
    ASSERT_EQ(writeFile(h, "abc", 3, n), 0);
    ASSERT_EQ(closeFile(h), 0);

    struct stat st{};
    ASSERT_EQ(stat((root + "/c/T.DAT").c_str(), &st), 0);
    const std::time_t written = merida::test::localTime(2023, 5, 17, 13, 45, 26);
    EXPECT_EQ(st.st_mtime, written);

    ASSERT_EQ(openFile("C:\\T.DAT", kRead, h), 0);
    std::uint16_t d2 = 0, t2 = 0;
    ASSERT_EQ(getFileDateTime(h, d2, t2), 0);
    EXPECT_EQ(d2, date);
    EXPECT_EQ(t2, time);
    ASSERT_EQ(closeFile(h), 0);

    // The same DOS time under another time zone is another host time.
    const char* zone = std::getenv("TZ");
    std::string vorher = zone ? zone : "";
    for (auto [tz, stunden] : {std::pair{"UTC0", 0}, std::pair{"CET-1", 1}, std::pair{"UTC0", 0}}) {
        SCOPED_TRACE(tz);
        setenv("TZ", tz, 1);
        tzset();
        ASSERT_EQ(openFile("C:\\T.DAT", kWrite, h), 0);
        ASSERT_EQ(setFileDateTime(h, date, time), 0);
        ASSERT_EQ(closeFile(h), 0);
        ASSERT_EQ(stat((root + "/c/T.DAT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 1684331126 - 3600 * stunden);  // 2023-05-17 13:45:26 UTC
    }
    if (zone) setenv("TZ", vorher.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    ASSERT_EQ(openFile("C:\\T.DAT", kWrite, h), 0);
    ASSERT_EQ(setFileDateTime(h, date, time), 0);
    ASSERT_EQ(closeFile(h), 0);

    // An odd second on the host reads as the even second below it.
    timespec times[2] = {{0, UTIME_OMIT}, {written + 1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root + "/c/T.DAT").c_str(), times, 0), 0);
    ASSERT_EQ(openFile("C:\\T.DAT", kRead, h), 0);
    ASSERT_EQ(getFileDateTime(h, d2, t2), 0);
    EXPECT_EQ(t2, time);
    ASSERT_EQ(closeFile(h), 0);
}

// A host time outside the DOS range (1980 to 2107) reads as the range's nearest end, not
// as a date that wrapped around.
TEST_F(DosTest, HostTimesOutsideTheDosRangeReadAsItsEnds) {
    struct Case { std::time_t host; std::uint16_t date, time; };
    const Case cases[] = {
        {merida::test::localTime(1975, 6, 1, 12, 0, 0), 1 << 5 | 1, 0},
        {merida::test::localTime(1980, 1, 1, 0, 0, 0), 1 << 5 | 1, 0},
        {merida::test::localTime(2107, 6, 15, 12, 0, 0), (127 << 9) | (6 << 5) | 15, 12 << 11},  // inside the last year
        {merida::test::localTime(2107, 12, 31, 23, 59, 58), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {merida::test::localTime(2150, 3, 1, 8, 0, 0), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    Handle h;
    ASSERT_EQ(createFile("C:\\ALT.DAT", h), 0);
    ASSERT_EQ(closeFile(h), 0);
    for (const Case& f : cases) {
        timespec times[2] = {{0, UTIME_OMIT}, {f.host, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (root + "/c/ALT.DAT").c_str(), times, 0), 0);
        ASSERT_EQ(openFile("C:\\ALT.DAT", kRead, h), 0);
        std::uint16_t d = 0, t = 0;
        ASSERT_EQ(getFileDateTime(h, d, t), 0);
        EXPECT_EQ(d, f.date) << f.host;
        EXPECT_EQ(t, f.time) << f.host;
        ASSERT_EQ(closeFile(h), 0);
    }
}

TEST_F(DosTest, MissingDriveFolderIsDriveNotReady) {
    std::string floppy = root + "/floppy";
    setenv("MERIDA_DRIVE_A", floppy.c_str(), 1);
    Handle h;
    // DOS's own default fails at once.
    EXPECT_EQ(openFile("A:\\DISK#2", kRead, h), criticalErrorValue(kDriveNotReady));
    EXPECT_EQ(criticalErrorValue(kDriveNotReady), 21);

    setCriticalHandler(recordingHandler);
    EXPECT_EQ(openFile("A:\\DISK#2", kRead, h), 21);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ax & 0xFF, 0);        // drive A
    EXPECT_EQ(calls[0].ax & 0x8000, 0);      // a disk error
    EXPECT_EQ(calls[0].ax & 0x0100, 0);      // while reading
    EXPECT_EQ(calls[0].di & 0xFF, kDriveNotReady);

    // "Retry" after the user put the diskette in: the folder appears, the file is
    // looked up and is missing.
    calls.clear();
    answers = "R";
    createOnCall = floppy;
    EXPECT_EQ(openFile("A:\\DISK#2", kRead, h), kFileNotFound);
    EXPECT_EQ(calls.size(), 1u);
    createOnCall.clear();

    setenv("MERIDA_DRIVE_D", (root + "/nothing").c_str(), 1);
    calls.clear();
    EXPECT_EQ(createFile("d:\\X", h), 21);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ax & 0xFF, 3);        // drive D
    EXPECT_EQ(calls[0].ax & 0x0100, 0x0100);  // while writing
    EXPECT_EQ(setCurrentDrive('D'), 21);
    EXPECT_EQ(changeDirectory("D:\\"), 21);
}

TEST_F(DosTest, InjectedDeviceFailuresRaiseTheirCriticalErrors) {
    writeHost("c/X.TXT", "abcdef");
    struct Case {
        FaultOp op;
        int hostErrno;
        int code;
        bool writing;
    } cases[] = {
        {FaultOp::Create, EROFS, kWriteProtected, true},
        {FaultOp::Write, EROFS, kWriteProtected, true},
        {FaultOp::Write, EIO, kWriteFault, true},
        {FaultOp::Read, EIO, kReadFault, false},
        {FaultOp::Open, ENOMEDIUM, kDriveNotReady, false},
        {FaultOp::Write, ESTALE, kGeneralFailure, true},
        {FaultOp::Seek, EIO, kReadFault, false},
        {FaultOp::Delete, EROFS, kWriteProtected, true},
    };
    setCriticalHandler(recordingHandler);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        calls.clear();
        injectFault(c.op, 1, c.hostErrno);
        Handle h = -1;
        int result = 0;
        std::size_t n = 0;
        char buf[8];
        std::uint32_t pos = 0;
        switch (c.op) {
        case FaultOp::Create: result = createFile("C:\\NEU.TXT", h); break;
        case FaultOp::Open: result = openFile("C:\\X.TXT", kRead, h); break;
        case FaultOp::Delete: result = deleteFile("C:\\X.TXT"); break;
        default:
            ASSERT_EQ(openFile("C:\\X.TXT", kReadWrite, h), 0);
            result = c.op == FaultOp::Read    ? readFile(h, buf, 3, n)
                     : c.op == FaultOp::Seek  ? seekFile(h, 0, 2, pos)
                                              : writeFile(h, "xyz", 3, n);
            EXPECT_EQ(closeFile(h), 0);
        }
        EXPECT_EQ(result, c.code + 19);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].di & 0xFF, c.code);
        EXPECT_EQ(calls[0].ax & 0xFF, 2);  // drive C
        EXPECT_EQ((calls[0].ax & 0x0100) != 0, c.writing);
    }
    EXPECT_EQ(readHost("c/X.TXT"), "abcdef");
    EXPECT_FALSE(fs::exists(root + "/c/NEU.TXT"));
}

TEST_F(DosTest, RetryAndIgnoreAreObeyed) {
    writeHost("c/X.TXT", "abcdef");
    setCriticalHandler(recordingHandler);
    Handle h;
    std::size_t n = 0;
    ASSERT_EQ(openFile("C:\\X.TXT", kReadWrite, h), 0);
    injectFault(FaultOp::Write, 1, EIO);
    answers = "R";
    ASSERT_EQ(writeFile(h, "XY", 2, n), 0);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(calls.size(), 1u);

    injectFault(FaultOp::Read, 1, EIO);
    answers = "I";
    char buf[4] = {};
    EXPECT_EQ(readFile(h, buf, 2, n), 0);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(readFile(h, buf, 2, n), 0);  // the next read goes on where we were
    EXPECT_EQ(std::string(buf, n), "cd");
    ASSERT_EQ(closeFile(h), 0);
    EXPECT_EQ(readHost("c/X.TXT"), "XYcdef");
}

TEST_F(DosTest, DiskFullAndOrdinaryErrorsAskNobody) {
    setCriticalHandler(recordingHandler);
    Handle h;
    std::size_t n = 99;
    ASSERT_EQ(createFile("C:\\X.TXT", h), 0);
    injectFault(FaultOp::Write, 1, ENOSPC);
    EXPECT_EQ(writeFile(h, "abc", 3, n), 0);  // a short write, not an error
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(closeFile(h), 0);
    injectFault(FaultOp::Open, 1, EACCES);
    EXPECT_EQ(openFile("C:\\X.TXT", kRead, h), kAccessDenied);
    // Every ordinary host error as its DOS error, for a file created by its path and for
    // a copy's file in a locked directory. No free block, no free inode, a quota used up:
    // the disk is full, whatever call finds it so.
    const struct {
        int hostErrno, dos;
    } faelle[] = {
        {ENOENT, kFileNotFound},   {ENOTDIR, kPathNotFound},  {ENAMETOOLONG, kPathNotFound},
        {ELOOP, kPathNotFound},    {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles},
        {EBADF, kInvalidHandle},   {ENOMEM, kInsufficientMemory}, {EXDEV, kNotSameDevice},
        {EINVAL, kInvalidFunction}, {ENOSPC, kDiskFull},      {EDQUOT, kDiskFull},
        {EACCES, kAccessDenied},   {EPERM, kAccessDenied},    {EBUSY, kAccessDenied},
        {ETXTBSY, kAccessDenied},
    };
    Handle d;
    ASSERT_EQ(lockDirectory("C:\\", d), 0);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.hostErrno);
        injectFault(FaultOp::Create, 1, f.hostErrno);
        EXPECT_EQ(createFile("C:\\Y.TXT", h), f.dos);
        injectFault(FaultOp::Create, 1, f.hostErrno);
        EXPECT_EQ(createTemporaryFile(d, "00000000.$$$", h), f.dos);
    }
    EXPECT_EQ(unlockDirectory(d), 0);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(root + "/c")) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"X.TXT"}) << "nothing else was created";
    EXPECT_TRUE(calls.empty());
}

TEST_F(DosTest, FaultsCountCallsPerPathPart) {
    injectFault(FaultOp::Write, 3, ENOSPC, "b.txt");
    Handle a, b;
    ASSERT_EQ(createFile("C:\\A.TXT", a), 0);
    ASSERT_EQ(createFile("C:\\B.TXT", b), 0);
    std::size_t n = 0;
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(writeFile(a, "a", 1, n), 0);
        EXPECT_EQ(n, 1u);
    }
    for (int k = 1; k <= 4; ++k) {
        ASSERT_EQ(writeFile(b, "b", 1, n), 0);
        EXPECT_EQ(n, k == 3 ? 0u : 1u) << k;
    }
    closeFile(a);
    closeFile(b);
    EXPECT_EQ(readHost("c/B.TXT"), "bbb");

    clearFaults();
    injectFault(FaultOp::Open, 2, EACCES, {}, true);  // from the second on, for good
    Handle h;
    EXPECT_EQ(openFile("C:\\A.TXT", kRead, h), 0);
    closeFile(h);
    EXPECT_EQ(openFile("C:\\A.TXT", kRead, h), kAccessDenied);
    EXPECT_EQ(openFile("C:\\A.TXT", kRead, h), kAccessDenied);
}

TEST_F(DosTest, FaultListsParse) {
    for (const char* good : {"write:40:EIO:MR40;create:1+:EROFS", "read:2:5", "", "create:1:EOPNOTSUPP"})
        EXPECT_EQ(injectFaults(good), "") << good;
    // A refused list says which item and why, and arms none of its items.
    const struct {
        const char *list, *why;
    } bad[] = {
        {"write:x:EIO", "write:x:EIO: x ist keine Zahl ab 1 (der wievielte Aufruf)"},
        {"write:0:EIO", "write:0:EIO: 0 ist keine Zahl ab 1 (der wievielte Aufruf)"},
        {"open:1:EIO;bogus:1:EIO", "bogus:1:EIO: unbekannte Operation bogus"},
        {"write:1:ENOPE", "write:1:ENOPE: unbekannter Fehler ENOPE (ein Name wie EIO oder eine Zahl ab 1)"},
        {"write:1", "write:1: kein Eintrag Operation:n:Fehler[:Text]"},
    };
    for (const auto& b : bad) {
        clearFaults();
        EXPECT_EQ(injectFaults(b.list), b.why) << b.list;
        Handle h;
        EXPECT_EQ(openFile("C:\\A.TXT", kRead, h), kFileNotFound) << b.list;
    }

    clearFaults();
    ASSERT_EQ(injectFaults("create:2:EROFS:neu"), "");
    Handle h;
    ASSERT_EQ(createFile("C:\\NEU1", h), 0);
    closeFile(h);
    ASSERT_EQ(createFile("C:\\ANDERS", h), 0);  // does not count
    closeFile(h);
    EXPECT_EQ(createFile("C:\\NEU2", h), 19);
}

}  // namespace

namespace {

TEST_F(DosTest, CorruptReadsReturnWrongData) {
    writeHost("c/X.TXT", "abc");
    ASSERT_EQ(injectFaults("read:2:CORRUPT:x.txt;write:1:CORRUPT"), "");
    Handle h;
    ASSERT_EQ(openFile("C:\\X.TXT", kReadWrite, h), 0);
    char buf[4] = {};
    std::size_t n = 0;
    std::uint32_t pos = 0;
    ASSERT_EQ(readFile(h, buf, 3, n), 0);
    EXPECT_EQ(std::string(buf, n), "abc");
    ASSERT_EQ(seekFile(h, 0, 0, pos), 0);
    ASSERT_EQ(readFile(h, buf, 3, n), 0);
    EXPECT_EQ(std::string(buf, n), std::string(1, static_cast<char>(~'a')) + "bc");
    ASSERT_EQ(writeFile(h, "d", 1, n), 0);  // a write cannot be corrupt: it just works
    EXPECT_EQ(n, 1u);
    ASSERT_EQ(closeFile(h), 0);
    EXPECT_EQ(readHost("c/X.TXT"), "abcd");
}

}  // namespace
