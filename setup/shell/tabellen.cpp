// funktionsTabelle and datenTabelle, through which the forms library finds the handlers
// and buffers of every form by name; the form Info and act_ende, which are the shell's own.
#include "setup/shell/tabellen.h"

#include <string_view>

#include "platform/forms/attributes.h"
#include "platform/text/cp437.h"
#include "setup/config/ebenen.h"
#include "setup/config/geraete.h"
#include "setup/config/treiber.h"
#include "setup/config/uminstall.h"
#include "setup/config/werte.h"
#include "setup/install/finst.h"
#include "setup/shell/meldung.h"

namespace merida::setup {

InfoPuffer dfm_Info{"4.0"};

int act_ende(merida::forms::Form*) {
    Fenster box = nullptr;
    farbFenster(box, 4, 35, forms::kAlertAttr);
    fensterText(box, 1, -1, "Programm beenden ?");
    fensterText(box, 2, -1, "Ja / Nein");
    return jaNeinWarten(box) == 1 ? -2 : 0;
}

int bfmEinstellung(merida::forms::Form*) { return 1; }
int efmInfo(merida::forms::Form*) { return 1; }

// Sorted by name in byte order (upper case before lower case, '_' between them).
// A function listed as null leaves its form running without it.
extern constexpr merida::forms::FunctionEntry funktionsTabelle[kAnzahlFunktionen + 1] = {
    {"act_ende", act_ende},
    {"bfmAspekt", bfmAspekt},
    {"bfmDrucker", bfmDrucker},
    {"bfmEbenenfarbe", bfmEbenenfarbe},
    {"bfmEingabehilfe", bfmEingabehilfe},
    {"bfmEinstellung", bfmEinstellung},
    {"bfmGrafik", bfmGrafik},
    {"bfmLinientypen", bfmLinientypen},
    {"bfmPagesize", bfmPagesize},
    {"bfmPlotter", bfmPlotter},
    {"bfmSpeicherverw", bfmSpeicherverw},
    {"bfmUminstall", bfmUminstall},
    {"bfmVerzeichnis", bfmVerzeichnis},
    {"bfmZchgsize", bfmZchgsize},
    {"bfmfinst", bfmfinst},
    {"eflDruckerfinst", eflDruckerfinst},
    {"eflDruckeruinst", eflDruckeruinst},
    {"eflEingabefinst", eflEingabefinst},
    {"eflGrafikfinst", eflGrafikfinst},
    {"eflGrafikuinst", eflGrafikuinst},
    {"eflPlotterfinst", eflPlotterfinst},
    {"eflPlotteruinst", eflPlotteruinst},
    {"efmAspekt", efmAspekt},
    {"efmDrucker", efmDrucker},
    {"efmEbenenfarbe", efmEbenenfarbe},
    {"efmEingabehilfe", efmEingabehilfe},
    {"efmGrafik", efmGrafik},
    {"efmInfo", efmInfo},
    {"efmLinientypen", efmLinientypen},
    {"efmPagesize", efmPagesize},
    {"efmPlotter", efmPlotter},
    {"efmSpeicherverw", efmSpeicherverw},
    {"efmVerzeichnis", efmVerzeichnis},
    {"efmZchgsize", efmZchgsize},
    {"efmfinst", efmfinst},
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
