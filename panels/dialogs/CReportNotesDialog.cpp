/*
 * Edits a note text that comes in through the constructor and is read back from m_notes. The clear
 * button changes the member and the edit directly, without a data exchange, so m_notes is already
 * empty if the dialog is then cancelled.
 */
#include "CReportNotesDialog.h"

#include "DialogResources.h"
#include "UiDataExchange.h"

using namespace dialogs;

CReportNotesDialog::CReportNotesDialog(const QString& notes, QWidget* parent) : SkinDialog(182, parent), m_notes(notes)
{
    RegisterDialogResources();
    OnCommand(1256, [this] { OnClear(); });
}

void CReportNotesDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, ui::IDOK, m_ok);
    ui::DDX_Control(dx, ui::IDCANCEL, m_cancel);
    ui::DDX_Control(dx, 1256, m_clear);
    ui::DDX_Text(dx, 1255, m_notes);
    // Follows DDX_Text so that the limit is applied to the text just taken from the edit.
    ui::DDV_MaxChars(dx, m_notes, kMaxNotes);
}

bool CReportNotesDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_ok.SetupBitmap(kButtonBitmap);
    m_cancel.SetupBitmap(kButtonBitmap);
    m_clear.SetupBitmap(kButtonBitmap);
    return true;
}

void CReportNotesDialog::OnClear()
{
    m_notes.clear();
    SetDlgItemText(1255, QString());
}
