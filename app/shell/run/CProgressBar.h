// A progress bar that places itself in one pane of the main status bar, right of a
// message it writes into that pane, and puts the pane's text back when it goes.
// Without a status bar (a run without windows) it is created empty and every
// operation does nothing.
#pragma once

#include "UiControls.h"
#include "UiDocView.h"
#include "UiTypes.h"

#include <QPointer>
#include <QString>

// The value SetBkColour returns when there is no control.
inline constexpr ui::COLORREF CLR_DEFAULT = 0xFF000000u;

class CProgressBar : public ui::ProgressCtrl {
public:
    // Constructs and calls Create with the same arguments.
    CProgressBar(const QString& message, int size, int maximum, bool smooth, int pane);
    // Clears the bar.
    ~CProgressBar() override;

    // Shows the bar in the pane: range 0..maximum, step 1; size is the bar's width in
    // per cent of the room behind the message. 1 on success, 0 without a status bar.
    int Create(const QString& message, int size, int maximum, bool smooth, int pane);
    bool Exists() const { return bar_ != nullptr; }
    // Hides the bar and restores the pane's text (pane 0: the idle prompt).
    void Clear();
    void SetText(const QString& message);
    void SetPos(int position);
    void StepIt();
    // The previous colour, CLR_DEFAULT when there is no control.
    ui::COLORREF SetBkColour(ui::COLORREF colour);
    // Places the bar in the pane behind the message.
    void Resize();

    const QString& Message() const { return message_; }
    int Pane() const { return pane_; }

    // The main status bar: the first status bar of the main window, null when none.
    static ui::StatusBar* FindStatusBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int size_ = 100;
    int pane_ = 0;
    QString message_;
    QString previousText_;
    ui::COLORREF background_ = CLR_DEFAULT;
    QPointer<ui::StatusBar> bar_;
};
