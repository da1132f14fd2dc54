#include "RunStrings.h"

#include "UiStringTable.h"

void RegisterRunStrings()
{
    ui::StringTable::Instance().Add({
        {IDS_MESHING_CANCELLED, "Netzgenerierung wurde abgebrochen!"},
        {IDS_TRANSLATION_CANCELLED, "Übersetzung wurde abgebrochen!"},
        {IDS_SOLVING_FAILED, "Fehler beim Berechnen des Teils!"},
        {IDS_SOLVING_CANCELLED, "Berechnung wurde abgebrochen!"},
        {IDS_PRESS_ESC_TO_CANCEL, "Drücken Sie Esc um abzubrechen"},
        {IDS_PERCENT_DONE, "%d%% fertig"},
    });
}
