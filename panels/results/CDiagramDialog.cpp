/*
 * Draws one quantity along one line as a curve and offers its points for export. Choosing a line,
 * a quantity or the kind of length only sets m_refreshPending. OnKickIdle later reads the
 * controls, updates the labels and runs ComputeCurve, which fills m_points and feeds the chart.
 * The same points supply the automatic axis limits, the CSV file and the condition for the
 * crossing-point readout. Axis limits and grid counts go to the chart straight from their
 * handlers, and the edit texts and members are kept in step by DoDataExchange.
 */
#include "CDiagramDialog.h"

#include "AtomicFile.h"
#include "ChartFeeder.h"
#include "ChartServer.h"
#include "ChartText.h"
#include "DiagramData.h"
#include "InprocServerLoader.h"
#include "Polyline.h"
#include "ResultResources.h"
#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <QDir>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace resultpanels;

namespace {

constexpr int kChart = 1447, kLines = 2058, kQuantities = 2059;
constexpr int kClose = 2118, kExport = 2040, kPicture = 2041, kRefresh = 2055, kSection = 2053, kProjection = 2054;
constexpr int kXAuto = 2042, kYAuto = 2043, kXMin = 2056, kXMax = 2045, kYMin = 2057, kYMax = 2046;
constexpr int kXGrid = 2051, kYGrid = 2052, kXSpin = 2049, kYSpin = 2050, kXValue = 2047, kYValue = 2048;

// The quantity names the chart offers, by string id, and their codes, in the order they are compared.
constexpr std::pair<int, int> kQuantityCodes[] = {{63039, 0},  {63038, 10}, {63040, 2},  {63041, 1},
                                                  {63154, 4},  {63155, 3},  {63157, 22}, {63156, 23},
                                                  {63158, 19}, {63159, 20}, {63160, 21}};

QString Fixed3(float v) { return ui::FormatText("%.3f", static_cast<double>(v)); }

// The unit of a quantity's values along the line, as the curve computation
// scales them: thickness and displacements in the length unit, the stress in
// MPa or ksi, the engineering strains and the thickness strain in per cent; the
// equivalent strain is a true strain, without unit.
QString QuantityUnit(int code, int units)
{
    switch (code) {
    case 0:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23: return units == 2 ? ui::LoadString(kStrMillimetre) : units == 1 ? ui::LoadString(kStrInch) : QString();
    case 3: return units == 2 ? QStringLiteral("MPa") : QStringLiteral("ksi");
    case 1:
    case 2:
    case 10: return QStringLiteral("%");
    default: return QString();
    }
}

}  // namespace

// Only stores its arguments and connects the handlers; the controls are set up in OnInitDialog.
// The data may be null, which leaves both lists empty and makes ComputeCurve return early. With a
// null loader, OnInitDialog takes one for the running program's folder.
CDiagramDialog::CDiagramDialog(DiagramData* data, int unitSystem, const std::string& deckPath,
                               com::InprocServerLoader* loader, QWidget* parent)
    : SkinDialog(314, parent), m_data(data), m_unitSystem(unitSystem), m_deckPath(deckPath), m_loader(loader)
{
    RegisterResultResources();
    OnCommand(kClose, [this] {
        // Without points, a later idle pass no longer asks the chart for its crossing point.
        m_points.clear();
        EndDialog(ui::IDOK);
    });
    OnCommand(kExport, [this] { OnExport(); });
    OnCommand(kPicture, [this] { OnPicture(); });
    OnCommand(kXAuto, [this] { OnAuto(true); });
    OnCommand(kYAuto, [this] { OnAuto(false); });
    for (int id : {kXMin, kXMax, kYMin, kYMax})
        OnControl(ui::EN_CHANGE, id, [this, id] { OnAxisEdit(id); });
    // A typed grid count goes to the chart at once and needs no new curve, so no refresh is
    // requested.
    OnControl(ui::EN_CHANGE, kXGrid, [this] {
        UpdateData(true);
        m_chart.SetXGrid(m_xGrid);
    });
    OnControl(ui::EN_CHANGE, kYGrid, [this] {
        UpdateData(true);
        m_chart.SetYGrid(m_yGrid);
    });
    // Both buttons are set explicitly, so exactly one is checked even if the chosen one is pressed
    // again. ComputeCurve and XLabel rely on this.
    OnCommand(kSection, [this] {
        m_section.SetChecked(true);
        m_projection.SetChecked(false);
        m_refreshPending = true;
    });
    OnCommand(kProjection, [this] {
        m_projection.SetChecked(true);
        m_section.SetChecked(false);
        m_refreshPending = true;
    });
    OnCommand(kRefresh, [] {});
    OnNotify(ui::UDN_DELTAPOS, kXSpin, [this](ui::Notify& n) {
        OnGridSpin(true, n.delta);
        // A zero result lets the spin control go through with its step. The count itself comes
        // from OnGridSpin, which uses only the sign of the delta.
        n.result = 0;
    });
    OnNotify(ui::UDN_DELTAPOS, kYSpin, [this](ui::Notify& n) {
        OnGridSpin(false, n.delta);
        n.result = 0;
    });
    for (int id : {kLines, kQuantities})
        OnControl(ui::CBN_SELCHANGE, id, [this] {
            UpdateData(true);
            m_refreshPending = true;
        });
}

CDiagramDialog::~CDiagramDialog() = default;

// Moves all texts in one direction at once. A handler that reads a single edit through
// UpdateData(true) therefore overwrites the text members of the others too, which matters when
// several edits are being filled in.
void CDiagramDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Text(dx, kXMin, m_xMinText);
    ui::DDX_Text(dx, kYMin, m_yMinText);
    ui::DDX_Text(dx, kXMax, m_xMaxText);
    ui::DDX_Text(dx, kYMax, m_yMaxText);
    ui::DDX_Text(dx, kXGrid, m_xGrid);
    ui::DDX_Text(dx, kYGrid, m_yGrid);
    ui::DDX_Text(dx, kXValue, m_xValueText);
    ui::DDX_Text(dx, kYValue, m_yValueText);
    ui::DDX_Control(dx, kChart, m_chart);
    ui::DDX_CBString(dx, kLines, m_lineName);
    ui::DDX_CBString(dx, kQuantities, m_quantityName);
    ui::DDX_Control(dx, kClose, m_close);
    ui::DDX_Control(dx, kExport, m_export);
    ui::DDX_Control(dx, kPicture, m_picture);
    ui::DDX_Control(dx, kRefresh, m_refresh);
    ui::DDX_Control(dx, kSection, m_section);
    ui::DDX_Control(dx, kProjection, m_projection);
    ui::DDX_Control(dx, kXAuto, m_xAuto);
    ui::DDX_Control(dx, kYAuto, m_yAuto);
}

bool CDiagramDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    // The button picture stretched to the laid-out width, so that the whole text fits.
    for (SkinButton* b : {&m_close, &m_export, &m_picture, &m_refresh})
        b->SetupBitmapWidth(kButtonBitmap, b->width());
    for (SkinButton* b : {&m_xAuto, &m_yAuto})
        b->SetupIconPair(kCheckIconIn, kCheckIconOut);
    for (SkinButton* b : {&m_section, &m_projection})
        b->SetupIconPair(kRadioIconIn, kRadioIconOut);
    m_section.SetChecked(true);
    m_projection.SetChecked(false);
    m_xAuto.SetChecked(true);
    m_yAuto.SetChecked(true);
    // Both axes start in automatic mode, so their limits are locked until OnAuto releases them.
    // The two value fields only display the crossing point and stay locked.
    for (int id : {kXMin, kXMax, kYMin, kYMax, kXValue, kYValue})
        EnableDlgItem(id, false);
    com::InprocServerLoader& loader =
        m_loader ? *m_loader : ResultChartLoader(com::InprocServerLoader::RunningProgramFolder());
    // A control that already exists is kept. If creation fails, the user is told why and the
    // dialog still opens.
    if (!m_chart.HasControl() && !m_chart.CreateControl(loader))
        ui::AfxMessageBox(QString::fromStdString(m_chart.LastError()), ui::MB_ICONEXCLAMATION);
    auto* lines = GetDlgItemAs<ui::ComboBox>(kLines);
    auto* quantities = GetDlgItemAs<ui::ComboBox>(kQuantities);
    if (lines && quantities) {
        lines->ResetContent();
        quantities->ResetContent();
        if (m_data) {
            for (const std::string& name : m_data->GetLineNames())
                lines->AddString(QString::fromStdString(name));
            for (const std::string& name : m_data->GetQuantityNames())
                quantities->AddString(QString::fromStdString(name));
        }
        lines->SetCurSel(-1);
        quantities->SetCurSel(-1);
        // The first line and the thickness along it are chosen: the chart shows
        // a curve at once, and the user chooses another from there.
        if (lines->GetCount() > 0 && quantities->GetCount() > 0) {
            const int thickness = quantities->FindStringExact(-1, ui::LoadString(kStrThickness));
            lines->SetCurSel(0);
            // A missing thickness entry is found as -1, which max turns into 0, the first
            // quantity.
            quantities->SetCurSel(std::max(thickness, 0));
            // The names are copied here because SetUpChart, called below, already needs the
            // quantity's name, before an idle pass has read the boxes.
            m_lineName = lines->GetLBText(0);
            m_quantityName = quantities->GetLBText(std::max(thickness, 0));
            m_refreshPending = true;
        }
        // Without a line there is nothing to choose, and the chart, which draws
        // nothing without a curve, says why.
        if (lines->GetCount() == 0) {
            lines->setEnabled(false);
            // The hint lies on the control's own window if there is one, otherwise on the chart
            // widget. That widget is its Qt parent and deletes it.
            QWidget* chart = m_chart.ControlWindow() ? m_chart.ControlWindow() : &m_chart;
            m_noLineHint = new QLabel(ui::LoadString(kStrNoDiagramLine), chart);
            m_noLineHint->setObjectName(QStringLiteral("noLineHint"));
            m_noLineHint->setAlignment(Qt::AlignCenter);
            m_noLineHint->setWordWrap(true);
            m_noLineHint->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
            // Leaves 24 pixels free on the left and on the right, so a chart 400 wide gives a
            // label 352 wide.
            m_noLineHint->setGeometry(chart->rect().adjusted(24, 0, -24, 0));
            m_noLineHint->show();
            m_noLineHint->raise();
        }
    }
    SetUpChart();
    return true;
}

// Finds the code by comparing the name with the loaded strings, so it must be the text exactly as
// the list shows it. It needs no dialog and therefore registers the resources itself. An unknown
// or empty name gives 0, which is also the code of the table's first entry.
int CDiagramDialog::QuantityCode(const QString& name)
{
    RegisterResultResources();
    for (const auto& [id, code] : kQuantityCodes)
        if (ui::LoadString(id) == name)
            return code;
    return 0;
}

// Runs at the start and again on each idle pass, so a changed quantity or kind of length reaches
// the labels without a call from the handlers. It has to be repeatable for that reason and must
// not depend on a curve being there.
void CDiagramDialog::SetUpChart()
{
    m_chart.SetScanLine(1);
    m_chart.ShowInterval(1);
    m_chart.SetSameScale(0);
    // Inches get one more decimal than millimetres. Other unit systems leave the chart's precision
    // as it is.
    if (m_unitSystem == 1)
        m_chart.SetPrecision(3);
    else if (m_unitSystem == 2)
        m_chart.SetPrecision(2);
    m_chart.DrawXAxisOnBottom(1);
    const QByteArray x = ChartText(XLabel(), kChartAxisField);
    const QByteArray unit = ChartText(XUnit(), kChartUnitField);
    // A quantity's name longer than the chart's axis field ("Vergleichsformänderung")
    // stands whole in the chart's title instead, with its unit.
    const bool fits = m_quantityName.toLatin1().size() < kChartAxisField;
    const QString yUnitText = YUnit();
    const QByteArray y = fits ? ChartText(m_quantityName, kChartAxisField) : QByteArray();
    const QByteArray yUnit = fits ? ChartText(yUnitText, kChartUnitField) : QByteArray();
    const QString titleText = yUnitText.isEmpty() ? m_quantityName : m_quantityName + " (" + yUnitText + ")";
    const QByteArray title = fits ? QByteArray() : ChartText(titleText, kChartTitleField);
    ChartFeeder feeder(&m_chart);
    // The texts are held in named arrays because the pointers passed here are valid only as long
    // as those arrays live.
    feeder.SetGraphInfo(x.constData(), y.constData(), unit.constData(), yUnit.constData(), title.constData());
}

// The readout is refreshed only while there is a curve; otherwise the fields keep their last text.
// UpdateData must come before the two steps after it, since both work with the quantity's name it
// reads.
void CDiagramDialog::OnKickIdle(int count)
{
    SkinDialog::OnKickIdle(count);
    if (!m_lineName.isEmpty() && !m_quantityName.isEmpty() && !m_points.empty()) {
        float x = 0.0f, y = 0.0f;
        m_chart.GetCrossingPoint(&x, &y);
        SetDlgItemText(kXValue, Fixed3(x));
        SetDlgItemText(kYValue, Fixed3(y));
    }
    UpdateData(true);
    SetUpChart();
    auto* lines = GetDlgItemAs<ui::ComboBox>(kLines);
    auto* quantities = GetDlgItemAs<ui::ComboBox>(kQuantities);
    if (m_refreshPending && lines && quantities && lines->GetCurSel() >= 0 && quantities->GetCurSel() >= 0)
        ComputeCurve();
    // Cleared last on purpose: ComputeCurve may write the axis edits, and their change handler
    // sets the flag again. Cleared before the call, it would stay set and the curve would be
    // computed anew on each idle pass. A request without a valid selection is dropped here too.
    m_refreshPending = false;
}

// Each early return leaves the previous points and the drawn curve untouched.
void CDiagramDialog::ComputeCurve()
{
    auto* lines = GetDlgItemAs<ui::ComboBox>(kLines);
    if (!m_data || !lines)
        return;
    const int index = lines->GetCurSel();
    // The position in the list serves as the index into GetLines, so the names must be listed in
    // the order of the lines.
    if (index < 0 || index >= static_cast<int>(m_data->GetLines().size()))
        return;
    const Polyline* line = m_data->GetLines()[static_cast<std::size_t>(index)];
    if (!line || line->GetPointCount() < 1)
        return;
    const int quantity = QuantityCode(m_quantityName);
    if (m_section.IsChecked())
        m_data->ComputeSectionCurve(m_unitSystem, quantity, *line, m_points);
    else
        m_data->ComputeProjectedCurve(m_unitSystem, quantity, *line, m_points);
    // One RGB triple for the single curve passed below.
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ChartFeeder feeder(&m_chart);
    feeder.SetCurves(1, static_cast<int>(m_points.size()), {m_points}, white);
    // The limits follow the new curve, so they can be taken only after m_points is filled. An axis
    // with typed limits keeps them.
    if (m_xAuto.IsChecked())
        TakeXRange();
    if (m_yAuto.IsChecked())
        TakeYRange();
}

void CDiagramDialog::TakeXRange()
{
    if (m_points.empty())
        return;
    // Takes the ends of the curve without a search, which requires points in rising x order. A
    // curve from 0 to 12.5 gives "0.000" and "12.500".
    m_xMin = m_points.front().first;
    m_xMax = m_points.back().first;
    // Both texts are made before either edit changes: a change takes all edits back.
    const QString minimum = Fixed3(m_xMin), maximum = Fixed3(m_xMax);
    m_xMinText = minimum;
    m_xMaxText = maximum;
    SetDlgItemText(kXMin, minimum);
    SetDlgItemText(kXMax, maximum);
}

void CDiagramDialog::TakeYRange()
{
    if (m_points.empty())
        return;
    // Starting at the opposite float extremes lets the first point replace both. The values -2, 5
    // and 1 end as -2 and 5. Unlike x, y has no order along the curve, so all points are compared.
    m_yMin = 3.4028235e38f;
    m_yMax = -3.4028235e38f;
    for (const Point& p : m_points) {
        m_yMin = std::min(m_yMin, p.second);
        m_yMax = std::max(m_yMax, p.second);
    }
    const QString minimum = Fixed3(m_yMin), maximum = Fixed3(m_yMax);
    m_yMinText = minimum;
    m_yMaxText = maximum;
    SetDlgItemText(kYMin, minimum);
    SetDlgItemText(kYMax, maximum);
}

// Serves typed text as well as limits written by the program. Both limits of an axis are sent
// together, and only if the maximum is above the minimum. With minimum 5, typing 12 as the maximum
// first gives 1, which is kept in the member but not passed on; the finished 12 then passes.
void CDiagramDialog::OnAxisEdit(int id)
{
    UpdateData(true);
    // Reads the leading number and ignores what follows: "12abc" gives 12, and an empty text gives
    // 0.
    const auto value = [](const QString& text) { return static_cast<float>(std::strtod(text.toLatin1().constData(), nullptr)); };
    switch (id) {
    case kXMin: m_xMin = value(m_xMinText); break;
    case kXMax: m_xMax = value(m_xMaxText); break;
    case kYMin: m_yMin = value(m_yMinText); break;
    // Only the four limit edits are connected to this method, so what remains here is kYMax.
    default: m_yMax = value(m_yMaxText); break;
    }
    if (id == kXMin || id == kXMax) {
        if (m_xMax - m_xMin > 0.0f) {
            m_chart.SetXMinCoord(m_xMin);
            m_chart.SetXMaxCoord(m_xMax);
            m_refreshPending = true;
        }
    } else if (m_yMax - m_yMin > 0.0f) {
        m_chart.SetYMinCoord(m_yMin);
        m_chart.SetYMaxCoord(m_yMax);
        m_refreshPending = true;
    }
}

// Only reads the box's state and does not switch it. Turning automatic on locks the limits and
// replaces typed ones with those of the current curve. Turning it off leaves the texts in place as
// a start for typing.
void CDiagramDialog::OnAuto(bool xAxis)
{
    SkinButton& box = xAxis ? m_xAuto : m_yAuto;
    const bool on = box.IsChecked();
    if (xAxis) {
        m_chart.SetXAutoRange(on ? 1 : 0);
        EnableDlgItem(kXMin, !on);
        EnableDlgItem(kXMax, !on);
        if (on)
            TakeXRange();
    } else {
        m_chart.SetYAutoRange(on ? 1 : 0);
        EnableDlgItem(kYMin, !on);
        EnableDlgItem(kYMax, !on);
        if (on)
            TakeYRange();
    }
}

// Doubles or halves the grid count, with 0 for no count and 4 as the smallest other value. Upwards
// it runs 0, 4, 8, 16; downwards 8, 4 and then 0, because 2 is below 4. A typed 5 halves to 2 and
// so becomes 0 as well.
void CDiagramDialog::OnGridSpin(bool xAxis, int delta)
{
    int& count = xAxis ? m_xGrid : m_yGrid;
    if (delta < 0)
        count = count == 0 ? 4 : count * 2;
    else if (delta > 0)
        count /= 2;
    if (count < 4)
        count = 0;
    if (xAxis)
        m_chart.SetXGrid(count);
    else
        m_chart.SetYGrid(count);
    SetDlgItemText(xAxis ? kXGrid : kYGrid, ui::FormatText("%d", count));
}

QString CDiagramDialog::XLabel() const
{
    if (m_section.IsChecked()) return ui::LoadString(kStrSectionLength);
    if (m_projection.IsChecked()) return ui::LoadString(kStrProjectedLength);
    return QString();
}

QString CDiagramDialog::XUnit() const
{
    return m_unitSystem == 2 ? ui::LoadString(kStrMillimetre) : m_unitSystem == 1 ? ui::LoadString(kStrInch) : QString();
}

QString CDiagramDialog::YUnit() const
{
    // The empty name is caught first, since QuantityCode would return 0 for it and so yield a
    // length unit.
    return m_quantityName.isEmpty() ? QString() : QuantityUnit(QuantityCode(m_quantityName), m_unitSystem);
}

// Writes the points as they were last computed, with six decimals: 0.5 and 12 become "0.500000,
// 12.000000". The heading takes its names from the current choices. Without points the file holds
// only that heading, and a failed write is returned to the caller as false.
bool CDiagramDialog::WriteCsv(const std::string& path) const
{
    // The values are in the display units (MPa or ksi, mm or in): the first
    // line names them, as a comment that readers of such files pass over.
    const auto named = [](const QString& name, const QString& unit) {
        return unit.isEmpty() ? name : name + " (" + unit + ")";
    };
    std::string text =
        ("# " + named(XLabel(), XUnit()) + ", " + named(m_quantityName, YUnit()) + "\r\n").toUtf8().toStdString();
    char line[96];
    for (const Point& p : m_points) {
        std::snprintf(line, sizeof line, "%f, %f\r\n", static_cast<double>(p.first), static_cast<double>(p.second));
        text += line;
    }
    return kestor::writeFileAtomically(path, text);
}

// One name derived from the deck's path serves both as the suggestion for the CSV file and as the
// name for the picture.
QByteArray CDiagramDialog::PictureStem() const { return ChartPictureStem(m_deckPath); }

void CDiagramDialog::OnExport()
{
    ui::FileDialog dialog(false, QStringLiteral("csv"), QString::fromLocal8Bit(PictureStem()),
                          ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, QStringLiteral("csv Files (*.csv)|*.csv|"), this);
    // Comma-separated text: "diag_export.txt" is written as typed.
    dialog.m_textFile = true;
    // Cancelling the file dialog ends the export without writing or reporting anything.
    if (dialog.DoModal() != ui::IDOK)
        return;
    if (!WriteCsv(dialog.GetPathName().toStdString()))
        ui::AfxMessageBox(kStrCannotOpen, ui::MB_ICONERROR);
}

void CDiagramDialog::OnPicture()
{
    // Kept in a local so that the pointer stays valid for the whole capture call.
    const QByteArray stem = PictureStem();
    m_chart.CaptureScreen(stem.constData());
}
