/*
 * Supplies what the condition panels need to open: dialog templates with their German captions,
 * message and tooltip strings, and three icons, all put into the ui library's shared registries.
 * RegisterConditionPanelResources is the way in; it registers the general condition resources
 * first, then the strings, icons and templates. The panels' constructors call it, so it can run
 * more than once in a session. The control ids in the templates must agree with those the panel
 * sources use for their buttons and placeholder frames.
 */
#include "ConditionPanelResources.h"

#include "ConditionResources.h"
#include "UiDialogTemplate.h"
#include "UiResources.h"
#include "UiStringTable.h"
#include "UiTypes.h"

#include <QPainter>

namespace conditionpanels {

namespace {

using namespace ui;
using namespace ui::rc;

// The captions hold umlauts and ß, so the bytes are decoded as UTF-8; the source has to be stored
// and compiled in that encoding.
QString U(const char* text) { return QString::fromUtf8(text); }

// The panel templates share one grid: they are 229 wide, and full-width controls start at 5 and
// take 219, which leaves 5 on the right. A pair of Back and Next covers 5 to 110 and 119 to 224.
void RegisterTemplates()
{
    // WS_GROUP on the first radio button opens the group to which the next two belong. Frame 2030
    // ends at 124 + 340 = 464, 8 above the buttons at 472, so another radio button would have to
    // take its room from the frame.
    RegisterDialogTemplate({kFormingCondForm, U("Prozessbedingungen"), QSize(229, 560),
                            {PushButton(280, U("Prozessbedingungen"), QRect(5, 5, 219, 36)),
                             RadioButton(2033, U("Niederhalter"), QRect(5, 48, 219, 22), WS_GROUP | WS_TABSTOP),
                             RadioButton(2034, U("Ziehsicke"), QRect(5, 72, 219, 22)),
                             RadioButton(2035, U("Druck"), QRect(5, 96, 219, 22)),
                             Frame(2030, QRect(5, 124, 219, 340)),
                             PushButton(2031, U("Neu"), QRect(20, 472, 80, 24)),
                             PushButton(2032, U("Löschen"), QRect(125, 472, 80, 24)),
                             PushButton(1301, U("Zurück"), QRect(5, 516, 105, 36)),
                             PushButton(1300, U(" Weiter"), QRect(119, 516, 105, 36))}});
    // Below the force slider come two blocks, each with a check box, a frame and its own New and
    // Delete. The frames end at 144 + 130 = 274 and 336 + 130 = 466, 6 above their buttons.
    RegisterDialogTemplate({kReducedFormingCondForm, U("Prozessbedingungen"), QSize(229, 560),
                            {PushButton(280, U("Prozessbedingungen"), QRect(5, 5, 219, 36)),
                             CheckBox(1314, U("Niederhalterkraft"), QRect(5, 46, 219, 22), WS_TABSTOP),
                             rc::Slider(1315, QRect(5, 70, 219, 26)),
                             LText(1332, U("gering"), QRect(5, 98, 60, 16)),
                             CText(1333, U("mittel"), QRect(85, 98, 60, 16)),
                             RText(1334, U("hoch"), QRect(164, 98, 60, 16)),
                             CheckBox(1316, U("Ziehsicken"), QRect(5, 120, 219, 22), WS_TABSTOP),
                             Frame(1326, QRect(5, 144, 219, 130)),
                             PushButton(1328, U("Neu"), QRect(20, 280, 80, 24)),
                             PushButton(1330, U("Löschen"), QRect(125, 280, 80, 24)),
                             CheckBox(1352, U("Druck"), QRect(5, 312, 219, 22), WS_TABSTOP),
                             Frame(1356, QRect(5, 336, 219, 130)),
                             PushButton(1357, U("Neu"), QRect(20, 472, 80, 24)),
                             PushButton(1358, U("Löschen"), QRect(125, 472, 80, 24)),
                             PushButton(1301, U("Zurück"), QRect(5, 516, 105, 36)),
                             PushButton(1300, U(" Weiter"), QRect(119, 516, 105, 36))}});
    // Ids 1422 and 2101 occur again in the springback template; an id has to be unique only within
    // its own dialog.
    RegisterDialogTemplate({kConstraintsForm, U("Randbedingungen"), QSize(229, 480),
                            {DefPushButton(1394, U("Prozessbedingungen"), QRect(5, 5, 219, 30)),
                             Frame(1422, QRect(5, 42, 219, 350)),
                             PushButton(1402, U("Neu"), QRect(20, 400, 80, 24)),
                             PushButton(1406, U("Löschen"), QRect(125, 400, 80, 24)),
                             PushButton(2101, U("Zurück"), QRect(5, 436, 105, 36))}});
    // Back and Next are 336 and 2203 here, not 1301 and 1300 as on the forming panels.
    RegisterDialogTemplate({kWeldedBlankForm, U("geschweißte Platinen"), QSize(229, 480),
                            {PushButton(332, U("geschweißte Platinen"), QRect(5, 5, 219, 36)),
                             LText(IDC_STATIC, U("Definition Schweißlinie und Material"), QRect(5, 46, 219, 18)),
                             Frame(333, QRect(5, 68, 219, 300)),
                             PushButton(334, U("Neu"), QRect(20, 376, 80, 24)),
                             PushButton(335, U("Löschen"), QRect(125, 376, 80, 24)),
                             PushButton(336, U("Zurück"), QRect(5, 436, 105, 36)),
                             PushButton(2203, U(" Weiter"), QRect(119, 436, 105, 36))}});
    // With only two radio buttons the frame can start at 100; it ends at 430, 8 above the buttons
    // at 438.
    RegisterDialogTemplate({kSpringbackCondForm, U("Rückfederung"), QSize(229, 520),
                            {PushButton(2112, U("SPRINGBACK CONDITIONS"), QRect(5, 5, 219, 36)),
                             RadioButton(2119, U("Randbedingungen"), QRect(5, 48, 219, 22), WS_GROUP | WS_TABSTOP),
                             RadioButton(2120, U("Beschnitt"), QRect(5, 72, 219, 22)),
                             Frame(1422, QRect(5, 100, 219, 330)),
                             PushButton(2121, U("Neu"), QRect(20, 438, 80, 24)),
                             PushButton(2122, U("Löschen"), QRect(125, 438, 80, 24)),
                             PushButton(2101, U("Zurück"), QRect(5, 476, 105, 36))}});
    // There is no Next button; 2110 goes back through the panel host.
    RegisterDialogTemplate({kSectionLinesForm, U("Schnittlinien"), QSize(229, 480),
                            {PushButton(2105, U("Schnittlinien"), QRect(5, 5, 219, 36)),
                             Frame(2107, QRect(5, 48, 219, 300)),
                             PushButton(2108, U("Neu"), QRect(20, 356, 80, 24)),
                             PushButton(2109, U("Löschen"), QRect(125, 356, 80, 24)),
                             PushButton(2110, U("Zurück"), QRect(5, 436, 105, 36))}});
    // An empty form, without title or controls, 14 wide and 570 high.
    RegisterDialogTemplate({kBlankForm, QString(), QSize(14, 570), {}});
}

}  // namespace

void RegisterConditionPanelResources()
{
    conditions::RegisterConditionResources();
    // For blank holders, draw beads and pressure pads the id after the plain text holds the active
    // form, because UpdateSelectorTexts adds 1. Those neighbouring ids must not be given to other
    // strings.
    StringTable::Instance().Add({
        {kStrNoMaterial, "Bitte erst ein Material auswählen!"},
        {kStrCheckYieldAndThickness, "Kontrollieren Sie die Werte von Streckgrenze und Dicke!"},
        {kStrDrawBeadPrompt, "Wählen Sie den Schalter Punkte hinzufügen um den Ort der Ziehsicke zu definieren."},
        {kStrPressurePadPrompt, "Wählen Sie den Schalter Punkte hinzufügen um den Ort des Drucks zu definieren."},
        {kStrNewDrawBead, "Neue Ziehsicke hinzufügen"},
        {kStrDeleteDrawBead, "Aktuelle Ziehsicke löschen"},
        {kStrNewPressurePad, "Neuen Druck definieren"},
        {kStrDeletePressurePad, "Löschen des aktuellen Drucks"},
        {kStrDeleteCurrent, "Aktuelle löschen"},
        {kStrAddNew, "Neue hinzufügen"},
        {kStrBlankHolders, "Niederhalter"},
        {kStrBlankHolders + 1, "Niederhalter - aktiv"},
        {kStrDrawBeads, "Ziehsicke"},
        {kStrDrawBeads + 1, "Ziehsicke - aktiv"},
        {kStrPressurePads, "Druck"},
        {kStrPressurePads + 1, "Druck - aktiv"},
        {kStrNewWeldedBlank, "Hinzufügen einer neuen Schnittlinie"},
        {kStrDeleteWeldedBlank, "Löschen der aktuellen Schnittlinie"},
        {kStrSpringbackConstraintsActive, "Randbedingungen - aktiv"},
        {kStrTrimAreasActive, "Beschnittfläche - aktiv"},
        {kStrSpringbackConstraints, "Randbedingungen"},
        {kStrTrimAreas, "Beschnittfläche"},
    });
    Resources& r = Resources::Instance();
    // An icon registered earlier under one of these ids is kept; otherwise the same drawn picture
    // serves all three.
    for (int id : {kIconTitle, kIconSpringback, kIconSectionLines})
        if (!r.HasIcon(id))
            r.RegisterIcon(id, [] {
                QImage image(32, 32, QImage::Format_ARGB32);
                // A new QImage has undefined pixels, so it must be filled before anything is
                // drawn.
                image.fill(Qt::transparent);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QColor(40, 40, 40));
                p.setBrush(QColor(70, 100, 160));
                // The circle spans 2 to 29 of the 32 pixels, which leaves room for its smoothed
                // outline.
                p.drawEllipse(2, 2, 27, 27);
                // Text is drawn in the pen's colour, so the dark outline pen has to be replaced
                // before the letter.
                p.setPen(Qt::white);
                p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("P"));
                return image;
            });
    RegisterTemplates();
}

}  // namespace conditionpanels
