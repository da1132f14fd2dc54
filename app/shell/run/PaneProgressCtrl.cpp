/*
 * Takes a pane's rectangle, cuts it down by text, gap and width limit, and shows the control
 * there.
 */
#include "PaneProgressCtrl.h"

#include <QFontMetrics>

#include <algorithm>

bool CreatePaneProgressCtrl(ui::ProgressCtrl* control, ui::StatusBar* bar, const QString& text, int pane, int gap,
                            int maxWidth, int controlId)
{
    if (control == nullptr || bar == nullptr || pane < 0 || pane >= bar->GetCount())
        return false;
    QRect r = bar->GetItemRect(pane);
    // Only the left edge moves: a text 60 wide and a gap of 4 cost the control 64 of its width.
    if (!text.isEmpty())
        r.setLeft(r.left() + gap + QFontMetrics(bar->font()).horizontalAdvance(text));
    if (maxWidth != -1)
        r.setWidth(std::min(maxWidth, r.width()));
    bar->SetPaneText(pane, text);
    bar->repaint();
    control->setParent(bar);
    control->setGeometry(r);
    ui::SetControlId(control, controlId);
    control->show();
    return true;
}
