/*
 * Fills the shared string table with the runs' two status-bar texts.
 */
#include "RunStrings.h"

#include "UiStringTable.h"

void RegisterRunStrings()
{
    ui::StringTable::Instance().Add({
        {IDS_PRESS_ESC_TO_CANCEL, "Drücken Sie Esc um abzubrechen"},
        {IDS_PERCENT_DONE, "%d%% fertig"},
    });
}
