/*
 * Builds the editor's two dialogs and its string table in code and registers them once. The
 * templates are lists of controls with fixed positions, and a helper lays out the repeated rows of
 * label, edit and unit. Positions are absolute, so adding or moving a row means checking the group
 * box around it and the controls below.
 */
#include "QuorselResources.h"

#include "SkinResources.h"
#include "UiDialogTemplate.h"
#include "UiStringTable.h"

namespace quorsel {

using namespace ui;

namespace {

// Labels and edits of the two value columns: label text, edit id, unit label id
// (IDC_STATIC for a fixed unit text) and the unit text of the template.
struct ValueRow {
    // UTF-8 text, converted when the control is made, so that umlauts and the euro sign come
    // through.
    const char* label;
    int edit;
    int unitId;
    // Null makes no unit label at all, and unitId is then unused.
    const char* unit;
};

// A column of rows 'pitch' apart: label, edit and unit label at the given x offsets.
struct ColumnLayout {
    // x and y are dialog coordinates of the first row; editX and unitX count from x.
    int x, y, pitch;
    int labelWidth, editX, editWidth, unitX, unitWidth;
};

// Appends the rows from top to bottom, each as label, edit and optional unit label. A row without
// a unit still takes a full pitch, so the rows below keep their places.
void AddColumn(DialogTemplate& t, const ColumnLayout& c, std::initializer_list<ValueRow> rows)
{
    int y = c.y;
    for (const ValueRow& r : rows) {
        // The label is 16 high and starts 3 below the top of the 20 high edit, which brings the
        // two texts to about the same height.
        t.controls.push_back(rc::LText(IDC_STATIC, QString::fromUtf8(r.label), QRect(c.x, y + 3, c.labelWidth, 16)));
        t.controls.push_back(rc::EditText(r.edit, QRect(c.x + c.editX, y, c.editWidth, 20)));
        if (r.unit)
            t.controls.push_back(
                rc::LText(r.unitId, QString::fromUtf8(r.unit), QRect(c.x + c.unitX, y + 3, c.unitWidth, 16)));
        y += c.pitch;
    }
}

// The main values, the list and the dialog's buttons lie left of x = 390; the further values and
// the curves start at x = 404. The width of 796 covers both halves.
DialogTemplate MaterialDbTemplate()
{
    DialogTemplate t{IDD_MATERIAL_DB, "Materials DB", QSize(796, 430), {}};
    // Refers to the container itself, not to an element, so it stays valid while AddColumn appends
    // to the same container through t.
    auto& c = t.controls;
    c.push_back(rc::LText(IDC_STATIC, "Materialien in DB", QRect(10, 8, 150, 16)));
    // The list sorts its own entries, so a row number need not match the order of ListMaterials,
    // which goes by file name.
    c.push_back(rc::ListBox(IDC_MATERIAL_LIST, QRect(10, 26, 150, 330), LBS_SORT | WS_TABSTOP));

    c.push_back(rc::GroupBox(IDC_STATIC, "Materialwerte", QRect(168, 6, 220, 312)));
    c.push_back(rc::LText(IDC_STATIC, "Name", QRect(176, 29, 40, 16)));
    c.push_back(rc::EditText(IDC_NAME, QRect(220, 26, 160, 20)));
    // Nine rows from y = 54, 28 apart, put the last edit at 278 to 298, inside the group box that
    // ends at 318. The edits start at 176 + 118 = 294, and the unit labels end at 387, just within
    // the box's right edge at 388.
    AddColumn(t, {176, 54, 28, 116, 118, 58, 179, 32},
              {{"Dicke", IDC_THICKNESS, IDC_UNIT_THICKNESS, "mm"},
               {"n", IDC_N, IDC_STATIC, nullptr},
               {"r", IDC_R, IDC_STATIC, nullptr},
               {"K", IDC_K, IDC_UNIT_K, "MPa"},
               {"Zugfestigkeit", IDC_TENSILE, 203, "MPa"},
               {"Gleichmaßdehnung", IDC_UNIFORM_ELONGATION, IDC_STATIC, "%"},
               {"Streckgrenze", IDC_YIELD, 204, "MPa"},
               {"FLD0", IDC_FLD0, IDC_STATIC, "%"},
               {"Elastizitätsmodul", IDC_MODULUS, IDC_UNIT_MODULUS, "MPa"}});

    c.push_back(rc::PushButton(IDC_WIDEN, " >>", QRect(311, 326, 75, 23)));
    c.push_back(rc::PushButton(IDC_NEW, "&Neu", QRect(10, 370, 75, 23)));
    c.push_back(rc::PushButton(IDC_SAVE, "&Speichern", QRect(92, 370, 75, 23)));
    c.push_back(rc::PushButton(IDC_DELETE, "&Löschen", QRect(174, 370, 75, 23)));
    c.push_back(rc::PushButton(IDC_CLOSE, "S&chließen", QRect(311, 370, 75, 23)));

    c.push_back(rc::GroupBox(IDC_STATIC, " Weitere Materialwerte", QRect(404, 6, 382, 262)));
    // Five rows from y = 26, 24 apart, end at 142, just above the cost heading at 150; a sixth
    // would run into it.
    const ColumnLayout right{414, 26, 24, 170, 174, 80, 258, 64};
    AddColumn(t, right,
              {{"Querkontraktionszahl", IDC_POISSON, IDC_STATIC, nullptr},
               {"max. Ausdünnung", IDC_MAX_THINNING, IDC_STATIC, "%"},
               {"max. Schubdehnung", IDC_MAX_SHEAR, IDC_STATIC, "%"},
               {"Dichte", IDC_DENSITY, IDC_UNIT_DENSITY, "kg/mm3"},
               {"Reibung", IDC_FRICTION, IDC_STATIC, nullptr}});
    c.push_back(rc::LText(IDC_STATIC, "Materialkosten", QRect(414, 150, 120, 16)));
    // A copy with only y changed keeps the cost edits and units in line with the rows above. The
    // four cost rows end at 260, inside the group box that ends at 268.
    ColumnLayout costs = right;
    costs.y = 168;
    AddColumn(t, costs,
              {{"Grundkosten", IDC_BASE_COST, IDC_UNIT_BASE_COST, "€/kg"},
               {"Verschnittkosten", IDC_SCRAP_COST, 208, "€/kg"},
               {"zusätzliche Materialkosten", IDC_ADDITIONAL_COST, IDC_UNIT_ADDITIONAL_COST, "€/kg"},
               {"Verbrauchsmaterial", IDC_CONSUMABLES, IDC_STATIC, "€/Platine"}});

    c.push_back(rc::GroupBox(IDC_STATIC, "Materialkurven", QRect(404, 276, 382, 124)));
    // Both curve kinds get the same three buttons at the same x positions, the second set 50
    // lower.
    c.push_back(rc::LText(IDC_STATIC, "Fließkurve", QRect(414, 296, 200, 16)));
    c.push_back(rc::PushButton(IDC_SSC_READ, "Einlesen", QRect(414, 314, 75, 23)));
    c.push_back(rc::PushButton(IDC_SSC_SHOW, "Darstellen", QRect(496, 314, 75, 23)));
    c.push_back(rc::PushButton(IDC_SSC_REMOVE, "Entfernen", QRect(578, 314, 75, 23)));
    c.push_back(rc::LText(IDC_STATIC, "Grenzformänderungskurve", QRect(414, 346, 200, 16)));
    c.push_back(rc::PushButton(IDC_FLC_READ, "Einlesen", QRect(414, 364, 75, 23)));
    c.push_back(rc::PushButton(IDC_FLC_SHOW, "Darstellen", QRect(496, 364, 75, 23)));
    c.push_back(rc::PushButton(IDC_FLC_REMOVE, "Entfernen", QRect(578, 364, 75, 23)));
    return t;
}

DialogTemplate CurveTemplate()
{
    DialogTemplate t{IDD_MATERIAL_CURVE, "Materialkurven", QSize(600, 470), {}};
    auto& c = t.controls;
    // The chart ends at y = 380, and the labels of the combo boxes start at 392.
    c.push_back(rc::Custom(IDC_CHART, QRect(10, 10, 580, 370)));
    // CBS_SORT asks for sorted entries, so an index need not follow the order written below: psi,
    // ksi, MPa would sort as ksi, MPa, psi.
    const unsigned combo = CBS_DROPDOWN | CBS_SORT | WS_TABSTOP;
    c.push_back(rc::LText(IDC_STATIC, "Dehnungsmaß", QRect(10, 392, 130, 16)));
    c.push_back(rc::ComboBox(IDC_STRAIN_MEASURE, QRect(10, 410, 150, 24), combo,
                             {QStringLiteral("logarithmisch"), QStringLiteral("Ingenieurdehnung")}));
    // The two stress labels have ids of their own, unlike the strain label, so that code can
    // address them.
    c.push_back(rc::LText(IDC_LABEL_STRESS_DEFINITION, "Spannungsdefinition", QRect(176, 392, 150, 16)));
    c.push_back(rc::ComboBox(IDC_STRESS_DEFINITION, QRect(176, 410, 150, 24), combo,
                             {QStringLiteral("logarithmisch"), QStringLiteral("Ingenieurdehnung")}));
    c.push_back(rc::LText(IDC_LABEL_STRESS_UNIT, "Einheit Spannung", QRect(342, 392, 120, 16)));
    c.push_back(rc::ComboBox(IDC_STRESS_UNIT, QRect(342, 410, 100, 24), combo,
                             {QStringLiteral("psi"), QStringLiteral("ksi"), QStringLiteral("MPa")}));
    c.push_back(rc::DefPushButton(IDOK, "OK", QRect(515, 430, 75, 23)));
    return t;
}

// Holds unit texts for both unit systems, while the unit labels in the template carry only the
// metric ones.
const StringEntry kStrings[] = {
    {IDS_MPA, "MPa"},
    {IDS_MM, "mm"},
    {IDS_INCH, "in"},
    {IDS_KG_MM3, "kg/mm3"},
    {IDS_EUR_KG, "€/kg"},
    {IDS_KSI, "ksi"},
    {IDS_LB_IN3, "lb/in3"},
    {IDS_EUR_LB, "€/lb"},
    {IDS_CURVE_CANNOT_OPEN, "Kann Datei mit Materialkurve nicht öffnen!"},
    {IDS_TITLE_FORMING_LIMIT, "Darstellung Grenzformänderungskurve"},
    {IDS_TITLE_STRESS_STRAIN, "Darstellung Fließkurve"},
    {IDS_REFERRED_TO_INITIAL, "auf Ausgangsquerschnitt bezogen"},
    {IDS_TRUE, "wahr"},
    {IDS_CURVE_TOO_LONG, "Datei mit Materialkurve hat mehr als 100000 Punkte!"},
    {IDS_CURVE_NOT_NUMBERS, "Datei mit Materialkurve enthält ungültige Zahlen; sie werden als 0 gelesen!"},
    {IDS_CURVE_CANNOT_SAVE, "Kann Datei mit Materialkurve nicht speichern!"},
    {IDS_CURVE_CANNOT_DELETE, "Kann Datei mit Materialkurve nicht löschen!"},
    {IDS_CHART_MISSING, "Kann das Diagramm der Materialkurve nicht anzeigen!"},
};

}  // namespace

void RegisterQuorselResources()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a call made during registration returns at once and nothing
    // is registered twice.
    done = true;
    RegisterSkinResources();
    RegisterDialogTemplate(MaterialDbTemplate());
    RegisterDialogTemplate(CurveTemplate());
    // The count comes from the array itself, so a new string needs only its row in the table.
    StringTable::Instance().Add(kStrings, static_cast<int>(std::size(kStrings)));
}

}  // namespace quorsel
