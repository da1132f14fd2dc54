#include "TaskPane.h"

#include "UiDialogTemplate.h"
#include "UiRuntimeClass.h"

#include <QScrollArea>
#include <QVBoxLayout>

TaskPane::TaskPane()
{
    setObjectName(QStringLiteral("TaskPane"));
    setFocusPolicy(Qt::NoFocus);
    // The splitter alone decides the pane's size, down to nothing when it is collapsed.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    layout->addWidget(scroll_);
}

ui::View* TaskPane::Replace(const std::string& formClass, ui::Document* document)
{
    ui::View* form = ui::RuntimeClass::Create<ui::View>(formClass);
    form->CreateView(nullptr);
    if (document)
        form->SetDocument(document);
    // The form fills the pane but never shrinks below its own size.
    QSize own = form->minimumSize();
    if (const int id = form->TemplateId(); id != 0 && ui::DialogTemplates::Instance().Contains(id))
        own = own.expandedTo(ui::DialogTemplates::Instance().Find(id).size);
    form->setMinimumSize(own);
    if (QWidget* old = scroll_->takeWidget()) {
        // The old form is no view of the document from here on: the document's
        // first update after an open, and every later update, would reach a
        // form whose sheets hold the entities of the part it was made for.
        if (auto* oldView = dynamic_cast<ui::View*>(old))
            oldView->SetDocument(nullptr);
        old->hide();
        old->setParent(this);
        old->deleteLater();
    }
    scroll_->setWidget(form);
    form->show();
    form_ = form;
    return form;
}
