/*
 * Holds the German texts and the dialog layouts of the result windows as code and enters them in
 * the string table and the template registry. Each template function builds one dialog under a
 * fixed number, and RegisterResultResources hands over all five after the strings. Form classes
 * refer to dialogs, controls and strings by these numbers, so a number changed here must change
 * there too. The literals contain umlauts and are read as UTF-8, so the source has to stay in that
 * encoding.
 */
#include "ResultResources.h"

#include "UiDialogTemplate.h"
#include "UiStringTable.h"
#include "UiTypes.h"

namespace resultpanels {

namespace {

using namespace ui;
using namespace ui::rc;

// Strings with a kStr name are used through that constant; others are used by bare number, as
// 63049 to 63052 are for the tooltips in CSpringBackResultsForm. The three range messages for
// radii and tolerance each hold two %.4f places, so formatting them takes two doubles, the lower
// limit first. The message comparing the two radii takes none.
void RegisterStrings()
{
    StringTable::Instance().Add({
        {kStrCannotOpen, "Kann die Datei nicht öffnen!"},
        {kStrMillimetre, "mm"},
        {kStrInch, "in"},
        {kStrProjectedLength, "projizierte Länge"},
        {kStrSectionLength, "Schnittlänge"},
        {kStrNoDiagramLine, "Keine Linie zur Darstellung: das Teil hat keine Schnittlinie (Hilfsmittel > Schnittlinien) und keine "
                            "Linie eines Niederhalters, einer Ziehsicke, eines Drucks oder einer Randbedingung."},
        {63038, "Dickendehnung"},
        {kStrThickness, "Dicke"},
        {63040, "Hauptformänderung"},
        {63041, "Nebenformänderung"},
        {63049, "Bitte picken Sie den Drehpunkt"},
        {63050, "Punkt hinzufügen"},
        {63051, "Punkt löschen"},
        {63052, "Alle Punkte löschen"},
        {kStrExportFailed, "Fehler beim Export des Rückfederungsnetzes"},
        {kStrTranslateFailed, "Fehler beim Übersetzen des Rückfederungsnetzes"},
        {kStrRotateFailed, "Fehler beim Drehen des Rückfederungsnetzes"},
        {kStrAlignFailed, "Fehler beim Ausrichten des Rückfederungsnetzes"},
        {kStrResetFailed, "Fehler beim Zurücksetzen des Rückfederungsnetzes"},
        {63090, "Zoom"},
        {63091, "Grafik exportieren"},
        {63092, "Anpassen"},
        {63093, "Darstellung sichtbar"},
        {63094, "Verschieben"},
        {kStrMinRadius, "Minimaler Radius sollte zwischen %.4f und %.4f liegen."},
        {kStrTolerance, "Toleranz sollte zwischen %.4f und %.4f liegen"},
        {kStrMinAboveMax, "Min. Radius sollte weniger betragen als max. Radius."},
        {kStrMaxRadius, "Max. Radius sollte zwischen %.4f und %.4f liegen."},
        {63154, "Vergleichsformänderung"},
        {63155, "Vergleichsspannung"},
        {63156, "3D Umformverschiebung"},
        {63157, "2D Umformverschiebung"},
        {63158, "X Umformverschiebung"},
        {63159, "Y Umformverschiebung"},
        {63160, "Z Umformverschiebung"},
    });
}

// Layout of the diagram window: chart area on top, choice of line and quantity below, then one row
// of settings per axis. The rows have the same columns, with Y 28 below X, so a column has to be
// moved in both. Each spin control sits right beside its grid field: the field ends at 320 + 60 =
// 380 and the spin starts at 382. Combo box 2059 is sorted, so a position in its list need not be
// the order in which entries were added.
DialogTemplate DiagramTemplate()
{
    DialogTemplate t{314, "Diagramm", QSize(640, 520), {}};
    t.controls = {
        Custom(1447, QRect(10, 10, 620, 300)),
        LText(IDC_STATIC, "Linie für Darstellung", QRect(10, 320, 150, 20)),
        ComboBox(2058, QRect(160, 318, 210, 24)),
        LText(IDC_STATIC, "Ergebnisgröße", QRect(10, 348, 150, 20)),
        ComboBox(2059, QRect(160, 346, 210, 24), CBS_DROPDOWN | CBS_SORT | WS_TABSTOP),
        GroupBox(IDC_STATIC, "Länge", QRect(380, 318, 250, 60)),
        RadioButton(2053, "&Schnitt", QRect(390, 340, 110, 22), WS_GROUP | WS_TABSTOP),
        RadioButton(2054, "&Projektion", QRect(505, 340, 120, 22)),
        GroupBox(IDC_STATIC, "Drucken", QRect(10, 380, 620, 96)),
        LText(IDC_STATIC, "Auto", QRect(90, 396, 40, 18)),
        LText(IDC_STATIC, "Min", QRect(140, 396, 80, 18)),
        LText(IDC_STATIC, "Max", QRect(230, 396, 80, 18)),
        LText(IDC_STATIC, "Gitternetz", QRect(320, 396, 80, 18)),
        LText(IDC_STATIC, "Wert", QRect(440, 396, 80, 18)),
        LText(IDC_STATIC, "X-Achse", QRect(20, 418, 60, 20)),
        CheckBox(2042, "", QRect(90, 418, 30, 22)),
        EditText(2056, QRect(140, 418, 80, 22)),
        EditText(2045, QRect(230, 418, 80, 22)),
        EditText(2051, QRect(320, 418, 60, 22)),
        Spin(2049, QRect(382, 418, 20, 22)),
        EditText(2047, QRect(440, 418, 90, 22)),
        LText(IDC_STATIC, "Y-Achse", QRect(20, 446, 60, 20)),
        CheckBox(2043, "", QRect(90, 446, 30, 22)),
        EditText(2057, QRect(140, 446, 80, 22)),
        EditText(2046, QRect(230, 446, 80, 22)),
        EditText(2052, QRect(320, 446, 60, 22)),
        Spin(2050, QRect(382, 446, 20, 22)),
        EditText(2048, QRect(440, 446, 90, 22)),
        PushButton(2055, "&Aktualisieren", QRect(10, 484, 110, 28)),
        PushButton(2040, "&Export", QRect(260, 484, 110, 28)),
        PushButton(2041, "Grafik", QRect(380, 484, 110, 28)),
        DefPushButton(2118, "S&chließen", QRect(520, 484, 110, 28)),
    };
    return t;
}

// Layout of the results panel. The radio buttons are spread over four boxes but are meant as a
// single choice, since a result contour, a displacement and a vector display replace one another.
DialogTemplate ResultsTemplate()
{
    DialogTemplate t{346, "", QSize(229, 640), {}};
    // Only the first button, 2180, passes true and so opens a group with WS_GROUP. Passing true
    // for another one would split the set, and two buttons could then be on at once.
    auto radio = [](int id, const char* text, int x, int y, int w, bool first = false) {
        return RadioButton(id, QString::fromUtf8(text), QRect(x, y, w, 26), first ? WS_GROUP | WS_TABSTOP : 0u);
    };
    // The rows are placed by hand: in the first box buttons of height 26 start every 28, from 64
    // to 176, and the last ends at 202, just inside the box's lower edge at 44 + 160 = 204.
    // Another row means enlarging the box and shifting what lies below it.
    t.controls = {
        PushButton(2179, "Ergebnisse", QRect(8, 6, 213, 32)),
        GroupBox(IDC_STATIC, "Ergebnisdarstellung", QRect(6, 44, 217, 160)),
        radio(2180, "Sicherheit", 14, 64, 200, true),
        radio(2181, "Nebenformänderung", 14, 92, 200),
        radio(2182, "Materialtyp", 14, 120, 200),
        radio(2183, "Vergleichsformänderung", 14, 148, 200),
        radio(2184, "Vergleichsspannung", 14, 176, 200),
        GroupBox(IDC_STATIC, "Verschiebung Rückfederung", QRect(6, 210, 217, 92)),
        radio(2185, "Summe", 14, 230, 70),
        radio(2186, "X", 90, 230, 40),
        radio(2187, "Y", 134, 230, 40),
        radio(2188, "Z", 178, 230, 40),
        PushButton(2189, "Mehr...", QRect(14, 264, 90, 28)),
        GroupBox(IDC_STATIC, "Verschiebung aus Umformung", QRect(6, 308, 217, 70)),
        radio(2195, "3D", 14, 328, 44),
        radio(2212, "2D", 60, 328, 44),
        radio(2197, "X", 106, 328, 38),
        radio(2199, "Y", 146, 328, 38),
        radio(2201, "Z", 186, 328, 34),
        GroupBox(IDC_STATIC, "Vektor", QRect(6, 384, 217, 104)),
        radio(2205, "Einzug", 14, 404, 200),
        radio(2207, "Linien", 14, 430, 200),
        radio(2209, "Richtung Hauptdehnungen", 14, 456, 200),
        PushButton(2190, "Zurück", QRect(8, 500, 100, 30)),
        // What the results lack, where the solver said so (CResultsForm).
        LText(2213, "", QRect(8, 540, 213, 96)),
    };
    return t;
}

// Layout of the smoothing panel: outline type, tangency, tolerance and radius limits, then the
// switches for what the view shows. The labels, even "+" and "-", have ids of their own instead of
// IDC_STATIC, so that code can address each of them.
DialogTemplate SmoothingTemplate()
{
    DialogTemplate t{400, "", QSize(229, 520), {}};
    // Shared shape of the five display switches, which differ only in id, text and height; they
    // follow one another every 26, from 280 to 384.
    auto check = [](int id, const char* text, int y) {
        return CheckBox(id, QString::fromUtf8(text), QRect(14, y, 200, 24));
    };
    // WS_GROUP on 2343 opens the radio group of the three outline types, and WS_GROUP on check box
    // 2346 closes it. Without the second one the group would run on into the controls that follow.
    t.controls = {
        PushButton(2342, "Optionen Glättung", QRect(8, 6, 213, 32)),
        RadioButton(2343, "B-Spline", QRect(14, 48, 200, 24), WS_GROUP | WS_TABSTOP),
        RadioButton(2344, "Linien", QRect(14, 74, 200, 24)),
        RadioButton(2345, QString::fromUtf8("Linien und Kreisbögen"), QRect(14, 100, 200, 24)),
        CheckBox(2346, "Tangentenstetigkeit", QRect(14, 130, 200, 24), WS_GROUP | WS_TABSTOP),
        LText(2362, "Toleranz", QRect(14, 162, 80, 20)),
        LText(2365, "+", QRect(96, 162, 12, 20)),
        EditText(2348, QRect(110, 160, 70, 22)),
        LText(2347, "mm", QRect(184, 162, 36, 20)),
        LText(2366, "-", QRect(96, 188, 12, 20)),
        EditText(2349, QRect(110, 186, 70, 22)),
        LText(2350, "mm", QRect(184, 188, 36, 20)),
        LText(2363, "Min. Radius", QRect(14, 218, 90, 20)),
        EditText(2351, QRect(110, 216, 70, 22)),
        LText(2352, "mm", QRect(184, 218, 36, 20)),
        LText(2364, "Max. Radius", QRect(14, 244, 90, 20)),
        EditText(2353, QRect(110, 242, 70, 22)),
        LText(2354, "mm", QRect(184, 244, 36, 20)),
        check(2355, "Originalumriss", 280),
        check(2356, "Endpunkte", 306),
        check(2357, "Linien", 332),
        check(2358, "Bögen", 358),
        check(2359, "B-Splines", 384),
        PushButton(2360, "Anwenden", QRect(14, 420, 96, 28)),
        PushButton(2361, "Voreinstellung", QRect(118, 420, 100, 28)),
        PushButton(2367, "Zurück", QRect(8, 470, 100, 30)),
    };
    return t;
}

// Layout of the springback panel; its number 337 is the one CSpringBackResultsForm passes to its
// base class. Blocks for alignment, rotation and translation follow their radio buttons, and the
// labels there have ids because the form greys them out with their block. The unit label 2173
// starts as "mm" and is rewritten by the form's idle update.
DialogTemplate SpringbackTemplate()
{
    DialogTemplate t{337, "", QSize(229, 560), {}};
    // The X, Y and Z buttons are 36 wide and placed every 42, at 14, 56 and 98, which leaves a gap
    // of 6.
    auto small = [](int id, const char* text, int x, int y) {
        return PushButton(id, QString::fromUtf8(text), QRect(x, y, 36, 26));
    };
    // The scale list must stay without CBS_SORT: sorted as text, "10.0" would come before "2.0",
    // and the positions would no longer fit the form's ScaleFactor. The buttons with empty text
    // get their icons in the form's OnInitialUpdate.
    t.controls = {
        PushButton(2166, "Rückfederung", QRect(8, 6, 213, 32)),
        LText(2168, "Skalieren", QRect(14, 48, 80, 20)),
        ComboBox(2058, QRect(100, 46, 110, 24), CBS_DROPDOWNLIST | WS_TABSTOP),
        CheckBox(2169, "Pfeile einblenden", QRect(14, 76, 200, 24)),
        RadioButton(2191, "an Punkten ausrichten", QRect(14, 108, 200, 24), WS_GROUP | WS_TABSTOP),
        PushButton(1322, "", QRect(14, 136, 32, 32)),
        PushButton(1323, "", QRect(52, 136, 32, 32)),
        PushButton(1321, "", QRect(90, 136, 32, 32)),
        PushButton(2103, "Ausrichten", QRect(130, 138, 86, 28)),
        RadioButton(2192, "Rotation", QRect(14, 180, 200, 24)),
        PushButton(1325, "", QRect(14, 208, 32, 32)),
        LText(2194, "Drehpunkt", QRect(52, 212, 70, 20)),
        EditText(2171, QRect(14, 246, 150, 22), ES_READONLY),
        PushButton(2177, "Zurücksetzen", QRect(130, 208, 90, 28)),
        LText(2196, "Drehwinkel", QRect(14, 276, 80, 20)),
        EditText(2170, QRect(96, 274, 60, 22)),
        LText(2198, "Grad", QRect(160, 276, 40, 20)),
        small(2174, "X", 14, 302),
        small(2175, "Y", 56, 302),
        small(2176, "Z", 98, 302),
        RadioButton(2193, "Translation", QRect(14, 340, 200, 24)),
        LText(2200, "Inkrement", QRect(14, 370, 80, 20)),
        EditText(2172, QRect(96, 368, 60, 22)),
        LText(2173, "mm", QRect(160, 370, 40, 20)),
        small(1283, "X", 14, 396),
        small(1284, "Y", 56, 396),
        small(1286, "Z", 98, 396),
        PushButton(2368, "Zurücksetzen", QRect(14, 440, 96, 28)),
        PushButton(2178, "Export", QRect(118, 440, 96, 28)),
        PushButton(2167, "Zurück", QRect(8, 490, 100, 30)),
    };
    return t;
}

// Layout of the forming limit diagram: a large frame, two read-only fields below it and a row of
// five square buttons without text.
DialogTemplate FormingLimitTemplate()
{
    DialogTemplate t{297, QString::fromUtf8("Grenzformänderungsdiagramm"), QSize(560, 600), {}};
    // The buttons are 32 wide and start every 46, from 23 to 207. Two of them, 1437 and 2104, are
    // check boxes because they keep an on or off state; the others only trigger an action.
    t.controls = {
        Frame(1440, QRect(11, 8, 547, 489)),
        PushButton(1436, "", QRect(23, 545, 32, 32)),
        CheckBox(1437, "", QRect(69, 545, 32, 32)),
        PushButton(1438, "", QRect(115, 545, 32, 32)),
        PushButton(1439, "", QRect(161, 545, 32, 32)),
        CheckBox(2104, "", QRect(207, 545, 32, 32)),
        LText(1445, "1.", QRect(23, 514, 26, 23)),
        EditText(1443, QRect(53, 510, 86, 23), ES_READONLY),
        LText(1446, "2.", QRect(156, 514, 26, 23)),
        EditText(1444, QRect(188, 510, 86, 23), ES_READONLY),
        DefPushButton(2078, QString::fromUtf8("Schließen"), QRect(482, 569, 65, 24)),
    };
    return t;
}

}  // namespace

// Called by RegisterResultPanels and again by each CSpringBackResultsForm constructor, so whatever
// is added here must stand being run repeatedly. A new dialog needs its template function above
// and a line here.
void RegisterResultResources()
{
    RegisterStrings();
    RegisterDialogTemplate(DiagramTemplate());
    RegisterDialogTemplate(ResultsTemplate());
    RegisterDialogTemplate(SmoothingTemplate());
    RegisterDialogTemplate(SpringbackTemplate());
    RegisterDialogTemplate(FormingLimitTemplate());
}

}  // namespace resultpanels
