// funktionsTabelle and datenTabelle, through which the forms library finds the handlers
// and buffers of every form by name; the form Info and act_ende, which are the shell's own.
#include "setup/shell/tabellen.h"

#include <string_view>

#include "platform/forms/attributes.h"
#include "platform/text/cp437.h"
#include "setup/handlers/ebenen.h"
#include "setup/handlers/formstand.h"
#include "setup/handlers/geraete.h"
#include "setup/handlers/treiber.h"
#include "setup/handlers/uminstall.h"
#include "setup/handlers/werte.h"
#include "setup/handlers/finst.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

InfoPuffer dfm_Info{"4.0"};

int act_ende(merida::forms::Form*) {
    Fenster box = nullptr;
    farbFenster(box, 4, 35, forms::kAlertAttr);
    fensterText(box, 1, -1, kBeendenFrage);
    fensterText(box, 2, -1, "Ja / Nein");
    return jaNeinWarten(box) == 1 ? -2 : 0;
}

int bfmEinstellung(merida::forms::Form*) { return 1; }
int efmInfo(merida::forms::Form*) { return 1; }

// Sorted by name in byte order (upper case before lower case, '_' between them).
// A function listed as null leaves its form running without it. Every form that saves
// has its begin and end handler wrapped: a form that ends without its own save leaves
// the configuration as it found it (handlers/formstand).
extern constexpr merida::forms::FunctionEntry funktionsTabelle[kAnzahlFunktionen + 1] = {
    {"act_ende", act_ende},
    {"bfmAspekt", beginnMitStand<bfmAspekt>},
    {"bfmDrucker", beginnMitStand<bfmDrucker>},
    {"bfmEbenenfarbe", beginnMitStand<bfmEbenenfarbe>},
    {"bfmEingabehilfe", beginnMitStand<bfmEingabehilfe>},
    {"bfmEinstellung", bfmEinstellung},
    {"bfmGrafik", beginnMitStand<bfmGrafik>},
    {"bfmLinientypen", beginnMitStand<bfmLinientypen>},
    {"bfmPagesize", beginnMitStand<bfmPagesize>},
    {"bfmPlotter", beginnMitStand<bfmPlotter>},
    {"bfmSpeicherverw", beginnMitStand<bfmSpeicherverw>},
    {"bfmUminstall", bfmUminstall},
    {"bfmVerzeichnis", beginnMitStand<bfmVerzeichnis>},
    {"bfmZchgsize", beginnMitStand<bfmZchgsize>},
    {"bfmfinst", beginnMitStand<bfmfinst>},
    {"eflDruckerfinst", eflDruckerfinst},
    {"eflDruckeruinst", eflDruckeruinst},
    {"eflEingabefinst", eflEingabefinst},
    {"eflGrafikfinst", eflGrafikfinst},
    {"eflGrafikuinst", eflGrafikuinst},
    {"eflPlotterfinst", eflPlotterfinst},
    {"eflPlotteruinst", eflPlotteruinst},
    {"efmAspekt", endeMitStand<efmAspekt>},
    {"efmDrucker", endeMitStand<efmDrucker>},
    {"efmEbenenfarbe", endeMitStand<efmEbenenfarbe>},
    {"efmEingabehilfe", endeMitStand<efmEingabehilfe>},
    {"efmGrafik", endeMitStand<efmGrafik>},
    {"efmInfo", efmInfo},
    {"efmLinientypen", endeMitStand<efmLinientypen>},
    {"efmPagesize", endeMitStand<efmPagesize>},
    {"efmPlotter", endeMitStand<efmPlotter>},
    {"efmSpeicherverw", endeMitStand<efmSpeicherverw>},
    {"efmVerzeichnis", endeMitStand<efmVerzeichnis>},
    {"efmZchgsize", endeMitStand<efmZchgsize>},
    {"efmfinst", endeMitStand<efmfinst>},
    {nullptr, nullptr},
};

namespace {

// The runtime looks names up in byte order; a name out of place would not be found.
constexpr bool sortiert(const merida::forms::FunctionEntry* t) {
    for (int i = 1; t[i].name; ++i)
        if (!(std::string_view(t[i - 1].name) < std::string_view(t[i].name))) return false;
    return true;
}
constexpr bool vollzaehlig(const merida::forms::FunctionEntry* t) {
    int n = 0;
    while (t[n].name) ++n;
    return n == kAnzahlFunktionen && t[n].fn == nullptr;
}
static_assert(sortiert(funktionsTabelle), "funktionsTabelle must be sorted by name in byte order");
static_assert(vollzaehlig(funktionsTabelle), "funktionsTabelle holds its named entries and the null end");

}  // namespace

#define PUFFER(name) #name, &name, sizeof(name), funktionsTabelle
merida::forms::DataEntry datenTabelle[kAnzahlDaten + 1] = {
    {PUFFER(finst), nullptr},
    {PUFFER(dfmSpeicherverw), nullptr},
    {PUFFER(dfmEingabehilfe), nullptr},
    {PUFFER(dfmVerzeichnis), nullptr},
    {PUFFER(dfmGrafik), nullptr},
    {PUFFER(dfmDrucker), nullptr},
    {PUFFER(dfmPlotter), nullptr},
    {PUFFER(dfmZchgsize), nullptr},
    {PUFFER(dfmPagesize), nullptr},
    {PUFFER(dfmAspekt), nullptr},
    {PUFFER(dfmEbenenfarbe), nullptr},
    {PUFFER(dfm_Info), nullptr},
    {PUFFER(dfmLinientypen), nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
#undef PUFFER

}  // namespace merida::setup
