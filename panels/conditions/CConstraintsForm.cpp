#include "CConstraintsForm.h"

#include "ActiveDocument.h"
#include "CDrevantoDoc.h"
#include "CQZVConstraintsSheet.h"
#include "ConditionPanelCommon.h"
#include "ConditionPanelResources.h"
#include "ConditionResources.h"
#include "PartModel.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVProcessEntity.h"

using namespace conditionpanels;

namespace {

constexpr int kPlaceholder = 1422;
constexpr int kNew = 1402;
constexpr int kDelete = 1406;
constexpr int kButtonIds[4] = {1394, kNew, kDelete, 2101};
constexpr int kMaxPages = 15;

}  // namespace

CConstraintsForm::CConstraintsForm(std::function<void()> goBack)
    : SkinFormViewWithSheet(kConstraintsForm), m_goBack(std::move(goBack))
{
    RegisterConditionPanelResources();
    if (CDrevantoDoc* doc = ActiveDocument(); doc && doc->m_partModel) {
        m_entities = doc->m_partModel->GetEntities();
        if (!m_entities)
            throw QZVExceptionNullPointer(std::string("constraints panel without process entities"));
        doc->m_partModel->EnsureConditionLines();
    }
    OnCommand(kNew, [this] { OnNew(); });
    OnCommand(kDelete, [this] { OnDelete(); });
    OnCommand(2101, [this] { OnBack(); });
}

CConstraintsForm::~CConstraintsForm() { m_sheet.reset(); }

void CConstraintsForm::OnInitialUpdate()
{
    SkinFormViewWithSheet::OnInitialUpdate();
    for (int k = 0; k < 4; ++k)
        SubclassDlgItem(kButtonIds[k], &m_buttons[k]);
    SetBackgroundBitmap(conditions::kBackgroundBitmap);
    m_buttons[0].SetupTextFrameless();
    m_buttons[1].SetupBitmap(kBitmapButton);
    m_buttons[2].SetupBitmap(kBitmapButton);
    m_buttons[3].SetupIconLeftGreenText(kIconBack);
    CDrevantoDoc* doc = ActiveDocument();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    PartModel& model = *doc->m_partModel;
    if (model.m_mesh && model.GetFePart() && model.GetFePart()->GetNodeCount() == 0)
        model.RebuildFromMesh();
    if (!m_sheet) {
        m_sheet = std::make_unique<CQZVConstraintsSheet>(kPlaceholder, m_entities, kMaxPages, this);
        CreateSheet(this, m_sheet.get());
        PlaceSheet(m_sheet.get(), kPlaceholder);
        m_sheet->RelabelTabs();
        m_sheet->setEnabled(true);
        m_sheet->show();
    }
    EnableButtons();
    AddActiveEntityDisplay();
}

void CConstraintsForm::EnableButtons() { EnableNewAndDelete(*this, m_sheet.get(), kNew, kDelete); }

void CConstraintsForm::AddActiveEntityDisplay()
{
    CDrevantoDoc* doc = ActiveDocument();
    if (doc && doc->m_partModel && m_sheet)
        if (QZVProcessEntity* entity = m_sheet->GetActiveEntity())
            doc->m_partModel->AddEntityDisplay(entity);
}

void CConstraintsForm::OnNew()
{
    CDrevantoDoc* doc = ActiveDocument();
    if (!doc || !m_sheet)
        return;
    m_sheet->AddEntityPage();
    AddActiveEntityDisplay();
    doc->m_state[CDrevantoDoc::kConditionsChanged] = 1;
    EnableButtons();
}

void CConstraintsForm::OnDelete()
{
    CDrevantoDoc* doc = ActiveDocument();
    if (!doc || !m_sheet)
        return;
    m_sheet->RemoveActivePage();
    doc->m_state[CDrevantoDoc::kConditionsChanged] = 1;
    EnableButtons();
    AddActiveEntityDisplay();
    doc->UpdateAllViews(99);
}

void CConstraintsForm::OnIdleUpdateCmdUI()
{
    SkinFormViewWithSheet::OnIdleUpdateCmdUI();
    if (CDrevantoDoc* doc = ActiveDocument(); doc && m_sheet)
        HandOverPick(*doc, *m_sheet);
}

void CConstraintsForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    if (hint == 99)
        return;
    if (hint == 100) {
        if (m_sheet)
            m_sheet->UpdateActivePageUnits();
        return;
    }
    SkinFormViewWithSheet::OnUpdate(sender, hint, hintObject);
}

void CConstraintsForm::OnBack()
{
    if (m_goBack)
        m_goBack();
}
