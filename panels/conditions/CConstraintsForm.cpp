/*
 * Drives the panel where constraints of the loaded part are added and deleted as pages of one
 * property sheet. The constructor fetches the part's entity list and wires the buttons;
 * OnInitialUpdate then builds the sheet over that list. New and Delete change the entities through
 * the sheet, mark the conditions as changed and refresh the buttons, and both return early while
 * there is no document or sheet.
 */
#include "CConstraintsForm.h"

#include "CDrevantoDoc.h"
#include "CQZVConstraintsSheet.h"
#include "ConditionPanelResources.h"
#include "ConditionResources.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVProcessEntity.h"

using namespace conditionpanels;

namespace {

constexpr int kPlaceholder = 1422;
constexpr int kNew = 1402;
constexpr int kDelete = 1406;
// Index k here is also the index into m_buttons, so the order must match the setup calls in
// OnInitialUpdate.
constexpr int kButtonIds[4] = {1394, kNew, kDelete, 2101};
constexpr int kMaxPages = 15;

}  // namespace

CConstraintsForm::CConstraintsForm() : ConditionSheetForm(kConstraintsForm)
{
    setObjectName(QStringLiteral("CConstraintsForm"));
    RegisterConditionPanelResources();
    if (CDrevantoDoc* doc = Doc(); doc && doc->m_partModel) {
        // A part model without an entity list throws, whereas a lacking document or model just
        // leaves m_entities null, and OnInitialUpdate then stops before it builds a sheet.
        m_entities = doc->m_partModel->GetEntities();
        if (!m_entities)
            throw QZVExceptionNullPointer(std::string("constraints panel without process entities"));
        doc->m_partModel->EnsureConditionLines();
    }
    OnCommand(kNew, [this] { OnNew(); });
    OnCommand(kDelete, [this] { OnDelete(); });
    OnCommand(2101, [this] { OnBack(); });
}

// Without the reset the sheet would outlive m_buttons, since members are destroyed in reverse
// order of declaration.
CConstraintsForm::~CConstraintsForm() { m_sheet.reset(); }

void CConstraintsForm::OnInitialUpdate()
{
    ConditionSheetForm::OnInitialUpdate();
    for (int k = 0; k < 4; ++k)
        SubclassDlgItem(kButtonIds[k], &m_buttons[k]);
    SetBackgroundBitmap(conditions::kBackgroundBitmap);
    m_buttons[0].SetupTextFrameless();
    m_buttons[1].SetupBitmap(kBitmapButton);
    m_buttons[2].SetupBitmap(kBitmapButton);
    m_buttons[3].SetupIconLeftGreenText(kIconBack);
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    PartModel& model = *doc->m_partModel;
    // Only a mesh whose FE part exists but holds no nodes is rebuilt; a filled part is kept.
    if (model.m_mesh && model.GetFePart() && model.GetFePart()->GetNodeCount() == 0)
        model.RebuildFromMesh();
    // The sheet is made over the part's entities as they are at this update:
    // a mesh rebuilt (above), Undo and another part opened replace the list.
    m_entities = model.GetEntities();
    m_sheet = std::make_unique<CQZVConstraintsSheet>(kPlaceholder, m_entities, kMaxPages, this);
    ShowSheet(*m_sheet, kPlaceholder);
    EnableButtons();
    AddActiveEntityDisplay();
}

CQZVBCPropertySheet* CConstraintsForm::ActiveConditionSheet() const { return m_sheet.get(); }

void CConstraintsForm::EnableButtons() { EnableNewAndDelete(kNew, kDelete); }

void CConstraintsForm::OnNew()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_sheet)
        return;
    m_sheet->AddEntityPage();
    AddActiveEntityDisplay();
    doc->MarkConditionsChanged();
    EnableButtons();
}

void CConstraintsForm::OnDelete()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_sheet)
        return;
    m_sheet->RemoveActivePage();
    doc->MarkConditionsChanged();
    EnableButtons();
    AddActiveEntityDisplay();
    doc->UpdateAllViews(99);
}

void CConstraintsForm::OnIdleUpdateCmdUI()
{
    ConditionSheetForm::OnIdleUpdateCmdUI();
    HandOverPick();
}

void CConstraintsForm::OnBack()
{
    CurrentPanelHost().GoBack();
}
