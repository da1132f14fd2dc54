// The mesh panel: element sizes, the mesher run with its progress and Esc, the
// filling of cut-outs and the offset of the mesh along its node normals.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"

#include <QString>

#include <array>
#include <string>
#include <vector>

class CDrevantoDoc;
class PanelHost;

class CMeshForm : public SkinFormView {
public:
    explicit CMeshForm(int templateId = 236);
    ~CMeshForm() override;

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;
    void OnDrawBackground(const QImage& picture) override;
    void OnIdleUpdateCmdUI() override;

    void OnMesh();
    void OnReset();
    void OnCloseCutout();
    void OnOffset();
    void OnCloseAllCheck();
    void OnSizeChanged();
    void OnNext();
    void OnBack();

    // Members in the panel's order; lengths in inches.
    float m_offsetAmount = 0.0f;
    float m_shownOffset = 0.0f;
    QString m_maxText;
    QString m_minText;
    int m_closeAll = 0;
    // 271, 1300, 1301, 1275, 1276, 1277, 1278, 1253, 1271, 1270, 1272, 1274.
    std::array<SkinButton, 12> m_buttons;
    float m_maxSize = 0.0f;
    float m_minSize = 0.0f;
    float m_lowerBound = 0.0f;
    float m_upperBound = 0.0f;
    int m_thicknessFactor = 1;
    unsigned char m_offsetShownPending = 0;
    unsigned char m_offsetValidation = 0;
    unsigned char m_meshing = 0;
    unsigned char m_sizesChanged = 0;

protected:
    CDrevantoDoc* Doc() const;
    PanelHost& Host() const;
    void SetupButtons();

private:
    void InitFromModel();
    void ComputeOffsetBounds();
    void ShowSizes();
    void UpdateUnitLabels();
    void UpdateButtonStates();
    void OnUpdateSizes();
    void OnUpdateOffsetLabel();
    void ShowExecutedOffset();
    void FinishNewMesh();
    void OffsetPartMesh(float amount);
    void EndMeshing();
};
