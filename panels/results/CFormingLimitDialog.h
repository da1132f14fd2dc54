// "Grenzformänderungsdiagramm": per material the node strains of the part in
// the forming-limit diagram with the material's zone curves, in the chart of
// the material's diagram page; zoom, pan, fit, selected points only, picture,
// and the strains under the cursor.
#pragma once

#include "CQZVMatSheet.h"
#include "SkinButton.h"
#include "SkinDialog.h"

#include <memory>
#include <string>

class CDrevantoDoc;
class CQZVGraph_ATL;
class CQZVMatPage;
class QZVFLDData;
namespace com {
class InprocServerLoader;
}

class CFormingLimitDialog : public SkinDialog {
public:
    // loader: where the chart controls come from; null takes the document's program folder's.
    CFormingLimitDialog(CDrevantoDoc& doc, com::InprocServerLoader* loader = nullptr, QWidget* parent = nullptr);
    ~CFormingLimitDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnKickIdle(int count) override;
    void OnSize(int cx, int cy) override;
    void OnCancel() override;

    // Points, zone curves and axes to the active page's chart (only while its diagram shows).
    void FullFeed();
    void RefreshCurves();
    CQZVMatPage* ActivePage() const;
    // The chart of the active page while its diagram tab shows, else null.
    CQZVGraph_ATL* ActiveChart() const;

    SkinButton m_pan, m_zoom, m_fit, m_selected, m_picture;
    std::unique_ptr<CQZVMatSheet> m_sheet;
    SkinButton m_close;
    bool m_layoutReady = false;
    bool m_selectedOnly = false;
    bool m_pointsSent = false;
    bool m_closing = false;
    int m_lastPage = 0;
    int m_lastTab = 0;

private:
    void Layout();
    void SendAxes(CQZVGraph_ATL& chart);
    QZVFLDData* CurrentData() const;
    bool EnsureChart(CQZVMatPage& page);
    void ShowTools(bool show);

    CDrevantoDoc& m_doc;
    com::InprocServerLoader* m_loader;
};
