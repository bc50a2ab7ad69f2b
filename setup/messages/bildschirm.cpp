// setup's screen: the words the forms runtime shows in setup, and its colour table.
#include "setup/messages/bildschirm.h"

#include "platform/forms/attributes.h"
#include "platform/forms/screen.h"
#include "platform/forms/texts.h"

namespace merida::setup {

namespace {

namespace forms = merida::forms;

// setup's colours: each logical attribute with its PC colour byte on a colour terminal
// and on a monochrome one.
struct Farbe {
    int logisch, farbig, einfarbig;
};
constexpr Farbe kFarben[] = {
    {0, 0x07, 0x07},  // 0 and 1 are filled, no window of setup draws in them
    {1, 0x17, 0x07},
    {forms::kBackgroundAttr, 0x71, 0x70},
    {forms::kStatusAttr, 0x1F, 0x0F},
    {forms::kNoticeAttr, 0x30, 0x70},
    {forms::kMessageAttr, 0x70, 0x07},
    {forms::kBoxAttr, 0x20, 0x0F},
    {forms::kShadowAttr, 0x07, 0x07},
    {forms::kAlertAttr, 0x4F, 0x70},
    {forms::kWarningAttr, 0x74, 0x0F},
    {forms::kMenuAttr, 0x30, 0x70},
    {forms::kMenuHighlightAttr, 0x0F, 0x07},
    {forms::kFormAttr, 0x1F, 0x0F},
    {forms::kFieldAttr, 0x30, 0x70},
    {forms::kActiveFieldAttr, 0x4E, 0x07},
    {forms::kHelpAttr, 0x1E, 0x0F},
    {forms::kDimAttr, 0x38, 0x07},
    {forms::kHotKeyAttr, 0x34, 0x0F},
    {forms::kHotKeyHighlightAttr, 0x0E, 0x0F},
    {forms::kMarkedFieldAttr, 0x70, 0x0F},
};

// The words of the forms runtime in setup (the console texts name the program).
forms::Texts texte() {
    return {
        .abortQuestion = "Wollen Sie die Eingabe abbrechen",
        .leaveQuestion = "Wollen Sie die Eingabe verlassen",
        .helpTitle = " Hilfe ",
        .noHelp = "Keine Hilfe vorhanden.",
        .saveWord = "Speichern",
        .abortWord = "Abbruch",
        .helpWord = "Hilfe",
        .listWord = "Liste",
        .noList = "Dieses Feld hat keine Auswahlliste.",
        .emptyList = "Die Auswahlliste dieses Feldes ist leer.",
        .noTerminal = "setup: Die Bildschirmmasken brauchen ein Terminal.",
        .tooSmall = "Das Terminal ist zu klein: {} Zeichen werden gebraucht.",
        .tooSmallKeys = "Ende mit Esc oder Strg-C.",
    };
}

}  // namespace

void bildschirmEinrichten() {
    forms::setTexts(texte());
    for (const Farbe& f : kFarben) {
        forms::setColourEntry(f.logisch, f.farbig);
        forms::setMonoEntry(f.logisch, f.einfarbig);
    }
}

}  // namespace merida::setup
