// The task pane, the right column of the main frame's splitter: it holds one
// panel form at a time. A form keeps its own size (its dialog template's, or
// the minimum size it set) and gets scroll bars where the pane is smaller;
// the pane's width is the frame's alone.
#pragma once

#include "UiDocView.h"

#include <string>

class QScrollArea;

class TaskPane : public ui::View {
public:
    TaskPane();

    // A form of the run-time class for the document in place of the current
    // one; the old form leaves the document at once and goes once the events
    // under way have returned (a panel's button may be replacing its own
    // form). Throws ui::UiError for an unknown class or one that is not a view.
    ui::View* Replace(const std::string& formClass, ui::Document* document);
    ui::View* Form() const { return form_; }
    void OnDraw(QPainter&) override {}

private:
    QScrollArea* scroll_ = nullptr;
    ui::View* form_ = nullptr;
};
