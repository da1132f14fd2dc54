/*
 * Runs the file dialog modally and builds the document's save on top of it. DoSave settles the
 * name, asking through DoPromptFileName when no path is given, and lets the document write itself.
 * DoPromptFileName fills the dialog's fields and calls DoModal, which blocks the parent and
 * restores the focus afterwards.
 */
#include "CQWFileDialog.h"

#include "UiDocView.h"
#include "UiStringTable.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>

using namespace ui;

// Pairs of description and pattern separated by bars, with a double bar ending the list.
const char* const kDefaultModelFilter =
    "IGES Files (*.IGS)|*.IGS|LIN Files (*.LIN)|*.LIN|NASTRAN Files (*.NAS)|*.NAS|MODEL Files (*.ZVI)|*.ZVI|All Files "
    "(*.*)|*.*||";

CQWFileDialog::CQWFileDialog(bool open, const QString& defaultExt, const QString& fileName, unsigned flags,
                             const QString& filter, QWidget* parent)
    : FileDialog(open, defaultExt, fileName, flags, filter, parent)
{
    // The flags are exactly the given ones.
    m_flags = flags;
}

int CQWFileDialog::DoModal()
{
    // QPointer turns null if the widget is destroyed while the dialog runs, so the code after the
    // modal loop can test it.
    QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QWidget> parent = parentWindow_;
    bool disabledHere = false;
    // Only a parent disabled here is enabled again; one that was already disabled stays so.
    if (parent && parent->isEnabled()) {
        parent->setEnabled(false);
        disabledHere = true;
    }
    const int result = FileDialog::DoModal();
    if (disabledHere && parent)
        parent->setEnabled(true);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    // Whatever else the base returns counts as cancelled.
    return result == IDOK ? IDOK : IDCANCEL;
}

bool CQWFileDialog::DoPromptFileName(QString& fileName, int titleId, unsigned flags, bool open, DocTemplate*,
                                     const QString&)
{
    QString title;
    TryLoadString(titleId, title);
    m_flags |= flags;
    QString list;
    int filterCount = 0;
    if (titleId == AFX_IDS_SAVEFILE || titleId == AFX_IDS_SAVEFILECOPY) {
        bool first = true;
        App* app = app_ ? app_ : App::Get();
        if (app)
            for (const auto& docTemplate : app->DocTemplates()) {
                QString name, ext;
                if (!docTemplate->GetDocString(name, DocTemplate::filterName) ||
                    !docTemplate->GetDocString(ext, DocTemplate::filterExt))
                    continue;
                // The first template with both a filter name and an extension sets the default
                // extension, without its leading point: ".abc" becomes "abc". Templates lacking
                // either are skipped and not counted, so the filter index becomes 1.
                if (first) {
                    m_defaultExt = ext.startsWith(u'.') ? ext.mid(1) : ext;
                    m_filterIndex = filterCount + 1;
                    first = false;
                }
                ++filterCount;
            }
        // What is shown is the caller's list.
        list = customFilter_;
    } else {
        list = customFilter_.isEmpty() ? QString::fromUtf8(kDefaultModelFilter) : customFilter_;
    }
    m_filter = list;
    lastFilterCount_ = static_cast<int>(ParseFilterList(list).size());
    m_title = title;
    m_fileName = fileName;
    m_bOpenFileDialog = open;
    // Constructor and caller flags are merged above, then cut to these three; the OFN_HIDEREADONLY
    // that DoSave passes is dropped here.
    m_flags &= (OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
    if (App* app = app_ ? app_ : App::Get())
        m_owner = app->GetMainWnd();
    const bool ok = DoModal() == IDOK;
    // On cancel the caller's name stays as it was.
    if (ok)
        fileName = m_fileName;
    return ok;
}

bool CQWFileDialog::DoSave(const QString* path, bool replace)
{
    if (!document_)
        return false;
    QString name = path ? *path : QString();
    if (!path) {
        name = document_->GetPathName();
        // An untitled document gets a suggestion from its title, cut at the first character of the
        // set: "Part #3" becomes "Part" plus the template's extension. For a copy the name stays
        // empty.
        if (name.isEmpty() && replace) {
            name = document_->GetTitle();
            const int cut = name.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
            if (cut >= 0)
                name = name.left(cut);
            QString ext;
            if (document_->GetDocTemplate() && document_->GetDocTemplate()->GetDocString(ext, DocTemplate::filterExt) &&
                !ext.isEmpty())
                name += ext;
        }
        if (!DoPromptFileName(name, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                              OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false, document_->GetDocTemplate()))
            return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Has to be asked before saving, since afterwards the file may exist because of this very
    // save.
    const bool existedBefore = QFileInfo::exists(name);
    const bool saved = document_->OnSaveDocument(name);
    QApplication::restoreOverrideCursor();
    if (saved) {
        // Saving a copy leaves the document tied to its old path.
        if (replace)
            document_->SetPathName(name);
        return true;
    }
    // Only a file that this save made itself is removed; the user's file stays.
    if (!path && !existedBefore)
        QFile::remove(name);
    return false;
}

void CQWFileDialog::CenterWindowOnScreen(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    // The full screen area, including space taken by task bars. A 400 by 300 frame on a 1920 by
    // 1080 screen at the origin has its centre at (959, 539) and moves to (759, 389).
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}
