#include "CMaterialCurveDialog.h"

#include "QuorselResources.h"

#include "UiDataExchange.h"
#include "UiStringTable.h"

using namespace quorsel;

CMaterialCurveDialog::CMaterialCurveDialog(QWidget* parent) : SkinDialog(IDD_MATERIAL_CURVE, parent)
{
    RegisterQuorselResources();
    SetChoices(CurveChoices());
    for (int id : {IDC_STRAIN_MEASURE, IDC_STRESS_DEFINITION, IDC_STRESS_UNIT})
        OnControl(ui::CBN_EDITCHANGE, id, [this] { UpdateData(true); });
    OnControl(ui::CBN_SELCHANGE, IDC_STRAIN_MEASURE, [this] { UpdateData(true); });
    OnControl(ui::CBN_SELCHANGE, IDC_STRESS_DEFINITION, [this] { UpdateData(true); });
    OnControl(ui::CBN_SELCHANGE, IDC_STRESS_UNIT, [this] { UpdateData(true); });
}

CMaterialCurveDialog::~CMaterialCurveDialog() = default;

void CMaterialCurveDialog::Prepare(CurveKind kind, const Curve& curve)
{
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
    DDX_CBString(dx, IDC_STRAIN_MEASURE, m_strStrainMeasure);
    DDX_CBString(dx, IDC_STRESS_DEFINITION, m_strStressDefinition);
    DDX_CBString(dx, IDC_STRESS_UNIT, m_strStressUnit);
}

bool CMaterialCurveDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(IDB_BACKGROUND);
    m_ok.SetupBitmap(IDB_BUTTON);
    const bool formingLimit = m_mode == CurveKind::FormingLimit;
    setWindowTitle(ui::LoadString(formingLimit ? IDS_TITLE_FORMING_LIMIT : IDS_TITLE_STRESS_STRAIN));
    for (int id : {IDC_STRESS_DEFINITION, IDC_STRESS_UNIT, IDC_LABEL_STRESS_DEFINITION, IDC_LABEL_STRESS_UNIT})
        ShowDlgItem(id, !formingLimit);
    return true;
}
