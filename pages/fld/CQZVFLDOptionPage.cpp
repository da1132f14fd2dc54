/*
 * Edits twelve numbers that live in the document, four for the diagram range and eight for the
 * material. Loading turns the stored engineering values into m_values and then into m_texts, which
 * the data exchange puts into the edits. A change in an edit runs the way back: all texts are
 * parsed, then range and limits are written to the document at once, without a confirming step.
 * Shown and Engineering convert at this border, so the document holds engineering values whatever
 * the page shows.
 */
#include "CQZVFLDOptionPage.h"

#include "CDrevantoDoc.h"
#include "FldResources.h"
#include "FormingLimit.h"
#include "PartModel.h"
#include "QZVFLDData.h"
#include "QZVMaterial.h"
#include "SkinDialog.h"
#include "UiDataExchange.h"
#include "UiStringTable.h"

#include <algorithm>

using namespace fldpages;

namespace {

constexpr int kDefaultsButton = 1427;

}  // namespace

// The position is the Value index, so this order must follow the enum: kMajorMin is 2 and its edit
// is 1425. m_texts and m_values are indexed the same way.
const std::array<int, CQZVFLDOptionPage::kValueCount> CQZVFLDOptionPage::kEdits = {
    1426, 1424, 1425, 1423, 1428, 1429, 1434, 1435, 1431, 1433, 1430, 1432};

CQZVFLDOptionPage::CQZVFLDOptionPage(CDrevantoDoc& doc)
    : SkinPropertyPage((RegisterFldResources(), 296)), m_format(doc.m_strainMeasure == 1 ? "%.5f" : "%.2f"), m_doc(doc)
{
    // Starting texts, kept by LoadFromDocument as long as the document has neither data nor a
    // material for the page.
    m_texts = {"60.00", "20.00", "-5.00", "-10.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"};
    for (int id : kEdits)
        OnControl(ui::EN_CHANGE, id, [this] {
            // OnDefaults sets the flag while it writes the edits; without this test each of its
            // writes would start a save.
            if (!m_settingTexts)
                UpdateData(true);
        });
    OnCommand(kDefaultsButton, [this] { OnDefaults(); });
    if (!m_doc.m_fldData.empty())
        LoadFromDocument();
}

bool CQZVFLDOptionPage::OnInitDialog()
{
    SkinPropertyPage::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    // The face stretched to the template's width: the plain face is too narrow for "Voreinstellung".
    m_defaults.SetupBitmapWidth(kButtonBitmap, m_defaults.width());
    if (const QZVMaterial* material = CurrentMaterial())
        EnableDlgItem(1428, !material->HasFlc());
    return true;
}

bool CQZVFLDOptionPage::TrueMode() const { return m_doc.m_strainMeasure == 1; }

// Null for an index outside the data list, whereas CurrentMaterial falls back to the first
// material; callers have to test the two separately.
QZVFLDData* CQZVFLDOptionPage::CurrentData() const
{
    const int i = m_doc.m_fldMaterial;
    if (i < 0 || i >= static_cast<int>(m_doc.m_fldData.size()))
        return nullptr;
    return m_doc.m_fldData[static_cast<std::size_t>(i)].get();
}

QZVMaterial* CQZVFLDOptionPage::CurrentMaterial() const
{
    const PartModel* model = m_doc.m_partModel.get();
    if (!model || model->m_materials.empty())
        return nullptr;
    int i = m_doc.m_fldMaterial;
    if (i < 0 || i >= static_cast<int>(model->m_materials.size()))
        i = 0;
    return model->m_materials[static_cast<std::size_t>(i)];
}

float CQZVFLDOptionPage::Shown(double engineering) const
{
    return static_cast<float>(TrueMode() ? QZVFLDData::TrueStrain(engineering) : engineering);
}

double CQZVFLDOptionPage::Engineering(float shown) const
{
    return TrueMode() ? QZVFLDData::EngineeringStrain(shown) : static_cast<double>(shown);
}

void CQZVFLDOptionPage::LoadFromDocument()
{
    if (const QZVFLDData* data = CurrentData()) {
        // Kept in engineering values, so that OnDefaults can convert them by the strain measure in
        // force at that time.
        m_rememberedRange = {static_cast<float>(data->m_maxMajor), static_cast<float>(data->m_minMajor),
                             static_cast<float>(data->m_maxMinor), static_cast<float>(data->m_minMinor)};
        m_values[kMajorMax] = Shown(data->m_maxMajor);
        m_values[kMajorMin] = Shown(data->m_minMajor);
        m_values[kMinorMax] = Shown(data->m_maxMinor);
        m_values[kMinorMin] = Shown(data->m_minMinor);
    }
    if (const QZVMaterial* m = CurrentMaterial())
        ShowMaterialLimits(*m);
    if (!CurrentData() && !CurrentMaterial())
        return;
    for (int i = 0; i < kValueCount; ++i)
        m_texts[static_cast<std::size_t>(i)] = ui::FormatText(m_format, static_cast<double>(m_values[static_cast<std::size_t>(i)]));
}

void CQZVFLDOptionPage::ShowMaterialLimits(const QZVMaterial& m)
{
    m_values[kFld0] = Shown(m.m_fld0 > 0.0 ? m.m_fld0 : FldGetFLC0(m));
    m_values[kLowStretch] = Shown(m.m_lowStretch);
    m_values[kPlaneStrainTol] = Shown(m.m_planeStrainTolerance);
    m_values[kNeckingOnset] = Shown(m.m_neckingOnset);
    m_values[kMaxShear] = Shown(m.m_maxShear);
    m_values[kShearTol] = Shown(m.m_shearTolerance);
    m_values[kMaxThinning] = Shown(m.m_maxThinning);
    m_values[kThinningTol] = Shown(m.m_thinningTolerance);
}

// Loads from the document first in both directions. On a save, m_texts therefore holds the stored
// values until DDX_Text replaces them with what the edits contain.
void CQZVFLDOptionPage::DoDataExchange(ui::DataExchange& dx)
{
    SkinPropertyPage::DoDataExchange(dx);
    LoadFromDocument();
    ui::DDX_Control(dx, kDefaultsButton, m_defaults);
    // The stored values as texts, copied before the edits overwrite them; a text that can't be
    // parsed is replaced from here.
    const std::array<QString, kValueCount> previous = m_texts;
    for (int i = 0; i < kValueCount; ++i)
        ui::DDX_Text(dx, kEdits[static_cast<std::size_t>(i)], m_texts[static_cast<std::size_t>(i)]);
    if (!dx.m_bSaveAndValidate)
        return;
    std::array<float, kValueCount> parsed{};
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        // An edit is empty for a moment while a number is retyped. Clearing "20.00" to type 25
        // saves nothing, then "2" and "25" are each applied as they appear.
        if (m_texts[i].isEmpty())
            return;
        if (!ParseNumericText(m_texts[i], parsed[i])) {
            m_texts[i] = previous[i];
            SetDlgItemText(kEdits[i], previous[i]);
            return;
        }
    }
    // Reached only when all twelve texts were parsed, so the document never receives part of a
    // set.
    m_values = parsed;
    ApplyLimits();
    ApplyFldOptions();
}

void CQZVFLDOptionPage::ApplyLimits()
{
    QZVFLDData* data = CurrentData();
    if (!data)
        return;
    data->SetAxisLimits(Engineering(m_values[kMajorMin]), Engineering(m_values[kMajorMax]),
                        Engineering(m_values[kMinorMin]), Engineering(m_values[kMinorMax]));
}

void CQZVFLDOptionPage::ApplyFldOptions()
{
    QZVMaterial* m = CurrentMaterial();
    if (!m)
        return;
    if (IsCreated())
        EnableDlgItem(1428, !m->HasFlc());
    // FLD0, maximum shear and maximum thinning can't go below 0; the other limits keep their sign.
    // An FLD0 of -3 per cent is stored as 0, which ShowMaterialLimits reads as no value of its own
    // and shows FldGetFLC0 instead.
    m->m_fld0 = std::max(0.0, Engineering(m_values[kFld0]));
    m->m_lowStretch = Engineering(m_values[kLowStretch]);
    m->m_planeStrainTolerance = Engineering(m_values[kPlaneStrainTol]);
    m->m_neckingOnset = Engineering(m_values[kNeckingOnset]);
    m->m_maxShear = std::max(0.0, Engineering(m_values[kMaxShear]));
    m->m_shearTolerance = Engineering(m_values[kShearTol]);
    m->m_maxThinning = std::max(0.0, Engineering(m_values[kMaxThinning]));
    m->m_thinningTolerance = Engineering(m_values[kThinningTol]);
}

void CQZVFLDOptionPage::OnDefaults()
{
    // The remembered range has its own order, major before minor, so its index 1 is the major
    // minimum while Value 1 is the minor maximum.
    m_values[kMajorMax] = Shown(m_rememberedRange[0]);
    m_values[kMajorMin] = Shown(m_rememberedRange[1]);
    m_values[kMinorMax] = Shown(m_rememberedRange[2]);
    m_values[kMinorMin] = Shown(m_rememberedRange[3]);
    if (QZVMaterial* m = CurrentMaterial()) {
        m->SetDefaultFldOptions();  // FLD0 is not among the defaults
        ShowMaterialLimits(*m);
    }
    // The edits change as one: a change in between would apply a half-written set.
    m_settingTexts = true;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        m_texts[i] = ui::FormatText(m_format, static_cast<double>(m_values[i]));
        if (IsCreated())
            SetDlgItemText(kEdits[i], m_texts[i]);
    }
    m_settingTexts = false;
    // Only the range is left to write, as SetDefaultFldOptions has already changed the limits in
    // the material itself.
    ApplyLimits();
}
