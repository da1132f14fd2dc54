// The notes of the HTML and printed reports, at most 400 characters.
#pragma once

#include "SkinButton.h"
#include "SkinDialog.h"

class CReportNotesDialog : public SkinDialog {
public:
    static constexpr int kMaxNotes = 400;

    explicit CReportNotesDialog(const QString& notes, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // "Löschen": the notes and the edit emptied at once.
    void OnClear();

    SkinButton m_ok, m_cancel, m_clear;
    QString m_notes;
};
