/*
 * Asks the user for a file, a folder or a colour, either through the toolkit's own dialogs or from
 * a script that answers in their place. A file request starts in DoModal, which turns the public
 * settings into a FileDialogRequest, gets one answer from Ask, completes the extension and checks
 * the result, asking again while a check fails. The filter helpers serve both directions: they
 * build the toolkit's filter texts and decide which extension a typed name gets. The chosen file,
 * folder or colour is stored just before IDOK is returned, so a cancelled dialog keeps its initial
 * value.
 */
#include "UiFileDialog.h"

#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {
// The script in force. Each script keeps its predecessor in previous_ and puts it back when
// destroyed, so script lifetimes must nest.
CommonDialogScript* g_script = nullptr;
}

std::vector<FilterEntry> ParseFilterList(const QString& filter)
{
    std::vector<FilterEntry> entries;
    const QStringList parts = filter.split(u'|');
    // Walks name and pattern pairs; a last name without a pattern part is dropped. "LIN
    // Files|*.lin||" splits into four parts, and the empty one at index 2 ends the list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        FilterEntry e;
        e.name = parts[i];
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            e.patterns << p.trimmed();
        entries.push_back(e);
    }
    return entries;
}

QString ToToolkitFilter(const FilterEntry& entry)
{
    QStringList patterns;
    for (const QString& p : entry.patterns) {
        // The contains check drops repeats: "*.lin" yields "*.lin *.LIN", while "*.*" stays
        // single.
        for (const QString& v : {p, p.toLower(), p.toUpper()})
            if (!patterns.contains(v))
                patterns << v;
    }
    const QString list = patterns.join(u' ');
    // A name that already ends with its own pattern list keeps it; the toolkit reads the
    // patterns from the last parentheses, so the list is put in place of them.
    QString name = entry.name.trimmed();
    const int open = name.lastIndexOf(u'(');
    // "LIN Files (*.lin)" is cut back to "LIN Files", so the result reads "LIN Files (*.lin
    // *.LIN)" and not two lists in a row. Requiring open > 0 keeps a name that is nothing but
    // parentheses from becoming empty.
    if (open > 0 && name.endsWith(u')')) {
        const QString inner = name.mid(open + 1, name.size() - open - 2);
        if (QString::compare(inner.simplified().replace(u';', u' '), entry.patterns.join(u' '), Qt::CaseInsensitive) == 0)
            name = name.left(open).trimmed();
    }
    return name + QStringLiteral(" (") + list + u')';
}

namespace {

// True when a pattern of the filters names the extension ("*.*" names every one).
bool FiltersName(const std::vector<FilterEntry>& filters, const QString& suffix)
{
    for (const FilterEntry& e : filters)
        for (const QString& p : e.patterns)
            if (p == QStringLiteral("*.*") || (p.startsWith(QStringLiteral("*.")) &&
                                                 QString::compare(p.mid(2), suffix, Qt::CaseInsensitive) == 0))
                return true;
    return false;
}

}  // namespace

QString AddTypeExtension(const QString& path, const QString& ext, const std::vector<FilterEntry>& filters)
{
    if (path.isEmpty() || path.endsWith(u'.'))
        return path;
    const QString bare = ext.startsWith(u'.') ? ext.mid(1) : ext;
    // suffix() is just the part after the last dot. For "part.v2" it is "v2"; if no filter names
    // that and ext is "lin", the result is "part.v2.lin".
    const QString suffix = QFileInfo(path).suffix();
    if (!suffix.isEmpty() &&
        (FiltersName(filters, suffix) || QString::compare(suffix, bare, Qt::CaseInsensitive) == 0))
        return path;
    if (bare.isEmpty())
        return path;
    return path + u'.' + bare;
}

QString TypeExtension(const QString& defaultExt, const FilterEntry* selected)
{
    // "*.lin" gives "lin". An entry with several patterns, or with a wildcard after the dot such
    // as "*.*", names no single type and falls through to the default.
    if (selected && selected->patterns.size() == 1) {
        const QString p = selected->patterns.front();
        if (p.startsWith(QStringLiteral("*.")) && !p.mid(2).contains(u'*') && !p.mid(2).contains(u'?'))
            return p.mid(2);
    }
    return defaultExt.startsWith(u'.') ? defaultExt.mid(1) : defaultExt;
}

CommonDialogScript::CommonDialogScript() : previous_(g_script) { g_script = this; }
CommonDialogScript::~CommonDialogScript() { g_script = previous_; }
CommonDialogScript* CommonDialogScript::Active() { return g_script; }

// The request is recorded before the queue is looked at, so FileRequests also holds the requests
// that end in a cancel.
std::optional<QString> CommonDialogScript::TakeFile(const FileDialogRequest& request)
{
    requests_.push_back(request);
    if (files_.empty())
        return std::nullopt;
    // The value is copied out first, because pop_front destroys the queue entry. An entry without
    // a value comes from AnswerCancel.
    const bool given = files_.front().has_value();
    const QString value = given ? *files_.front() : QString();
    files_.pop_front();
    if (!given)
        return std::nullopt;
    return value;
}

// AnswerCancel queues for files only; a folder request is cancelled by leaving its queue empty.
std::optional<QString> CommonDialogScript::TakeFolder()
{
    ++folderRequests_;
    if (folders_.empty())
        return std::nullopt;
    const bool given = folders_.front().has_value();
    const QString value = given ? *folders_.front() : QString();
    folders_.pop_front();
    if (!given)
        return std::nullopt;
    return value;
}

std::optional<COLORREF> CommonDialogScript::TakeColor()
{
    ++colorRequests_;
    if (colors_.empty())
        return std::nullopt;
    auto answer = colors_.front();
    colors_.pop_front();
    return answer;
}

FileDialog::FileDialog(bool open, const QString& defaultExt, const QString& fileName, unsigned flags,
                       const QString& filter, QWidget* parent)
    : m_bOpenFileDialog(open), m_flags(flags), m_filter(filter), m_defaultExt(defaultExt), m_fileName(fileName),
      m_owner(parent)
{
}

FileDialog::~FileDialog() = default;

// These getters take m_fileName apart, so before a confirmed DoModal they describe the proposal.
// For "a.tar.gz" the extension is "gz" and the title "a.tar".
QString FileDialog::GetFileName() const { return QFileInfo(m_fileName).fileName(); }
QString FileDialog::GetFileExt() const { return QFileInfo(m_fileName).suffix(); }
QString FileDialog::GetFileTitle() const { return QFileInfo(m_fileName).completeBaseName(); }
QString FileDialog::GetFolderPath() const { return QFileInfo(m_fileName).absolutePath(); }

std::optional<QString> FileDialog::Ask(const FileDialogRequest& request)
{
    // A scripted answer leaves m_filterIndex as it was, but still passes through the extension
    // rule and the checks in DoModal.
    if (CommonDialogScript* script = CommonDialogScript::Active())
        return script->TakeFile(request);
    QFileDialog dialog(m_owner ? m_owner : QApplication::activeWindow(), request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // DoModal asks the overwrite question itself, after the extension is added. The toolkit would
    // ask about the name as typed, which may be another file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile);
    QStringList filters;
    for (const FilterEntry& e : request.filters)
        filters << ToToolkitFilter(e);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.selectedFilter >= 0 && request.selectedFilter < filters.size())
            dialog.selectNameFilter(filters[request.selectedFilter]);
    }
    const QFileInfo initial(request.initialPath);
    // An explicit m_initialDir wins over the folder of the proposed path, which is used only if it
    // exists.
    if (!m_initialDir.isEmpty())
        dialog.setDirectory(m_initialDir);
    else if (!request.initialPath.isEmpty() && initial.dir().exists())
        dialog.setDirectory(initial.absolutePath());
    if (!initial.fileName().isEmpty())
        dialog.selectFile(initial.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Stored 1-based, so that DoModal takes the extension of the type the user picked. A filter
    // text that is not in the list leaves the index unchanged.
    const int index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        m_filterIndex = index + 1;
    return dialog.selectedFiles().front();
}

int FileDialog::DoModal()
{
    FileDialogRequest request;
    request.open = m_bOpenFileDialog;
    request.title = m_title;
    if (request.title.isEmpty())
        TryLoadString(m_bOpenFileDialog ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE, request.title);
    request.initialPath = m_fileName;
    request.defaultExt = m_defaultExt;
    request.filters = ParseFilterList(m_filter);
    // From 1-based to 0-based; an index of 0 also preselects the first entry.
    request.selectedFilter = std::max(0, m_filterIndex - 1);
    request.flags = m_flags;

    // Each rejected answer leads to another Ask with the same request. The bound ends the loop as
    // a cancel even if an override of Ask keeps returning an answer that fails the checks.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::optional<QString> answer = Ask(request);
        if (!answer || answer->isEmpty())
            return IDCANCEL;
        // Read after Ask, which may have changed m_filterIndex. An index outside the list selects
        // nothing, and TypeExtension then uses the default.
        const int filterIndex = m_filterIndex - 1;
        const FilterEntry* selected =
            filterIndex >= 0 && filterIndex < static_cast<int>(request.filters.size()) ? &request.filters[filterIndex] : nullptr;
        QString path = answer->trimmed();
        const bool typedExtension = !QFileInfo(path).suffix().isEmpty() && !path.endsWith(u'.');
        // When opening, a name that exists as typed is left alone, so a file without an extension
        // can be opened. With m_textFile, "part.v2" stays as it is; otherwise it could become
        // "part.v2.txt".
        if (!m_defaultExt.isEmpty() && (!m_bOpenFileDialog || !QFileInfo::exists(path)) &&
            !(m_textFile && typedExtension))
            path = AddTypeExtension(path, TypeExtension(m_defaultExt, selected), request.filters);
        // The checks below must see the completed path, since that is the one handed to the
        // caller.
        const QFileInfo info(path);
        if ((m_flags & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists()) {
            AfxMessageBox(QStringLiteral("Der Pfad %1 existiert nicht.").arg(info.absolutePath()), MB_OK | MB_ICONWARNING);
            continue;
        }
        if (m_bOpenFileDialog && (m_flags & OFN_FILEMUSTEXIST) && !info.exists()) {
            AfxMessageBox(QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(info.fileName()), MB_OK | MB_ICONWARNING);
            continue;
        }
        if (!m_bOpenFileDialog && (m_flags & OFN_OVERWRITEPROMPT) && info.exists()) {
            // The second button, No, is the default, and any reply but Yes returns to the file
            // dialog instead of cancelling.
            if (MessageBox(m_owner, FormatString1(AFX_IDP_FILE_REPLACE, info.fileName()), request.title,
                           MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
                continue;
        }
        m_fileName = path;
        return IDOK;
    }
    return IDCANCEL;
}

FolderDialog::FolderDialog(const QString& title, const QString& initialFolder, QWidget* parent)
    : title_(title), folder_(initialFolder), parent_(parent)
{
    if (title_.isEmpty())
        TryLoadString(AFX_IDS_SELECT_FOLDER, title_);
}

// Script and toolkit answers meet in one optional; a missing or empty one cancels and leaves
// folder_ as it was.
int FolderDialog::DoModal()
{
    std::optional<QString> answer;
    if (CommonDialogScript* script = CommonDialogScript::Active()) {
        answer = script->TakeFolder();
    } else {
        QFileDialog dialog(parent_ ? parent_ : QApplication::activeWindow(), title_, folder_);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            answer = dialog.selectedFiles().front();
    }
    if (!answer || answer->isEmpty())
        return IDCANCEL;
    folder_ = *answer;
    return IDOK;
}

ColorDialog::ColorDialog(COLORREF initial, unsigned, QWidget* parent) : color_(initial), parent_(parent) {}

// The optional separates a cancel from black, whose COLORREF value is 0. The toolkit reports a
// cancel as an invalid colour, which leaves the answer empty.
int ColorDialog::DoModal()
{
    std::optional<COLORREF> answer;
    if (CommonDialogScript* script = CommonDialogScript::Active()) {
        answer = script->TakeColor();
    } else {
        const QColor chosen = QColorDialog::getColor(QColor(GetRValue(color_), GetGValue(color_), GetBValue(color_)),
                                                     parent_ ? parent_ : QApplication::activeWindow(), QString(),
                                                     QColorDialog::DontUseNativeDialog);
        if (chosen.isValid())
            answer = RGB(chosen.red(), chosen.green(), chosen.blue());
    }
    if (!answer)
        return IDCANCEL;
    color_ = *answer;
    return IDOK;
}

}  // namespace ui
