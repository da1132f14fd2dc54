// "Verzeichnis Materialdatenbasis": the folder of the material files, typed or browsed.
#pragma once

#include "SkinButton.h"
#include "SkinDialog.h"

class CMaterialFolderDialog : public SkinDialog {
public:
    explicit CMaterialFolderDialog(const QString& folder, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnCancel() override;
    // Browses from the folder member (not from the edit) and puts the choice into the edit.
    void OnBrowse();

    SkinButton m_browse, m_cancel, m_ok;
    QString m_folder;         // edit 2374
    QString m_initialFolder;  // as the dialog was built
};
