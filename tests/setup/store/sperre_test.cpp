// The directory lock against other setups: what it does while another holder has the
// directory, with the question the screen registers and without one.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "setup/store/sperre.h"
#include "tests/setup/fixture.h"

namespace merida::setup::test {
namespace {

using SperreTest = StoreTest;

int gGefragt = 0;
bool gFreigeben = false;  // the question frees the directory before it says try again
int gFremd = -1;          // the other holder's open of c/

bool nochmal(std::string_view) {
    ++gGefragt;
    if (!gFreigeben) return false;
    ::flock(gFremd, LOCK_UN);
    return true;
}

TEST_F(SperreTest, AHeldDirectoryAsksTheRegisteredQuestionAndGivesUpWithoutOne) {
    struct Fall {
        const char* name;
        BelegtFrage frage;
        bool freigeben;
        int gefragt;
        bool aufgegeben;
    } faelle[] = {
        {"no question registered: gives up at once", nullptr, false, 0, true},
        {"the question says give up", nochmal, false, 1, true},
        {"the question frees it and says try again", nochmal, true, 1, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        gFremd = ::open(host("c").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(gFremd, 0);
        ASSERT_EQ(::flock(gFremd, LOCK_EX | LOCK_NB), 0);
        gGefragt = 0;
        gFreigeben = f.freigeben;
        BelegtFrage vorher = belegtFrageSetzen(f.frage);
        {
            VerzeichnisSperre sperre("C:\\NEU.DAT");
            EXPECT_EQ(sperre.aufgegeben(), f.aufgegeben);
            EXPECT_EQ(sperre.handle() >= 0, !f.aufgegeben);
            EXPECT_EQ(gGefragt, f.gefragt);
        }
        belegtFrageSetzen(vorher);
        ::close(gFremd);
    }
    EXPECT_TRUE(shown.empty()) << "the lock shows nothing itself";
}

}  // namespace
}  // namespace merida::setup::test
