// "Optionen": the diagram range of the current material's forming-limit data and
// the material's formability limits, shown in engineering per cent or in true
// strain by the document's strain measure.
#pragma once

#include "SkinButton.h"
#include "SkinPropertyPage.h"

#include <array>

class CDrevantoDoc;
class QZVFLDData;
class QZVMaterial;

class CQZVFLDOptionPage : public SkinPropertyPage {
public:
    // The twelve values in edit order: major maximum, minor maximum, major minimum,
    // minor minimum, FLD0, low stretch, plane-strain tolerance, necking onset,
    // maximum shear, shear tolerance, maximum thinning, thinning tolerance.
    enum Value { kMajorMax, kMinorMax, kMajorMin, kMinorMin, kFld0, kLowStretch, kPlaneStrainTol, kNeckingOnset,
                 kMaxShear, kShearTol, kMaxThinning, kThinningTol, kValueCount };
    static const std::array<int, kValueCount> kEdits;

    explicit CQZVFLDOptionPage(CDrevantoDoc& doc);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    // The range of the current material's data and the material's limits into the texts.
    void LoadFromDocument();
    // The range into the current material's data (engineering per cent).
    void ApplyLimits();
    // The limits into the current material; FLD0 editable only without a curve of its own.
    void ApplyFldOptions();
    // "Voreinstellung".
    void OnDefaults();

    std::array<QString, kValueCount> m_texts;
    std::array<float, kValueCount> m_values{};
    std::array<float, 4> m_rememberedRange{};  // major max, major min, minor max, minor min
    const char* m_format;
    SkinButton m_defaults;

private:
    bool TrueMode() const;
    // FLD0 (its own when above 0, else from the material's data) and the seven limits, as shown.
    void ShowMaterialLimits(const QZVMaterial& material);
    QZVFLDData* CurrentData() const;
    QZVMaterial* CurrentMaterial() const;
    float Shown(double engineering) const;
    double Engineering(float shown) const;

    CDrevantoDoc& m_doc;
    bool m_settingTexts = false;
};
