/*
 * Shows strain points and limit curves in one chart per material page and keeps the chart in step
 * with the dialog by polling. OnInitDialog builds the sheet with its pages and makes the first
 * full feed; from then on OnKickIdle does the work: it writes the active page's index to
 * m_fldMaterial, resends points or just curves, and reads the strains back from the chart. That
 * document field is shared state, because CurrentData picks the data to send by it, so it must be
 * set before a feed. The tool buttons reach a chart only through ActiveChart and do nothing while
 * it returns null.
 */
#include "CFormingLimitDialog.h"

#include "CDrevantoDoc.h"
#include "CQZVMatPage.h"
#include "ChartFeeder.h"
#include "ChartServer.h"
#include "ChartText.h"
#include "PartModel.h"
#include "QZVFLDData.h"
#include "ResultResources.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

using namespace resultpanels;

namespace {

constexpr int kFrame = 1440, kPicture = 1436, kZoom = 1437, kFit = 1438, kSelected = 1439, kPan = 2104;
constexpr int kMajorEdit = 1443, kMinorEdit = 1444, kLabel1 = 1445, kLabel2 = 1446, kClose = 2078;
// The controls that ShowTools takes away while the options tab is open. The close button is left
// out on purpose, so the dialog can be closed from either tab.
constexpr int kTools[] = {kPicture, kZoom, kFit, kSelected, kPan, kLabel1, kLabel2, kMajorEdit, kMinorEdit};

}  // namespace

CFormingLimitDialog::CFormingLimitDialog(CDrevantoDoc& doc, com::InprocServerLoader* loader, QWidget* parent)
    : SkinDialog(297, parent), m_doc(doc), m_loader(loader)
{
    RegisterResultResources();
    OnCommand(kClose, [this] { OnCancel(); });
    OnCommand(kPicture, [this] {
        if (CQZVGraph_ATL* chart = ActiveChart()) {
            const QByteArray stem = ChartPictureStem(m_doc.m_deckPath.string());
            chart->CaptureScreen(stem.constData());
            m_zoom.SetChecked(false);
            m_pan.SetChecked(false);
        }
    });
    // Zoom and pan exclude each other: ticking one button unticks the other.
    OnCommand(kZoom, [this] {
        if (CQZVGraph_ATL* chart = ActiveChart()) {
            if (m_zoom.IsChecked())
                m_pan.SetChecked(false);
            chart->SetZoom(m_zoom.IsChecked() ? 1 : 0);
        }
    });
    OnCommand(kPan, [this] {
        if (CQZVGraph_ATL* chart = ActiveChart()) {
            // Unticking sends 1 and then 0, so the later call decides.
            chart->SetPan(1);
            if (m_pan.IsChecked())
                m_zoom.SetChecked(false);
            else
                chart->SetPan(0);
        }
    });
    OnCommand(kFit, [this] {
        if (CQZVGraph_ATL* chart = ActiveChart()) {
            chart->FitScreen();
            m_zoom.SetChecked(false);
            m_pan.SetChecked(false);
        }
    });
    OnCommand(kSelected, [this] {
        CQZVGraph_ATL* chart = ActiveChart();
        if (!chart)
            return;
        // The flag outlives this click: FullFeed reads it, so a material page opened later gets
        // its selected points too.
        m_selectedOnly = true;
        if (const QZVFLDData* data = CurrentData()) {
            ChartFeeder feeder(chart);
            feeder.SetPoints(data->m_selectedPoints);
        }
        m_zoom.SetChecked(false);
        m_pan.SetChecked(false);
    });
}

CFormingLimitDialog::~CFormingLimitDialog() = default;

void CFormingLimitDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, kPan, m_pan);
    ui::DDX_Control(dx, kZoom, m_zoom);
    ui::DDX_Control(dx, kFit, m_fit);
    ui::DDX_Control(dx, kSelected, m_selected);
    ui::DDX_Control(dx, kPicture, m_picture);
    ui::DDX_Control(dx, kClose, m_close);
}

bool CFormingLimitDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    const std::pair<SkinButton*, std::pair<int, int>> tools[] = {{&m_picture, {390, 63091}}, {&m_zoom, {394, 63090}},
                                                                  {&m_fit, {392, 63092}}, {&m_selected, {391, 63093}},
                                                                  {&m_pan, {393, 63094}}};
    // Each look holds the icon id first and the tooltip's string id second.
    for (const auto& [button, look] : tools) {
        button->SetupIconFrameless(look.first);
        button->SetTooltip(look.second);
        button->SetTransparent();
    }
    m_close.SetupBitmap(kButtonBitmap);
    // Zeroed before the sheet is constructed, since the sheet is given the same document.
    m_doc.m_fldMaterialPages = 0;
    m_sheet = std::make_unique<CQZVMatSheet>(m_doc, this);
    // The loop starts at 1 because the sheet is expected to hold its first page already: three
    // materials add two pages, while one material, an empty list or a missing part model adds
    // none.
    const int materials = m_doc.m_partModel ? static_cast<int>(m_doc.m_partModel->m_materials.size()) : 1;
    for (int i = 1; i < materials; ++i)
        m_sheet->AddMaterialPage();
    m_sheet->Create(this);
    m_sheet->show();
    m_sheet->SetActivePage(0);
    Layout();
    m_layoutReady = true;
    // Remembering page and tab here lets the first idle pass see no change, so it refreshes the
    // curves instead of repeating the full feed below.
    m_lastPage = m_sheet->GetActiveIndex();
    if (CQZVMatPage* page = ActivePage())
        m_lastTab = page->m_sheet.GetActiveIndex();
    // Must precede FullFeed, which finds its data through this index.
    m_doc.m_fldMaterial = m_lastPage;
    FullFeed();
    return true;
}

// Does nothing until both the sheet and the frame control exist, because a resize can arrive
// earlier; OnInitDialog calls it again once the sheet is there. For a dialog of 600 x 500 the
// frame becomes 578 x 389 at (11, 8), which leaves 103 pixels below it for the strain fields and
// buttons.
void CFormingLimitDialog::Layout()
{
    if (!m_sheet || !HasDlgItem(kFrame))
        return;
    const int w = width(), h = height();
    MoveDlgItem(kFrame, QRect(11, 8, w - 22, h - 111));
    const QRect frame = GetDlgItemRect(kFrame);
    // The right and bottom edges are computed from width and height because QRect::right() and
    // bottom() lie one pixel short of them.
    m_sheet->MoveSheet(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height(), false);
}

void CFormingLimitDialog::OnSize(int cx, int cy)
{
    SkinDialog::OnSize(cx, cy);
    Layout();
    // The close button stands for the whole row: without it the controls are not there yet and
    // nothing is moved. All positions count from the bottom edge, so the row keeps its distance
    // when the height changes.
    if (HasDlgItem(kClose)) {
        const int x[] = {23, 69, 115, 161, 207};
        const int ids[] = {kPicture, kZoom, kFit, kSelected, kPan};
        for (int i = 0; i < 5; ++i)
            MoveDlgItem(ids[i], QRect(x[i], cy - 55, 32, 32));
        MoveDlgItem(kLabel1, QRect(23, cy - 86, 26, 23));
        MoveDlgItem(kMajorEdit, QRect(53, cy - 90, 86, 23));
        MoveDlgItem(kLabel2, QRect(156, cy - 86, 26, 23));
        MoveDlgItem(kMinorEdit, QRect(188, cy - 90, 86, 23));
        MoveDlgItem(kClose, QRect(cx - 78, cy - 31, 65, 24));
    }
}

CQZVMatPage* CFormingLimitDialog::ActivePage() const
{
    return m_sheet ? m_sheet->MaterialPage(m_sheet->GetActiveIndex()) : nullptr;
}

// Creates the control when its page is first fed and reuses it afterwards. A failure is shown to
// the user but not remembered, so the next full feed tries again.
bool CFormingLimitDialog::EnsureChart(CQZVMatPage& page)
{
    CQZVGraph_ATL& chart = page.m_diagramPage.m_chart;
    if (chart.HasControl())
        return true;
    if (chart.CreateControl(m_loader ? *m_loader : ResultChartLoader(m_doc.GetProgramPaths().programFolder)))
        return true;
    ui::AfxMessageBox(QString::fromStdString(chart.LastError()), ui::MB_ICONEXCLAMATION);
    return false;
}

CQZVGraph_ATL* CFormingLimitDialog::ActiveChart() const
{
    CQZVMatPage* page = ActivePage();
    if (!page || page->m_sheet.GetActiveIndex() != 0 || !page->m_diagramPage.HasWindow())
        return nullptr;
    return page->m_diagramPage.m_chart.HasControl() ? &page->m_diagramPage.m_chart : nullptr;
}

// Goes by the document's index, not by the sheet, so callers must have stored the active page
// there first.
QZVFLDData* CFormingLimitDialog::CurrentData() const
{
    // The data list and the material pages both follow the deck's material list;
    // a page without data shows nothing.
    const int i = m_doc.m_fldMaterial;
    if (i < 0 || i >= static_cast<int>(m_doc.m_fldData.size()))
        return nullptr;
    return m_doc.m_fldData[static_cast<std::size_t>(i)].get();
}

// Takes the limits from the active page, so the chart passed in must belong to that page. Major
// strain is the y axis and starts at zero; minor strain is the x axis and may start below it.
// Automatic ranges are switched off so that the option page's limits apply.
void CFormingLimitDialog::SendAxes(CQZVGraph_ATL& chart)
{
    const CQZVMatPage* page = ActivePage();
    if (!page)
        return;
    const auto& v = page->m_optionPage.m_values;
    chart.SetYAutoRange(0);
    chart.SetXAutoRange(0);
    chart.SetYMaxCoord(v[CQZVFLDOptionPage::kMajorMax]);
    chart.SetYMinCoord(0.0f);
    chart.SetXMinCoord(v[CQZVFLDOptionPage::kMinorMin]);
    chart.SetXMaxCoord(v[CQZVFLDOptionPage::kMinorMax]);
    chart.SetXGrid(0);
    chart.SetYGrid(0);
    chart.SetScanLine(0);
}

void CFormingLimitDialog::FullFeed()
{
    CQZVMatPage* page = ActivePage();
    if (!page || page->m_sheet.GetActiveIndex() != 0 || !page->m_diagramPage.HasWindow() || !EnsureChart(*page))
        return;
    CQZVGraph_ATL& chart = page->m_diagramPage.m_chart;
    ChartFeeder feeder(&chart);
    feeder.SetGraphInfo("Minor Strain", "Major Strain", "", "", "");
    if (const QZVFLDData* data = CurrentData()) {
        feeder.SetPoints(m_selectedOnly ? data->m_selectedPoints : data->m_elementPoints);
        // The length of the first curve is sent for all of them, so the curves must be equally
        // long; the test for an empty list keeps front() from being called on it.
        const int perCurve = data->m_curves.empty() ? 0 : static_cast<int>(data->m_curves.front().size());
        feeder.SetCurves(static_cast<int>(data->m_curves.size()), perCurve, data->m_curves, nullptr);
    }
    SendAxes(chart);
    m_pointsSent = true;
}

// Runs on each idle pass that finds the page unchanged. Changed curves or axis limits thus reach
// the chart without the points being sent again.
void CFormingLimitDialog::RefreshCurves()
{
    CQZVGraph_ATL* chart = ActiveChart();
    if (!chart)
        return;
    if (const QZVFLDData* data = CurrentData()) {
        ChartFeeder feeder(chart);
        const int perCurve = data->m_curves.empty() ? 0 : static_cast<int>(data->m_curves.front().size());
        feeder.SendCurves(static_cast<int>(data->m_curves.size()), perCurve, data->m_curves);
    }
    SendAxes(*chart);
}

void CFormingLimitDialog::ShowTools(bool show)
{
    for (int id : kTools) {
        EnableDlgItem(id, show);
        ShowDlgItem(id, show);
    }
}

void CFormingLimitDialog::OnKickIdle(int count)
{
    SkinDialog::OnKickIdle(count);
    // An idle pass may still come between closing and the end of the modal loop:
    // it must not show the point again.
    if (!m_sheet || m_closing)
        return;
    const int active = m_sheet->GetActiveIndex();
    // Stored before either feed, since both look up their data by it.
    m_doc.m_fldMaterial = active;
    if (active == m_lastPage)
        RefreshCurves();
    else
        FullFeed();
    CQZVMatPage* page = ActivePage();
    const int tab = page ? page->m_sheet.GetActiveIndex() : 0;
    // Tab 1 holds the options: no chart is visible, so the marked point and the tools go too.
    if (tab == 1) {
        m_doc.SetFldPointShown(false);
        ShowTools(false);
    } else if (CQZVGraph_ATL* chart = ActiveChart()) {
        float minor = 0.0f, major = 0.0f;
        chart->GetDynamicPoint(&minor, &major);
        SetDlgItemText(kMajorEdit, ui::FormatText("%.4f", static_cast<double>(major)));
        SetDlgItemText(kMinorEdit, ui::FormatText("%.4f", static_cast<double>(minor)));
        float nodeMinor = 0.0f, nodeMajor = 0.0f;
        chart->GetCurrentNodeCoord(&nodeMinor, &nodeMajor);
        m_doc.SetFldPointShown(true);
        // The node search needs both strains to be non-zero: (0.05, 0.2) starts it, (0, 0) does
        // not.
        if (nodeMinor != 0.0f && nodeMajor != 0.0f)
            m_doc.FindNodeByStrains(nodeMinor, nodeMajor);
        ShowTools(true);
    }
    // The sheet is placed into the unchanged frame again only after a switch of page or tab, not
    // on each idle pass.
    if (m_layoutReady && (active != m_lastPage || tab != m_lastTab)) {
        const QRect frame = GetDlgItemRect(kFrame);
        m_sheet->MoveSheet(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height(), true);
        m_lastTab = tab;
    }
    // Updated last, because the comparisons above still need the previous page.
    m_lastPage = active;
}

void CFormingLimitDialog::OnCancel()
{
    // Set before the point is hidden, so that an idle pass coming after this returns early.
    m_closing = true;
    m_doc.SetFldPointShown(false);
    m_doc.m_fldNodeState = 0;
    EndDialog(ui::IDCANCEL);
}
