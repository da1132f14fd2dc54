// The folder picker: asks for a folder, refuses a path with an empty folder name in it,
// offers to create a missing folder and returns the folder with a trailing separator.
#pragma once

#include "UiFileDialog.h"

class CSelectFolderDialog : public ui::FileDialog {
public:
    CSelectFolderDialog(bool showFiles, const QString& initialFolder, unsigned flags, const QString& filter,
                        QWidget* parent = nullptr);

    // Asks until a path is taken (IDOK) or the user cancels (IDCANCEL).
    int DoModal() override;
    // The picker's OK on a typed path: true when the dialog ends with it.
    bool TakePath(QString path);

    QString GetSelectedFolder() const { return m_selectedFolder; }

    int m_showFiles;
    QString m_selectedFolder;
    QString m_windowTitle = QStringLiteral("Select folder");
};
