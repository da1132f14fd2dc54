// Common dialogs: file open and save (filters in the "name|pattern|...||" form of the
// program converted for the toolkit, default extension, overwrite question), the folder
// picker and the colour dialog. A script object lets tests answer them without a screen.
#pragma once

#include "UiTypes.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace ui {

struct FilterEntry {
    QString name;          // as shown ("LIN Files (*.lin)")
    QStringList patterns;  // "*.lin"
};

// Splits a filter list of "name|pattern[;pattern]|" pairs ended by a second bar.
std::vector<FilterEntry> ParseFilterList(const QString& filter);
// The toolkit's form of one entry: the name, followed by its patterns in parentheses
// when the name does not already end with them; each pattern also in lower and upper
// case, since file names on Linux are case-sensitive.
QString ToToolkitFilter(const FilterEntry& entry);
// The name a dialog takes for the one the user typed. Kept when it ends with a dot or
// with an extension that one of the filters names ("*.lin"; "*.*" names any) or that
// is ext itself: the type the extension names is the one written. Any other name (no
// extension, or one like "part.v2") is followed by ext, the chosen type's extension,
// given with or without dot (nothing when it is empty). Every file dialog of the
// program takes typed names by this rule.
QString AddTypeExtension(const QString& path, const QString& ext, const std::vector<FilterEntry>& filters);
// The chosen type's extension: the selected filter's when it names exactly one
// ("*.lin"), else the default extension.
QString TypeExtension(const QString& defaultExt, const FilterEntry* selected);

struct FileDialogRequest {
    bool open = true;
    QString title;
    QString initialPath;
    QString defaultExt;
    std::vector<FilterEntry> filters;
    int selectedFilter = 0;  // 0-based
    unsigned flags = 0;
};

// While a script exists, the common dialogs do not show: each request is recorded and
// answered from the queue (an empty queue cancels).
class CommonDialogScript {
public:
    CommonDialogScript();
    ~CommonDialogScript();
    CommonDialogScript(const CommonDialogScript&) = delete;
    CommonDialogScript& operator=(const CommonDialogScript&) = delete;

    void AnswerFile(const QString& path) { files_.push_back(path); }
    void AnswerFolder(const QString& path) { folders_.push_back(path); }
    void AnswerColor(COLORREF color) { colors_.push_back(color); }
    void AnswerCancel() { files_.push_back(std::nullopt); }
    const std::vector<FileDialogRequest>& FileRequests() const { return requests_; }
    int FolderRequests() const { return folderRequests_; }
    int ColorRequests() const { return colorRequests_; }

    static CommonDialogScript* Active();
    std::optional<QString> TakeFile(const FileDialogRequest& request);
    std::optional<QString> TakeFolder();
    std::optional<COLORREF> TakeColor();

private:
    std::deque<std::optional<QString>> files_;
    std::deque<std::optional<QString>> folders_;
    std::deque<std::optional<COLORREF>> colors_;
    std::vector<FileDialogRequest> requests_;
    int folderRequests_ = 0;
    int colorRequests_ = 0;
    CommonDialogScript* previous_;
};

class FileDialog {
public:
    FileDialog(bool open, const QString& defaultExt = QString(), const QString& fileName = QString(),
               unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = QString(),
               QWidget* parent = nullptr);
    virtual ~FileDialog();

    // IDOK when a file was confirmed, else IDCANCEL.
    virtual int DoModal();

    QString GetPathName() const { return m_fileName; }
    QString GetFileName() const;
    QString GetFileExt() const;
    QString GetFileTitle() const;
    QString GetFolderPath() const;

    // The dialog's settings, as the program fills them before DoModal.
    bool m_bOpenFileDialog;
    unsigned m_flags;
    QString m_title;
    QString m_initialDir;
    QString m_filter;       // "name|pattern|...||"
    int m_filterIndex = 1;  // 1-based, as the system's
    QString m_defaultExt;   // without dot
    // A plain-text export, readable whatever its name ends in: a name typed
    // with an extension is kept as typed, only one without gets the default
    // extension. (Otherwise a typed extension no type names gets the type's.)
    bool m_textFile = false;
    QString m_fileName;     // in: proposal; out: the chosen path
    QWidget* m_owner;

protected:
    // Shows the dialog once; empty optional on cancel.
    virtual std::optional<QString> Ask(const FileDialogRequest& request);
};

class FolderDialog {
public:
    explicit FolderDialog(const QString& title = QString(), const QString& initialFolder = QString(),
                          QWidget* parent = nullptr);
    int DoModal();
    QString GetFolderPath() const { return folder_; }

private:
    QString title_;
    QString folder_;
    QWidget* parent_;
};

class ColorDialog {
public:
    explicit ColorDialog(COLORREF initial = 0, unsigned flags = 0, QWidget* parent = nullptr);
    int DoModal();
    COLORREF GetColor() const { return color_; }

private:
    COLORREF color_;
    QWidget* parent_;
};

}  // namespace ui
