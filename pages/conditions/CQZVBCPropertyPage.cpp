/*
 * Shared behaviour of the condition pages: it reads and shows number fields, runs the point
 * buttons and links a process entity to the active document. A click on a point button ends in
 * PickButtonClicked or OnDeleteAllPoints, which set m_pickMode and, when there is a target, pass
 * the entity to the document through ActivateForPick. Typed numbers go through ExchangeNumbers and
 * ParseWith, which put the earlier text back when a character is refused. A template need not hold
 * every control, so the helpers check for an id before they use it. The document is looked up
 * again at each use and may be null.
 */
#include "CQZVBCPropertyPage.h"

#include "ActiveDocument.h"
#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "ConditionUnits.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVException.h"
#include "QZVProcessEntity.h"
#include "UiDataExchange.h"
#include "UiStringTable.h"

#include <QKeyEvent>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace conditions;

CQZVBCPropertyPage::CQZVBCPropertyPage(int templateId) : SkinPropertyPage(templateId)
{
    RegisterConditionResources();
    RegisterHandlers();
}

// A page for an entity needs the active document and its part model as well; without any of the
// three the constructor throws before a handler is registered.
CQZVBCPropertyPage::CQZVBCPropertyPage(int templateId, QZVProcessEntity* entity) : SkinPropertyPage(templateId)
{
    CDrevantoDoc* doc = GetDocument();
    if (!entity || !doc || !doc->m_partModel)
        throw QZVExceptionNullPointer(std::string("condition page without entity or part model"));
    m_entity = entity;
    m_active = entity->IsActive() ? 1 : 0;
    RegisterConditionResources();
    RegisterHandlers();
}

void CQZVBCPropertyPage::RegisterHandlers()
{
    OnCommand(kAddPoint, [this] { OnAddPoint(); });
    OnCommand(kDeletePoint, [this] { OnDeletePoint(); });
    OnCommand(kMovePoint, [this] { OnMovePoint(); });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAllPoints(); });
}

// Binds a button member only when the template has its id, while the command handlers are
// registered for all four ids.
void CQZVBCPropertyPage::DoDataExchange(ui::DataExchange& dx)
{
    SkinPropertyPage::DoDataExchange(dx);
    for (auto [id, button] : {std::pair{kAddPoint, &m_addButton}, std::pair{kDeletePoint, &m_deleteButton},
                              std::pair{kMovePoint, &m_moveButton}, std::pair{kDeleteAllPoints, &m_deleteAllButton}})
        if (HasDlgItem(id))
            ui::DDX_Control(dx, id, *button);
}

void CQZVBCPropertyPage::SetupPickButtons(bool add, bool del, bool move, bool deleteAll)
{
    const struct {
        bool on;
        SkinButton& button;
        int icon;
        int tip;
    } rows[] = {{add, m_addButton, kIconAdd, kStrAddPoint},
                {del, m_deleteButton, kIconDelete, kStrDeletePoint},
                {move, m_moveButton, kIconMove, kStrMovePoint},
                {deleteAll, m_deleteAllButton, kIconDeleteAll, kStrDeleteAllPoints}};
    for (const auto& r : rows)
        if (r.on)
            SetupToolButton(r.button, r.icon, r.tip);
}

void CQZVBCPropertyPage::SetupToolButton(SkinButton& button, int icon, int tip)
{
    button.LoadIcons(icon, icon);
    button.ShiftColor(0, 30, true);
    button.SetTooltip(tip, true);
}

// True only when the line still had points after the entity's Reset and they were deleted here.
// DeleteAllToDefaults marks the conditions as changed on that answer.
bool CQZVBCPropertyPage::ClearEntityLine()
{
    if (HasValidEntity())
        m_entity->Reset();
    Polyline* line = m_entity ? m_entity->GetPolyline() : nullptr;
    if (!line || line->GetPointCount() == 0)
        return false;
    line->DeleteAllPoints();
    return true;
}

void CQZVBCPropertyPage::OnInitPage(bool add, bool del, bool move, bool deleteAll)
{
    SetBackgroundBitmap(kBackgroundBitmap);
    SkinPropertyPage::OnInitDialog();
    SetupPickButtons(add, del, move, deleteAll);
    // The page index counts from 0 and the caption from 1, so index 0 shows "#1".
    SetCaption(QStringLiteral("#%1").arg(m_pageIndex + 1));
    UpdateData(false);
}

// The font comes from two levels up, the parent of this page's parent. When either level or the
// control is missing, nothing changes.
void CQZVBCPropertyPage::CopyParentFont(int id)
{
    QWidget* control = GetDlgItem(id);
    QWidget* sheet = parentWidget();
    QWidget* panel = sheet ? sheet->parentWidget() : nullptr;
    if (control && panel) {
        control->setFont(panel->font());
        control->update();
    }
}

// Touches the control only when its state really differs, so repeated calls with the same value do
// nothing.
void CQZVBCPropertyPage::EnableItem(int id, bool enable)
{
    if (HasDlgItem(id) && IsDlgItemEnabled(id) != enable)
        EnableDlgItem(id, enable);
}

void CQZVBCPropertyPage::SetItemTextFromResource(int id, int stringId)
{
    if (HasDlgItem(id))
        SetDlgItemText(id, ui::LoadString(stringId));
}

CDrevantoDoc* CQZVBCPropertyPage::GetDocument() { return ActiveDocument(); }

// Without a document the answer is 1, so callers always get a usable number.
int CQZVBCPropertyPage::UnitSystem()
{
    const CDrevantoDoc* doc = GetDocument();
    return doc ? doc->m_units : 1;
}

// On false, value is untouched. Empty text is refused but leaves the control empty; a refused
// character puts previous back into it. With previous "1.5", typing "1,5" shows "1.5" again.
bool CQZVBCPropertyPage::ParseWith(const QString& text, const QString& previous, float& value, int controlId,
                                   bool signedValue)
{
    if (text.isEmpty())
        return false;
    // Only the characters are checked, not their order, so a lone "." or, with signedValue, a lone
    // "-" passes and converts to 0. Exponents, spaces and "+" are refused.
    for (QChar c : text) {
        const bool digit = c.unicode() >= '0' && c.unicode() <= '9';
        if (!digit && c != QLatin1Char('.') && !(signedValue && c == QLatin1Char('-'))) {
            if (HasDlgItem(controlId))
                SetDlgItemText(controlId, previous);
            return false;
        }
    }
    // The C library's conversion reads as far as the text is a number ("1.2.3" gives 1.2).
    const QByteArray bytes = text.toLatin1();
    value = std::strtof(bytes.constData(), nullptr);
    return true;
}

bool CQZVBCPropertyPage::ParseNumber(const QString& text, const QString& previous, float& value, int controlId)
{
    return ParseWith(text, previous, value, controlId, false);
}

bool CQZVBCPropertyPage::ParseSignedNumber(const QString& text, const QString& previous, float& value, int controlId)
{
    return ParseWith(text, previous, value, controlId, true);
}

void CQZVBCPropertyPage::ShowNumber(float value, int controlId)
{
    if (HasDlgItem(controlId))
        SetDlgItemText(controlId, QString::fromStdString(conditions::ShownNumberText(value)));
}

// The text is read back from the control, so the caller's copy matches what is shown after
// formatting, not the full value. ExchangeNumbers later uses such a copy as the text to go back
// to.
void CQZVBCPropertyPage::ShowField(double shown, int controlId, QString& text)
{
    ShowNumber(static_cast<float>(shown), controlId);
    if (HasDlgItem(controlId))
        text = GetDlgItemText(controlId);
}

// When reading the controls, returns the index of the first refused field, or count when all were
// accepted. Fields "2", "" and "7" set typed[0] to 2 and return 1, leaving typed[2] as it was.
// Writing to the controls also returns 0, so a caller must look at the direction before it takes 0
// as a refusal of the first field.
int CQZVBCPropertyPage::ExchangeNumbers(ui::DataExchange& dx, const int* ids, QString* texts, float* typed, int count,
                                        bool signedValues)
{
    // Copied before the exchange, which overwrites texts with what was typed; ParseWith needs the
    // old text to restore it.
    std::vector<QString> previous(texts, texts + count);
    for (int k = 0; k < count; ++k)
        ui::DDX_Text(dx, ids[k], texts[k]);
    if (!dx.m_bSaveAndValidate)
        return 0;
    for (int k = 0; k < count; ++k)
        if (!ParseWith(texts[k], previous[static_cast<std::size_t>(k)], typed[k], ids[k], signedValues)) {
            // ParseWith may have put the old text back into the control, so the stored text is
            // taken from there again. After an empty entry it stays empty.
            texts[k] = GetDlgItemText(ids[k]);
            return k;
        }
    return count;
}

// Icons and control state are switched together, so the button's look matches whether it can be
// clicked. The delete and move versions work the same way.
void CQZVBCPropertyPage::EnableAddButton(bool enable)
{
    if (!HasDlgItem(kAddPoint))
        return;
    if (enable)
        m_addButton.ShowEnabledIcons(kIconAdd, kIconAdd);
    else
        m_addButton.ShowDisabledIcons();
    EnableDlgItem(kAddPoint, enable);
}

void CQZVBCPropertyPage::EnableDeleteButton(bool enable)
{
    if (!HasDlgItem(kDeletePoint))
        return;
    if (enable)
        m_deleteButton.ShowEnabledIcons(kIconDelete, kIconDelete);
    else
        m_deleteButton.ShowDisabledIcons();
    EnableDlgItem(kDeletePoint, enable);
}

void CQZVBCPropertyPage::EnableMoveButton(bool enable)
{
    if (!HasDlgItem(kMovePoint))
        return;
    if (enable)
        m_moveButton.ShowEnabledIcons(kIconMove, kIconMove);
    else
        m_moveButton.ShowDisabledIcons();
    EnableDlgItem(kMovePoint, enable);
}

// Delete-all has no icon change of its own here, so the plain EnableItem is enough for it.
void CQZVBCPropertyPage::EnablePickButtons(bool enable)
{
    EnableAddButton(enable);
    EnableDeleteButton(enable);
    EnableMoveButton(enable);
    EnableItem(kDeleteAllPoints, enable);
}

// The buttons follow the page's state alone, whether or not the entity has points;
// UpdatePickButtons is the one that takes points into account.
void CQZVBCPropertyPage::OnEnable(bool enable)
{
    SkinPropertyPage::OnEnable(enable);
    EnablePickButtons(enable);
}

// The four flags choose which buttons are updated; the others keep their state. Adding needs only
// enable, while deleting and moving also need an existing point: with enable true and no vertices,
// add is on and the other three are off.
void CQZVBCPropertyPage::UpdatePickButtons(bool enable, bool add, bool del, bool move, bool deleteAll)
{
    const CDrevantoDoc* doc = GetDocument();
    // The order matters: vertices are counted only once the entity, document and part model are
    // known to exist.
    const bool hasPoints = m_entity && doc && doc->m_partModel && GetEntityVertexCount(m_entity) > 0;
    const bool withPoints = enable && hasPoints;
    if (add)
        EnableAddButton(enable);
    if (del)
        EnableDeleteButton(withPoints);
    if (move)
        EnableMoveButton(withPoints);
    if (deleteAll)
        EnableItem(kDeleteAllPoints, withPoints);
}

// Changes only how the buttons look; m_pickMode and the document's mode stay as they are.
void CQZVBCPropertyPage::UncheckPickButtons()
{
    for (SkinButton* b : {&m_addButton, &m_deleteButton, &m_moveButton, &m_deleteAllButton})
        b->SetChecked(false, true);
}

bool CQZVBCPropertyPage::HasValidEntity() const { return m_entity && m_entity->IsValid(); }

void CQZVBCPropertyPage::MarkConditionsChanged()
{
    if (CDrevantoDoc* doc = GetDocument())
        doc->MarkConditionsChanged();
}

// Picking is ended first, then the line is emptied, and only then are defaults set and shown. The
// document is marked as changed only if points were removed here, not for the defaults alone.
void CQZVBCPropertyPage::DeleteAllToDefaults(bool redraw)
{
    OnDeleteAllPoints();
    if (ClearEntityLine())
        MarkConditionsChanged();
    SetDefaults();
    ShowValues();
    if (redraw)
        RedrawViews();
}

// Without a valid entity the members and controls keep their present values, and false tells the
// caller that nothing was loaded.
bool CQZVBCPropertyPage::ReloadIfValid()
{
    if (!HasValidEntity())
        return false;
    LoadFromEntity();
    ShowValues();
    return true;
}

void CQZVBCPropertyPage::RedrawViews()
{
    if (CDrevantoDoc* doc = GetDocument())
        doc->UpdateAllViews(99);
}

void CQZVBCPropertyPage::ToggleActive()
{
    m_active = m_active ? 0 : 1;
    EnablePickButtons(m_active != 0);
    m_pickRequest = 1;
    // The entity takes the new state before the redraw, so the views draw it as it now is.
    if (m_entity)
        m_entity->SetActive(m_active != 0);
    RedrawViews();
}

// The button's checked state decides: checked starts its mode and releases the other two, so at
// most one stays down; unchecked ends picking. Clicking move while add is down gives mode 2 and
// releases add; clicking move again gives 5.
void CQZVBCPropertyPage::PickButtonClicked(int mode, SkinButton& button, SkinButton& other1, SkinButton& other2)
{
    m_pickRequest = 1;
    CDrevantoDoc* doc = GetDocument();
    if (button.IsChecked()) {
        m_pickMode = mode;
        other1.SetChecked(false, true);
        other2.SetChecked(false, true);
        // Without a target the mode is only remembered in the page and the document is not told.
        if (HasTarget())
            ActivateForPick(mode);
        return;
    }
    button.SetChecked(false, true);
    // Mode 5 stands for no pick button being down, and both the page and the document must hold
    // it, or the document would go on with the old mode.
    m_pickMode = 5;
    if (doc)
        doc->m_pickMode = 5;
}

void CQZVBCPropertyPage::ActivateForPick(int mode)
{
    if (CDrevantoDoc* doc = GetDocument())
        doc->SetActiveEntity(m_entity, mode);
}

// The modes passed on are 0 for add, 1 for delete, 2 for move and 3 for delete all.
void CQZVBCPropertyPage::OnAddPoint() { PickButtonClicked(0, m_addButton, m_deleteButton, m_moveButton); }

void CQZVBCPropertyPage::OnDeletePoint() { PickButtonClicked(1, m_deleteButton, m_addButton, m_moveButton); }

void CQZVBCPropertyPage::OnMovePoint() { PickButtonClicked(2, m_moveButton, m_addButton, m_deleteButton); }

// Removes no point directly: it releases the three pick buttons and passes mode 3 on.
// DeleteAllToDefaults calls it first and then empties the line itself.
void CQZVBCPropertyPage::OnDeleteAllPoints()
{
    m_pickRequest = 1;
    m_pickMode = 3;
    m_moveButton.SetChecked(false, true);
    m_deleteButton.SetChecked(false, true);
    m_addButton.SetChecked(false, true);
    if (HasTarget())
        ActivateForPick(3);
    m_lineComplete = 0;
}

bool CQZVBCPropertyPage::PreTranslateKey(QKeyEvent* event)
{
    // Return and the keypad's Enter move the focus on, and true keeps the press from the base
    // class. Key releases and other keys still go there.
    if (m_enterAsTab && event->type() == QEvent::KeyPress &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        NextDlgCtrl();
        return true;
    }
    return SkinPropertyPage::PreTranslateKey(event);
}
