/*
 * Registers the three page templates and the range messages under the ids that the pages use to
 * find their controls and texts. The page constructors call it, so everything is registered before
 * a page creates its window. Check and Limit place the controls on a common grid of rows 28 units
 * apart.
 */
#include "MeshConfigResources.h"

#include "UiDialogTemplate.h"
#include "UiStringTable.h"
#include "UiTypes.h"

namespace meshconfig {

namespace {

using namespace ui;
using namespace ui::rc;

// Room for a text of two lines ("mehrfache Vernetzung").
ControlSpec Check(int id, const char* text, int row, int column = 0)
{
    // Column 1, row 2 gives the corner (160, 65). In column 0 the box ends at 156, just short of
    // the edits that Limit puts at 160.
    return CheckBox(id, QString::fromUtf8(text), QRect(10 + column * 150, 9 + row * 28, 146, 26), WS_TABSTOP);
}

// Starts at the x of a second check column, so a row holds either two checks or a check and an
// edit.
ControlSpec Limit(int id, int row) { return EditText(id, QRect(160, 10 + row * 28, 80, 22)); }

}  // namespace

void RegisterMeshConfigResources()
{
    // ValidateLimit formats these with the row's lower and upper bound, so each text needs exactly
    // two floating-point placeholders in that order; 63080 ends up reading "zwischen 90.0 und
    // 180.0".
    StringTable::Instance().Add({
        {63080, "Winkel für gefaltete Elemente sollte zwischen %.1f und %.1f liegen"},
        {63081, "Winkel für gewölbte Elemente sollte zwischen %.1f und %.1f liegen"},
        {63082, "mimimaler Winkel für Dreieckselemente sollte zwischen %.1f und %.1f liegen"},
        {63083, "maximaler Winkel für Dreieckselemente sollte zwischen %.1f und %.1f liegen"},
        {63084, "mimimaler Winkel für Viereckselemente sollte zwischen %.1f und %.1f liegen"},
        {63085, "maximaler Winkel für Viereckselemente sollte zwischen %.1f und %.1f liegen"},
        {63086, "Seitenverhältnis sollte zwischen %.1f und %.1f liegen"},
        {63087, "Flächenverhältnis sollte zwischen %.1f und %.1f liegen"},
        {63088, "Krümmungsverhältnis sollte zwischen %.1f und %.1f liegen"},
        {63089, "Jakobiverhältnis sollte zwischen %.1f und %.1f liegen"},
    });
    // Ids run down the left column, 2313 to 2316, then down the right, 2317 to 2320.
    RegisterDialogTemplate({kTrueFalsePage, "Ja/Nein", QSize(320, 140),
                            {Check(2313, "Netzzusammenhang", 0), Check(2314, "Bifurkation", 1),
                             Check(2315, "mehrfache Vernetzung", 2), Check(2316, "verzerrte Elemente", 3),
                             Check(2317, "doppelte Elemente", 0, 1), Check(2318, "wiederholte Knoten", 1, 1),
                             Check(2319, "freie Knoten", 2, 1), Check(2320, "koinzidente Knoten", 3, 1)}});
    RegisterDialogTemplate({kRatiosPage, "Verhältnisse", QSize(320, 140),
                            {Check(2315, "Seiten", 0), Limit(2320, 0), Check(2316, "Flächen", 1), Limit(2321, 1),
                             Check(2318, "Krümmung", 2), Limit(2323, 2), Check(2319, "Jakobi", 3), Limit(2324, 3)}});
    // Six rows need the greater height: the last edit reaches from 150 to 172.
    RegisterDialogTemplate({kAnglesPage, "Winkel", QSize(320, 190),
                            {Check(2325, "gefaltet", 0), Limit(2326, 0), Check(2327, "Verwölbung", 1), Limit(2328, 1),
                             Check(2329, "Dreieck Min", 2), Limit(2336, 2), Check(2330, "Dreieck Max", 3),
                             Limit(2335, 3), Check(2331, "Viereck Min", 4), Limit(2332, 4),
                             Check(2333, "Viereck Max", 5), Limit(2334, 5)}});
}

}  // namespace meshconfig
