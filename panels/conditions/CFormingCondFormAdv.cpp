/*
 * Runs the process-conditions panel, which edits blank holders (kind 0), draw beads (1) and
 * pressure pads (2) through one property sheet at a time. The constructor takes the last kind and
 * the entity list from the document; OnInitialUpdate then builds the sheet, so there is none
 * before it has run. A radio button leads to SelectKind, which swaps the sheets, while New and
 * Delete act on whatever m_activeSheet points to. The idle handler passes picks on and ends line
 * picking, and Back and Next leave by frame commands.
 */
#include "CFormingCondFormAdv.h"

#include "CDrevantoDoc.h"
#include "CQZVBlankHolderSheet.h"
#include "CQZVDrawBeadSheetAdv.h"
#include "CQZVPressurePadSheetAdv.h"
#include "ConditionPanelCommon.h"
#include "ConditionPanelResources.h"
#include "ConditionResources.h"
#include "PartModel.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

using namespace conditionpanels;

namespace {

constexpr int kPlaceholder = 2030;
constexpr int kNew = 2031;
constexpr int kDelete = 2032;
constexpr int kRadios[3] = {2033, 2034, 2035};
// The position here is the index into m_buttons, and SetupLooks relies on it: 2032, the delete
// button, is at 4 and 2031, the new button, at 5.
constexpr int kButtonIds[8] = {280, 2033, 2034, 2035, 2032, 2031, 1300, 1301};
// Indexed by kind like kRadios, so both arrays must keep the same order.
constexpr int kTypes[3] = {QZV_ENTITY_BLANK_HOLDER, QZV_ENTITY_DRAW_BEAD, QZV_ENTITY_PRESSURE_PAD};
constexpr int kMaxPages = 15;

}  // namespace

CFormingCondFormAdv::CFormingCondFormAdv() : ConditionSheetForm(kFormingCondForm)
{
    setObjectName(QStringLiteral("CFormingCondFormAdv"));
    RegisterConditionPanelResources();
    CDrevantoDoc* doc = Doc();
    if (doc) {
        const int kind = doc->m_conditionSelectors[0];
        // A stored 1 or 2 is kept; anything else, such as 5, opens the panel on the blank holders.
        m_selectedKind = kind == 1 || kind == 2 ? kind : 0;
        if (doc->m_partModel) {
            doc->m_partModel->EnsureConditionLines();
            m_entities = doc->m_partModel->GetEntities();
        }
    }
    // k is captured by value, so each handler keeps its own kind after the loop has ended.
    for (int k = 0; k < 3; ++k)
        OnCommand(kRadios[k], [this, k] { SelectKind(k); });
    OnCommand(kNew, [this] { OnNew(); });
    OnCommand(kDelete, [this] { OnDelete(); });
    OnCommand(1301, [this] { OnBack(); });
    OnCommand(1300, [this] { OnNext(); });
}

CFormingCondFormAdv::~CFormingCondFormAdv()
{
    // The sheets are child windows: they go before the panel's window.
    m_activeSheet = nullptr;
    m_blankHolderSheet.reset();
    m_drawBeadSheet.reset();
    m_pressurePadSheet.reset();
}

CQZVBCPropertySheet* CFormingCondFormAdv::SheetOf(int kind) const
{
    // Kind 2 falls under default, as would any other number. The result is null while that sheet
    // is not made, and the unique_ptr keeps ownership.
    switch (kind) {
    case 0: return m_blankHolderSheet.get();
    case 1: return m_drawBeadSheet.get();
    default: return m_pressurePadSheet.get();
    }
}

// Returns an existing sheet as it is and shows only a newly made one. A sheet is given m_entities
// when it is made, so a new list needs the old sheets reset first.
CQZVBCPropertySheet* CFormingCondFormAdv::MakeSheet(int kind)
{
    if (CQZVBCPropertySheet* sheet = SheetOf(kind))
        return sheet;
    switch (kind) {
    case 0: m_blankHolderSheet = std::make_unique<CQZVBlankHolderSheet>(kPlaceholder, m_entities, this); break;
    case 1: m_drawBeadSheet = std::make_unique<CQZVDrawBeadSheetAdv>(kPlaceholder, m_entities, kMaxPages, this); break;
    default:
        m_pressurePadSheet = std::make_unique<CQZVPressurePadSheetAdv>(kPlaceholder, m_entities, kMaxPages, this);
        break;
    }
    CQZVBCPropertySheet* sheet = SheetOf(kind);
    ShowSheet(*sheet, kPlaceholder);
    return sheet;
}

void CFormingCondFormAdv::SetupLooks()
{
    UpdateData(false);
    SetBackgroundBitmap(conditions::kBackgroundBitmap);
    m_buttons[0].SetupIconFrameless(kIconTitle);
    for (int k = 1; k <= 3; ++k)
        m_buttons[k].SetupIconPair(conditions::kIconRadioIn, conditions::kIconRadioOut);
    m_buttons[4].SetupBitmap(kBitmapButton);
    m_buttons[4].SetTooltip(kStrDeleteCurrent);
    m_buttons[5].SetupBitmap(kBitmapButton);
    m_buttons[5].SetTooltip(kStrAddNew);
    m_buttons[6].SetupIconGreenText(kIconNext);
    m_buttons[7].SetupIconLeftGreenText(kIconBack);
}

void CFormingCondFormAdv::OnInitialUpdate()
{
    ConditionSheetForm::OnInitialUpdate();
    for (int k = 0; k < 8; ++k)
        SubclassDlgItem(kButtonIds[k], &m_buttons[k]);
    SetupLooks();
    CDrevantoDoc* doc = Doc();
    // Without a part the panel has its looks but gets no sheet, and New and Delete then do
    // nothing.
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    // The sheets are made over the part's entities as they are at this update.
    m_entities = doc->m_partModel->GetEntities();
    m_activeSheet = nullptr;
    m_blankHolderSheet.reset();
    m_drawBeadSheet.reset();
    m_pressurePadSheet.reset();
    doc->m_meshDisplay[3] = 0;
    m_activeSheet = MakeSheet(m_selectedKind);
    // The sheet is already active here, so SelectKind sets the radio buttons and returns early.
    // That is why the buttons and the display get their own calls below.
    SelectKind(m_selectedKind);
    EnableButtons();
    AddActiveEntityDisplay();
    if (!doc->m_partModel->HasValidMaterial()) {
        ui::AfxMessageBox(kStrNoMaterial, ui::MB_ICONERROR);
        SendFrameCommand(kCmdMaterial);
    }
}

void CFormingCondFormAdv::EnableButtons() { EnableNewAndDelete(kNew, kDelete); }

void CFormingCondFormAdv::SelectKind(int kind)
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    m_selectedKind = kind;
    // The radio button of kind k sits at m_buttons[k + 1], since index 0 is the title.
    for (int k = 0; k < 3; ++k)
        m_buttons[k + 1].SetChecked(k == kind, true);
    CQZVBCPropertySheet* sheet = SheetOf(kind);
    // The null test matters: with neither a sheet nor an active one, both pointers would be equal
    // and no sheet would be made.
    if (sheet && sheet == m_activeSheet)
        return;
    sheet = MakeSheet(kind);
    m_buttons[kind + 1].SetChecked(true, true);
    // The pointer moves on before the other sheets are deleted. Going from kind 0 to 2, it already
    // points to the pressure pads when the blank-holder sheet is reset.
    m_activeSheet = sheet;
    EnableButtons();
    // One sheet at a time.
    if (kind != 0) m_blankHolderSheet.reset();
    if (kind != 1) m_drawBeadSheet.reset();
    if (kind != 2) m_pressurePadSheet.reset();
    AddActiveEntityDisplay();
    if (kind == 2)
        doc->ForceTopView(QZV_ENTITY_PRESSURE_PAD);
    // The constructor reads this back, so the panel opens on the same kind next time.
    doc->m_conditionSelectors[0] = kind;
}

void CFormingCondFormAdv::OnNew()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_activeSheet)
        return;
    // Must come before the page is added, so that the backup is taken without the new entity.
    doc->BackupConditions();
    m_activeSheet->AddEntityPage();
    AddActiveEntityDisplay();
    doc->MarkConditionsChanged();
    EnableButtons();
}

void CFormingCondFormAdv::OnDelete()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_activeSheet)
        return;
    // The sheet deletes the active page's entity once, with its line and an undo copy.
    m_activeSheet->RemoveActivePage();
    doc->MarkConditionsChanged();
    // Runs after the removal, so that the buttons and the display follow the page that is active
    // now.
    EnableButtons();
    AddActiveEntityDisplay();
    doc->UpdateAllViews(99);
}

void CFormingCondFormAdv::UpdateSelectorTexts()
{
    if (!m_entities)
        return;
    const int strings[3] = {kStrBlankHolders, kStrDrawBeads, kStrPressurePads};
    // The text for a kind in use has the id one above the plain text: kStrDrawBeads gives
    // "Ziehsicke" and kStrDrawBeads + 1 gives "Ziehsicke - aktiv".
    for (int k = 0; k < 3; ++k)
        SetDlgItemText(kRadios[k], ui::LoadString(strings[k] + (m_entities->IsActive(kTypes[k]) ? 1 : 0)));
}

void CFormingCondFormAdv::OnIdleUpdateCmdUI()
{
    ConditionSheetForm::OnIdleUpdateCmdUI();
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_activeSheet)
        return;
    if (HandOverPick()) {
        UpdateSelectorTexts();
        return;
    }
    // One line edit of a blank holder or a pressure pad ends its picking.
    const QZVProcessEntity* entity = m_activeSheet->GetActiveEntity();
    const int type = entity ? entity->GetType() : 0;
    const bool padMark = doc->IsSet(CDrevantoDoc::kPressurePadChanged);
    const bool holderMark = doc->IsSet(CDrevantoDoc::kBlankHolderChanged);
    // The mark must match the entity on the active page: a pad mark while a blank holder is shown
    // ends no picking.
    if ((padMark && type == QZV_ENTITY_PRESSURE_PAD) || (holderMark && type == QZV_ENTITY_BLANK_HOLDER)) {
        m_activeSheet->EndPicking();
        doc->ClearLineEditMarks();
    }
}

void CFormingCondFormAdv::OnBack()
{
    const CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    // The welded-blanks mark wins over loaded forming results when both are set.
    if (doc->IsSet(CDrevantoDoc::kWeldedBlanks))
        SendFrameCommand(kCmdWeldedBlanks);
    else if (doc->IsSet(CDrevantoDoc::kFormingResultsLoaded))
        SendFrameCommand(kCmdMaterial);
    else
        SendFrameCommand(kCmdOrientation);
}

void CFormingCondFormAdv::OnNext() { SendFrameCommand(kCmdPartAndBlank); }
