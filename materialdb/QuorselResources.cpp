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
    const char* label;
    int edit;
    int unitId;
    const char* unit;
};

void AddColumn(DialogTemplate& t, int x, int y, const ValueRow* rows, int count)
{
    for (int i = 0; i < count; ++i, y += 24) {
        const ValueRow& r = rows[i];
        t.controls.push_back(rc::LText(IDC_STATIC, QString::fromUtf8(r.label), QRect(x, y + 3, 170, 16)));
        t.controls.push_back(rc::EditText(r.edit, QRect(x + 174, y, 80, 20)));
        if (r.unit)
            t.controls.push_back(rc::LText(r.unitId, QString::fromUtf8(r.unit), QRect(x + 258, y + 3, 64, 16)));
    }
}

DialogTemplate MaterialDbTemplate()
{
    DialogTemplate t{IDD_MATERIAL_DB, "Materials DB", QSize(796, 430), {}};
    auto& c = t.controls;
    c.push_back(rc::LText(IDC_STATIC, "Materialien in DB", QRect(10, 8, 150, 16)));
    c.push_back(rc::ListBox(IDC_MATERIAL_LIST, QRect(10, 26, 150, 330), LBS_SORT | WS_TABSTOP));

    c.push_back(rc::GroupBox(IDC_STATIC, "Materialwerte", QRect(168, 6, 220, 312)));
    c.push_back(rc::LText(IDC_STATIC, "Name", QRect(176, 29, 40, 16)));
    c.push_back(rc::EditText(IDC_NAME, QRect(220, 26, 160, 20)));
    static const ValueRow kMain[] = {
        {"Dicke", IDC_THICKNESS, IDC_UNIT_THICKNESS, "mm"},
        {"n", IDC_N, IDC_STATIC, nullptr},
        {"r", IDC_R, IDC_STATIC, nullptr},
        {"K", IDC_K, IDC_UNIT_K, "MPa"},
        {"Zugfestigkeit", IDC_TENSILE, 203, "MPa"},
        {"Gleichmaßdehnung", IDC_UNIFORM_ELONGATION, IDC_STATIC, "%"},
        {"Streckgrenze", IDC_YIELD, 204, "MPa"},
        {"FLD0", IDC_FLD0, IDC_STATIC, nullptr},
        {"Elastizitätsmodul", IDC_MODULUS, IDC_UNIT_MODULUS, "MPa"},
    };
    int y = 54;
    for (const ValueRow& r : kMain) {
        c.push_back(rc::LText(IDC_STATIC, QString::fromUtf8(r.label), QRect(176, y + 3, 116, 16)));
        c.push_back(rc::EditText(r.edit, QRect(294, y, 58, 20)));
        if (r.unit)
            c.push_back(rc::LText(r.unitId, QString::fromUtf8(r.unit), QRect(355, y + 3, 32, 16)));
        y += 28;
    }

    c.push_back(rc::PushButton(IDC_WIDEN, " >>", QRect(311, 326, 75, 23)));
    c.push_back(rc::PushButton(IDC_NEW, "&Neu", QRect(10, 370, 75, 23)));
    c.push_back(rc::PushButton(IDC_SAVE, "&Speichern", QRect(92, 370, 75, 23)));
    c.push_back(rc::PushButton(IDC_DELETE, "&Löschen", QRect(174, 370, 75, 23)));
    c.push_back(rc::PushButton(IDC_CLOSE, "S&chließen", QRect(311, 370, 75, 23)));

    c.push_back(rc::GroupBox(IDC_STATIC, " Weitere Materialwerte", QRect(404, 6, 382, 262)));
    static const ValueRow kMore[] = {
        {"Querkontraktionszahl", IDC_POISSON, IDC_STATIC, nullptr},
        {"max. Ausdünnung", IDC_MAX_THINNING, IDC_STATIC, "%"},
        {"max. Schubdehnung", IDC_MAX_SHEAR, IDC_STATIC, "%"},
        {"Dichte", IDC_DENSITY, IDC_UNIT_DENSITY, "kg/mm3"},
        {"Reibung", IDC_FRICTION, IDC_STATIC, nullptr},
    };
    AddColumn(t, 414, 26, kMore, 5);
    c.push_back(rc::LText(IDC_STATIC, "Materialkosten", QRect(414, 150, 120, 16)));
    static const ValueRow kCosts[] = {
        {"Grundkosten", IDC_BASE_COST, IDC_UNIT_BASE_COST, "€/kg"},
        {"Verschnittkosten", IDC_SCRAP_COST, 208, "€/kg"},
        {"zusätzliche Materialkosten", IDC_ADDITIONAL_COST, IDC_UNIT_ADDITIONAL_COST, "€/kg"},
        {"Verbrauchsmaterial", IDC_CONSUMABLES, IDC_STATIC, "€/Platine"},
    };
    AddColumn(t, 414, 168, kCosts, 4);

    c.push_back(rc::GroupBox(IDC_STATIC, "Materialkurven", QRect(404, 276, 382, 124)));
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
    c.push_back(rc::Custom(IDC_CHART, QRect(10, 10, 580, 370)));
    const unsigned combo = CBS_DROPDOWN | CBS_SORT | WS_TABSTOP;
    c.push_back(rc::LText(IDC_STATIC, "Dehnungsmaß", QRect(10, 392, 130, 16)));
    c.push_back(rc::ComboBox(IDC_STRAIN_MEASURE, QRect(10, 410, 150, 24), combo,
                             {QStringLiteral("logarithmisch"), QStringLiteral("Ingenieurdehnung")}));
    c.push_back(rc::LText(IDC_LABEL_STRESS_DEFINITION, "Spannungsdefinition", QRect(176, 392, 150, 16)));
    c.push_back(rc::ComboBox(IDC_STRESS_DEFINITION, QRect(176, 410, 150, 24), combo,
                             {QStringLiteral("logarithmisch"), QStringLiteral("Ingenieurdehnung")}));
    c.push_back(rc::LText(IDC_LABEL_STRESS_UNIT, "Einheit Spannung", QRect(342, 392, 120, 16)));
    c.push_back(rc::ComboBox(IDC_STRESS_UNIT, QRect(342, 410, 100, 24), combo,
                             {QStringLiteral("psi"), QStringLiteral("ksi"), QStringLiteral("MPa")}));
    c.push_back(rc::DefPushButton(IDOK, "OK", QRect(515, 430, 75, 23)));
    return t;
}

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
    done = true;
    RegisterSkinResources();
    RegisterDialogTemplate(MaterialDbTemplate());
    RegisterDialogTemplate(CurveTemplate());
    StringTable::Instance().Add(kStrings, static_cast<int>(std::size(kStrings)));
}

}  // namespace quorsel
