/*
 * Asks for a folder again and again until a path is accepted or the user cancels. DoModal shows
 * the picker and hands each answer to TakePath, which checks it, offers to create it and stores
 * it; a refused path leaves m_selectedFolder as it was.
 */
#include "CSelectFolderDialog.h"

#include "UiMessageBox.h"
#include "UiTypes.h"

#include <QDir>
#include <QFileInfo>

CSelectFolderDialog::CSelectFolderDialog(bool showFiles, const QString& initialFolder, unsigned flags,
                                         const QString& filter, QWidget* parent)
    : ui::FileDialog(true, QString(),
                     !showFiles ? QStringLiteral("*..*") : (filter.isEmpty() ? QStringLiteral("*.*") : QString()),
                     flags, filter, parent),
      m_showFiles(showFiles ? 1 : 0)
{
    // An empty initial folder leaves the start folder of the base class in place.
    if (!initialFolder.isEmpty())
        m_initialDir = initialFolder;
}

int CSelectFolderDialog::DoModal()
{
    QString start = m_initialDir;
    for (;;) {
        ui::FolderDialog ask(m_windowTitle, start, m_owner);
        if (ask.DoModal() != ui::IDOK)
            return ui::IDCANCEL;
        // OK without a path stands for the folder the picker was opened with.
        const QString path = ask.GetFolderPath().isEmpty() ? start : ask.GetFolderPath();
        if (TakePath(path))
            return ui::IDOK;
        // The refused path becomes the next start, so the user can correct it instead of beginning
        // again.
        start = path;
    }
}

bool CSelectFolderDialog::TakePath(QString path)
{
    if (path.contains(QStringLiteral("\\\\")) || path.contains(QStringLiteral("//"))) {
        ui::AfxMessageBox(QStringLiteral("Invalid Folder"), ui::MB_ICONERROR);
        return false;
    }
    // One trailing separator is dropped because a slash is appended at the end: "D:/x" and "D:/x/"
    // both become "D:/x/".
    if (path.size() > 1 && (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))))
        path.chop(1);
    if (!QFileInfo::exists(path)) {
        const QString question = path + QStringLiteral("\n\n") +
                                 QStringLiteral("This path does not exist. Do you want to create it?");
        if (ui::AfxMessageBox(question, ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES) {
            // mkpath also creates missing parent folders. Success is judged by looking for the
            // folder again, not by the return value.
            QDir().mkpath(path);
            if (!QFileInfo::exists(path)) {
                ui::AfxMessageBox(QStringLiteral("Could not create folder:") + QStringLiteral("\n") + path,
                                  ui::MB_ICONERROR);
                return false;
            }
        }
    }
    m_selectedFolder = path + QLatin1Char('/');
    return true;
}
