// The forms Verzeichnis, Zchgsize, Pagesize and Aspekt: the directories with their
// backslash and chain, the refusal of an empty or too long one, the ranges with their
// limits and messages, the value kept open with the saved value shown again, values read
// from the file, and what each save writes.
#include "setup/handlers/werte.h"

#include <climits>

#include "tests/setup/handlers/fixture.h"

namespace merida::setup::test {
namespace {

using forms::kEnter;
using forms::kEsc;
using forms::kF10;
using forms::kTab;
using forms::kCtrlY;
using forms::kF2;

class WerteTest : public FormTest {};

TEST(Zahl, ReadLikeADecimalField) {
    struct Fall { const char* text; std::int32_t wert; } faelle[] = {
        {"1500", 1500}, {"  250", 250}, {"\t 42", 42}, {"+300", 300}, {"-500", -500}, {"250mm", 250},
        {"12 34", 12}, {"", 0}, {"abc", 0}, {"+", 0}, {" - 5", 0}, {"99999999999", INT32_MAX},
    };
    for (const Fall& f : faelle) EXPECT_EQ(zahlLesen(f.text), f.wert) << f.text;
}

TEST_F(WerteTest, Directories) {
    struct Fall {
        const char* name;
        std::vector<int> tasten;
        std::optional<Gespeichert> soll;
        const char* meldung;
        std::function<void()> danach;
    } faelle[] = {
        {"typed without backslashes, the chain created",
         tasten({ersetzen("C:\\ZEICHNG"), {kTab}, ersetzen("c:\\MERIDA\\TMP\\NEU"), {kF10}}),
         Gespeichert{{{3, "c:\\MERIDA\\TMP\\NEU\\"}, {4, "C:\\ZEICHNG\\"}}, true, ""}, nullptr,
         [this] {
             EXPECT_TRUE(fs::is_directory(host("c/MERIDA/TMP/NEU")));
             EXPECT_TRUE(fs::is_directory(host("c/ZEICHNG")));
             EXPECT_EQ(zeichnungPfad, "C:\\ZEICHNG\\");
         }},
        {"an empty drawing directory is refused, the typed one kept",
         tasten({ersetzen(""), {kTab}, ersetzen("C:\\X"), {kF10, kEnter, kEsc, 'j'}}), std::nullopt,
         "Bitte geben Sie ein Verzeichnis an!",
         [this] {
             // the form open again after the refusal: what was typed, not the saved
             EXPECT_EQ(ausschnitt(shown.back(), 6, 20, 12), std::string(12, ' '));
             EXPECT_EQ(ausschnitt(shown.back(), 7, 20, 12), "C:\\X        ");
             EXPECT_FALSE(fs::exists(host("c/X")));  // nothing created on a refusal
             EXPECT_EQ(tempPfad, "C:\\MERIDA\\");
         }},
        {"a directory longer than its line is refused",
         tasten({ersetzen("C:\\" + std::string(41, 'A')), {kF10, kEnter, kEsc, 'j'}}), std::nullopt,
         "Das Verzeichnis ist zu lang (höchstens 44 Zeichen)!", [] {}},
        {"43 characters and the backslash fit",
         tasten({ersetzen("C:\\" + std::string(40, 'A')), {kF10}}),
         Gespeichert{{{4, "C:\\" + std::string(40, 'A') + "\\"}}, true, ""}, nullptr, [] {}},
        {"a directory that cannot be made is refused with the reason, the typed one kept",
         tasten({ersetzen("C:\\MERIDA\\MR40.PAR\\X"), {kF10, kEnter, kEsc, 'j'}}), std::nullopt,
         "Das Verzeichnis kann nicht angelegt werden:",
         [this] {
             EXPECT_TRUE(wasShown("C:\\MERIDA\\MR40.PAR\\X\\"));
             // the DOS error of the first directory that could not be made (a file is in
             // its place), and its host folder
             EXPECT_TRUE(wasShown("Zugriff verweigert (" + host("c/MERIDA/MR40.PAR") + ")"));
             EXPECT_EQ(ausschnitt(shown.back(), 6, 20, 20), "C:\\MERIDA\\MR40.PAR\\X");
             EXPECT_EQ(zeichnungPfad, "C:\\MERIDA\\");
         }},
        {"no drive: refused as -n refuses it, made nowhere",
         tasten({ersetzen("ZEICHNG"), {kF10, kEnter, kEsc, 'j'}}), std::nullopt, "Das Laufwerk wurde nicht angegeben!",
         [this] {
             EXPECT_FALSE(fs::exists(host("c/ZEICHNG")));
             EXPECT_FALSE(fs::exists(host("c/MERIDA/ZEICHNG")));
             EXPECT_EQ(zeichnungPfad, "C:\\MERIDA\\");
         }},
        {"Esc", tasten({ersetzen("C:\\ANDERS"), {kEsc, 'j'}}), std::nullopt, nullptr,
         [this] {
             EXPECT_TRUE(wasShown("C:\\ANDERS"));  // typed, then left
             EXPECT_FALSE(fs::exists(host("c/ANDERS")));
         }},
        {"typing replaces the directory shown, Ctrl-Y empties it",
         {'C', ':', '\\', 'Z', kTab, kCtrlY, 'C', ':', '\\', 'T', kF10},
         Gespeichert{{{3, "C:\\T\\"}, {4, "C:\\Z\\"}}, true, ""}, nullptr, [] {}},
        {"F2 on a field without a list says so", {kF2, kEsc}, std::nullopt, "Dieses Feld hat keine Auswahlliste.",
         [] {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        installieren();
        oeffnen();
        int code = lauf("Verzeichnis", f.tasten);
        EXPECT_EQ(code, f.soll ? forms::kAccepted : forms::kAborted);
        pruefen(f.soll ? &*f.soll : nullptr);
        if (f.meldung) {
            EXPECT_TRUE(wasShown(std::string(f.meldung).find("höchstens") != std::string::npos
                                     ? CP437("Das Verzeichnis ist zu lang (höchstens 44 Zeichen)!")
                                     : std::string(f.meldung)));
        }
        f.danach();
    }
}

TEST_F(WerteTest, RangesAndTheirMessages) {
    const std::string zchg = CP437(" Der Wert muß im Bereich 100 bis 10000 sein!");
    const std::string page = CP437(" Der Wert muß im Bereich von 50 bis 1000 sein!");
    const std::string asp = CP437(" Der Wert muß im Bereich von 5000 bis 15000 sein!");
    struct Fall {
        const char* form;
        int zeile;
        const char* getippt;
        bool genommen;
        const std::string& meldung;
        const char* gespeichert;  // the field after a refusal: the saved value
    } faelle[] = {
        {"Zchgsize", 22, "100", true, zchg, ""},      {"Zchgsize", 22, "10000", true, zchg, ""},
        {"Zchgsize", 22, "99", false, zchg, "1500"},  {"Zchgsize", 22, "10001", false, zchg, "1500"},
        {"Zchgsize", 22, "  250", true, zchg, ""},    {"Zchgsize", 22, "", false, zchg, "1500"},
        {"Zchgsize", 22, "-500", false, zchg, "1500"}, {"Pagesize", 23, "50", true, page, ""},
        {"Pagesize", 23, "1000", true, page, ""},     {"Pagesize", 23, "49", false, page, "200"},
        {"Pagesize", 23, "1001", false, page, "200"}, {"Pagesize", 23, "", false, page, "200"},
        {"Aspekt", 24, "5000", true, asp, ""},        {"Aspekt", 24, "15000", true, asp, ""},
        {"Aspekt", 24, "4999", false, asp, "10000"},  {"Aspekt", 24, "15001", false, asp, "10000"},
        {"Aspekt", 24, "", false, asp, "10000"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.form) + " '" + f.getippt + "'");
        neuerFall();
        installieren();
        oeffnen();
        std::string box;  // the warning, 4 x 60, centred
        onKey = [&] {
            if (box.empty() && forms::screenText(9, 9, 62).find(" Warnung ") != std::string::npos)
                box = forms::screenText(10, 9, 62);
        };
        std::vector<int> k = tasten({ersetzen(f.getippt, 6), {kF10}});
        if (!f.genommen) k.insert(k.end(), {kEnter, kEsc});
        EXPECT_EQ(lauf(f.form, k), f.genommen ? forms::kAccepted : forms::kAborted);
        const bool aspekt = std::string(f.form) == "Aspekt";
        if (f.genommen) {
            const Gespeichert soll{{{f.zeile, f.getippt}}, aspekt, ""};
            pruefen(&soll);
            EXPECT_TRUE(box.empty());
        } else {
            pruefen(nullptr);
            std::size_t links = (62 - f.meldung.size()) / 2;
            EXPECT_EQ(box.substr(links, f.meldung.size()), f.meldung) << box;
            // open again with the value read from the file once more
            EXPECT_EQ(ausschnitt(shown.back(), 8, 37, 5), (std::string(f.gespeichert) + "     ").substr(0, 5));
        }
        onKey = nullptr;
    }
}

// Values as the file holds them: letters after the digits count for nothing in the check
// and are written back as they stood; the CGA aspect 4500 is below the form's range.
TEST_F(WerteTest, ValuesFromTheFile) {
    struct Fall {
        const char* name;
        std::string grafik;
        int zeile;
        const char* inhalt;  // the line in the file, null: as installed
        const char* form;
        bool genommen;
    } faelle[] = {
        {"letters after the digits", kVga, 22, "250mm", "Zchgsize", true},
        {"no digits at all", kVga, 23, "abc", "Pagesize", false},
        {"CGA's 4500 saved unchanged", kCga, 24, nullptr, "Aspekt", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        installieren(f.grafik);
        if (f.inhalt) parZeile(f.zeile, f.inhalt);
        oeffnen();
        std::vector<int> k = {kF10};
        if (!f.genommen) k.insert(k.end(), {kEnter, kEsc});
        EXPECT_EQ(lauf(f.form, k), f.genommen ? forms::kAccepted : forms::kAborted);
        std::string wert = f.inhalt ? f.inhalt : "4500";
        EXPECT_EQ(ausschnitt(shown.front(), 8, 37, static_cast<int>(wert.size())), wert);  // shown on entry
        if (f.genommen) {
            const Gespeichert soll{{}, false, ""};  // written again, the line as it stood
            pruefen(&soll);
            EXPECT_EQ(zeilen(read("c/MERIDA/MR40.PAR"))[f.zeile], wert);
        } else {
            pruefen(nullptr);
            EXPECT_TRUE(wasShown(" Warnung "));
        }
    }
}

// Esc after typing, in each value form: nothing written, and the next entry shows the
// saved value.
TEST_F(WerteTest, EscWritesNothing) {
    installieren();
    oeffnen();
    for (const char* form : {"Zchgsize", "Pagesize", "Aspekt"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(lauf(form, tasten({ersetzen("500", 6), {kEsc, 'j'}})), forms::kAborted);
        EXPECT_TRUE(wasShown("Wollen Sie die Eingabe abbrechen [j/n] ?"));
        pruefen(nullptr);
    }
    EXPECT_EQ(lauf("Zchgsize", {kEsc}), forms::kAborted);
    EXPECT_EQ(ausschnitt(shown.front(), 8, 37, 5), "1500 ");
}

// A value form opened first in a run asks for the installation directory, then edits
// the value saved there.
TEST_F(WerteTest, FirstValueFormOfARunAsksTheDirectory) {
    installieren();
    EXPECT_EQ(lauf("Zchgsize", tasten({{kF10}, ersetzen("2000", 6), {kF10}})), forms::kAccepted);
    EXPECT_TRUE(wasShown("in dem MERIDA bereits installiert ist."));
    const Gespeichert soll{{{22, "2000"}}, false, ""};
    pruefen(&soll);
    EXPECT_EQ(pfadBekannt, 1);
    // a second entry asks nothing
    EXPECT_EQ(lauf("Pagesize", {kEsc}), forms::kAborted);
    EXPECT_FALSE(wasShown(kZeileInstalliert));
}

}  // namespace
}  // namespace merida::setup::test
