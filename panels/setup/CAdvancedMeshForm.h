// The advanced mesh panel: the view's mesh display aids, automatic repair after
// meshing, the defects of the last mesh check, repair and the check's settings.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"

#include <array>

class CDrevantoDoc;

class CAdvancedMeshForm : public SkinFormView {
public:
    CAdvancedMeshForm();

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;

    void LoadFromDocument();
    void FillErrorList();
    void OnBackToMesh();
    void OnConfigure();
    void OnRepair();
    void OnAutoRepairOn();
    void OnAutoRepairOff();
    // One of the four display switches (2301 free nodes, 2302 free edges,
    // 2303 shrink elements, 2304 surfaces).
    void OnDisplaySwitch(int id);

    SkinButton m_back;
    // 2301 to 2306 (the list box 2307 stays the template's).
    std::array<SkinButton, 6> m_switches;
    SkinButton m_configure, m_repair, m_title;
    int m_autoRepairOff = 0;
    int m_surfaces = 0;
    int m_shrink = 0;
    int m_freeEdges = 0;
    int m_freeNodes = 0;

private:
    CDrevantoDoc* Doc() const;
};
