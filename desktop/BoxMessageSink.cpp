#include "BoxMessageSink.h"

#include "UiMessageBox.h"
#include "UiTypes.h"

#include <QCoreApplication>
#include <QThread>

BoxMessageSink::BoxMessageSink() : previous_(SetMessageSink(this)) {}

BoxMessageSink::~BoxMessageSink()
{
    // Only the sink installed now is replaced: a later one stays until it goes itself.
    if (&GetMessageSink() == this)
        SetMessageSink(previous_);
}

void BoxMessageSink::ShowMessage(int id, const std::string& text)
{
    // A box belongs to the window thread: a message from another thread goes where it went before.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        previous_->ShowMessage(id, text);
        return;
    }
    if (text.empty())
        ui::AfxMessageBox(id, ui::MB_ICONERROR);
    else
        ui::AfxMessageBox(QString::fromStdString(text), ui::MB_ICONERROR);
}
