// The curve dialog of the material-database editor: shows a stress-strain or a
// forming-limit curve and asks how the values of a stress-strain curve are to be
// read (strain measure, stress definition, stress unit).
#pragma once

#include "CQZVGraph_ATL.h"
#include "CurveConversion.h"
#include "SkinButton.h"
#include "SkinDialog.h"

#include <QString>

#include <vector>

class CMaterialCurveDialog : public SkinDialog {
public:
    explicit CMaterialCurveDialog(QWidget* parent = nullptr);
    ~CMaterialCurveDialog() override;

    // Before the dialog runs: the curve (copied as single-precision pairs) and its kind.
    void Prepare(quorsel::CurveKind kind, const quorsel::Curve& curve);
    void SetChoices(const quorsel::CurveChoices& choices);
    // The texts of the three boxes as the user left them.
    quorsel::CurveChoices Choices() const;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    quorsel::CurveKind Kind() const { return m_mode; }
    int PointCount() const { return static_cast<int>(m_points.size() / 2); }
    // The chart window; a control made elsewhere may be hosted in it before the dialog opens.
    CQZVGraph_ATL& Chart() { return m_chart; }

private:
    void PassCurveToChart();

    quorsel::CurveKind m_mode = quorsel::CurveKind::StressStrain;
    std::vector<float> m_points;  // x, y pairs
    QString m_strStrainMeasure;
    QString m_strStressDefinition;
    QString m_strStressUnit;
    SkinButton m_ok;
    CQZVGraph_ATL m_chart;
};
