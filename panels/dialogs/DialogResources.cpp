/*
 * Builds the layouts and texts of the modal dialogs in code and hands them to the template
 * registry and the string table. RegisterDialogResources is the entry point, called from several
 * dialog constructors and so run repeatedly. Control ids are the link between a layout here and
 * the class that binds it with DDX or OnCommand, so an id must be changed in both places.
 */
#include "DialogResources.h"

#include "UiDialogTemplate.h"
#include "UiStringTable.h"
#include "UiTypes.h"

namespace dialogs {

namespace {

using namespace ui;
using namespace ui::rc;

// Files the texts under the ids from the header. The dialogs then pass only the id, to LoadString,
// to a message box or to a tooltip.
void RegisterStrings()
{
    StringTable::Instance().Add({
        {IDS_TON_US, "ton(US)"},
        {IDS_TONNE_METRIC, "Tonne (metrisch)"},
        {IDS_POSITIVE_INTEGER, "Bitte geben Sie eine positive ganzzahlige Zahl an."},
        {IDS_NEXT_OBJECT, "Gehen Sie zum nächsten Geometrieobjekt!"},
        {IDS_PREVIOUS_OBJECT, "Gehen Sie zum vorherigen Geometrieobjekt!"},
        {IDS_PREVIOUS_SKIN, "Wählen Sie die vorherige Haut"},
        {IDS_NEXT_SKIN, "Wählen Sie die nächste Haut."},
        {IDS_TAKE_SKIN, "Wählen Sie die hervorgehobene Haut."},
    });
}

// Dialog 305 adds the strain-measure group to the controls of dialog 235.
DialogTemplate PreferencesTemplate(int id)
{
    // One builder serves both ids, so the shared controls keep the same ids and places in either
    // dialog. Dialog 305 differs in some captions, in 60 more units of height and in the strain
    // group.
    const bool adv = id == 305;
    // WS_GROUP opens a radio group that reaches to the next control with that style, so only the
    // first button of a group is passed true: 1257 opens the group that 1258 and 1259 continue.
    // The order of the control list therefore matters.
    auto radio = [](int rid, const char* text, int x, int y, bool first) {
        return RadioButton(rid, QString::fromUtf8(text), QRect(x, y, 120, 22), first ? WS_GROUP | WS_TABSTOP : 0u);
    };
    // Each check box carries WS_GROUP itself and so closes the radio group listed before it, as
    // 1213 does for 1293 and 1294.
    auto check = [](int cid, const char* text, int x, int y, int width = 220) {
        return CheckBox(cid, QString::fromUtf8(text), QRect(x, y, width, 22), WS_GROUP | WS_TABSTOP);
    };
    DialogTemplate t{id, "Einstellungen", QSize(520, adv ? 360 : 300), {}};
    t.controls = {
        GroupBox(284, QString::fromUtf8(adv ? "Export Platine" : "Platinen exportieren"), QRect(8, 8, 504, 130)),
        LText(IDC_STATIC, "Format (IGES)", QRect(20, 30, 100, 20)),
        radio(1257, "Fläche", 130, 30, true),
        radio(1258, "Umriss", 255, 30, false),
        radio(1259, adv ? "Beides" : "beides", 380, 30, false),
        LText(IDC_STATIC, "Orientierung", QRect(20, 60, 100, 20)),
        radio(1293, adv ? "Ziehrichtung" : "gedreht", 130, 60, true),
        radio(1294, "Original", 255, 60, false),
        check(1213, "Inklusiv Standardzuschnitt", 20, 90),
        check(2341, "geglätteter Zuschnitt", 255, 90),
        GroupBox(285, "Schattiert", QRect(8, 145, 160, 60)),
        check(1269, "geglättet", 20, 170, 140),
        GroupBox(286, "Hintergrundfarbe", QRect(176, 145, 160, 90)),
        radio(1336, "ohne Gradient", 188, 170, true),
        radio(1337, "Gradient", 188, 198, false),
        GroupBox(287, "Animation", QRect(344, 145, 168, 90)),
        radio(1338, "Ein", 356, 170, true),
        radio(1339, "Aus", 356, 198, false),
    };
    // The added frame spans y 245 to 305, just below the frames that end at 235.
    if (adv) {
        t.controls.push_back(GroupBox(1362, QString::fromUtf8("Dehnungsmaß"), QRect(8, 245, 504, 60)));
        // Built without the radio helper because this caption gets a width of 220 and the helper's
        // is fixed at 120. It ends at x 240, before its partner at 255.
        t.controls.push_back(RadioButton(1363, QString::fromUtf8("Ingenieurdehnung [%]"), QRect(20, 270, 220, 22),
                                         WS_GROUP | WS_TABSTOP));
        t.controls.push_back(radio(1364, "logarithmisch", 255, 270, false));
    }
    // The button row moves down with the height and keeps 12 units below it: 320 + 28 = 348 of
    // 360, or 260 + 28 = 288 of 300.
    const int y = adv ? 320 : 260;
    t.controls.push_back(DefPushButton(IDOK, "OK", QRect(150, y, 90, 28), WS_GROUP | WS_TABSTOP));
    t.controls.push_back(PushButton(IDCANCEL, "Abbrechen", QRect(280, y, 90, 28)));
    return t;
}

// Each entry gives the dialog id, caption, size and controls. The dialog id is the number the
// class passes to its SkinDialog base, such as 332 for the punch force dialog.
void RegisterTemplates()
{
    // The "0" is only the template's text; the data exchange puts the formatted force into 2153.
    RegisterDialogTemplate({332, "Stempelkraft", QSize(220, 100),
                            {CText(2153, "0", QRect(10, 15, 200, 20)),
                             DefPushButton(2152, "Schließen", QRect(70, 55, 80, 28))}});
    // The edits on both sides of "zu" are the numerator (2135) and the denominator (2139). The
    // frame and the label share IDC_STATIC, so they cannot be told apart by id.
    RegisterDialogTemplate({329, "Druckeinstellungen", QSize(240, 120),
                            {GroupBox(IDC_STATIC, "Druckskalierung", QRect(8, 6, 224, 60)),
                             EditText(2135, QRect(20, 28, 70, 22)),
                             CText(IDC_STATIC, "zu", QRect(95, 30, 40, 20)),
                             EditText(2139, QRect(140, 28, 70, 22)),
                             DefPushButton(IDOK, "OK", QRect(30, 80, 80, 28)),
                             PushButton(IDCANCEL, "Abbrechen", QRect(130, 80, 80, 28))}});
    // The 400 in this sentence must be kept equal to kMaxNotes in CReportNotesDialog, which does
    // the check; nothing in the code ties the two together.
    RegisterDialogTemplate({182, "Bearbeiten Berichtsnotizen", QSize(360, 250),
                            {LText(IDC_STATIC, "Bitte beachten Sie die Beschränkung auf 400 Zeichen",
                                   QRect(10, 8, 340, 20)),
                             EditText(1255, QRect(10, 32, 340, 160), ES_MULTILINE | WS_TABSTOP),
                             DefPushButton(IDOK, "OK", QRect(10, 210, 80, 28)),
                             PushButton(IDCANCEL, "Abbrechen", QRect(140, 210, 80, 28)),
                             PushButton(1256, "Löschen", QRect(270, 210, 80, 28))}});
    RegisterDialogTemplate({389, "Konfigurieren", QSize(380, 300),
                            {GroupBox(2333, "", QRect(8, 8, 364, 240)),
                             DefPushButton(IDOK, "OK", QRect(20, 260, 90, 28)),
                             PushButton(2312, "Anwenden", QRect(145, 260, 90, 28)),
                             PushButton(IDCANCEL, "Abbrechen", QRect(270, 260, 90, 28))}});
    // 1002 opens the radio group that 1003 belongs to. The layout has no cancel button.
    RegisterDialogTemplate({118, "Einheiten", QSize(200, 110),
                            {RadioButton(1002, "Inch", QRect(20, 15, 150, 22), WS_GROUP | WS_TABSTOP),
                             RadioButton(1003, "mm", QRect(20, 42, 150, 22)),
                             DefPushButton(IDOK, "OK", QRect(60, 75, 80, 28))}});
    RegisterDialogTemplate({147, "Auswahl", QSize(170, 60),
                            {PushButton(145, "", QRect(10, 12, 36, 36)), PushButton(146, "", QRect(52, 12, 36, 36)),
                             DefPushButton(1226, "OK", QRect(96, 16, 64, 28))}});
    // The two square buttons have no caption because SetupChoiceDialog gives them icons and
    // tooltips. The left one, 2338, is previous and 2339 is next.
    RegisterDialogTemplate({396, "Blechseite auswählen", QSize(170, 60),
                            {PushButton(2338, "", QRect(10, 12, 36, 36)), PushButton(2339, "", QRect(52, 12, 36, 36)),
                             DefPushButton(2340, "OK", QRect(96, 16, 64, 28))}});
    // OK and cancel have ids of their own here, so CValueRangeDialog closes itself through its
    // handlers for 2383 and 2384. The mode buttons 2377 to 2379 form one radio group, which edit
    // 2381 ends with its WS_GROUP.
    RegisterDialogTemplate({412, "Wertebereich", QSize(300, 200),
                            {RadioButton(2377, "Voreingestellt", QRect(10, 10, 150, 22), WS_GROUP | WS_TABSTOP),
                             RadioButton(2378, "Automatisch", QRect(10, 36, 150, 22)),
                             RadioButton(2379, "Anwenderdefiniert", QRect(10, 62, 150, 22)),
                             LText(IDC_STATIC, "max.", QRect(170, 36, 40, 20)),
                             EditText(2381, QRect(210, 36, 80, 22), WS_GROUP | WS_TABSTOP),
                             LText(IDC_STATIC, "min.", QRect(170, 62, 40, 20)),
                             EditText(2382, QRect(210, 62, 80, 22)),
                             CheckBox(2380, QString::fromUtf8("Darstellung außerhalb Bereich"), QRect(10, 100, 280, 22)),
                             DefPushButton(2383, "OK", QRect(40, 150, 90, 28)),
                             PushButton(2384, "Abbrechen", QRect(170, 150, 90, 28))}});
    RegisterDialogTemplate({411, "Verzeichnis Materialdatenbasis", QSize(420, 120),
                            {LText(IDC_STATIC, "Eingabe Verzeichnis Materialdatenbasis", QRect(10, 10, 400, 20)),
                             EditText(2374, QRect(10, 34, 300, 22)),
                             PushButton(2373, "Durchsuchen...", QRect(318, 32, 92, 26)),
                             DefPushButton(IDOK, "OK", QRect(100, 80, 90, 28)),
                             PushButton(IDCANCEL, "Abbrechen", QRect(230, 80, 90, 28))}});
    // 235 is the default template of CPreferencesDialog, 305 the one CPreferencesDialogAdv passes
    // to it.
    RegisterDialogTemplate(PreferencesTemplate(235));
    RegisterDialogTemplate(PreferencesTemplate(305));
}

}  // namespace

// Must have run before an id from here is looked up. No flag guards it: each call adds the same
// entries again under the same ids, so new entries must stand being registered repeatedly.
void RegisterDialogResources()
{
    RegisterStrings();
    RegisterTemplates();
}

}  // namespace dialogs
