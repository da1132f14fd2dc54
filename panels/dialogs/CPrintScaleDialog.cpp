/*
 * Edits a print scale as two whole numbers, each kept as text for its edit and as an int for the
 * caller. The ints change only when both texts pass the check, so a refused entry leaves the last
 * valid pair in place.
 */
#include "CPrintScaleDialog.h"

#include "DialogResources.h"
#include "TextFunctions.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"

using namespace dialogs;

namespace {

bool IsWholeNumber(const QString& text) { return IsIntegerText(text.toUtf8().constData()); }

}  // namespace

CPrintScaleDialog::CPrintScaleDialog(int numerator, int denominator, QWidget* parent)
    : SkinDialog(329, parent),
      m_denominatorText(QString::number(denominator)),
      m_numeratorText(QString::number(numerator)),
      m_numerator(numerator),
      m_denominator(denominator)
{
    RegisterDialogResources();
}

void CPrintScaleDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, ui::IDOK, m_ok);
    ui::DDX_Control(dx, ui::IDCANCEL, m_cancel);
    // Kept before DDX_Text overwrites the members, so that a refused edit can be put back.
    const QString oldNumerator = m_numeratorText;
    const QString oldDenominator = m_denominatorText;
    ui::DDX_Text(dx, 2135, m_numeratorText);
    ui::DDX_Text(dx, 2139, m_denominatorText);
    const bool numeratorOk = IsWholeNumber(m_numeratorText);
    const bool denominatorOk = IsWholeNumber(m_denominatorText);
    // Both or neither: with "2" and "x" typed no int changes, the 2 stays in its edit, the x gives
    // way to the old denominator and the exchange fails.
    if (numeratorOk && denominatorOk) {
        m_numerator = m_numeratorText.trimmed().toInt();
        m_denominator = m_denominatorText.trimmed().toInt();
        return;
    }
    if (!numeratorOk) {
        m_numeratorText = oldNumerator;
        SetDlgItemText(2135, oldNumerator);
    }
    if (!denominatorOk) {
        m_denominatorText = oldDenominator;
        SetDlgItemText(2139, oldDenominator);
    }
    ui::AfxMessageBox(IDS_POSITIVE_INTEGER, ui::MB_ICONWARNING);
    dx.Fail();
}

bool CPrintScaleDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_ok.SetupBitmap(kButtonBitmap);
    m_cancel.SetupBitmap(kButtonBitmap);
    return true;
}
