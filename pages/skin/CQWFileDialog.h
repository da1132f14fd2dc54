// The program's file open and save dialog: the caller's filter list (or the default list
// of model formats), the document templates' filters for the save titles, the parent
// disabled while it is open, and the document-saving procedure of the application.
#pragma once

#include "UiFileDialog.h"

namespace ui {
class App;
class DocTemplate;
class Document;
}  // namespace ui

// The filter list shown when the caller gives none.
extern const char* const kDefaultModelFilter;

class CQWFileDialog : public ui::FileDialog {
public:
    CQWFileDialog(bool open, const QString& defaultExt = QString(), const QString& fileName = QString(),
                  unsigned flags = ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, const QString& filter = QString(),
                  QWidget* parent = nullptr);

    void SetApplication(ui::App* app) { app_ = app; }
    void SetDocument(ui::Document* document) { document_ = document; }
    void SetParentWindow(QWidget* parent) { parentWindow_ = parent; }
    void SetFilter(const QString& filter) { customFilter_ = filter; }

    // IDOK or IDCANCEL; the parent is disabled while the dialog runs and enabled again
    // afterwards, and the focus goes back where it was.
    int DoModal() override;
    // True when the user confirmed a file; fileName then holds the full path. Cancelling
    // leaves fileName as it was.
    virtual bool DoPromptFileName(QString& fileName, int titleId, unsigned flags, bool open,
                                  ui::DocTemplate* docTemplate, const QString& ext = QString());
    // Saves the document under path (asking for a name when path is null). A failed save
    // removes only a file that it created itself, never a file that was there before.
    virtual bool DoSave(const QString* path, bool replace);
    static void CenterWindowOnScreen(QWidget* window);

    // What the last prompt offered (for tests and logging).
    int LastFilterCount() const { return lastFilterCount_; }

private:
    QWidget* parentWindow_ = nullptr;
    ui::App* app_ = nullptr;
    ui::Document* document_ = nullptr;
    QString customFilter_;
    int lastFilterCount_ = 0;
};
