// Layout faults of a dialog, panel or page built from a template: controls that lie
// over one another, over a group frame's edge or past the window's edge, and texts
// that their control cuts (measured with the control's own font; a skinned
// button's text where the button draws it).
#pragma once

#include "SkinGroupBox.h"
#include "SkinOwnerDrawButton.h"
#include "UiControls.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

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

// The width a control needs for its whole text on one line (0: no text of its own);
// a label that wraps its text at blanks needs its longest word.
inline int NeededWidth(const QWidget* w)
{
    QString text;
    int extra = 0;
    if (auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap()) {
        int widest = 0;
        for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, QFontMetrics(w->font()).horizontalAdvance(word));
        return widest;
    } else if (label) {
        text = label->text();
    } else if (IsFrame(w)) {
        text = w->windowTitle();
        extra = 16;  // the frame's line on both sides of its title
    } else if (dynamic_cast<const SkinOwnerDrawButton*>(w)) {
        return 0;  // SkinnedTextFault knows where it draws its text
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        text = button->text();
        extra = 10;  // the button's edges
    }
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.isEmpty())
        return 0;
    return QFontMetrics(w->font()).horizontalAdvance(text) + extra;
}

// The height of a control's text: one line, or a wrapping label's lines at its width.
inline int TextHeight(const QWidget* w)
{
    const QFontMetrics metrics(w->font());
    if (auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap())
        return metrics.boundingRect(QRect(0, 0, w->width(), 100000), Qt::TextWordWrap, label->text()).height();
    return metrics.height();
}

// An empty static frame that holds a window in its very rectangle (a property
// sheet, a picture): the window lies over it by design.
inline bool Hosts(const QWidget* frame, const QWidget* w)
{
    auto* label = qobject_cast<const QLabel*>(frame);
    return label && label->text().isEmpty() && label->pixmap().isNull() && frame->geometry() == w->geometry();
}

// A skinned button wraps its text at blanks beside or over its icon: the text
// is cut when it leaves the button (a word too long, more lines than room) or
// the icon covers it. Two pixels of the edge stay free for the button's frame.
inline std::string SkinnedTextFault(const QWidget* w)
{
    auto* skinned = dynamic_cast<const SkinOwnerDrawButton*>(w);
    if (!skinned || skinned->text().isEmpty())
        return {};
    const SkinOwnerDrawButton::Placement placed = skinned->PlaceContents();
    if (!skinned->rect().adjusted(2, 0, -2, 0).contains(placed.text))
        return " cuts its text: it takes (" + std::to_string(placed.text.x()) + ", " + std::to_string(placed.text.y()) +
               ", " + std::to_string(placed.text.width()) + " x " + std::to_string(placed.text.height()) + ")";
    if (placed.icon.intersects(placed.text))
        return " draws its icon over its text";
    return {};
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
        if (const std::string fault = SkinnedTextFault(w); !fault.empty())
            faults.push_back(Describe(w) + fault);
        else if (const int needed = NeededWidth(w); needed > w->width())
            faults.push_back(Describe(w) + " cuts its text: it needs " + std::to_string(needed) + " pixels");
        else if (needed > 0 && TextHeight(w) > w->height())
            faults.push_back(Describe(w) + " is lower than its text");
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()) && !Hosts(controls[i], controls[j]) &&
                !Hosts(controls[j], controls[i]))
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
