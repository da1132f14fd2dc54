/*
 * Shows message boxes described by Win32-style flag words and returns the id of the answering
 * button. Both AfxMessageBox forms end in MessageBox, which first looks for an active recorder:
 * either Take answers the box at once or, when the script asks for Esc or closing, the real box
 * runs and Record stores its outcome. The recorders form a chain headed by one file-wide pointer.
 * DefaultAnswer serves both ways, naming the unscripted answer and the preselected button.
 */
#include "UiMessageBox.h"

#include "UiStringTable.h"
#include "UiTypes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace ui {

namespace {
MessageBoxRecorder* g_recorder = nullptr;

// The low four bits pick the button set, the next four the icon: 0x24 splits into 4 and 0x20.
unsigned Buttons(unsigned type) { return type & 0xF; }
unsigned Icon(unsigned type) { return type & 0xF0; }
}  // namespace

// Each recorder remembers the one it displaces and puts it back when destroyed, so nested
// recorders must be destroyed in reverse order of creation.
MessageBoxRecorder::MessageBoxRecorder() : previous_(g_recorder) { g_recorder = this; }
MessageBoxRecorder::~MessageBoxRecorder() { g_recorder = previous_; }
MessageBoxRecorder* MessageBoxRecorder::Active() { return g_recorder; }

// Uses up one scripted answer, returned as it stands whatever buttons the type offers, or takes
// the default button when the script is empty. The record is stored before onBox runs, so the hook
// already finds it in Boxes().
int MessageBoxRecorder::Take(MessageBoxRecord record)
{
    if (!answers_.empty()) {
        record.answer = answers_.front();
        answers_.pop_front();
    } else {
        record.answer = DefaultAnswer(record.type);
    }
    boxes_.push_back(record);
    if (onBox)
        onBox(boxes_.back());
    return record.answer;
}

// Looks at the front of the script only: an ordinary answer stays there for Take, and how is left
// unchanged.
bool MessageBoxRecorder::TakeShownBox(int& how)
{
    if (answers_.empty() || (answers_.front() != kPressEscape && answers_.front() != kCloseWindow)) return false;
    how = answers_.front();
    answers_.pop_front();
    return true;
}

void MessageBoxRecorder::Record(MessageBoxRecord record)
{
    boxes_.push_back(record);
    if (onBox)
        onBox(boxes_.back());
}

int DefaultAnswer(unsigned type)
{
    std::vector<int> buttons;
    switch (Buttons(type)) {
    case MB_OKCANCEL: buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: buttons = {IDRETRY, IDCANCEL}; break;
    default: buttons = {IDOK}; break;
    }
    size_t index = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    // The clamp covers a default flag beyond the last button: MB_YESNO with MB_DEFBUTTON3 gives
    // index 2, cut to 1, so IDNO.
    return buttons[std::min(index, buttons.size() - 1)];
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type)
{
    QString title = caption;
    if (title.isEmpty())
        TryLoadString(AFX_IDS_APP_TITLE, title);
    MessageBoxRecorder* recorder = MessageBoxRecorder::Active();
    int shownHow = 0;
    // With a recorder, the box is built only when the script's next entry is Esc or closing;
    // otherwise Take answers without a window.
    if (recorder && !recorder->TakeShownBox(shownHow))
        return recorder->Take({text, title, type, 0});

    QMessageBox box(owner ? owner : QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (Icon(type)) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B {
        int id;
        int textId;
        QMessageBox::ButtonRole role;
    };
    std::vector<B> buttons;
    switch (Buttons(type)) {
    case MB_OKCANCEL: buttons = {{IDOK, AFX_IDS_OK, QMessageBox::AcceptRole}, {IDCANCEL, AFX_IDS_CANCEL, QMessageBox::RejectRole}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{IDABORT, AFX_IDS_ABORT, QMessageBox::RejectRole}, {IDRETRY, AFX_IDS_RETRY, QMessageBox::AcceptRole},
                   {IDIGNORE, AFX_IDS_IGNORE, QMessageBox::AcceptRole}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{IDYES, AFX_IDS_YES, QMessageBox::YesRole}, {IDNO, AFX_IDS_NO, QMessageBox::NoRole},
                   {IDCANCEL, AFX_IDS_CANCEL, QMessageBox::RejectRole}};
        break;
    case MB_YESNO: buttons = {{IDYES, AFX_IDS_YES, QMessageBox::YesRole}, {IDNO, AFX_IDS_NO, QMessageBox::NoRole}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, AFX_IDS_RETRY, QMessageBox::AcceptRole}, {IDCANCEL, AFX_IDS_CANCEL, QMessageBox::RejectRole}}; break;
    default: buttons = {{IDOK, AFX_IDS_OK, QMessageBox::AcceptRole}}; break;
    }
    // Runs parallel to buttons, so an index found in one identifies the same button in the other.
    std::vector<QPushButton*> made;
    for (const B& b : buttons)
        made.push_back(box.addButton(LoadString(b.textId), b.role));
    const int defaultAnswer = DefaultAnswer(type);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].id == defaultAnswer)
            box.setDefaultButton(made[i]);
        // Esc and the window's close button answer Cancel where the box has it.
        if (buttons[i].id == IDCANCEL)
            box.setEscapeButton(made[i]);
    }
    // A box a test leaves as the user would: Esc, or the window's close button.
    if (shownHow != 0)
        QTimer::singleShot(0, &box, [&box, shownHow] {
            // Runs from the event loop that exec starts below.
            if (shownHow == MessageBoxRecorder::kCloseWindow) {
                box.close();
                return;
            }
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &escape);
        });
    box.exec();
    int answer = buttons.size() == 1 ? buttons[0].id : defaultAnswer;
    bool clicked = false;
    for (size_t i = 0; i < buttons.size() && !clicked; ++i)
        if (box.clickedButton() == made[i]) {
            answer = buttons[i].id;
            clicked = true;
        }
    // Closed without a button: Cancel when there is one, else the default.
    if (!clicked)
        for (const B& b : buttons)
            if (b.id == IDCANCEL)
                answer = IDCANCEL;
    if (recorder)
        recorder->Record({text, title, type, answer});
    return answer;
}

// Adds an icon only if the flags have none; the abort/retry/ignore and retry/cancel sets stay
// without one. A recorder sees the added flag in type.
int AfxMessageBox(const QString& text, unsigned type)
{
    if (Icon(type) == 0) {
        switch (Buttons(type)) {
        case MB_OK:
        case MB_OKCANCEL: type |= MB_ICONEXCLAMATION; break;
        case MB_YESNO:
        case MB_YESNOCANCEL: type |= MB_ICONQUESTION; break;
        default: break;
        }
    }
    return MessageBox(nullptr, text, QString(), type);
}

int AfxMessageBox(int stringId, unsigned type)
{
    QString text;
    // A missing id still produces a box, which gets its default icon from the text form.
    if (!TryLoadString(stringId, text))
        text = QStringLiteral("Meldung %1 fehlt in der Zeichenkettentabelle.").arg(stringId);
    return AfxMessageBox(text, type);
}

}  // namespace ui
