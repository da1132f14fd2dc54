// "Rückfederung": the springback part against the formed part: the scale of the
// displacement, the arrows, and the alignment, rotation and translation of the
// springback part; reset and NASTRAN export.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"

#include <array>


class CSpringBackResultsForm : public SkinFormView {
public:
    CSpringBackResultsForm();

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;
    void OnIdleUpdateCmdUI() override;

    // The scale factor of an item of the scale list: 1 .. 10, 20 .. 50; 1 for any other index.
    static float ScaleFactor(int index);
    void OnScaleChange();
    void SetTransformMode(int mode);
    void Rotate(int axis);
    void Translate(int axis);
    void OnAlign();
    void OnExport();

    static const std::array<int, 19> kButtonIds;
    SkinButton m_reset;
    std::array<SkinButton, 19> m_buttons;
    QString m_angleText = QStringLiteral("1");
    QString m_incrementText = QStringLiteral("1");
    double m_angle = 1.0;
    double m_increment = 1.0;
    QString m_pivotText = QStringLiteral("(0, 0, 0)");
    QString m_unitText = QStringLiteral("mm");
    QString m_scaleText = QStringLiteral("1.0");
    int m_transformMode = 0;
    int m_pickMode = 3;

private:
    SkinButton& Button(int id);
    void ReadNumber(QString& text, const QString& previous, double& value, int editId);
    void SetPickMode(int mode);
    void AfterTransform();
    void UpdatePointButtons(bool on);

};
