// The controls that dialog templates create, with the operations the program's windows
// call on them, and the generic access by which a window reads and sets any control's
// text and check state.
#pragma once

#include "UiTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <functional>

namespace ui {

// Mixin of controls that take over a template control or react to their own
// notifications before the parent sees them.
class Control {
public:
    virtual ~Control() = default;
    // Called after the control took over a template control (its id, style and
    // geometry are set).
    virtual void PreSubclassWindow() {}
    // Called first when the control takes the place of old: copies what only the
    // control kind knows (entries, range, tabs).
    virtual void TakeOverFrom(QWidget* /*old*/) {}
    // A notification of this control, reflected to it first; true stops it there.
    virtual bool OnChildNotify(int /*code*/) { return false; }
};

// Controls that keep their own check state (owner-drawn buttons).
class CheckState {
public:
    virtual ~CheckState() = default;
    virtual int GetCheck() const = 0;
    virtual void SetCheck(int check) = 0;
};

// Id, style and text of any control.
int ControlId(const QWidget* w);
void SetControlId(QWidget* w, int id);
unsigned ControlStyle(const QWidget* w);
void SetControlStyle(QWidget* w, unsigned style);
unsigned ControlExStyle(const QWidget* w);
void SetControlExStyle(QWidget* w, unsigned exStyle);
QString GetControlText(const QWidget* w);
void SetControlText(QWidget* w, const QString& text);
int GetControlCheck(const QWidget* w);
void SetControlCheck(QWidget* w, int check);

class Static : public QLabel, public Control {
public:
    explicit Static(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class Button : public QPushButton, public Control {
public:
    explicit Button(QWidget* parent = nullptr);
};

class CheckBox : public QCheckBox, public Control {
public:
    explicit CheckBox(QWidget* parent = nullptr);
};

class RadioButton : public QRadioButton, public Control {
public:
    explicit RadioButton(QWidget* parent = nullptr);
};

// A group frame: an etched rectangle with its text in the top line. It takes neither
// the mouse nor the focus.
class GroupFrame : public QWidget, public Control {
public:
    explicit GroupFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class Edit : public QLineEdit, public Control {
public:
    explicit Edit(QWidget* parent = nullptr);
    void LimitText(int maxChars);  // 0: no limit
    void SetSel(int start, int end);
};

class MultiEdit : public QPlainTextEdit, public Control {
public:
    explicit MultiEdit(QWidget* parent = nullptr);
    void LimitText(int maxChars);
    int Limit() const { return limit_; }

private:
    int limit_ = 0;
};

class ComboBox : public QComboBox, public Control {
public:
    explicit ComboBox(QWidget* parent = nullptr);
    int AddString(const QString& text);  // sorted when the style has CBS_SORT
    int InsertString(int index, const QString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    int SetCurSel(int index);
    QString GetLBText(int index) const { return itemText(index); }
    int FindStringExact(int startAfter, const QString& text) const;
    int FindString(int startAfter, const QString& prefix) const;
    int SelectString(int startAfter, const QString& prefix);
    void TakeOverFrom(QWidget* old) override;
};

class ListBox : public QListWidget, public Control {
public:
    explicit ListBox(QWidget* parent = nullptr);
    int AddString(const QString& text);  // sorted when the style has LBS_SORT
    int InsertString(int index, const QString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentRow(); }
    int SetCurSel(int index);
    QString GetText(int index) const;
    int FindString(int startAfter, const QString& prefix) const;
    int FindStringExact(int startAfter, const QString& text) const;
    int SelectString(int startAfter, const QString& prefix);
    void TakeOverFrom(QWidget* old) override;
};

class SliderCtrl : public QSlider, public Control {
public:
    explicit SliderCtrl(QWidget* parent = nullptr);
    void SetRange(int minimum, int maximum, bool redraw = false);
    int GetRangeMin() const { return minimum(); }
    int GetRangeMax() const { return maximum(); }
    void SetPos(int pos);  // no notification, as the track bar's set-position message
    int GetPos() const { return value(); }
    void SetTicFreq(int freq);
    void SetPageSize(int size) { setPageStep(size); }
    void SetLineSize(int size) { setSingleStep(size); }
    void TakeOverFrom(QWidget* old) override;
};

// The up-down arrows of a spin control. A click asks the owner (UDN_DELTAPOS) before
// the position moves.
class SpinButtonCtrl : public QWidget, public Control {
public:
    explicit SpinButtonCtrl(QWidget* parent = nullptr);
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const { return pos_; }
    void SetBuddy(QWidget* buddy) { buddy_ = buddy; }
    QWidget* GetBuddy() const { return buddy_; }
    // Simulates a click on the upper (true) or lower arrow.
    void Step(bool up);
    // Set by the owning window: returns false to refuse the step.
    std::function<bool(int delta, int pos)> onDeltaPos;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int lower_ = 100;
    int upper_ = 0;
    int pos_ = 0;
    QWidget* buddy_ = nullptr;
};

class ProgressCtrl : public QProgressBar, public Control {
public:
    explicit ProgressCtrl(QWidget* parent = nullptr);
    void SetRange(int lower, int upper) { setRange(lower, upper); }
    void SetPos(int pos) { setValue(pos); }
    int GetPos() const { return value(); }
    void SetStep(int step) { step_ = step; }
    void StepIt() { setValue(value() + step_); }

private:
    int step_ = 10;
};

// An empty host in a template that a window replaces by its own widget.
class CustomHost : public QWidget, public Control {
public:
    explicit CustomHost(QWidget* parent = nullptr);
};

}  // namespace ui
