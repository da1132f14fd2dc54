// The orientation panel without its symmetry group: automatic orientation,
// manual rotation about X, Y or Z, a predefined draw direction or angles, and
// the reset to the mesh as the panel first saw it.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"
#include "SkinGroupBox.h"

#include <QString>

#include <array>

class CDrevantoDoc;

class CTippingForm : public SkinFormView {
public:
    explicit CTippingForm(int templateId = 183);

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;
    void OnDrawBackground(const QImage& picture) override;

    virtual void OnAutoOrient();
    virtual void OnApplyPredefined();
    virtual void OnRotateX();
    virtual void OnRotateY();
    virtual void OnRotateZ();
    void OnReset();
    void OnNext();
    void OnBack();
    void OnDrawDirectionMode();
    void OnAnglesMode();

    double m_angle = 1.0;
    std::array<double, 3> m_values{};
    int m_mode = 0;  // 0 draw direction, 1 angles
    QString m_angleText = QStringLiteral("1");
    std::array<QString, 3> m_valueTexts;
    // 279, 1300, 1301, 1279, 1280, 1281, 1282, 1288, 1291, 1216, 1218, 1353, 1354, 1304, 1305, 1306.
    std::array<SkinButton, 16> m_buttons;
    std::array<SkinGroupBox, 3> m_groups;

protected:
    CDrevantoDoc* Doc() const;
    // The panel's first update without the skinned form's: first mesh,
    // orientation lines, undercut count.
    void Refresh();
    bool ValidateInputs();
    void ShowUndercuts();
    // Steps after every orientation change: buttons, display, flags, refresh.
    void FinishOrientationChange();

private:
    void Rotate(const double matrix[9]);
    void UpdateControlStates();
    void SetCaptions();
};
