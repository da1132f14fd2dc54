/*
 * Edits a folder path and keeps the starting value so that cancelling can bring it back. The
 * constructor fills both folder members from one argument, and DoDataExchange ties m_folder to
 * edit 2374. Browsing writes only to the edit, so the two can differ until the next exchange.
 */
#include "CMaterialFolderDialog.h"

#include "CSelectFolderDialog.h"
#include "DialogResources.h"
#include "UiDataExchange.h"

using namespace dialogs;

CMaterialFolderDialog::CMaterialFolderDialog(const QString& folder, QWidget* parent)
    : SkinDialog(411, parent), m_folder(folder), m_initialFolder(folder)
{
    RegisterDialogResources();
    OnCommand(2373, [this] { OnBrowse(); });
}

void CMaterialFolderDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, 2373, m_browse);
    ui::DDX_Control(dx, ui::IDCANCEL, m_cancel);
    ui::DDX_Control(dx, ui::IDOK, m_ok);
    ui::DDX_Text(dx, 2374, m_folder);
}

bool CMaterialFolderDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    // The button faces stretched to the template's widths, which their texts need.
    m_ok.SetupBitmapWidth(kFolderButtonBitmap, m_ok.width());
    m_cancel.SetupBitmapWidth(kFolderButtonBitmap, m_cancel.width());
    m_browse.SetupBitmapWidth(kButtonBitmap, m_browse.width());
    return true;
}

void CMaterialFolderDialog::OnBrowse()
{
    CSelectFolderDialog picker(false, m_folder, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, QString(), this);
    if (picker.DoModal() == ui::IDOK)
        SetDlgItemText(2374, picker.GetSelectedFolder());
}

void CMaterialFolderDialog::OnCancel()
{
    // Member and edit are both reset before the base class closes the dialog, so an exchange after
    // this point would carry the initial folder, not the abandoned text.
    m_folder = m_initialFolder;
    SetDlgItemText(2374, m_initialFolder);
    SkinDialog::OnCancel();
}
