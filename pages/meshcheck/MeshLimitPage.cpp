/*
 * Runs pages made of check-and-edit rows described by a MeshLimitRow table. The constructor copies
 * the thresholds into texts_ and hooks up the events; leaving an edit runs DoDataExchange, which
 * passes each text through ValidateLimit. ApplyToSettings then reads the check states and texts_,
 * not the edits, so it sees the last accepted values. rows_, checks_ and texts_ share one index.
 */
#include "MeshLimitPage.h"

#include "MeshConfigResources.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UiTypes.h"

#include <QLineEdit>

using namespace meshconfig;

namespace {

QString OneDecimal(double value) { return ui::FormatText("%.1f", value); }

// Digits and points only, not empty: the decimal value of the text up to its second point.
bool ParseLimit(const QString& text, double& value)
{
    if (text.isEmpty())
        return false;
    // isDigit also accepts digits of other scripts, hence the ASCII test. Signs, commas and
    // exponents fail here, so "-5", "12,5" and "1e2" are refused.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return false;
    // "1.2.3" is cut before its second point and yields 1.2; "." and ".." yield 0.
    const int first = text.indexOf(QLatin1Char('.'));
    const int second = first < 0 ? -1 : text.indexOf(QLatin1Char('.'), first + 1);
    const QString number = second < 0 ? text : text.left(second);
    bool ok = false;
    value = number == QLatin1String(".") ? 0.0 : QLocale::c().toDouble(number, &ok);
    if (!ok)
        value = 0.0;
    return true;
}

}  // namespace

MeshLimitPage::MeshLimitPage(int templateId, MeshRepairSettings& settings, std::vector<MeshLimitRow> rows)
    : SkinPropertyPage(templateId), settings_(settings), rows_(std::move(rows))
{
    RegisterMeshConfigResources();
    for (int i = 0; i < RowCount(); ++i) {
        checks_.push_back(std::make_unique<SkinButton>());
        // The text carries one decimal, so a finer threshold is rounded once the page is applied.
        texts_.push_back(OneDecimal(settings_.*(rows_[i].value)));
        OnCommand(rows_[i].checkId, [this, i] { OnCheckClicked(i); });
        // The exchange covers the whole page, so leaving one edit checks every row again.
        OnControl(ui::EN_KILLFOCUS, rows_[i].editId, [this] { UpdateData(true); });
    }
}

bool MeshLimitPage::OnInitDialog()
{
    SkinPropertyPage::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    for (int i = 0; i < RowCount(); ++i) {
        SkinButton& check = *checks_[i];
        check.SetupIconPairFrameless(kCheckIconIn, kCheckIconOut);
        check.SetChecked(settings_.*(rows_[i].flag) != 0, true);
        EnableDlgItem(rows_[i].editId, check.IsChecked());
    }
    return true;
}

void MeshLimitPage::DoDataExchange(ui::DataExchange& dx)
{
    SkinPropertyPage::DoDataExchange(dx);
    for (int i = 0; i < RowCount(); ++i)
        ui::DDX_Control(dx, rows_[i].checkId, *checks_[i]);
    for (int i = 0; i < RowCount(); ++i) {
        const MeshLimitRow& row = rows_[i];
        // Must be saved before DDX_Text overwrites the member, or ValidateLimit would have nothing
        // to go back to.
        const QString previous = texts_[i];
        ui::DDX_Text(dx, row.editId, texts_[i]);
        ValidateLimit(texts_[i], previous, row.lower, row.upper, row.editId, row.messageId);
    }
}

bool MeshLimitPage::ValidateLimit(QString& text, const QString& previous, double lower, double upper,
                                  int controlId, int messageId)
{
    double value = 0.0;
    const bool parsed = ParseLimit(text, value);
    // The unrounded value is compared: for the aspect ratio 2.96 is refused, although it would
    // show as 3.0.
    if (parsed && value >= lower && value <= upper) {
        const QString shown = OneDecimal(value);
        SetDlgItemText(controlId, shown);
        text = shown;
        return true;
    }
    // An emptied edit stays empty on screen while the member returns to its previous text.
    if (!text.isEmpty())
        SetDlgItemText(controlId, previous);
    const QString format = ui::LoadString(messageId);
    ui::AfxMessageBox(ui::FormatText(format.toUtf8().constData(), lower, upper), ui::MB_ICONWARNING);
    text = previous;
    GotoDlgCtrl(controlId);
    return false;
}

void MeshLimitPage::OnCheckClicked(int row)
{
    // Only the edit is switched; its text is kept and still applied.
    EnableDlgItem(rows_[row].editId, checks_[row]->IsChecked());
}

void MeshLimitPage::ApplyToSettings()
{
    for (int i = 0; i < RowCount(); ++i) {
        const MeshLimitRow& row = rows_[i];
        settings_.*(row.flag) = checks_[i]->IsChecked() ? 1 : 0;
        double value = 0.0;
        if (ParseLimit(texts_[i], value))
            (settings_.*(row.setter))(value);
    }
}
