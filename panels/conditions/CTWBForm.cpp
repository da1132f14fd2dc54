#include "CTWBForm.h"

#include "CDrevantoDoc.h"
#include "CQZVTWBSheet.h"
#include "ConditionPanelCommon.h"
#include "ConditionPanelResources.h"
#include "ConditionResources.h"
#include "DisplaySettings.h"
#include "LightingOptions.h"
#include "PartModel.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVProcessEntity.h"

using namespace conditionpanels;

namespace {

constexpr int kPlaceholder = 333;
constexpr int kNew = 334;
constexpr int kDelete = 335;
constexpr int kButtonIds[5] = {332, 336, 2203, kNew, kDelete};
constexpr int kSheetPages = 10;
// "Neu" stays enabled below this count; the sheet itself stops at its 10.
constexpr int kPanelLimit = 15;

}  // namespace

CTWBForm::CTWBForm() : ConditionSheetForm(kWeldedBlankForm)
{
    setObjectName(QStringLiteral("CTWBForm"));
    RegisterConditionPanelResources();
    if (CDrevantoDoc* doc = Doc(); doc && doc->m_partModel) {
        m_entities = doc->m_partModel->GetEntities();
        if (!m_entities)
            throw QZVExceptionNullPointer(std::string("welded blanks panel without process entities"));
        doc->m_partModel->EnsureConditionLines();
    }
    OnCommand(kNew, [this] { OnNewWeldedBlank(); });
    OnCommand(kDelete, [this] { OnDeleteWeldedBlank(); });
    OnCommand(336, [this] { OnBack(); });
    OnCommand(2203, [this] { OnNext(); });
}

CTWBForm::~CTWBForm() { m_sheet.reset(); }

void CTWBForm::OnInitialUpdate()
{
    ConditionSheetForm::OnInitialUpdate();
    for (int k = 0; k < 5; ++k)
        SubclassDlgItem(kButtonIds[k], &m_buttons[k]);
    SetBackgroundBitmap(conditions::kBackgroundBitmap);
    m_buttons[0].SetupIconFrameless(kIconWeldedBlanks);
    m_buttons[1].SetupIconLeftGreenText(kIconBack);
    m_buttons[2].SetupIconGreenText(kIconNext);
    m_buttons[3].SetupBitmap(kBitmapButton);
    m_buttons[3].SetTooltip(kStrNewWeldedBlank);
    m_buttons[4].SetupBitmap(kBitmapButton);
    m_buttons[4].SetTooltip(kStrDeleteWeldedBlank);
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    PartModel& model = *doc->m_partModel;
    if (model.m_mesh && model.GetFePart() && model.GetFePart()->GetNodeCount() == 0)
        model.RebuildFromMesh();
    // The sheet is made over the part's entities as they are at this update:
    // a mesh rebuilt (above), Undo and another part opened replace the list.
    m_entities = model.GetEntities();
    m_sheet = std::make_unique<CQZVTWBSheet>(kPlaceholder, m_entities, kSheetPages, this);
    ShowSheet(*m_sheet, kPlaceholder);
    EnableButtons();
    // The materials are told apart by colour on smoothly lit elements.
    if (doc->m_displaySettings) {
        LightingOptions& lighting = doc->m_displaySettings->Lighting();
        lighting.Reset(1);
        lighting.lightingOn = 1;
    }
    AddActiveEntityDisplay();
    model.BuildMaterialColorLegend(doc->m_units);
}

CQZVBCPropertySheet* CTWBForm::ActiveConditionSheet() const { return m_sheet.get(); }

void CTWBForm::EnableButtons()
{
    const int count = m_sheet ? m_sheet->GetEntityCount() : 0;
    EnableDlgItem(kDelete, m_sheet && count != 1);
    EnableDlgItem(kNew, m_sheet && count != kPanelLimit);
}

void CTWBForm::OnNewWeldedBlank()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_sheet)
        return;
    m_sheet->AddEntityPage();
    AddActiveEntityDisplay();
    // One welded blank more: the legend's colours are spread over all of them.
    doc->WeldedBlanksChanged();
    EnableButtons();
}

void CTWBForm::OnDeleteWeldedBlank()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_sheet)
        return;
    // The sheet deletes the entity once, with its line and an undo copy.
    m_sheet->RemoveActivePage();
    // Its region's elements take the part material again.
    doc->WeldedBlanksChanged();
    EnableButtons();
    doc->UpdateAllViews(99);
}

void CTWBForm::OnIdleUpdateCmdUI()
{
    ConditionSheetForm::OnIdleUpdateCmdUI();
    HandOverPick();
}

void CTWBForm::OnBack()
{
    const CDrevantoDoc* doc = Doc();
    SendFrameCommand(doc && doc->IsSet(CDrevantoDoc::kFormingResultsLoaded) ? kCmdMaterial : kCmdOrientation);
}

void CTWBForm::OnNext() { SendFrameCommand(kCmdProcessConditions); }
