/*
 * Edits the legend range of the current quantity and writes each change to the model while the
 * dialog is open. A click on a mode sets it in the model, updates the controls and then fetches
 * the range into the edits. Typing goes the other way: OnEditChanged runs the data exchange,
 * TakeText checks each text, and in user mode the changed bound is passed to the model.
 */
#include "CValueRangeDialog.h"

#include "DialogResources.h"
#include "UiDataExchange.h"
#include "UiStringTable.h"

#include <cstdlib>

using namespace dialogs;

namespace {

constexpr int kPreset = 2377, kAutomatic = 2378, kUser = 2379;
constexpr int kOutside = 2380, kMaximum = 2381, kMinimum = 2382, kOk = 2383, kCancel = 2384;

// Thickness, major strain and thickness strain have a preset range.
bool HasPreset(int quantity) { return quantity == 0 || quantity == 2 || quantity == 10; }

}  // namespace

CValueRangeDialog::CValueRangeDialog(LegendRangeModel& model, QWidget* parent)
    : SkinDialog(412, parent), m_outOfRange(model.ShowOutsideRange() ? 1 : 0), model_(model)
{
    RegisterDialogResources();
    OnCommand(kCancel, [this] { EndDialog(ui::IDCANCEL); });
    OnCommand(kOk, [this] {
        model_.RedrawResult();
        EndDialog(ui::IDOK);
    });
    OnCommand(kPreset, [this] { ChooseMode(0); });
    OnCommand(kAutomatic, [this] { ChooseMode(1); });
    OnCommand(kUser, [this] { ChooseMode(2); });
    // Flips the member instead of reading the box, so it relies on the two agreeing before the
    // click.
    OnCommand(kOutside, [this] {
        m_outOfRange = m_outOfRange ? 0 : 1;
        model_.SetShowOutsideRange(m_outOfRange != 0);
    });
    OnControl(ui::EN_CHANGE, kMaximum, [this] { OnEditChanged(true); });
    OnControl(ui::EN_CHANGE, kMinimum, [this] { OnEditChanged(false); });
}

void CValueRangeDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, kCancel, m_cancel);
    ui::DDX_Control(dx, kOk, m_ok);
    ui::DDX_Control(dx, kAutomatic, m_automatic);
    ui::DDX_Control(dx, kPreset, m_preset);
    ui::DDX_Control(dx, kUser, m_user);
    ui::DDX_Check(dx, kOutside, m_outOfRange);
    // The last accepted texts, which TakeText needs after DDX_Text has overwritten the members.
    const QString previousMaximum = m_maximumText;
    const QString previousMinimum = m_minimumText;
    ui::DDX_Text(dx, kMaximum, m_maximumText);
    ui::DDX_Text(dx, kMinimum, m_minimumText);
    TakeText(m_minimumText, previousMinimum, m_minimum, kMinimum);
    TakeText(m_maximumText, previousMaximum, m_maximum, kMaximum);
}

// Converts one edit's text to its float or falls back to the previous text. An empty text restores
// only the member and leaves the edit empty, so the user can clear it and type anew. The check
// goes by single characters: "-0.25" gives -0.25, "0,5" is refused for its comma, and a lone "-"
// passes and converts to 0.
void CValueRangeDialog::TakeText(QString& text, const QString& previous, float& value, int editId)
{
    if (text.isEmpty()) {
        text = previous;
        return;
    }
    for (QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-')) {
            // The member is restored before the edit, because the edit's change notification
            // starts another exchange that takes the member as its previous text.
            text = previous;
            SetDlgItemText(editId, previous);
            return;
        }
    }
    value = static_cast<float>(std::strtod(text.toLatin1().constData(), nullptr));
}

bool CValueRangeDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_ok.SetupBitmap(kButtonBitmap);
    m_cancel.SetupBitmap(kButtonBitmap);
    for (SkinButton* b : {&m_preset, &m_automatic, &m_user})
        b->SetupIconPair(kRadioIconIn, kRadioIconOut);
    const int mode = model_.RangeMode(model_.CurrentQuantity());
    ShowRange(mode == 0);
    SetControlStates();
    return true;
}

void CValueRangeDialog::ShowRange(bool preset)
{
    if (preset)
        model_.GetPresetRange(m_minimum, m_maximum);
    else
        model_.GetLegendRange(m_minimum, m_maximum);
    // Both texts are made before either edit changes: an edit's change notification
    // takes both edits back into the members.
    const QString minimum = ui::FormatText("%.3f", m_minimum);
    // Three decimals are all the edits carry: 0.12345 is shown as 0.123, and that is what an
    // exchange reads back.
    const QString maximum = ui::FormatText("%.3f", m_maximum);
    m_minimumText = minimum;
    m_maximumText = maximum;
    SetDlgItemText(kMinimum, minimum);
    SetDlgItemText(kMaximum, maximum);
}

// Brings the buttons and edits in line with the model. A quantity without a preset range cannot
// stay in mode 0, so the model is moved to mode 1 first and the mode is read again: quantity 1 in
// mode 0 ends up automatic, with the preset button disabled. The edits are open in mode 2 only.
void CValueRangeDialog::SetControlStates()
{
    const int quantity = model_.CurrentQuantity();
    if (!HasPreset(quantity) && model_.RangeMode(quantity) == 0)
        model_.SetRangeMode(quantity, 1);
    const int mode = model_.RangeMode(quantity);
    m_preset.SetChecked(mode == 0);
    m_automatic.SetChecked(mode == 1);
    m_user.SetChecked(mode == 2);
    EnableDlgItem(kPreset, HasPreset(quantity));
    EnableDlgItem(kMinimum, mode == 2);
    EnableDlgItem(kMaximum, mode == 2);
}

// The mode must reach the model first, since the control states and the legend range are both
// taken from there.
void CValueRangeDialog::ChooseMode(int mode)
{
    model_.SetRangeMode(model_.CurrentQuantity(), mode);
    SetControlStates();
    ShowRange(mode == 0);
}

// The exchange reads both edits, but only the bound that changed is passed on. The mode test is
// needed because ShowRange also changes the edits in modes 0 and 1, and those figures must not be
// stored as the user's range.
void CValueRangeDialog::OnEditChanged(bool maximum)
{
    UpdateData(true);
    if (model_.RangeMode(model_.CurrentQuantity()) != 2)
        return;
    if (maximum)
        model_.SetUserMaximum(m_maximum);
    else
        model_.SetUserMinimum(m_minimum);
}
