// Layout faults of a dialog, panel or page built from a template: controls that lie
// over one another, over a group frame's edge or past the window's edge, and texts
// that their control's width cuts (measured with the control's own font, the
// skinned buttons' icons counted).
#pragma once

#include "SkinGroupBox.h"
#include "SkinOwnerDrawButton.h"
#include "UiControls.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <string>
#include <vector>

namespace layoutcheck {

// A group frame, plain or skinned: its text is its window title.
inline bool IsFrame(const QWidget* w)
{
    return dynamic_cast<const ui::GroupFrame*>(w) || dynamic_cast<const SkinGroupBox*>(w);
}

inline std::string Describe(const QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else
        text = w->windowTitle();
    const QRect r = w->geometry();
    return QStringLiteral("%1 \"%2\" at (%3, %4, %5 x %6)")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// The width a control needs for its whole text on one line (0: no text of its own).
inline int NeededWidth(const QWidget* w)
{
    QString text;
    int extra = 0;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        text = label->text();
    } else if (IsFrame(w)) {
        text = w->windowTitle();
        extra = 16;  // the frame's line on both sides of its title
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
        extra = 10;  // the button's edges
        if (auto* skinned = dynamic_cast<const SkinOwnerDrawButton*>(w); skinned && skinned->HasInIcon())
            extra += skinned->InIcon().width() + 6 + 5;  // icon, its margins, the text's indent
    }
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.isEmpty())
        return 0;
    return QFontMetrics(w->font()).horizontalAdvance(text) + extra;
}

inline std::vector<std::string> Faults(const QWidget& window)
{
    std::vector<std::string> faults;
    std::vector<const QWidget*> controls, frames;
    for (const QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || w->isWindow())
            continue;
        (IsFrame(w) ? frames : controls).push_back(w);
        if (!window.rect().contains(w->geometry()))
            faults.push_back(Describe(w) + " reaches past the window's edge");
        if (const int needed = NeededWidth(w); needed > w->width())
            faults.push_back(Describe(w) + " cuts its text: it needs " + std::to_string(needed) + " pixels");
        else if (needed > 0 && QFontMetrics(w->font()).height() > w->height())
            faults.push_back(Describe(w) + " is lower than its text");
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                faults.push_back(Describe(controls[i]) + " overlaps " + Describe(controls[j]));
    // A frame encloses a control wholly or not at all; frames nest or stand apart.
    for (const QWidget* frame : frames) {
        const QRect f = frame->geometry();
        for (const std::vector<const QWidget*>* set : {&controls, &frames})
            for (const QWidget* w : *set) {
                const QRect r = w->geometry();
                if (w != frame && f.intersects(r) && !f.contains(r) && !r.contains(f))
                    faults.push_back(Describe(w) + " lies over the edge of " + Describe(frame));
            }
    }
    return faults;
}

}  // namespace layoutcheck
