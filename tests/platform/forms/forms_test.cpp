// Forms, menus and the library loader on the headless screen: binding by name, buffer
// sizes, editing keys, F2 lists, F10/Esc with the runtime's questions, 32013, menus.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/forms/forms.h"
#include "platform/forms/headless.h"
#include "platform/forms/library.h"
#include "platform/forms/status.h"
#include "platform/forms/texts.h"
#include "platform/text/cp437.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;
using forms::Form;

namespace {

struct TestBuffer {
    char name[11];
    char yes;
    char number[6];
};

int begins = 0, ends = 0, fieldEnds = 0, actions = 0;
int lastEndCode = 0;
int keepOpenOnce = 0;
int resumeAt = -1;  // the field efmTest names when it keeps the form open
std::string seenField;

int bfmTest(Form* f) {
    ++begins;
    EXPECT_EQ(forms::findForm("Test"), f);
    return 1;
}
int efmTest(Form* f) {
    ++ends;
    lastEndCode = forms::exitCode(f);
    seenField = forms::fieldText(f, 0);
    if (lastEndCode == forms::kAccepted) {
        EXPECT_EQ(forms::storeFields(f), -1);
        if (keepOpenOnce-- > 0) {
            forms::setExitCode(f, forms::kKeepOpen);
            forms::resumeAtField(f, resumeAt);
        }
    }
    return 1;
}
int eflTest(Form*) { ++fieldEnds; return 1; }
int keepOnce = 0;
int eflKeepOnce(Form* f) {
    ++fieldEnds;
    if (keepOnce-- > 0) forms::keepField(f);
    return 1;
}
int eflAbort(Form* f) {
    if (forms::exitCode(f) != forms::kAborted) forms::setExitCode(f, forms::kAborted);
    return 1;
}
int actEnd(Form*) { ++actions; return -2; }
int actCount(Form*) { ++actions; return 0; }
int actClose(Form*) { ++actions; return 1; }

// sorted by name in byte order
const forms::FunctionEntry kFunctions[] = {
    {"actClose", actClose}, {"actCount", actCount}, {"actEnd", actEnd},
    {"bfmTest", bfmTest}, {"eflAbort", eflAbort},           {"eflKeepOnce", eflKeepOnce}, {"eflTest", eflTest},
    {"efmTest", efmTest}, {nullptr, nullptr},
};

const char* kLibrary = R"(# a small library
menu haupt bar
  item "~Datei" submenu datei
  item "~Test" form Test
  item "~Ende" action actEnd
end
menu datei
  item "~Zaehlen" action actCount
  item "~Gesperrt" action actCount needs=offen
  item "~Mehr" submenu more
end
menu more
  item "~Schliessen" action actClose
  item "~Unbekannt" action actMissing
end
form Test
  window 5 10 8 50 28
  title " Test "
  buffer buffer
  begin bfmTest
  finish efmTest
  label 1 2 "Name:"
  field 1 10 text 10 10 name pick="*LISTE" efl=eflTest help="Hilfe zum Namen"
  label 2 2 "Ja:"
  field 2 10 yesno yes
  label 3 2 "Zahl:"
  field 3 10 number 5 5 number
end
)";

// The words of a German program, as a program sets them at its start (the runtime's
// own are English placeholders).
void germanTexts() {
    forms::Texts t;
    t.abortQuestion = "Wollen Sie die Eingabe abbrechen";
    t.leaveQuestion = "Wollen Sie die Eingabe verlassen";
    t.helpTitle = " Hilfe ";
    t.noHelp = "Keine Hilfe vorhanden.";
    t.saveWord = "Speichern";
    t.abortWord = "Abbruch";
    t.helpWord = "Hilfe";
    t.listWord = "Liste";
    forms::setTexts(t);
    forms::setAnswerLetters('j', 'n');
}

class FormsTest : public ::testing::Test {
protected:
    TestBuffer buffer{};
    forms::MemoryFile list;
    forms::DataEntry entries[2] = {{"buffer", &buffer, sizeof(TestBuffer), kFunctions, &list},
                                 {nullptr, nullptr, 0, nullptr, nullptr}};
    forms::Library* lib = nullptr;
    forms::Menu* root = nullptr;

    void SetUp() override {
        hl::start(25);
        germanTexts();
        begins = ends = fieldEnds = actions = lastEndCode = keepOpenOnce = 0;
        resumeAt = -1;
        list.load("*LISTE\r\nAnton Alpha\r\nBerta Beta\r\nCaesar\r\n");
        std::strcpy(buffer.name, "alt");
        buffer.yes = 1;
        std::strcpy(buffer.number, "12");
        lib = forms::openLibraryText(kLibrary);
        ASSERT_NE(lib, nullptr);
        forms::LoadedMenu loaded = forms::loadMenu(lib, "haupt", kFunctions, entries);
        root = loaded.menu;
        ASSERT_NE(root, nullptr) << loaded.error;
        forms::closeLibrary(lib);
    }
    void TearDown() override {
        forms::freeMenuTree(root);
        forms::setTexts(forms::Texts{});
        forms::setAnswerLetters('y', 'n');
    }
    Form* test() { return root->items[1].form; }
};

TEST_F(FormsTest, BindsByExactNameAndLeavesUnknownNamesUnset) {
    Form* f = test();
    EXPECT_EQ(f->bfm, bfmTest);
    EXPECT_EQ(f->efm, efmTest);
    EXPECT_EQ(f->fields[0].efl, eflTest);
    EXPECT_EQ(f->fields[1].efl, nullptr);
    EXPECT_EQ(f->buffer, &buffer);
    EXPECT_EQ(f->fields[1].offset, 11u);
    EXPECT_EQ(f->fields[2].offset, 12u);
    forms::Menu* more = root->items[0].menu->items[2].menu;
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->items[0].action, actClose);
    EXPECT_EQ(more->items[1].action, nullptr);  // actMissing is not in the table
    EXPECT_EQ(forms::findFunction(kFunctions, "actend"), nullptr);  // case counts
    EXPECT_EQ(forms::findFunction(kFunctions, "actEnd "), nullptr);
    for (const forms::FunctionEntry* e = kFunctions; e->name; ++e) EXPECT_EQ(forms::findFunction(kFunctions, e->name), e->fn);
}

TEST(LibraryLoader, BufferOfTheWrongSizeIsALoadError) {
    hl::start(25);
    char small[10];
    forms::DataEntry entries[] = {{"buffer", small, sizeof small, nullptr, nullptr}, {nullptr, nullptr, 0, nullptr, nullptr}};
    forms::Library* lib = forms::openLibraryText(kLibrary);
    forms::LoadedMenu loaded = forms::loadMenu(lib, "haupt", kFunctions, entries);
    EXPECT_EQ(loaded.menu, nullptr);
    EXPECT_NE(loaded.error.find("fill 18 bytes"), std::string::npos) << loaded.error;
    loaded = forms::loadMenu(lib, "fehlt", kFunctions, entries);
    EXPECT_EQ(loaded.menu, nullptr);
    EXPECT_NE(loaded.error.find("menu fehlt is not in the library"), std::string::npos) << loaded.error;
    forms::closeLibrary(lib);
    lib = forms::openLibraryText("menu a\n  item \"x\" action y\n");  // no end
    loaded = forms::loadMenu(lib, "a", kFunctions, entries);
    EXPECT_EQ(loaded.menu, nullptr);
    EXPECT_NE(loaded.error.find("missing end"), std::string::npos) << loaded.error;
    forms::closeLibrary(lib);
    EXPECT_EQ(forms::openLibrary("/nonexistent/setup.vvd").library, nullptr);
}

TEST_F(FormsTest, FieldsShowTheBufferAndF10StoresTheEdits) {
    bool looked = false;
    hl::feedKeys({forms::kEnd, forms::kBackspace, forms::kBackspace, forms::kBackspace});
    hl::feedText("neu");
    hl::feedKeys({forms::kTab, 'N', forms::kTab, 'x', '7'});
    hl::onWait([&] {
        // form window at row 5, column 10; fields in their attributes
        EXPECT_EQ(forms::screenText(6, 12, 5), "Name:");
        EXPECT_EQ(forms::screenText(6, 20, 10), "neu       ");
        EXPECT_EQ(forms::screenCell(6, 20).attr, 29);
        EXPECT_EQ(forms::screenText(7, 20, 1), "n");
        EXPECT_EQ(forms::screenText(8, 20, 5), "7    ");  // 'x' is refused and keeps the mark; '7' replaces
        EXPECT_EQ(forms::screenCell(8, 20).attr, 30);
        EXPECT_NE(forms::screenText(12, 10, 50).find("F10/^S"), std::string::npos);
        looked = true;
        hl::onWait(nullptr);
        return int{forms::kF10};
    });
    EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
    EXPECT_TRUE(looked);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(lastEndCode, forms::kAccepted);
    EXPECT_EQ(fieldEnds, 1);  // the name field was left once
    EXPECT_STREQ(buffer.name, "neu");
    EXPECT_EQ(buffer.yes, 0);
    EXPECT_STREQ(buffer.number, "7");
    EXPECT_EQ(forms::findForm("Test"), nullptr);
    EXPECT_TRUE(forms::windowStack().empty());
}

TEST_F(FormsTest, EscOnAChangedFormAsksAndAbortsWithoutStoring) {
    int asked = 0;
    hl::feedKeys({'X', forms::kEsc});
    forms::Form* f = test();
    hl::onWait([&] {
        ++asked;
        bool q = forms::screenText(12, 0, 80).find("Wollen Sie die Eingabe abbrechen [j/n] ?") != std::string::npos;
        if (asked == 1) { EXPECT_TRUE(q); return int{'n'}; }
        if (asked == 2) { EXPECT_FALSE(q); return int{forms::kEsc}; }
        EXPECT_TRUE(q);
        return int{'J'};
    });
    EXPECT_EQ(forms::runForm(f), forms::kAborted);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(lastEndCode, forms::kAborted);
    EXPECT_STREQ(buffer.name, "alt");
    EXPECT_EQ(seenField, "X");
}

TEST_F(FormsTest, EscOnAnUntouchedFormLeavesAtOnce) {
    hl::feedKeys({forms::kEsc});
    EXPECT_EQ(forms::runForm(test()), forms::kAborted);
    EXPECT_EQ(hl::keysRead(), 1);
}

TEST_F(FormsTest, F2PicksFromTheSectionAndF1ShowsHelp) {
    hl::feedKeys({forms::kF1});
    hl::onWait([n = 0]() mutable {
        ++n;
        if (n == 1) {  // the help box
            bool found = false;
            for (int r = 0; r < 25; ++r) found |= forms::screenText(r, 0, 80).find("Hilfe zum Namen") != std::string::npos;
            EXPECT_TRUE(found);
            return int{' '};
        }
        if (n == 2) return int{forms::kAltF2};  // the Ctrl-L stand-in for F2
        if (n == 3) {
            EXPECT_EQ(forms::screenText(8, 20, 11), "Anton Alpha");
            return int{forms::kDown};
        }
        if (n == 4) return int{forms::kEnter};
        if (n == 5) {
            EXPECT_EQ(forms::screenText(6, 20, 10), "Berta Beta");
            return int{forms::kAltF10};
        }
        ADD_FAILURE() << "too many keys";
        return int{forms::kEsc};
    });
    EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
    EXPECT_STREQ(buffer.name, "Berta Beta");
}

TEST_F(FormsTest, KeepOpenRunsTheBeginHandlerAgain) {
    keepOpenOnce = 1;
    hl::feedKeys({forms::kF10, forms::kF10});
    EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
}

// An end handler that keeps its form open names the field editing starts in again
// (the one whose value it refused); the next time the form starts at the first field.
TEST_F(FormsTest, KeepOpenStartsAgainInTheFieldNamed) {
    keepOpenOnce = 1;
    resumeAt = 2;
    std::vector<int> felder;
    hl::onWait([&] {
        felder.push_back(forms::findForm("Test")->current);
        return int{forms::kF10};
    });
    EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
    EXPECT_EQ(felder, (std::vector<int>{0, 2}));
    resumeAt = -1;
    felder.clear();
    EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
    EXPECT_EQ(felder, std::vector<int>{0});
}

// The text of the field just entered stands out as marked (35) while the rest of the
// field keeps the attribute of the field being edited; a cursor key ends the mark.
TEST_F(FormsTest, TheTextOfAFieldEnteredIsMarked) {
    hl::onWait([n = 0]() mutable {
        switch (++n) {
        case 1:
            EXPECT_EQ(forms::screenCell(6, 20), (forms::Cell{'a', 35}));
            EXPECT_EQ(forms::screenCell(6, 22), (forms::Cell{'t', 35}));
            EXPECT_EQ(forms::screenCell(6, 23), (forms::Cell{' ', 30}));
            return int{forms::kRight};
        case 2:
            EXPECT_EQ(forms::screenCell(6, 20), (forms::Cell{'a', 30}));
            return int{forms::kTab};
        case 3:  // a yes/no field has nothing to mark
            EXPECT_EQ(forms::screenCell(7, 20), (forms::Cell{'j', 30}));
            return int{forms::kTab};
        case 4:
            EXPECT_EQ(forms::screenCell(8, 20), (forms::Cell{'1', 35}));
            return int{forms::kF10};
        default: ADD_FAILURE() << "form still running"; return int{forms::kEsc};
        }
    });
    EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
}

// The end-of-field check runs when a field is left with a text it has not checked:
// leaving the field again unchanged, or F10 on it, checks nothing; a change does.
TEST_F(FormsTest, EndOfFieldCheckRunsOnlyForATextNotCheckedYet) {
    struct Case { const char* name; std::vector<int> keys; int checks; };
    const Case cases[] = {
        {"left, back, left again, F10", {forms::kTab, forms::kShiftTab, forms::kTab, forms::kShiftTab, forms::kF10}, 1},
        {"left, back, changed, F10", {forms::kTab, forms::kShiftTab, 'Q', forms::kF10}, 2},
        {"changed back to the checked text", {forms::kTab, forms::kShiftTab, 'Q', forms::kCtrlY, 'a', 'l', 't',
                                              forms::kF10}, 1},
        {"F10 at once", {forms::kF10}, 1},
    };
    for (const Case& f : cases) {
        SCOPED_TRACE(f.name);
        fieldEnds = 0;
        std::strcpy(buffer.name, "alt");
        for (int k : f.keys) hl::feedKeys({k});
        EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
        EXPECT_EQ(fieldEnds, f.checks);
    }
    fieldEnds = 0;  // every run of the form checks afresh
    hl::feedKeys({forms::kF10});
    forms::runForm(test());
    EXPECT_EQ(fieldEnds, 1);
}

// A handler that keeps its field: the cursor stays there with the text marked again, a
// save waits, and leaving again checks again.
TEST_F(FormsTest, AHandlerKeepsItsField) {
    test()->fields[0].efl = eflKeepOnce;
    for (int key : {int{forms::kTab}, int{forms::kF10}}) {
        fieldEnds = 0;
        keepOnce = 1;
        hl::feedKeys({key, 'Z', forms::kF10});
        EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
        EXPECT_EQ(fieldEnds, 2);
        EXPECT_STREQ(buffer.name, "Z");
    }
}

// Enter saves a form of one field to edit (a path form, a value form) and one that says
// so; elsewhere it moves to the next field, as Tab does.
TEST(FormKeys, EnterSavesAFormOfOneFieldOrWhereTheFormSaysSo) {
    struct Case { const char* name; int fields; bool flag; bool saves; };
    for (Case c : {Case{"two fields", 2, false, false}, Case{"two fields, told so", 2, true, true},
                   Case{"one field", 1, false, true}}) {
        SCOPED_TRACE(c.name);
        hl::start(25);
        Form* form = forms::newForm("", 5, 10, 5, 40, 28, true);
        for (int i = 0; i < c.fields; ++i) forms::addField(form, forms::FieldKind::Text, 1 + i, 2, 10, 10);
        forms::addField(form, forms::FieldKind::Display, 3, 2, 10, 10);  // not a field to edit
        form->enterSaves = c.flag;
        hl::feedKeys({forms::kEnter, 'x', forms::kF10});
        EXPECT_EQ(forms::runForm(form), forms::kAccepted);
        EXPECT_EQ(hl::keysRead(), c.saves ? 1 : 3);
        EXPECT_EQ(form->fields[static_cast<std::size_t>(c.fields - 1)].value, c.saves ? "" : "x");
        forms::freeForm(form);
    }
}

// A form its end handler keeps open (a refused value) still holds an edit that is not
// saved while it shows other texts than it opened with: Esc asks then, and only then.
TEST_F(FormsTest, EscAfterARefusedEditAsks) {
    static bool showSavedAgain = false;
    static TestBuffer* b = nullptr;
    b = &buffer;
    test()->bfm = [](Form* f) {
        if (showSavedAgain) std::strcpy(b->name, "alt");
        forms::redisplay(f);
        return 1;
    };
    struct Case { const char* name; bool savedAgain; std::vector<int> keys; int read; };
    const Case cases[] = {
        {"typed, refused: asks", false, {'X', forms::kF10, forms::kEsc, 'n', forms::kEsc, 'j'}, 6},
        {"nothing typed, refused: leaves at once", false, {forms::kF10, forms::kEsc, 'j'}, 2},
        {"typed, refused, the saved text shown again: leaves at once", true, {'X', forms::kF10, forms::kEsc, 'j'}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hl::start(25);
        std::strcpy(buffer.name, "alt");
        keepOpenOnce = 1;
        showSavedAgain = c.savedAgain;
        for (int k : c.keys) hl::feedKeys({k});
        EXPECT_EQ(forms::runForm(test()), forms::kAborted);
        EXPECT_EQ(hl::keysRead(), c.read);
    }
}

// F2 on a field without a list, and on one whose list is empty, says so in the status
// line; the next key gives the line back what it showed.
TEST_F(FormsTest, F2WithoutAListSaysSoInTheStatusLine) {
    forms::Window* statusLine = forms::createWindow(24, 0, 1, 80, 3, nullptr);
    forms::showWindow(statusLine);
    forms::writeText(statusLine, 0, 0, "vorher");
    forms::setStatusLine(statusLine);
    hl::feedKeys({forms::kTab, forms::kTab, forms::kF2});
    hl::onWait([&, n = 0]() mutable {
        switch (++n) {
        case 1:
            EXPECT_EQ(forms::screenText(24, 0, 25), " " + forms::texts().noList + " ");
            return int{forms::kShiftTab};
        case 2:
            EXPECT_EQ(forms::screenText(24, 0, 7), "vorher ");
            list.load("*ANDERE\r\nx\r\n");
            return int{forms::kShiftTab};
        case 3: return int{forms::kF2};
        case 4:
            EXPECT_EQ(forms::screenText(24, 1, 32), forms::texts().emptyList);
            return int{forms::kF10};
        default: ADD_FAILURE() << "form still running"; return int{forms::kEsc};
        }
    });
    EXPECT_EQ(forms::runForm(test()), forms::kAccepted);
    EXPECT_EQ(hl::keysRead(), 7);
    forms::setStatusLine(nullptr);
}

// A note a form left (a save) stays in the status line over the menu's help texts
// until the next key.
TEST_F(FormsTest, ANoteOfAFormStaysUntilTheNextKey) {
    forms::Window* statusLine = forms::createWindow(24, 0, 1, 80, 3, nullptr);
    forms::showWindow(statusLine);
    forms::setStatusLine(statusLine);
    root->items[1].help = "Die Testmaske";
    test()->efm = [](Form*) {
        forms::statusNote("gespeichert");
        return 1;
    };
    hl::feedKeys({forms::kRight, forms::kEnter, forms::kF10});
    hl::onWait([n = 0]() mutable {
        switch (++n) {
        case 1:
            EXPECT_EQ(forms::screenText(24, 0, 13), " gespeichert ");
            return int{forms::kLeft};
        case 2:
            EXPECT_EQ(forms::screenText(24, 0, 13), std::string(13, ' '));  // "Datei" has no help
            return int{forms::kRight};
        case 3:
            EXPECT_EQ(forms::screenText(24, 1, 13), "Die Testmaske");
            return int{'e'};
        default: return int{'j'};
        }
    });
    forms::runMenu(root);
    forms::setStatusLine(nullptr);
}

TEST_F(FormsTest, EndOfFieldHandlerCanEndTheForm) {
    test()->fields[0].efl = eflAbort;
    hl::feedKeys({forms::kTab});
    EXPECT_EQ(forms::runForm(test()), forms::kAborted);
    EXPECT_EQ(lastEndCode, forms::kAborted);
}

TEST_F(FormsTest, MenuWalkActionsAndCloseLevels) {
    bool opened = false;
    static bool* flag = nullptr;
    flag = &opened;
    forms::setMenuCondition([](std::string_view n) { return n == "offen" && *flag; });
    // Enter opens "Datei"; Down Enter on the locked item does nothing; Up Enter counts;
    // "m" opens "Mehr", "s" closes one level (back into "Datei"); Esc, Right, Right to
    // "Ende", Enter ends the run.
    hl::feedKeys({forms::kEnter, forms::kDown});
    hl::onWait([n = 0]() mutable {
        ++n;
        if (n == 1) {
            EXPECT_EQ(forms::screenCell(0, 2).attr, 27);        // "Datei" on the bar, highlighted
            EXPECT_EQ(forms::screenText(3, 3, 9), " Gesperrt");
            EXPECT_EQ(forms::screenCell(3, 3).attr, 27);       // highlighted
            return int{forms::kEnter};
        }
        if (n == 2) { EXPECT_EQ(actions, 0); return int{forms::kUp}; }
        if (n == 3) return int{forms::kEnter};
        if (n == 4) { EXPECT_EQ(actions, 1); return int{'m'}; }
        if (n == 5) return int{'s'};
        if (n == 6) {
            EXPECT_EQ(actions, 2);
            EXPECT_EQ(forms::windowStack().size(), 2u);  // bar and "Datei"
            return int{forms::kEsc};
        }
        if (n == 7) return int{forms::kRight};
        if (n == 8) return int{forms::kRight};
        if (n == 9) return int{forms::kEnter};
        ADD_FAILURE() << "menu still running";
        return int{forms::kEsc};
    });
    forms::runMenu(root);
    EXPECT_EQ(actions, 3);
    EXPECT_TRUE(forms::windowStack().empty());
    forms::setMenuCondition(nullptr);
}

// The bottom frame line names the control-key stand-ins of F10 and F1 on every form
// with a field to edit, however narrow, and F2 on forms with a pick list; a form that
// only shows values keeps its frame.
TEST(FormKeys, StandInsShownOnEveryWidth) {
    using forms::FieldKind;
    struct Case { int width; FieldKind kind; bool hasList; const char* text; };
    const Case cases[] = {
        {80, FieldKind::Text, true, " F10/^S Speichern  Esc Abbruch  F1/^A Hilfe  F2/^L Liste "},
        {80, FieldKind::Text, false, " F10/^S Speichern  Esc Abbruch  F1/^A Hilfe "},
        {46, FieldKind::Number, true, " F10/^S  Esc  F1/^A Hilfe  F2/^L Liste "},
        {46, FieldKind::YesNo, false, " F10/^S Speichern  Esc Abbruch  F1/^A Hilfe "},
        {30, FieldKind::Text, true, " F10/^S Esc F1/^A F2/^L "},
        {24, FieldKind::Text, false, " F10/^S Esc F1/^A "},
        {56, FieldKind::Display, false, ""},
    };
    germanTexts();
    for (const Case& f : cases) {
        hl::start(25);
        Form* form = forms::newForm("", 5, 0, 5, f.width, 28, true);
        forms::Field& fd = forms::addField(form, f.kind, 1, 1, 5, 5);
        if (f.hasList) fd.pick = "*LISTE";
        std::string bottom;
        hl::onWait([&] {
            bottom = forms::screenText(9, 0, f.width);
            return int{forms::kEsc};
        });
        forms::runForm(form);
        std::string expected(static_cast<std::size_t>(f.width), '\xCD');
        expected.front() = '\xC8';
        expected.back() = '\xBC';
        expected.replace(static_cast<std::size_t>(f.width - static_cast<int>(std::strlen(f.text))) / 2,
                         std::strlen(f.text), f.text);
        EXPECT_EQ(bottom, expected) << f.width;
        forms::freeForm(form);
    }
}

// The words a user reads are the program's: the key line, the help box, and the two
// questions, whose "[y/n]" comes from the answer letters (the old 'j' no longer answers).
TEST_F(FormsTest, TextsAndAnswerLettersSetByTheProgram) {
    forms::Texts t;
    t.abortQuestion = "Discard the input";
    t.leaveQuestion = "Leave the menus";
    t.helpTitle = " Help ";
    t.noHelp = "No help here.";
    t.saveWord = "Save";
    t.abortWord = "Quit";
    t.helpWord = "Help";
    t.listWord = "List";
    forms::setTexts(t);
    forms::setAnswerLetters('y', 'n');
    auto shown = [](const std::string& text) {
        for (int r = 0; r < 25; ++r)
            if (forms::screenText(r, 0, 80).find(text) != std::string::npos) return true;
        return false;
    };
    // on the name field (with help) F1, then on the number field (without) F1, then a
    // change, Esc, 'j' and 'Y'
    hl::onWait([&, n = 0]() mutable {
        switch (++n) {
        case 1:
            EXPECT_EQ(forms::screenText(12, 10, 50), "\xC8 F10/^S Save  Esc Quit  F1/^A Help  F2/^L List \xCD\xBC");
            return int{forms::kF1};
        case 2:
            EXPECT_TRUE(shown("\xCD Help \xCD"));
            EXPECT_TRUE(shown("Hilfe zum Namen"));
            return int{' '};
        case 3: case 4: return int{forms::kTab};
        case 5: return int{forms::kF1};
        case 6: EXPECT_TRUE(shown("No help here.")); return int{' '};
        case 7: return int{'7'};
        case 8: return int{forms::kEsc};
        case 9: EXPECT_TRUE(shown("Discard the input [y/n] ?")); return int{'j'};
        case 10: EXPECT_TRUE(shown("Discard the input [y/n] ?")); return int{'Y'};
        default: ADD_FAILURE() << "form still running"; return int{forms::kEsc};
        }
    });
    EXPECT_EQ(forms::runForm(test()), forms::kAborted);
    EXPECT_EQ(hl::keysRead(), 10);
    EXPECT_STREQ(buffer.number, "12");
    hl::onWait([] {
        EXPECT_NE(forms::screenText(12, 0, 80).find("Leave the menus [y/n] ?"), std::string::npos);
        return int{'y'};
    });
    hl::feedKeys({forms::kEsc});
    forms::runMenu(root);
    EXPECT_EQ(hl::keysRead(), 12);
}

TEST_F(FormsTest, EscOnTheMenuBarAsksBeforeLeaving) {
    hl::feedKeys({forms::kEsc, 'n', forms::kEsc});
    hl::onWait([] {
        EXPECT_NE(forms::screenText(12, 0, 80).find("Wollen Sie die Eingabe verlassen [j/n] ?"), std::string::npos);
        return int{'j'};
    });
    forms::runMenu(root);
    EXPECT_EQ(hl::keysRead(), 4);
}

}  // namespace

// The hot key letter of every item stands out in an attribute of its own (33, 34 in
// the highlighted item; none in a dimmed one); the status line shows the highlighted
// item's help, and why a dimmed item cannot be chosen when it is chosen.
TEST(MenuStatus, HotKeysHelpAndTheReasonOfADimmedItem) {
    hl::start(25);
    germanTexts();
    forms::Library* lib = forms::openLibraryText(R"(
menu haupt bar
  item "~Datei" submenu datei help="Dateien bearbeiten"
  item "Te~st" action actCount
end
menu datei
  item "~Zaehlen" action actCount help="Zählt eins weiter"
  item "~Gesperrt" action actCount needs=offen
end
)");
    ASSERT_NE(lib, nullptr);
    forms::LoadedMenu loaded = forms::loadMenu(lib, "haupt", kFunctions, nullptr);
    forms::closeLibrary(lib);
    forms::Menu* root = loaded.menu;
    ASSERT_NE(root, nullptr) << loaded.error;
    forms::Window* statusLine = forms::createWindow(24, 0, 1, 80, 3, nullptr);
    forms::showWindow(statusLine);
    forms::setStatusLine(statusLine);
    forms::setMenuCondition([](std::string_view) { return false; },
                            [](std::string_view n) { return n == "offen" ? std::string_view("Erst laden") : ""; });
    const std::string locked = "Erst laden";
    hl::onWait([n = 0, &locked]() mutable -> int {
        switch (++n) {
        case 1:  // the bar: " Datei " from column 2, " Test " from column 10
            EXPECT_EQ(forms::screenCell(0, 3), (forms::Cell{'D', 34}));
            EXPECT_EQ(forms::screenCell(0, 4), (forms::Cell{'a', 27}));
            EXPECT_EQ(forms::screenCell(0, 11), (forms::Cell{'T', 26}));
            EXPECT_EQ(forms::screenCell(0, 13), (forms::Cell{'s', 33}));
            EXPECT_EQ(forms::screenText(24, 0, 20), " Dateien bearbeiten ");
            return forms::kEnter;
        case 2:  // the box below "Datei": items from row 2, column 3
            EXPECT_EQ(forms::screenCell(2, 4), (forms::Cell{'Z', 34}));
            EXPECT_EQ(forms::screenCell(3, 4), (forms::Cell{'G', 32}));
            EXPECT_EQ(forms::screenText(24, 1, 17), std::string(std::string_view("Zählt eins weiter"_cp)));
            return forms::kDown;
        case 3:
            EXPECT_EQ(forms::screenCell(2, 4), (forms::Cell{'Z', 33}));
            EXPECT_EQ(forms::screenText(24, 0, 80), std::string(80, ' '));  // no help
            return forms::kEnter;
        case 4:  // chosen, but dimmed: the reason, and nothing ran
            EXPECT_EQ(forms::screenText(24, 0, 12), " " + locked + " ");
            EXPECT_EQ(actions, 0);
            return forms::kUp;
        case 5:
            EXPECT_EQ(forms::screenText(24, 1, 17), std::string(std::string_view("Zählt eins weiter"_cp)));
            return forms::kEsc;
        case 6: return forms::kEsc;
        default: return 'j';
        }
    });
    actions = 0;
    forms::runMenu(root);
    EXPECT_EQ(actions, 0);
    forms::setMenuCondition(nullptr);
    forms::setStatusLine(nullptr);
    forms::freeMenuTree(root);
}

// A pick list is as wide as its longest entry's text (not cut at the field's width),
// at least as wide as its field, and its text ends before column 47 of an entry.
TEST(PickListWidth, AsWideAsTheLongestEntry) {
    hl::start(25);
    forms::MemoryFile list;
    list.load("*LINIENTYP\r\n1 durchgezogen\r\n4 strichpunktiert\r\n6 strich-zweipunkt\r\n"
               "*DRUCKER\r\nKurz                                              PCL300.EXE     *PORT\r\n");
    struct Case { int fieldWidth; const char* section; int listWidth; };
    for (Case f : {Case{1, "*LINIENTYP", 18}, Case{30, "*LINIENTYP", 30}, Case{10, "*DRUCKER", 10}}) {
        SCOPED_TRACE(f.section + std::to_string(f.fieldWidth));
        Form* form = forms::newForm("Liste", 2, 2, 5, 60, 28, true);
        forms::Field& fd = forms::addField(form, forms::FieldKind::Text, 1, 2, f.fieldWidth, f.fieldWidth);
        fd.pick = f.section;
        form->choices = &list;
        hl::feedKeys({forms::kF2});
        int width = -1;
        hl::onWait([&]() -> int {
            // the list's top frame on row 4, from column 3 (the field is at column 4)
            for (int c = 4; c < 80 && width < 0; ++c)
                if (forms::screenCell(4, c).ch == 191) width = c - 4;
            return forms::kEsc;
        });
        forms::runForm(form);
        EXPECT_EQ(width, f.listWidth);
        forms::freeForm(form);
    }
}
