// One material's tab of the forming-limit window: its forming-limit sheet with
// the diagram and option pages, placed over the frame 1441.
#pragma once

#include "CQZVFLDDiagramPage.h"
#include "CQZVFLDOptionPage.h"
#include "CQZVFLDSheet.h"
#include "SkinPropertyPage.h"

class CDrevantoDoc;

class CQZVMatPage : public SkinPropertyPage {
public:
    CQZVMatPage(CDrevantoDoc& doc, int materialNumber);

    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    void ResizeLayout(int width, int height);

    CQZVFLDSheet m_sheet;
    CQZVFLDDiagramPage m_diagramPage;
    CQZVFLDOptionPage m_optionPage;
    int m_materialNumber;
};
