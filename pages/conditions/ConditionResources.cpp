/*
 * Builds the icons, texts and dialog layouts of the condition pages and hands them to shared
 * registries under numeric ids. RegisterConditionResources is the way in and runs the skin's
 * registration before its own three steps. Small helpers place a control or a whole row at fixed
 * pixel positions, and RegisterTemplates collects their results in one vector per dialog. The
 * control ids must agree with those the page classes bind: the trim area page, for example, looks
 * for 2202, 2116 and 2117.
 */
#include "ConditionResources.h"

#include "SkinResources.h"
#include "UiDialogTemplate.h"
#include "UiResources.h"
#include "UiStringTable.h"
#include "UiTypes.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace conditions {

namespace {

using namespace ui;
using namespace ui::rc;

// The captions contain umlauts and are decoded as UTF-8, so the literals must reach the program in
// that encoding or the texts come out garbled.
QString U(const char* text) { return QString::fromUtf8(text); }

// A pick button: a check box drawn as a push button (or a plain push button).
ControlSpec Pick(int id, int column, bool check = true)
{
    // Buttons are 34 pixels wide at a pitch of 38, which leaves gaps of 4. Column 3 starts at 5 +
    // 3 * 38 = 119; column 4 would end at 157 + 34 = 191, still inside the page width of 205.
    const QRect r(5 + column * 38, 5, 34, 34);
    // A push-like check box can stay pressed and so show that its pick mode is on. Deleting all
    // points is a single action, so its callers pass false and get a plain push button.
    return check ? CheckBox(id, QString(), r, WS_TABSTOP | BS_PUSHLIKE) : PushButton(id, QString(), r);
}

ControlSpec Box(int id, const char* text, int x, int y, int w = 150)
{
    return CheckBox(id, U(text), QRect(x, y, w, 20), WS_TABSTOP);
}

// The text starts 3 pixels lower and is 18 high, so it ends at y + 21 and stays within a 22 pixel
// field placed at the same y.
ControlSpec Label(int id, const char* text, int x, int y, int w = 80) { return LText(id, U(text), QRect(x, y + 3, w, 18)); }

ControlSpec Field(int id, int x, int y, int w = 70) { return EditText(id, QRect(x, y, w, 22)); }

// A value row: label, field and unit caption.
void Row(std::vector<ControlSpec>& c, int labelId, const char* label, int editId, int unitId, int y)
{
    c.push_back(Label(labelId, label, 5, y, 75));
    c.push_back(Field(editId, 82, y));
    // A unit id of 0 leaves the caption out. Otherwise it starts empty, since the unit to show
    // depends on the unit system, which is not known here.
    if (unitId)
        c.push_back(Label(unitId, "", 156, y, 50));
}

// A value row of the force pages, 48 high: the label on a line of its own;
// below it the field, wide enough for the largest value either unit system
// shows ("99999.999"), and the unit caption, with room for the longest unit
// ("Tonne (metrisch)"). Label, field and caption side by side left the field
// 46 pixels, which cut a value's leading digits.
void ForceRow(std::vector<ControlSpec>& c, int labelId, const char* label, int editId, int unitId, int y)
{
    constexpr int kFieldWidth = 76;
    c.push_back(Label(labelId, label, 5, y, 195));
    c.push_back(Field(editId, 5, y + 22, kFieldWidth));
    // With a field 76 wide the caption starts at 85 and is 195 - 4 - 76 = 115 wide, so it ends at
    // 200, level with the right edge of the label above. Changing kFieldWidth moves the caption
    // and keeps that edge.
    if (unitId)
        c.push_back(Label(unitId, "", 9 + kFieldWidth, y + 22, 195 - 4 - kFieldWidth));
}

// A force slider with its three labels.
void Slider3(std::vector<ControlSpec>& c, int sliderId, int low, int mid, int high, int y)
{
    // The slider runs from 5 to 200. The low label begins at its left end, the high label ends at
    // its right end, and the middle one is centred at 102. The whole group takes 28 + 16 = 44
    // pixels of height.
    c.push_back(rc::Slider(sliderId, QRect(5, y, 195, 26)));
    c.push_back(LText(low, U("gering"), QRect(5, y + 28, 60, 16)));
    c.push_back(CText(mid, U("mittel"), QRect(72, y + 28, 60, 16)));
    c.push_back(RText(high, U("hoch"), QRect(140, y + 28, 60, 16)));
}

QImage Disc(QColor colour, const QString& letter)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this fill the corners around the disc would
    // show garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(colour);
    p.drawEllipse(2, 2, 27, 27);
    QFont f(QStringLiteral("DejaVu Sans"));
    // A pixel size, unlike a point size, keeps the letter in proportion to the 32 pixel image at
    // any screen resolution.
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, letter);
    return image;
}

void RegisterIcons()
{
    Resources& r = Resources::Instance();
    const struct {
        int id;
        QColor colour;
        const char* letter;
    } icons[] = {{kIconSelectEdge, QColor(160, 40, 40), "R"},
                 {kIconConstraintEdge, QColor(40, 110, 160), "K"},
                 {kIconCutout, QColor(40, 140, 120), "A"},
                 {kIconSurface, QColor(130, 90, 160), "F"}};
    // An icon already registered under the id wins over the drawn disc.
    for (const auto& i : icons)
        if (!r.HasIcon(i.id)) {
            // The drawing function holds its own copies, because the icons array ends with this
            // function while the drawing may be asked for later.
            const QColor colour = i.colour;
            const QString letter = U(i.letter);
            r.RegisterIcon(i.id, [colour, letter] { return Disc(colour, letter); });
        }
}

void RegisterStrings()
{
    // Texts containing %1 and %2 keep them as places for values, in the form QString::arg
    // replaces.
    StringTable::Instance().Add({
        {kStrAddPoint, "Punkt hinzufügen"},
        {kStrDeletePoint, "Punkt löschen"},
        {kStrMovePoint, "Punkt verschieben"},
        {kStrDeleteAllPoints, "Alle Punkte löschen"},
        {kStrSelectBoundary, "Rand selektieren"},
        {kStrMillimetre, "mm"},
        {kStrInch, "in"},
        {kStrTonUs, "ton(US)"},
        {kStrLbfPerInch, "lbf/in"},
        {kStrNPerMm, "N/mm"},
        {kStrTonneMetric, "Tonne (metrisch)"},
        {kStrMPa, "MPa"},
        {kStrKsi, "ksi"},
        {kStrSelectEdge, "Selektiere Kante"},
        {kStrSelectCutout, "Selektiere Ausschnitt"},
        {kStrSelectSurface, "Select Surface"},
        {kStrDegree, "Grad"},
        {62860, "Kann die Materialdatei nicht öffnen!"},
        {62861, "Fehler beim Lesen der Materialdatei!"},
        {62871, "Bitte geben Sie ein Nummer zwischen %1 und %2 ein"},
    });
}

void RegisterTemplates()
{
    // The common page size. The constraints page is taller and the two reduced pages are lower, so
    // those give their own.
    const QSize page(205, 270);
    {
        // There is no move button here, so delete all takes column 2 and button 2023 follows in
        // column 3, placed by the same arithmetic as Pick.
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kDeleteAllPoints, 2, false),
                                      PushButton(2023, QString(), QRect(5 + 3 * 38, 5, 34, 34)),
                                      Box(2024, "Aktiv", 5, 45)};
        // Force rows are 48 high, so rows at 70 and 118 end at 166 and leave 6 pixels before the
        // slider at 172. Adding a row means moving the slider down.
        ForceRow(c, 2038, "Kraft", 2026, 2025, 70);
        ForceRow(c, 2039, "Randkraft", 2027, 2028, 118);
        Slider3(c, 1315, 1332, 1333, 1334, 172);
        RegisterDialogTemplate({kBlankHolderPage, U("Niederhalter"), page, c});
    }
    {
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kDeleteAllPoints, 2, false),
                                      PushButton(2376, QString(), QRect(5 + 3 * 38, 5, 34, 34)),
                                      PushButton(2371, QString(), QRect(5 + 4 * 38, 5, 34, 34)),
                                      Box(2079, "Aktiv", 5, 42, 60),
                                      // Its text takes two lines.
                                      CheckBox(2080, U("Nur Knoten an Punkten"), QRect(68, 40, 135, 26), WS_TABSTOP),
                                      RadioButton(2081, U("Verschiebung"), QRect(5, 66, 195, 20), WS_GROUP | WS_TABSTOP),
                                      RadioButton(2092, U("eingeschränkte Bewegung"), QRect(5, 86, 195, 20)),
                                      RadioButton(2097, U("Normal zu Kante"), QRect(5, 106, 195, 20)),
                                      Label(2082, "Verschiebung", 5, 125, 120)};
        // Each inner list holds the ids of one axis in the order check box, field, unit caption.
        const int xyz[3][3] = {{2086, 2089, 2123}, {2087, 2090, 2124}, {2088, 2091, 2126}};
        const char* axes[3] = {"X", "Y", "Z"};
        for (int k = 0; k < 3; ++k) {
            // The rows start at 146, 170 and 194; the last field ends at 216, just above the
            // direction row at 220.
            const int y = 146 + 24 * k;
            c.push_back(Box(xyz[k][0], axes[k], 5, y, 40));
            c.push_back(Field(xyz[k][1], 82, y));
            c.push_back(Label(xyz[k][2], "", 156, y, 45));
        }
        Row(c, 2093, "Richtung", 2095, 2130, 220);
        Row(c, 2094, "Betrag", 2096, 2134, 244);
        c.push_back(Box(2098, "eingeschränkte", 5, 268, 120));
        Row(c, 2099, "Betrag", 2100, 2138, 290);
        // The last value row starts at 290 and its field ends at 312, beyond the common height of
        // 270, hence 318.
        RegisterDialogTemplate({kConstraintsPage, U("Randbedingung"), QSize(205, 318), c});
    }
    {
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kMovePoint, 2),
                                      Pick(kDeleteAllPoints, 3, false), Box(2071, "Aktiv", 5, 45)};
        ForceRow(c, 2076, "Rückhaltekraft", 2074, 2075, 70);
        // The strain row passes 0 as its unit id and so gets no unit caption.
        ForceRow(c, 2072, "Dehnung", 2073, 0, 118);
        Slider3(c, 1331, 1317, 1318, 1319, 172);
        RegisterDialogTemplate({kDrawBeadPageAdv, U("Ziehsicke"), page, c});
    }
    {
        // Column 2 carries id 2375 here, while the reduced pressure page uses kMovePoint in that
        // place.
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(2375, 2),
                                      Pick(kDeleteAllPoints, 3, false), Box(2061, "Aktiv", 5, 45)};
        ForceRow(c, 2062, "Druck", 2064, 2063, 70);
        ForceRow(c, 2066, "Kraft", 2065, 2067, 118);
        Slider3(c, 1335, 1359, 1360, 1361, 172);
        RegisterDialogTemplate({kPressurePadPageAdv, U("Druck"), page, c});
    }
    {
        // The reduced pages: pick buttons and a slider.
        const QSize reduced(205, 100);
        // Slider 1331 and label 1317 have the same ids as on the full draw bead page, but the
        // label reads "0" here and the right end has its own id, 1327.
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kMovePoint, 2),
                                      Pick(kDeleteAllPoints, 3, false), rc::Slider(1331, QRect(5, 45, 195, 26)),
                                      LText(1317, U("0"), QRect(5, 73, 60, 16)),
                                      RText(1327, U("Klemmen"), QRect(120, 73, 80, 16))};
        RegisterDialogTemplate({kDrawBeadPage, U("Ziehsicke"), reduced, c});
        // The assignment replaces the draw bead controls, so the vector starts again with the pick
        // buttons alone. The slider group at 45 then ends at 89, within the height of 100.
        c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kMovePoint, 2), Pick(kDeleteAllPoints, 3, false)};
        Slider3(c, 1335, 1359, 1360, 1361, 45);
        RegisterDialogTemplate({kPressurePadPage, U("Druck"), reduced, c});
    }
    {
        // IDC_STATIC marks captions that are not looked up by id, so it may appear more than once
        // in a dialog.
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kMovePoint, 2),
                                      Pick(kDeleteAllPoints, 3, false),
                                      Label(IDC_STATIC, "Material", 5, 45, 60),
                                      rc::ComboBox(2058, QRect(68, 45, 132, 150), CBS_DROPDOWNLIST | WS_TABSTOP)};
        Row(c, IDC_STATIC, "Dicke", 2143, 2144, 75);
        c.push_back(Box(2140, "gerade Linie auf Platine", 5, 105, 195));
        RegisterDialogTemplate({kWeldedBlankPage, U("Schweißlinie"), page, c});
    }
    {
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kDeleteAllPoints, 2, false),
                                      PushButton(2370, QString(), QRect(5 + 3 * 38, 5, 34, 34)),
                                      PushButton(2371, QString(), QRect(5 + 4 * 38, 5, 34, 34)),
                                      Box(2165, "Aktiv", 5, 42, 60),
                                      // Its text takes two lines.
                                      CheckBox(1374, U("nur Knoten and Punkten"), QRect(68, 40, 135, 26), WS_TABSTOP),
                                      Label(1388, "Verschiebung", 5, 65, 120), Label(1415, "Rotation", 5, 149, 120)};
        // Each inner list holds axis label, check box, field and unit caption, in that order. The
        // ids do not run in step from row to row, so they cannot be computed from the first one.
        const int rows[6][4] = {{2156, 2157, 2158, 2155}, {2160, 2159, 2161, 2154}, {2162, 2163, 2164, 2133},
                                {1393, 2151, 1405, 2129}, {1397, 2149, 1409, 2137}, {1401, 2147, 1412, 2142}};
        const char* axes[3] = {"X", "Y", "Z"};
        for (int k = 0; k < 6; ++k) {
            // Rows 0 to 2 are the displacements from 86 on, rows 3 to 5 the rotations from 170 on.
            // For k = 4 this gives 170 + 22 * 1 = 192, the Y rotation.
            const int y = (k < 3 ? 86 : 170) + 22 * (k % 3);
            c.push_back(Box(rows[k][1], "", 5, y, 24));
            c.push_back(Label(rows[k][0], axes[k % 3], 30, y, 20));
            c.push_back(Field(rows[k][2], 82, y));
            c.push_back(Label(rows[k][3], "", 156, y, 45));
        }
        RegisterDialogTemplate({kSpringbackConstraintsPage, U("Randbedingung"), page, c});
    }
    {
        // Only the first radio button has WS_GROUP; the second joins its group, which makes the
        // two one choice.
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kMovePoint, 2),
                                      Pick(kDeleteAllPoints, 3, false), Box(2202, "Aktiv", 5, 45),
                                      RadioButton(2116, U("Teil"), QRect(5, 72, 120, 20), WS_GROUP | WS_TABSTOP),
                                      RadioButton(2117, U("Beschnitt"), QRect(5, 94, 120, 20))};
        RegisterDialogTemplate({kTrimAreaPage, U("Beschnitt"), page, c});
    }
    {
        std::vector<ControlSpec> c = {Pick(kAddPoint, 0), Pick(kDeletePoint, 1), Pick(kMovePoint, 2),
                                      Pick(kDeleteAllPoints, 3, false),
                                      RadioButton(2069, U("Teil"), QRect(5, 48, 195, 20), WS_GROUP | WS_TABSTOP),
                                      RadioButton(2070, U("Platine"), QRect(5, 70, 195, 20)),
                                      RadioButton(2369, U("Teil und Platine"), QRect(5, 92, 195, 20))};
        RegisterDialogTemplate({kSectionLinePage, U("Schnittlinie"), page, c});
    }
}

}  // namespace

void RegisterConditionResources()
{
    // Runs first so that the HasIcon test in RegisterIcons sees whatever icons the skin has
    // registered.
    RegisterSkinResources();
    RegisterIcons();
    RegisterStrings();
    RegisterTemplates();
}

}  // namespace conditions
