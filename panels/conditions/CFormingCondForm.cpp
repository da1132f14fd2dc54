/*
 * Runs the panel for blank-holder force, draw beads and pressure pads, each switched by its own
 * check button. Beads and pads have a property sheet each and share one code path, with kind 1 or
 * 2 as the index into kKinds. Ticks reach the document through OnBlankHolderForce or SwitchKind,
 * while New and Delete act through the sheets, which exist only after OnInitialUpdate.
 * m_activeSheet points at the sheet in use and is moved by the ticks and, on idle, by the
 * document's selector.
 */
#include "CFormingCondForm.h"

#include "CDrevantoDoc.h"
#include "CQZVDrawBeadSheet.h"
#include "CQZVPressurePadSheet.h"
#include "ConditionPanelCommon.h"
#include "ConditionPanelResources.h"
#include "ConditionResources.h"
#include "PartModel.h"
#include "QZVBlankHolder.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UiTypes.h"

#include <algorithm>

using namespace conditionpanels;

namespace {

constexpr int kForceBox = 1314;
constexpr int kForceSlider = 1315;
constexpr int kForceLabels[3] = {1332, 1333, 1334};
// Position in this array is the index into m_buttons: 1 to 3 are the check buttons, 4 to 7 the New
// and Delete pairs, 8 Back and 9 Next.
constexpr int kButtonIds[10] = {280, kForceBox, 1316, 1352, 1328, 1330, 1357, 1358, 1301, 1300};
constexpr int kMaxPages = 5;

// The controls of one switchable kind: 1 draw beads, 2 pressure pads.
struct KindControls {
    // The button field is an index into m_buttons, not a control id: for kind 1 it is 2, and
    // kButtonIds[2] is 1316, the same id as box.
    int box, placeholder, newId, deleteId, button, type, prompt;
};
constexpr KindControls kKinds[3] = {
    {},
    {1316, 1326, 1328, 1330, 2, QZV_ENTITY_DRAW_BEAD, kStrDrawBeadPrompt},
    {1352, 1356, 1357, 1358, 3, QZV_ENTITY_PRESSURE_PAD, kStrPressurePadPrompt},
};

// A sheet enabled while its kind is ticked; its pages' active flags follow.
void EnableSheet(QWidget& sheet, bool on)
{
    // WA_Disabled equal to on means the sheet is in the opposite state, so setEnabled runs only on
    // a real change; OnIdleUpdateCmdUI comes through here on every idle pass.
    if (sheet.testAttribute(Qt::WA_Disabled) == on)
        sheet.setEnabled(on);
}

}  // namespace

CFormingCondForm::CFormingCondForm() : ConditionSheetForm(kReducedFormingCondForm)
{
    setObjectName(QStringLiteral("CFormingCondForm"));
    RegisterConditionPanelResources();
    if (CDrevantoDoc* doc = Doc(); doc && doc->m_partModel) {
        doc->m_partModel->EnsureConditionLines();
        m_entities = doc->m_partModel->GetEntities();
    }
    OnCommand(kForceBox, [this] { OnBlankHolderForce(); });
    OnCommand(1316, [this] { OnDrawBeads(); });
    OnCommand(1352, [this] { OnPressurePads(); });
    OnCommand(1328, [this] { OnNewDrawBead(); });
    OnCommand(1330, [this] { OnDeleteDrawBead(); });
    OnCommand(1357, [this] { OnNewPressurePad(); });
    OnCommand(1358, [this] { OnDeletePressurePad(); });
    OnCommand(1301, [this] { OnBack(); });
    OnCommand(1300, [this] { OnNext(); });
}

CFormingCondForm::~CFormingCondForm()
{
    // The sheets are child windows: they go before the panel's window.
    m_activeSheet = nullptr;
    m_drawBeadSheet.reset();
    m_pressurePadSheet.reset();
}

CQZVBCPropertySheet* CFormingCondForm::SheetOf(int kind) const
{
    if (kind == 1)
        return m_drawBeadSheet.get();
    return m_pressurePadSheet.get();
}

QZVBlankHolder* CFormingCondForm::FirstBlankHolder() const
{
    return m_entities ? dynamic_cast<QZVBlankHolder*>(m_entities->GetNth(QZV_ENTITY_BLANK_HOLDER, 0)) : nullptr;
}

void CFormingCondForm::OnInitialUpdate()
{
    ConditionSheetForm::OnInitialUpdate();
    for (int k = 0; k < 10; ++k)
        SubclassDlgItem(kButtonIds[k], &m_buttons[k]);
    SubclassDlgItem(kForceSlider, &m_slider);
    SetBackgroundBitmap(conditions::kBackgroundBitmap);
    m_buttons[0].SetupIconFrameless(kIconTitle);
    for (int k = 1; k <= 3; ++k)
        m_buttons[k].SetupIconPair(conditions::kIconCheckIn, conditions::kIconCheckOut);
    const int tips[4] = {kStrNewDrawBead, kStrDeleteDrawBead, kStrNewPressurePad, kStrDeletePressurePad};
    for (int k = 0; k < 4; ++k) {
        m_buttons[4 + k].SetupBitmap(kBitmapButton);
        m_buttons[4 + k].SetTooltip(tips[k]);
    }
    m_buttons[8].SetupIconLeftGreenText(kIconBack);
    m_buttons[9].SetupIconGreenText(kIconNext);
    m_slider.SetRange(0, 100, true);
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    // The sheets are made over the part's entities as they are at this update.
    m_entities = doc->m_partModel->GetEntities();
    // Cleared before the old sheets are replaced, because it is a plain pointer that would dangle
    // while the new ones are built and shown.
    m_activeSheet = nullptr;
    m_drawBeadSheet = std::make_unique<CQZVDrawBeadSheet>(kKinds[1].placeholder, m_entities, kMaxPages, this);
    ShowSheet(*m_drawBeadSheet, kKinds[1].placeholder);
    m_pressurePadSheet = std::make_unique<CQZVPressurePadSheet>(kKinds[2].placeholder, m_entities, kMaxPages, this);
    ShowSheet(*m_pressurePadSheet, kKinds[2].placeholder);
    const bool holders = m_entities->IsActive(QZV_ENTITY_BLANK_HOLDER);
    m_buttons[1].SetChecked(holders, true);
    for (int kind : {1, 2}) {
        m_buttons[kKinds[kind].button].SetChecked(m_entities->IsActive(kKinds[kind].type), true);
        EnableKind(kind);
    }
    // Draw beads win when both kinds or neither are ticked; the pressure pad sheet starts active
    // only when pads alone are ticked.
    m_activeSheet = m_buttons[2].IsChecked() || !m_buttons[3].IsChecked() ? SheetOf(1) : SheetOf(2);
    if (FirstBlankHolder())
        LoadForceLevel();
    m_slider.SetPos(m_sliderPos);
    EnableForceControls(holders);
    AddActiveEntityDisplay();
    doc->m_conditionSelectors[0] = 0;
}

bool CFormingCondForm::LoadForceLevel()
{
    const QZVBlankHolder* holder = FirstBlankHolder();
    if (!holder) {
        m_sliderPos = 50;
        return true;
    }
    if (!holder->HasValidForceRange()) {
        ui::AfxMessageBox(kStrCheckYieldAndThickness, ui::MB_ICONERROR);
        return false;
    }
    m_sliderPos = static_cast<int>(holder->GetForcePercent());
    return true;
}

void CFormingCondForm::EnableForceControls(bool enable)
{
    EnableDlgItem(kForceSlider, enable);
    for (int id : kForceLabels)
        EnableDlgItem(id, enable);
}

void CFormingCondForm::OnBlankHolderForce()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    // A holder is created only when the list has none; later clicks just switch the existing ones
    // on or off.
    if (m_entities->Count(QZV_ENTITY_BLANK_HOLDER) == 0 && m_entities->AddNew(QZV_ENTITY_BLANK_HOLDER)) {
        // One holder on the whole part boundary.
        QZVProcessEntity* holder = m_entities->FindLast(QZV_ENTITY_BLANK_HOLDER);
        doc->m_partModel->AddEntityDisplay(holder);
        doc->SetActiveBlankHolder(holder, 4);
        if (LoadForceLevel())
            m_slider.SetPos(m_sliderPos);
    }
    const bool active = m_buttons[1].IsChecked();
    doc->SetBlankHoldersActive(active);
    EnableForceControls(active);
    doc->MarkConditionsChanged();
    doc->CancelViewMode();
    doc->UpdateAllViews(99);
}

// Turns slider movement into the first holder's force percentage. Line steps read the position
// from the slider, thumb moves use pos, and any other code keeps the stored value. With 40 stored
// and the slider at 60 after a page step, position stays 40, the slider is set back to 40 and
// nothing is written.
void CFormingCondForm::OnHScroll(int code, int pos, QWidget* scrollBar)
{
    ConditionSheetForm::OnHScroll(code, pos, scrollBar);
    if (scrollBar != &m_slider)
        return;
    int position = m_sliderPos;
    if (code == ui::TB_LINEUP || code == ui::TB_LINEDOWN)
        position = m_slider.GetPos();
    else if (code == ui::TB_THUMBPOSITION || code == ui::TB_THUMBTRACK)
        position = pos;
    position = std::clamp(position, 0, 100);
    if (position != m_slider.GetPos())
        m_slider.SetPos(position);  // page steps are not taken
    QZVBlankHolder* holder = FirstBlankHolder();
    CDrevantoDoc* doc = Doc();
    if (position == m_sliderPos || !holder || !doc)
        return;
    m_sliderPos = position;
    holder->SetForcePercent(position);
    doc->MarkConditionsChanged();
    doc->UpdateAllViews(99);
    doc->m_conditionSelectors[0] = 0;
}

// Brings a kind's sheet and its New and Delete buttons in line with its tick and entity count.
// Delete needs at least two entities, so the last one can't be removed by button, and New stops at
// kMaxPages: a ticked kind with 1 entity has only New, with 3 both, with 5 only Delete.
void CFormingCondForm::EnableKind(int kind)
{
    const KindControls& c = kKinds[kind];
    CQZVBCPropertySheet* sheet = SheetOf(kind);
    const bool on = m_buttons[c.button].IsChecked();
    if (sheet)
        EnableSheet(*sheet, on);
    const int count = sheet ? sheet->GetEntityCount() : 0;
    EnableDlgItem(c.deleteId, on && count > 1);
    EnableDlgItem(c.newId, on && sheet && count != kMaxPages);
}

void CFormingCondForm::SwitchKind(int kind)
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_entities)
        return;
    const KindControls& c = kKinds[kind];
    const bool on = m_buttons[c.button].IsChecked();
    if (kind == 1)
        doc->SetDrawBeadsActive(on);
    else
        doc->SetPressurePadsActive(on);
    if (on) {
        if (kind == 2)
            doc->ForceTopView(QZV_ENTITY_PRESSURE_PAD);
        doc->SetStatusText(ui::LoadString(c.prompt).toStdString(), 0);
        m_activeSheet = SheetOf(kind);
        AddActiveEntityDisplay();
    } else {
        doc->ClearStatusText();
        // Unticking a kind hands the active role to the other sheet, whether or not that other
        // kind is ticked.
        m_activeSheet = SheetOf(kind == 1 ? 2 : 1);
    }
    EnableKind(kind);
    doc->CancelViewMode();
    doc->UpdateAllViews(99);
}

void CFormingCondForm::OnDrawBeads() { SwitchKind(1); }

void CFormingCondForm::OnPressurePads() { SwitchKind(2); }

void CFormingCondForm::AddEntity(CQZVBCPropertySheet& sheet, int kind)
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    sheet.AddEntityPage();
    if (QZVProcessEntity* entity = sheet.GetActiveEntity(); entity && doc->m_partModel)
        doc->m_partModel->AddEntityDisplay(entity);
    doc->MarkConditionsChanged();
    // Must come after the page is added, since EnableKind reads the new entity count from the
    // sheet.
    EnableKind(kind);
}

void CFormingCondForm::DeleteEntity(CQZVBCPropertySheet& sheet, int kind)
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    // The sheet deletes the active page's entity once, with its line and an undo copy.
    sheet.RemoveActivePage();
    doc->MarkConditionsChanged();
    EnableKind(kind);
    doc->UpdateAllViews(99);
}

void CFormingCondForm::OnNewDrawBead()
{
    if (m_drawBeadSheet)
        AddEntity(*m_drawBeadSheet, 1);
}

void CFormingCondForm::OnDeleteDrawBead()
{
    if (m_drawBeadSheet)
        DeleteEntity(*m_drawBeadSheet, 1);
}

void CFormingCondForm::OnNewPressurePad()
{
    if (m_pressurePadSheet)
        AddEntity(*m_pressurePadSheet, 2);
}

void CFormingCondForm::OnDeletePressurePad()
{
    if (m_pressurePadSheet)
        DeleteEntity(*m_pressurePadSheet, 2);
}

void CFormingCondForm::OnIdleUpdateCmdUI()
{
    ConditionSheetForm::OnIdleUpdateCmdUI();
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_drawBeadSheet || !m_pressurePadSheet)
        return;
    for (int kind : {1, 2})
        EnableSheet(*SheetOf(kind), m_buttons[kKinds[kind].button].IsChecked());
    // A selector of 1 or 2 makes that kind's sheet active before picks are handed over; 0, set by
    // OnInitialUpdate and by a force change, leaves m_activeSheet as it is.
    const int kind = doc->m_conditionSelectors[0];
    if (kind == 1 || kind == 2)
        m_activeSheet = SheetOf(kind);
    // No end of picking after a line edit here: only the pages' requests.
    HandOverPick();
}

void CFormingCondForm::OnBack()
{
    const CDrevantoDoc* doc = Doc();
    // Where Back leads depends on the document: the material command once forming results are
    // loaded, otherwise the orientation command.
    if (doc)
        SendFrameCommand(doc->IsSet(CDrevantoDoc::kFormingResultsLoaded) ? kCmdMaterial : kCmdOrientation);
}

void CFormingCondForm::OnNext() { SendFrameCommand(kCmdPartAndBlank); }
