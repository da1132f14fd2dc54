// Message boxes by string id or text, with the framework's default icons, and a
// recorder through which tests see every box and script its answer.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

struct MessageBoxRecord {
    QString text;
    QString caption;
    unsigned type = 0;
    int answer = 0;
};

// While a recorder exists, no box is shown: each is recorded and answered from the
// scripted answers, else with the box's default button. Recorders nest; the newest one
// takes the boxes.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void Answer(int answer) { answers_.push_back(answer); }
    // The next box is shown as the user sees it and left with Esc, or with
    // its window's close button; the box's own answer to that is recorded.
    static constexpr int kPressEscape = -1;
    static constexpr int kCloseWindow = -2;
    void AnswerByEscape() { answers_.push_back(kPressEscape); }
    void AnswerByClosing() { answers_.push_back(kCloseWindow); }
    // The next scripted answer is a way of leaving a box shown (taken off the script).
    bool TakeShownBox(int& how);
    void Record(MessageBoxRecord record);
    const std::vector<MessageBoxRecord>& Boxes() const { return boxes_; }
    int Count() const { return static_cast<int>(boxes_.size()); }
    const MessageBoxRecord& Last() const { return boxes_.back(); }
    void Clear() { boxes_.clear(); }
    // Called for each box before it is answered (for instance to look at the focus).
    std::function<void(const MessageBoxRecord&)> onBox;

    static MessageBoxRecorder* Active();
    int Take(MessageBoxRecord record);

private:
    std::deque<int> answers_;
    std::vector<MessageBoxRecord> boxes_;
    MessageBoxRecorder* previous_;
};

// The button that answers a box when nobody presses one (its default button).
int DefaultAnswer(unsigned type);

// A box with the given caption (the application title when empty); the owner is the
// active window when null. Returns IDOK, IDCANCEL, IDYES, IDNO ...
int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type);
// The framework's box: application title as caption; without an icon flag, OK boxes get
// the warning icon and Yes/No boxes the question icon.
int AfxMessageBox(const QString& text, unsigned type = 0);
// The text from the string table; a missing id shows a box that names it.
int AfxMessageBox(int stringId, unsigned type = 0);

}  // namespace ui
