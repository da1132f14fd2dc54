// "Diagramm": the page of a material's forming-limit sheet that hosts the chart.
#pragma once

#include "CQZVGraph_ATL.h"
#include "SkinPropertyPage.h"

class CDrevantoDoc;

class CQZVFLDDiagramPage : public SkinPropertyPage {
public:
    explicit CQZVFLDDiagramPage(CDrevantoDoc& doc);

    bool OnInitDialog() override;
    // The chart fills the page.
    void OnSize(int cx, int cy) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // Activation: the forming-limit data of the document's current material built again.
    bool OnSetActive() override;
    // The data of the current material again (index 0 when it lies outside the
    // materials); false when there is nothing to build.
    bool RebuildData();

    CQZVGraph_ATL m_chart;

private:
    CDrevantoDoc& m_doc;
};
