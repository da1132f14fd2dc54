/*
 * Puts the German texts and the dialog layouts of the set-up panels into the tables of the ui
 * library, where both are found by number. RegisterSetupResources fills the strings and then calls
 * a builder for each layout, which returns a DialogTemplate of controls at fixed positions. The
 * mesh and orientation builders run twice, once for the plain and once for the extended dialog
 * number. ShowPrompt reads a string back by its number, so the registration has to come before the
 * first prompt.
 */
#include "SetupResources.h"

#include "CDrevantoDoc.h"

#include "UiDialogTemplate.h"
#include "UiStringTable.h"
#include "UiTypes.h"

#include <utility>
#include <vector>

namespace setup {

namespace {

using namespace ui;
using namespace ui::rc;

void RegisterStrings()
{
    // The binder panel test compares several of these texts letter by letter, line breaks
    // included, so a new wording has to be entered there too. The last two entries are a key path
    // and a value name rather than messages; a translation must leave them as they are.
    StringTable::Instance().Add({
        {IDS_NO_OFFSET, "Bitte geben Sie einen Offsetbetrag ein!"},
        {IDS_OFFSET_AGAIN, "Sie haben bereits einen Offset durchgeführt. Wollen Sie noch einmal einen Offset "
                           "durchführen?"},
        {IDS_CONDITIONS_CHANGED, "Prozessbedingungen geändert aufgrund anderer Materialwerte!"},
        {IDS_MATERIAL_DB_UNAVAILABLE, "Kann die Materialdatenbank nicht starten!\n%1"},
        {IDS_UNDERCUTS, "Anzahl der Elemente mit Hinterschnitt:  %1"},
        {IDS_ADD_POINT, "Punkt hinzufügen"},
        {IDS_DELETE_POINT, "Punkt löschen"},
        {IDS_DELETE_ALL_POINTS, "Alle Punkte löschen"},
        {IDS_SYMMETRY_FAILED, "Selektierte Knoten erlauben nicht eine genaue Definition der Symmetrieebene. \nBitte "
                              "selektieren Sie erneut Knoten und definieren Sie die Symmetrie neu.\""},
        {IDS_BINDER_MESH_UNOPENABLE, "Kann Datei mit Niederhalternetz nicht öffnen!"},
        {IDS_BINDER_MESH_FAILED, "Fehler beim Vernetzen des Niederhalters!"},
        {IDS_SAVE_BINDER_FIRST, "Wollen Sie den gekrümmten Niederhalter speichern bevor Sie ihn löschen?"},
        {IDS_BINDER_UNOPENABLE, "Kann Niederhalterdatei nicht öffnen!"},
        {IDS_TWO_POINTS_FIRST, "Wählen Sie zwei Punkte bevor Sie \"Erzeugen\" wählen"},
        {IDS_BINDER_ADDED, "Der gekrümmte Niederhalter ist hinzugefügt, bitte führen Sie die Berechnung erneut aus."},
        {IDS_BINDER_REMOVED, "Der gekrümmte Niederhalter ist entfernt, bitte führen Sie die Berechnung erneut aus."},
        {IDS_OFFSET_OUT_OF_RANGE, "Bitte definieren den Niederhalteroffset zwischen %1 und %2."},
        {IDS_BINDER_FAILED, "Fehler bei Niederhaltergenerierung.\nBitte wiederholen Sie mit geänderten Einstellungen "
                            "(Typ, Form, Offset, Linienbeschnitt)."},
        {IDS_BINDER_NOT_WRITTEN, "Fehler beim Speichern des erzeugten Niederhalters in lin-Datei.\nBitte wiederholen "
                                 "Sie die Niederhaltergenerierung."},
        {IDS_PICK_BINDER_POINTS, "Wählen Sie zwei Punkte zur Erzeugung des gekrümmten Niederhalters."},
        {IDS_PRESS_GENERATE, "Wählen Sie \"Erzeugen\" zur Niederhaltergenerierung"},
        {IDS_PICK_TRIM_OR_GENERATE, "Wählen Sie eine Linie zum Beschneiden oder \"Erzeugen\" zur Niederhaltergenerierung"},
        {IDS_GENERATING_BINDER, "Erzuge Niederhalter ..."},
        {IDS_MESHING_BINDER, "Vernetze Niederhalter ..."},
        {IDS_LOADING_BINDER, "Lade Niederhalter ..."},
        {IDS_CHOOSE_TOOL, "Bitte wählen Sie welche Art von Geometrie Sie bearbeiten möchten \nGeometrie bearbeiten, "
                          "s. rechts."},
        {IDS_OFFSET_RANGE, "Offset Betrag sollte zwischen %.4f und %.4f betragen"},
        {IDS_MM, "mm"},
        {IDS_IN, "in"},
        {IDS_OFFSET_DELETES_CONDITIONS, "Prozessbedingungen werden nach dem Offset gelöscht! Wollen Sie fortfahren?"},
        {IDS_SIZES_FAILED, "Fehler bei min/max Elementgröße.\nBitte geben Sie diese Werte vor Vernetzung an."},
        {IDS_REPAIR_DELETES_CONDITIONS, "Netzreparatur löscht alle Randbedingungen. Wollen Sie fortfahren?"},
        {IDS_MESHSIZE_KEY, ".Default\\SOFTWARE\\QZV\\Drevanto\\MESHSIZE TYPE"},
        {IDS_MESHSIZE_VALUE, "MeshSizeType"},
    });
}

// Dialog 291 is dialog 236 with room for "Mehr..." below the offset group.
DialogTemplate MeshTemplate(int id)
{
    // Any number but 291 gives the plain layout. The controls both layouts share keep their ids,
    // and only the bottom row changes its place.
    const bool adv = id == 291;
    // The unit captions are push buttons with ids of their own, so each can be addressed singly,
    // which the shared IDC_STATIC would not allow.
    auto unit = [](int uid, int x, int y) { return PushButton(uid, "mm", QRect(x, y, 30, 20)); };
    DialogTemplate t{id, "", QSize(229, adv ? 470 : 430), {}};
    // The frame 1289 ends at 50 + 330 = 380 in the plain dialog and at 50 + 370 = 420 in the
    // extended one. The offset group ends at 276 + 100 = 376 and so lies inside both.
    t.controls = {
        DefPushButton(271, "Netz", QRect(6, 6, 217, 40)),
        GroupBox(1289, "", QRect(4, 50, 221, adv ? 370 : 330)),
        GroupBox(1346, "Vernetzen", QRect(10, 58, 209, 150)),
        LText(IDC_STATIC, QString::fromUtf8("min. Größe"), QRect(18, 82, 70, 20)),
        EditText(1222, QRect(92, 80, 80, 22)),
        unit(1275, 178, 81),
        LText(IDC_STATIC, QString::fromUtf8("max. Größe"), QRect(18, 110, 70, 20)),
        EditText(1223, QRect(92, 108, 80, 22)),
        unit(1276, 178, 109),
        CheckBox(1253, QString::fromUtf8("alle Ausschnitte schließen"), QRect(18, 138, 196, 22)),
        PushButton(1271, "Netz", QRect(18, 172, 90, 23)),
        PushButton(1270, QString::fromUtf8("Zurücksetzen"), QRect(120, 172, 90, 23)),
        GroupBox(1347, QString::fromUtf8("Ausschnitt schließen"), QRect(10, 214, 209, 56)),
        PushButton(1272, QString::fromUtf8("schließen"), QRect(70, 238, 75, 23)),
        GroupBox(1348, "Offset Netz", QRect(10, 276, 209, 100)),
        LText(IDC_STATIC, QString::fromUtf8("ausgeführter Offset"), QRect(14, 298, 122, 20)),
        LText(1299, " 0.0", QRect(138, 298, 44, 20)),
        unit(1277, 184, 297),
        LText(IDC_STATIC, "Offset Betrag", QRect(14, 324, 118, 20)),
        EditText(1273, QRect(136, 322, 46, 22)),
        unit(1278, 184, 323),
        PushButton(1274, "Offset", QRect(76, 348, 75, 23)),
    };
    // The bottom row starts 10 below the frame and is 32 high: it ends at 462 in the panel of 470
    // and at 422 in the panel of 430. Panel height, frame height and y have to change together.
    const int y = adv ? 430 : 390;
    // The button fills 386 to 409, between the end of the offset group and the end of the taller
    // frame. In the plain dialog the bottom row already begins at 390, so there is no room for it.
    if (adv)
        t.controls.push_back(PushButton(2311, "Mehr...", QRect(70, 386, 90, 23)));
    // The same pair has the ids 1301 and 1300 in the material, orientation and geometry dialogs;
    // keep the numbers alike when changing one of them.
    t.controls.push_back(PushButton(1301, QString::fromUtf8("Zurück"), QRect(10, y, 90, 32)));
    t.controls.push_back(PushButton(1300, " Weiter", QRect(129, y, 90, 32)));
    return t;
}

DialogTemplate AdvancedMeshTemplate()
{
    auto check = [](int cid, const char* text, int x, int y) {
        return CheckBox(cid, QString::fromUtf8(text), QRect(x, y, 195, 22), WS_TABSTOP);
    };
    DialogTemplate t{384, "", QSize(229, 470), {}};
    // The ids do not follow the places: 2304 stands above 2303, so match a box to its handler by
    // id and not by position. WS_GROUP on "Ein" opens the choice of 2305 and 2306, and WS_GROUP on
    // the list ends it.
    t.controls = {
        DefPushButton(2300, "erweiterte Vernetzungsoptionen", QRect(4, 6, 223, 40)),
        GroupBox(IDC_STATIC, "Anzeige", QRect(6, 52, 217, 112)),
        check(2301, "freie Knoten", 16, 70),
        check(2302, "freie Kanten", 16, 92),
        check(2304, "Flächen", 16, 114),
        check(2303, "Elemente schrumpfen", 16, 136),
        GroupBox(IDC_STATIC, QString::fromUtf8("autom. Netzreparatur"), QRect(6, 170, 217, 52)),
        LText(IDC_STATIC, "nach Vernetzung", QRect(12, 192, 112, 20)),
        RadioButton(2305, "Ein", QRect(126, 192, 46, 22), WS_GROUP | WS_TABSTOP),
        RadioButton(2306, "Aus", QRect(174, 192, 48, 22)),
        GroupBox(IDC_STATIC, "Netzfehler", QRect(6, 228, 217, 180)),
        ListBox(2307, QRect(14, 248, 201, 110), WS_GROUP | WS_TABSTOP),
        RText(2337, "*nicht kritisch", QRect(100, 360, 115, 18)),
        PushButton(2308, "Reparieren", QRect(10, 380, 102, 23)),
        PushButton(2309, "Konfigurieren", QRect(117, 380, 102, 23)),
        PushButton(2310, QString::fromUtf8("Zurück zu NETZ"), QRect(6, 420, 140, 32)),
    };
    return t;
}

DialogTemplate MaterialTemplate()
{
    DialogTemplate t{238, "", QSize(229, 470), {}};
    t.controls = {
        DefPushButton(175, "Material", QRect(6, 6, 217, 40)),
        GroupBox(1340, "Materialauswahl", QRect(6, 52, 217, 200)),
        PushButton(184, "Materialtyp", QRect(14, 74, 120, 20)),
        ComboBox(1295, QRect(14, 96, 201, 24), CBS_DROPDOWN | WS_TABSTOP),
        PushButton(185, "Materialdicke", QRect(14, 130, 120, 20)),
        EditText(1296, QRect(14, 152, 100, 22)),
        PushButton(1297, "mm", QRect(120, 153, 30, 20)),
        PushButton(1307, "Messen", QRect(14, 186, 95, 23)),
        PushButton(1308, "Material DB", QRect(118, 186, 97, 23)),
        CheckBox(2145, QString::fromUtf8("geschweißte Platinen"), QRect(14, 222, 170, 22)),
        PushButton(2102, "", QRect(190, 218, 28, 28)),
        PushButton(1301, QString::fromUtf8("Zurück"), QRect(10, 430, 90, 32)),
        PushButton(1300, " Weiter", QRect(129, 430, 90, 32)),
    };
    // Index 3 is the combo box 1295, counted from the "Material" button as 0. A control inserted
    // before it would shift the index, here and in the loop below, and the names would go to the
    // wrong control.
    t.controls[3].items = {"Low Carbon Steel", "High Strength Steel (HSLA)", "Stainless Steel - austenitic",
                           "Stainless Steel - ferritic", "Aluminum pure", "Aluminum 5XXX", "Copper - electrolytic",
                           "Brass 60/40", "Titanium comm. pure", "Alpha - Titanium alloys"};
    // Pads the number to two places with '0', giving "UDMaterial 01" to "UDMaterial 10". After the
    // ten names above they take the list positions 10 to 19, so another name added above would
    // move them all.
    for (int i = 1; i <= 10; ++i)
        t.controls[3].items << QStringLiteral("UDMaterial %1").arg(i, 2, 10, QLatin1Char('0'));
    return t;
}

// Dialog 187 is dialog 183 with the symmetry group above "Zurück" and "Weiter".
DialogTemplate TippingTemplate(int id)
{
    const bool adv = id == 187;
    // Captions such as "Rx" are push buttons here, not static text, so code that goes through the
    // push buttons of this dialog meets them as well.
    auto label = [](int lid, const char* text, int x, int y, int w) {
        return PushButton(lid, QString::fromUtf8(text), QRect(x, y, w, 20));
    };
    DialogTemplate t{id, "", QSize(229, adv ? 530 : 430), {}};
    // 1216 carries WS_GROUP and 1218 does not, so the two form one choice; the edit 1303 opens the
    // next group and thereby ends theirs.
    t.controls = {
        DefPushButton(279, "Orientierung", QRect(6, 6, 217, 40)),
        GroupBox(1349, "Automatische Orientierung", QRect(6, 52, 217, 56)),
        PushButton(1279, "&Ausrichten", QRect(70, 76, 90, 23)),
        GroupBox(1350, "Manuelle Drehung", QRect(6, 114, 217, 90)),
        label(1353, "Drehwinkel", 12, 138, 80),
        EditText(1302, QRect(96, 136, 70, 22)),
        label(1354, "Grad", 170, 138, 44),
        PushButton(1280, "X", QRect(14, 170, 60, 23)),
        PushButton(1281, "Y", QRect(84, 170, 60, 23)),
        PushButton(1282, "Z", QRect(154, 170, 60, 23)),
        GroupBox(1351, "Vorgegebene Orientierung", QRect(6, 210, 217, 170)),
        RadioButton(1216, "Ziehrichtung", QRect(12, 232, 110, 22), WS_GROUP | WS_TABSTOP),
        RadioButton(1218, " Winkel", QRect(126, 232, 90, 22)),
        label(1304, "Rx", 12, 264, 30),
        EditText(1303, QRect(46, 262, 90, 22), WS_GROUP | WS_TABSTOP),
        label(1305, "Ry", 12, 292, 30),
        EditText(1285, QRect(46, 290, 90, 22)),
        label(1306, "Rz", 12, 320, 30),
        EditText(1287, QRect(46, 318, 90, 22)),
        PushButton(1288, "Anwenden", QRect(140, 348, 75, 23)),
        PushButton(1291, QString::fromUtf8("Zurücksetzen"), QRect(60, adv ? 386 : 390, 110, 23)),
    };
    // The reset button sits 4 higher in this layout and ends at 409, which clears the group from
    // 416 to 482. Two buttons now read "Anwenden", and only the id tells them apart: 1288 belongs
    // to the given orientation, 1292 to the symmetry.
    if (adv) {
        t.controls.push_back(GroupBox(IDC_STATIC, "", QRect(6, 416, 217, 66)));
        t.controls.push_back(CheckBox(1372, "Symmetrie", QRect(12, 424, 100, 22)));
        t.controls.push_back(PushButton(2125, "", QRect(12, 450, 26, 26)));
        t.controls.push_back(PushButton(2127, "", QRect(42, 450, 26, 26)));
        t.controls.push_back(PushButton(2131, "", QRect(72, 450, 26, 26)));
        t.controls.push_back(PushButton(1292, "Anwenden", QRect(140, 452, 75, 23)));
    }
    // In the extended layout the row starts 8 below the symmetry group and ends at 490 + 32 = 522,
    // within the height of 530. The plain value counts from the top of the reset button at 390,
    // which ends at 413, so 13 stay free between them.
    const int y = adv ? 490 : 390 + 36;
    t.controls.push_back(PushButton(1301, QString::fromUtf8("Zurück"), QRect(10, y, 90, 32)));
    t.controls.push_back(PushButton(1300, " Weiter", QRect(129, y, 90, 32)));
    return t;
}

DialogTemplate BinderTemplate()
{
    // The radio with first set opens a group, and those after it join until the next control with
    // WS_GROUP. A wrong flag would let a choice in one box clear the choice in another.
    auto radio = [](int rid, const char* text, int x, int y, int w, bool first) {
        return RadioButton(rid, QString::fromUtf8(text), QRect(x, y, w, 22), first ? WS_GROUP | WS_TABSTOP : 0u);
    };
    DialogTemplate t{2000, "", QSize(229, 500), {}};
    // The groups are 2010 to 2012, 2013 with 2014, and 2016 with 2017, the last ended by the edit
    // 2020. 2007 and 2008 each open a group of their own with the others between them, so the
    // grouping does not link these two.
    t.controls = {
        DefPushButton(2001, QString::fromUtf8("gekrümmter Niederhalter"), QRect(6, 6, 217, 40)),
        radio(2007, "Niederhalterfläche erzeugen", 8, 52, 215, true),
        GroupBox(2003, QString::fromUtf8("Typ Niederhalterfläche"), QRect(6, 78, 217, 96)),
        radio(2010, "doppelt gekrümmt", 14, 98, 150, true),
        radio(2011, "abwickelbar", 14, 122, 150, false),
        radio(2012, "autom. optimiert", 14, 146, 150, false),
        PushButton(2029, "", QRect(180, 98, 28, 28)),
        PushButton(2015, "", QRect(180, 136, 28, 28)),
        GroupBox(2004, "Form des Niederhalters", QRect(6, 180, 217, 52)),
        radio(2013, "rechteckig", 14, 202, 100, true),
        radio(2014, "konvex", 118, 202, 95, false),
        GroupBox(2005, "Niederhalter Offset", QRect(6, 238, 217, 84)),
        radio(2016, "automatisch", 14, 260, 100, true),
        radio(2017, "anwenderdefiniert", 12, 288, 130, false),
        EditText(2020, QRect(144, 288, 48, 22), WS_GROUP | WS_TABSTOP),
        LText(2021, "mm", QRect(195, 290, 26, 20)),
        PushButton(2006, "Erzeugen", QRect(76, 330, 75, 23)),
        radio(2008, "aus Datei importieren", 8, 364, 160, true),
        PushButton(2009, QString::fromUtf8("Öffnen"), QRect(76, 392, 75, 23)),
        PushButton(2018, "Exportieren", QRect(14, 428, 95, 23)),
        PushButton(2019, "Entfernen", QRect(120, 428, 95, 23)),
        PushButton(2022, QString::fromUtf8("Zurück"), QRect(10, 462, 90, 32)),
    };
    return t;
}

DialogTemplate GeometryTemplate()
{
    struct Tool {
        int id;
        const char* text;
    };
    DialogTemplate t{141, "", QSize(229, 540), {}};
    t.controls = {DefPushButton(270, "Geometrie bearbeiten", QRect(6, 6, 217, 40))};
    // Groups "Punkt", "Linie", "Fläche" and "Volumen zu Haut" with their tools.
    const std::vector<std::pair<const char*, std::vector<Tool>>> groups = {
        {"Punkt", {{1234, "Punkte löschen"}, {1235, "Alle Punkte löschen"}}},
        {"Linie", {{1236, "Linien löschen"}, {1237, "Alle Linien löschen"}}},
        {"Fläche",
         {{1238, "Fläche löschen"}, {1239, "Ausschnitte entfernen"}, {1240, "Fläche teilen"},
          {1241, "Fläche beschneiden"}, {1242, "Flächenbeschnitt entfernen"}}},
        {"Volumen zu Haut", {{1243, "Kantenfläche löschen"}, {1244, "Löschen einer Haut"}}},
    };
    // y is the top of the next box and group its id. The boxes take 1341 to 1344, and the
    // selection box below has 1345, so a fifth group here would collide with that id.
    int y = 50, group = 1341;
    bool first = true;
    for (const auto& [title, tools] : groups) {
        // 20 for the title, 22 for each tool and 4 below: two tools give 68, five give 134. With 4
        // between the boxes their tops come to 50, 122, 194 and 332, and y ends at 404.
        const int height = 20 + 22 * static_cast<int>(tools.size()) + 4;
        t.controls.push_back(GroupBox(group++, QString::fromUtf8(title), QRect(6, y, 217, height)));
        int ty = y + 18;
        for (const Tool& tool : tools) {
            // first is not set again for the next box, so only 1234 opens a group and the tools of
            // all four boxes are one choice: picking 1243 clears 1234.
            t.controls.push_back(RadioButton(tool.id, QString::fromUtf8(tool.text), QRect(14, ty, 200, 22),
                                             first ? WS_GROUP | WS_TABSTOP : 0u));
            first = false;
            ty += 22;
        }
        y += height + 4;
    }
    t.controls.push_back(GroupBox(1345, "Auswahlmodus", QRect(6, y, 217, 46)));
    // Needs its own WS_GROUP, or picking "Punkt" or "Polygon" would clear the chosen tool.
    t.controls.push_back(RadioButton(1214, "Punkt", QRect(14, y + 18, 90, 22), WS_GROUP | WS_TABSTOP));
    t.controls.push_back(RadioButton(1215, "Polygon", QRect(112, y + 18, 100, 22)));
    t.controls.push_back(PushButton(1212, "Anwenden", QRect(76, y + 54, 75, 23)));
    // This row is fixed while everything above it moves with the tools. "Anwenden" now spans 458
    // to 481; one more tool would push it to 480 to 503 and into this row, so the row and the
    // panel height would have to move too.
    t.controls.push_back(PushButton(1301, QString::fromUtf8("Zurück"), QRect(10, 500, 90, 32)));
    t.controls.push_back(PushButton(1300, " Weiter", QRect(129, 500, 90, 32)));
    return t;
}

}  // namespace

void ShowPrompt(CDrevantoDoc* doc, int stringId)
{
    // Without a document nothing is shown. Placeholders are not filled in here, so only texts
    // without them suit this call.
    if (doc)
        doc->SetStatusText(ui::LoadString(stringId).toStdString(), 0);
}

void RegisterSetupResources()
{
    RegisterStrings();
    // The builders only return a template; a new dialog or variant is not registered until it gets
    // a line here.
    RegisterDialogTemplate(MeshTemplate(236));
    RegisterDialogTemplate(MeshTemplate(291));
    RegisterDialogTemplate(AdvancedMeshTemplate());
    RegisterDialogTemplate(MaterialTemplate());
    RegisterDialogTemplate(TippingTemplate(183));
    RegisterDialogTemplate(TippingTemplate(187));
    RegisterDialogTemplate(BinderTemplate());
    RegisterDialogTemplate(GeometryTemplate());
}

}  // namespace setup
