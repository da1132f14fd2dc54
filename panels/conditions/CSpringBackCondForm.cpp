/*
 * Runs the springback conditions panel, where a pair of radio buttons chooses between a sheet of
 * springback constraints (0) and one of trim areas (1). The constructor reads the last choice and
 * the entity list from the document, and OnInitialUpdate makes the first sheet. Choose swaps the
 * sheets and stores the choice, while New and Delete work on the active sheet and have the
 * document mark the springback as outdated. The idle handler refreshes the radio texts after a
 * pick has been handed over.
 */
#include "CSpringBackCondForm.h"

#include "CDrevantoDoc.h"
#include "CQZVSBConstraintsSheet.h"
#include "CQZVTrimAreaSheet.h"
#include "ConditionPanelResources.h"
#include "ConditionResources.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "UiStringTable.h"

using namespace conditionpanels;

namespace {

constexpr int kPlaceholder = 1422;
constexpr int kConstraints = 2119;
constexpr int kTrimAreas = 2120;
constexpr int kNew = 2121;
constexpr int kDelete = 2122;
// Same order as m_buttons, which OnInitialUpdate indexes directly: 1 and 2 are the radio buttons,
// 3 is New, 4 Delete and 5 Back.
constexpr int kButtonIds[6] = {2112, kConstraints, kTrimAreas, kNew, kDelete, 2101};
constexpr int kMaxPages = 15;

}  // namespace

CSpringBackCondForm::CSpringBackCondForm() : ConditionSheetForm(kSpringbackCondForm)
{
    setObjectName(QStringLiteral("CSpringBackCondForm"));
    RegisterConditionPanelResources();
    if (CDrevantoDoc* doc = Doc()) {
        // Only a stored 1 selects the trim areas; any other state, such as 2, means the
        // constraints.
        m_choice = doc->m_springbackPanelState == 1 ? 1 : 0;
        if (doc->m_partModel) {
            doc->m_partModel->EnsureConditionLines();
            m_entities = doc->m_partModel->GetEntities();
        }
    }
    OnCommand(kConstraints, [this] { OnConstraintsChoice(); });
    OnCommand(kTrimAreas, [this] { OnTrimAreaChoice(); });
    OnCommand(kNew, [this] { OnNew(); });
    OnCommand(kDelete, [this] { OnDelete(); });
    OnCommand(2101, [] { CurrentPanelHost().GoBack(); });
}

CSpringBackCondForm::~CSpringBackCondForm()
{
    // The plain pointer is cleared first, so it does not outlast the sheet it points to.
    m_activeSheet = nullptr;
    m_constraintsSheet.reset();
    m_trimAreaSheet.reset();
}

// Any choice other than 0 gives the trim areas. A sheet is made only if it is missing, but it is
// put into the placeholder on each call.
CQZVBCPropertySheet* CSpringBackCondForm::MakeSheet(int choice)
{
    CQZVBCPropertySheet* sheet = nullptr;
    if (choice == 0) {
        if (!m_constraintsSheet)
            m_constraintsSheet = std::make_unique<CQZVSBConstraintsSheet>(kPlaceholder, m_entities, kMaxPages, this);
        sheet = m_constraintsSheet.get();
    } else {
        if (!m_trimAreaSheet)
            m_trimAreaSheet = std::make_unique<CQZVTrimAreaSheet>(kPlaceholder, m_entities, kMaxPages, this);
        sheet = m_trimAreaSheet.get();
    }
    ShowSheet(*sheet, kPlaceholder);
    return sheet;
}

void CSpringBackCondForm::OnInitialUpdate()
{
    ConditionSheetForm::OnInitialUpdate();
    for (int k = 0; k < 6; ++k)
        SubclassDlgItem(kButtonIds[k], &m_buttons[k]);
    SetBackgroundBitmap(conditions::kBackgroundBitmap);
    m_buttons[0].SetupIconFrameless(kIconSpringback);
    m_buttons[1].SetupIconPair(conditions::kIconRadioIn, conditions::kIconRadioOut);
    m_buttons[2].SetupIconPair(conditions::kIconRadioIn, conditions::kIconRadioOut);
    m_buttons[3].SetupBitmap(kBitmapButton);
    m_buttons[4].SetupBitmap(kBitmapButton);
    m_buttons[5].SetupIconLeftGreenText(kIconBack);
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    // The sheets are made over the part's entities as they are at this update.
    m_entities = doc->m_partModel->GetEntities();
    // Both old sheets go because they were made with the earlier list pointer; MakeSheet then
    // passes on the one just fetched.
    m_activeSheet = nullptr;
    m_constraintsSheet.reset();
    m_trimAreaSheet.reset();
    m_activeSheet = MakeSheet(m_choice);
    // The sheet is active by now, so Choose returns once the radio buttons are set, and the next
    // two calls do the rest.
    Choose(m_choice);
    EnableButtons();
    AddActiveEntityDisplay();
}

void CSpringBackCondForm::EnableButtons() { EnableNewAndDelete(kNew, kDelete); }

void CSpringBackCondForm::Choose(int choice)
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    m_choice = static_cast<unsigned char>(choice);
    m_buttons[1].SetChecked(choice == 0, true);
    m_buttons[2].SetChecked(choice == 1, true);
    // The casts give both branches one type; pointers to two different sheet classes could not be
    // mixed in a conditional expression.
    CQZVBCPropertySheet* current = choice == 0 ? static_cast<CQZVBCPropertySheet*>(m_constraintsSheet.get())
                                               : static_cast<CQZVBCPropertySheet*>(m_trimAreaSheet.get());
    // The null test keeps a sheet not yet made from matching a null m_activeSheet, which would end
    // the call without a sheet.
    if (current && current == m_activeSheet)
        return;
    // The new sheet becomes active before the other is deleted. From 0 to 1, m_activeSheet leaves
    // the constraints sheet and only then is that sheet reset.
    m_activeSheet = MakeSheet(choice);
    EnableButtons();
    if (choice == 0)
        m_trimAreaSheet.reset();
    else
        m_constraintsSheet.reset();
    AddActiveEntityDisplay();
    // Read by the constructor when the panel is opened again.
    doc->m_springbackPanelState = choice;
}

void CSpringBackCondForm::OnNew()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_activeSheet)
        return;
    m_activeSheet->AddEntityPage();
    AddActiveEntityDisplay();
    doc->MarkSpringbackOutdated();
    EnableButtons();
}

void CSpringBackCondForm::OnDelete()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_activeSheet)
        return;
    // The sheet deletes the entity once, with its line and an undo copy.
    m_activeSheet->RemoveActivePage();
    doc->MarkSpringbackOutdated();
    // After the removal, so that the buttons and the display match the pages that are left.
    EnableButtons();
    AddActiveEntityDisplay();
    doc->UpdateAllViews(99);
}

void CSpringBackCondForm::UpdateChoiceTexts()
{
    if (!m_entities)
        return;
    // The active texts have ids of their own here, so they are chosen by name and not by adding 1
    // as in the forming panel.
    SetDlgItemText(kConstraints, ui::LoadString(m_entities->IsActive(QZV_ENTITY_SPRINGBACK_CONSTRAINT)
                                                    ? kStrSpringbackConstraintsActive
                                                    : kStrSpringbackConstraints));
    SetDlgItemText(kTrimAreas,
                   ui::LoadString(m_entities->IsActive(QZV_ENTITY_TRIM_AREA) ? kStrTrimAreasActive : kStrTrimAreas));
}

void CSpringBackCondForm::OnIdleUpdateCmdUI()
{
    ConditionSheetForm::OnIdleUpdateCmdUI();
    if (HandOverPick())
        UpdateChoiceTexts();
}
