// funktionsTabelle and datenTabelle, the data buffers of the forms, and act_ende.
#include "setup/shell/tabellen.h"

#include "platform/forms/keys.h"
#include "platform/text/cp437.h"
#include "setup/config/auswahl.h"
#include "setup/shell/meldung.h"
#include "setup/shell/puffer.h"

namespace merida::setup {

FinstPuffer finst{};
SpeicherverwPuffer dfmSpeicherverw{};
EingabehilfePuffer dfmEingabehilfe{};
VerzeichnisPuffer dfmVerzeichnis{};
GrafikPuffer dfmGrafik{};
DruckerPuffer dfmDrucker{};
PlotterPuffer dfmPlotter{};
ZchgsizePuffer dfmZchgsize{};
PagesizePuffer dfmPagesize{};
AspektPuffer dfmAspekt{};
EbenenfarbePuffer dfmEbenenfarbe{};
InfoPuffer dfm_Info{"4.0"};
LinientypenPuffer dfmLinientypen{};

int act_ende(merida::forms::Form*) {
    Fenster box = nullptr;
    farbFenster(box, 4, 35, 24);
    fensterText(box, 1, -1, "Programm beenden ?");
    fensterText(box, 2, -1, "Ja / Nein");
    return jaNeinWarten(box) == 1 ? -2 : 0;
}

int bfmEinstellung(merida::forms::Form*) { return 1; }
int efmInfo(merida::forms::Form*) { return 1; }

// Sorted by name in byte order (upper case before lower case, '_' between them).
// The installation and the reconfiguration forms bring the functions listed as null
// here; until their code is part of the build their forms run without them.
const merida::forms::FunctionEntry funktionsTabelle[kAnzahlFunktionen + 1] = {
    {"act_ende", act_ende},
    {"bfmAspekt", nullptr},
    {"bfmDrucker", nullptr},
    {"bfmEbenenfarbe", nullptr},
    {"bfmEingabehilfe", nullptr},
    {"bfmEinstellung", bfmEinstellung},
    {"bfmGrafik", nullptr},
    {"bfmLinientypen", nullptr},
    {"bfmPagesize", nullptr},
    {"bfmPlotter", nullptr},
    {"bfmSpeicherverw", nullptr},
    {"bfmUminstall", nullptr},
    {"bfmVerzeichnis", nullptr},
    {"bfmZchgsize", nullptr},
    {"bfmfinst", nullptr},
    {"eflDruckerfinst", nullptr},
    {"eflDruckeruinst", nullptr},
    {"eflEingabefinst", nullptr},
    {"eflGrafikfinst", nullptr},
    {"eflGrafikuinst", nullptr},
    {"eflPlotterfinst", nullptr},
    {"eflPlotteruinst", nullptr},
    {"efmAspekt", nullptr},
    {"efmDrucker", nullptr},
    {"efmEbenenfarbe", nullptr},
    {"efmEingabehilfe", nullptr},
    {"efmGrafik", nullptr},
    {"efmInfo", efmInfo},
    {"efmLinientypen", nullptr},
    {"efmPagesize", nullptr},
    {"efmPlotter", nullptr},
    {"efmSpeicherverw", nullptr},
    {"efmVerzeichnis", nullptr},
    {"efmZchgsize", nullptr},
    {"efmfinst", nullptr},
    {nullptr, nullptr},
};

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
