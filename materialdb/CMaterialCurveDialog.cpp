/*
 * Shows one material curve in a chart control and collects how its values are to be read. Prepare
 * and SetChoices fill the members before the dialog opens; OnInitDialog then makes sure there is a
 * chart, hands it the curve and adapts title and fields to the curve kind. DoDataExchange ties the
 * three combo boxes to the strings that Choices returns, and each change in a box triggers an
 * exchange.
 */
#include "CMaterialCurveDialog.h"

#include "ChartFeeder.h"
#include "QuorselModule.h"
#include "QuorselResources.h"

#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <algorithm>
#include <limits>

using namespace quorsel;

CMaterialCurveDialog::CMaterialCurveDialog(QWidget* parent) : SkinDialog(IDD_MATERIAL_CURVE, parent)
{
    RegisterQuorselResources();
    SetChoices(CurveChoices());
    // Typing and picking from the list are separate notifications, so both are connected for each
    // box.
    for (int id : {IDC_STRAIN_MEASURE, IDC_STRESS_DEFINITION, IDC_STRESS_UNIT})
        OnControl(ui::CBN_EDITCHANGE, id, [this] { UpdateData(true); });
    OnControl(ui::CBN_SELCHANGE, IDC_STRAIN_MEASURE, [this] { UpdateData(true); });
    OnControl(ui::CBN_SELCHANGE, IDC_STRESS_DEFINITION, [this] { UpdateData(true); });
    OnControl(ui::CBN_SELCHANGE, IDC_STRESS_UNIT, [this] { UpdateData(true); });
}

CMaterialCurveDialog::~CMaterialCurveDialog() = default;

void CMaterialCurveDialog::Prepare(CurveKind kind, const Curve& curve)
{
    // Kind and points are read when the dialog opens; a later call does not by itself refresh a
    // chart already filled.
    m_mode = kind;
    m_points.clear();
    m_points.reserve(2 * curve.size());
    for (const CurvePoint& p : curve) {
        m_points.push_back(static_cast<float>(p.x));
        m_points.push_back(static_cast<float>(p.y));
    }
}

void CMaterialCurveDialog::SetChoices(const CurveChoices& choices)
{
    m_strStrainMeasure = QString::fromStdString(choices.strainMeasure);
    m_strStressDefinition = QString::fromStdString(choices.stressDefinition);
    m_strStressUnit = QString::fromStdString(choices.stressUnit);
}

CurveChoices CMaterialCurveDialog::Choices() const
{
    return {m_strStrainMeasure.toStdString(), m_strStressDefinition.toStdString(), m_strStressUnit.toStdString()};
}

void CMaterialCurveDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    DDX_Control(dx, ui::IDOK, m_ok);
    DDX_Control(dx, IDC_CHART, m_chart);
    DDX_CBString(dx, IDC_STRAIN_MEASURE, m_strStrainMeasure);
    DDX_CBString(dx, IDC_STRESS_DEFINITION, m_strStressDefinition);
    DDX_CBString(dx, IDC_STRESS_UNIT, m_strStressUnit);
}

bool CMaterialCurveDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(IDB_BACKGROUND);
    m_ok.SetupBitmap(IDB_BUTTON);
    // A chart may already be hosted through Chart(). If none can be created, the user is told why
    // and the dialog still opens without the curve, so the choices can be made.
    if (!m_chart.HasControl() && !m_chart.CreateControl(ServerLoader()))
        ui::AfxMessageBox(ui::LoadString(IDS_CHART_MISSING) + u'\n' + QString::fromStdString(m_chart.LastError()),
                          ui::MB_ICONEXCLAMATION);
    if (m_chart.HasControl())
        PassCurveToChart();
    const bool formingLimit = m_mode == CurveKind::FormingLimit;
    setWindowTitle(ui::LoadString(formingLimit ? IDS_TITLE_FORMING_LIMIT : IDS_TITLE_STRESS_STRAIN));
    // A forming-limit curve has strains on both axes, so the stress fields and their labels are
    // hidden and the strain measure stays.
    for (int id : {IDC_STRESS_DEFINITION, IDC_STRESS_UNIT, IDC_LABEL_STRESS_DEFINITION, IDC_LABEL_STRESS_UNIT})
        ShowDlgItem(id, !formingLimit);
    return true;
}

void CMaterialCurveDialog::PassCurveToChart()
{
    const int n = PointCount();
    std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[i] = m_points[2 * i];
        y[i] = m_points[2 * i + 1];
    }
    const bool formingLimit = m_mode == CurveKind::FormingLimit;
    {
        // The chart takes 8-bit texts in the Windows character set.
        const QByteArray xLabel = QString::fromUtf8(formingLimit ? "Nebenformänderung" : "Formänderung").toLatin1();
        const QByteArray yLabel = QString::fromUtf8(formingLimit ? "Hauptformänderung" : "Spannung").toLatin1();
        ChartFeeder feeder(&m_chart);
        feeder.SetGraphInfo(xLabel.constData(), yLabel.constData(), "", "", "");
    }
    m_chart.SetNumCurves(1, n);
    m_chart.SetCurve1(x.data(), y.data(), nullptr);
    m_chart.SetScanLine(0);
    m_chart.SetYAutoRange(0);
    m_chart.SetXAutoRange(0);
    m_chart.SetSameScale(0);
    m_chart.ShowTextOnMiddle(1);
    // The maxima start at -max() because min() is the smallest positive normal float, which would
    // be wrong for an axis with only negative values.
    float xMin = std::numeric_limits<float>::max(), xMax = -std::numeric_limits<float>::max();
    float yMin = xMin, yMax = xMax;
    for (int i = 0; i < n; ++i) {
        xMin = std::min(xMin, x[i]);
        xMax = std::max(xMax, x[i]);
        yMin = std::min(yMin, y[i]);
        yMax = std::max(yMax, y[i]);
    }
    // A minimum above 0 becomes 0: the axes start at the origin.
    xMin = std::min(xMin, 0.0f);
    // A negative minimum is kept: -0.3 stays, while 0.02 becomes 0.
    yMin = std::min(yMin, 0.0f);
    // Without points the maxima still hold the lowest float; 1 gives the empty chart axes from 0
    // to 1.
    if (n == 0)
        xMax = yMax = 1.0f;
    m_chart.SetXMinCoord(xMin);
    m_chart.SetXMaxCoord(xMax);
    m_chart.SetYMinCoord(yMin);
    m_chart.SetYMaxCoord(yMax);
    m_chart.SetPrecision(4);
}
