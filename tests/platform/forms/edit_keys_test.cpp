// The editing keys of a form, the paging keys of a pick list and the scrolling of a
// window's text, each as a table of keys and what they leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/headless.h"
#include "platform/forms/picklist.h"
#include "platform/forms/screen.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;

namespace {

struct Fall {
    const char* name;
    std::vector<int> keys;   // F10 follows
    const char* erstes;      // the fields afterwards
    const char* zweites;
    const char* drittes;
};

// Three text fields of 10 characters; the cursor starts at the front of the first, whose
// text is marked: the first character typed replaces it, a cursor or editing key keeps
// it. Every field entered has its text marked again.
TEST(EditKeys, EachKeyDoesItsEdit) {
    using namespace forms;
    const Fall faelle[] = {
        {"typing replaces the marked text", {'X', 'Y'}, "XY", "klm", "xyz"},
        {"a cursor key keeps the text", {kRight, 'X'}, "aXbcdef", "klm", "xyz"},
        {"Home keeps the text", {kHome, 'X'}, "Xabcdef", "klm", "xyz"},
        {"Backspace at the front keeps it whole", {kBackspace, 'X'}, "Xabcdef", "klm", "xyz"},
        {"a field entered with Tab is marked", {kTab, 'X'}, "abcdef", "X", "xyz"},
        {"and so is one entered backwards", {kShiftTab, 'X'}, "abcdef", "klm", "X"},
        {"Ctrl-Y empties the field", {kCtrlY}, "", "klm", "xyz"},
        {"Ctrl-Y after an edit, then typing", {kEnd, 'X', kCtrlY, 'Y'}, "Y", "klm", "xyz"},
        {"Ctrl-Y on the second field only", {kTab, kCtrlY}, "abcdef", "", "xyz"},
        {"Backspace at the end", {kEnd, kBackspace}, "abcde", "klm", "xyz"},
        {"Delete takes the character under the cursor", {kDelete}, "bcdef", "klm", "xyz"},
        {"Delete after Right", {kRight, kDelete}, "acdef", "klm", "xyz"},
        {"Delete at the end does nothing", {kEnd, kDelete}, "abcdef", "klm", "xyz"},
        {"typing after Home inserts", {kHome, 'X', 'Y'}, "XYabcdef", "klm", "xyz"},
        {"Insert switches to overwriting", {kInsert, 'X', 'Y'}, "XYcdef", "klm", "xyz"},
        {"Insert twice inserts again", {kInsert, kInsert, 'X'}, "Xabcdef", "klm", "xyz"},
        {"overwriting past the end appends", {kInsert, kEnd, 'X'}, "abcdefX", "klm", "xyz"},
        {"Home after End", {kEnd, kHome, 'X'}, "Xabcdef", "klm", "xyz"},
        {"Left from the end", {kEnd, kLeft, 'X'}, "abcdeXf", "klm", "xyz"},
        {"a full field takes no more", {kEnd, '1', '2', '3', '4', '5'}, "abcdef1234", "klm", "xyz"},
        {"Tab moves on", {kTab, kHome, 'X'}, "abcdef", "Xklm", "xyz"},
        {"Shift-Tab moves back", {kTab, kTab, kShiftTab, kHome, 'X'}, "abcdef", "Xklm", "xyz"},
        {"Up moves back, Down on", {kDown, kDown, kUp, kHome, 'X'}, "abcdef", "Xklm", "xyz"},
        {"Shift-Tab from the first wraps to the last", {kShiftTab, kHome, 'X'}, "abcdef", "klm", "Xxyz"},
        {"the mode stays from field to field", {kInsert, kTab, kHome, 'X'}, "abcdef", "Xlm", "xyz"},
    };
    for (const Fall& f : faelle) {
        hl::start(25);
        Form* form = newForm("Keys", 5, 10, 6, 40, 28, true);
        const char* start[] = {"abcdef", "klm", "xyz"};
        for (int i = 0; i < 3; ++i) addField(form, FieldKind::Text, i + 1, 2, 10, 10).value = start[i];
        for (int k : f.keys) hl::feedKeys({k});
        hl::feedKeys({kF10});
        hl::onWait([] {
            ADD_FAILURE() << "the form wanted more keys";
            return int{kEsc};
        });
        EXPECT_EQ(runForm(form), kAccepted) << f.name;
        EXPECT_EQ(form->fields[0].value, f.erstes) << f.name;
        EXPECT_EQ(form->fields[1].value, f.zweites) << f.name;
        EXPECT_EQ(form->fields[2].value, f.drittes) << f.name;
        freeForm(form);
        hl::onWait(nullptr);
    }
}

// 30 entries in a list of 8 rows: the paging keys move by the rows shown.
TEST(PickListKeys, PagingMovesByTheVisibleRows) {
    using namespace forms;
    std::vector<std::string> texte;
    for (int i = 0; i < 30; ++i) texte.push_back("Eintrag " + std::to_string(i));
    std::vector<std::string_view> eintraege(texte.begin(), texte.end());
    struct Seite { const char* name; std::vector<int> keys; int gewaehlt; };
    const Seite faelle[] = {
        {"PgDn", {kPgDn}, 8},
        {"PgDn twice", {kPgDn, kPgDn}, 16},
        {"PgDn past the end stops at the last", {kPgDn, kPgDn, kPgDn, kPgDn}, 29},
        {"PgUp back", {kPgDn, kPgDn, kPgUp}, 8},
        {"PgUp at the top stays", {kPgUp}, 0},
        {"End, Home", {kEnd, kHome}, 0},
        {"End", {kEnd}, 29},
        {"Down, Up", {kDown, kDown, kUp}, 1},
    };
    for (const Seite& s : faelle) {
        hl::start(25);
        PickList p;
        p.row = 5;
        p.col = 10;
        p.rows = 8;
        for (int k : s.keys) hl::feedKeys({k});
        hl::feedKeys({kEnter});
        hl::onWait([] {
            ADD_FAILURE() << "the list wanted more keys";
            return int{kEsc};
        });
        EXPECT_EQ(runPickList(p, eintraege, nullptr), s.gewaehlt) << s.name;
        hl::onWait(nullptr);
    }
}

// A window of three text rows shows the last three of five lines (each begins with a
// line end, as setup's log lines do).
TEST(PrintText, AFullWindowScrollsUp) {
    hl::start(25);
    forms::Window* w = forms::createWindow(2, 4, 5, 20, 15, &forms::kSingleFrame);
    forms::showWindow(w);
    forms::printText(w, "\neins\nzwei\ndrei");
    EXPECT_EQ(forms::screenText(3, 5, 4), "eins");
    forms::printText(w, "\nvier\nfuenf");
    forms::refresh();
    EXPECT_EQ(forms::screenText(3, 5, 18), "drei              ");
    EXPECT_EQ(forms::screenText(4, 5, 18), "vier              ");
    EXPECT_EQ(forms::screenText(5, 5, 18), "fuenf             ");
    EXPECT_EQ(forms::screenText(2, 4, 20), "\xDA" + std::string(18, '\xC4') + "\xBF") << "the frame stays";
    EXPECT_EQ(forms::screenText(6, 4, 1), "\xC0");
    forms::freeWindow(w);
}

}  // namespace

namespace {

// A form that ignores the test's fallback key forever ends the test run with a message
// instead of hanging it.
TEST(HeadlessDeathTest, CodeThatNeverEndsStopsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            hl::start(25);
            forms::Form* form = forms::newForm("Endlos", 5, 10, 4, 30, 28, true);
            forms::addField(form, forms::FieldKind::Text, 1, 2, 10, 10);
            hl::onWait([] { return int{forms::kF3}; });
            forms::runForm(form);
        },
        "more than 10000 fallback keys read");
}

// Only fallback keys count: a run may feed far more keys than the limit (a fuzz input
// does), and the form takes them all and ends with the last.
TEST(HeadlessDeathTest, FedKeysDoNotCountTowardTheLimit) {
    hl::start(25);
    forms::Form* form = forms::newForm("Lang", 5, 10, 4, 30, 28, true);
    forms::addField(form, forms::FieldKind::Text, 1, 2, 10, 10);
    for (int i = 0; i < 12000; ++i) hl::feedKeys({'x'});
    hl::feedKeys({forms::kF10});
    hl::onWait([] { return int{forms::kEsc}; });
    EXPECT_NE(forms::runForm(form), forms::kAborted);
    EXPECT_EQ(hl::keysRead(), 12001);
    forms::freeForm(form);
}

}  // namespace
