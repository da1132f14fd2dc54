/*
 * Runs update passes over the program's windows once the event loop has nothing left to do.
 * Install sets an event filter that raises armed_ on relevant events; when the dispatcher is about
 * to block, a raised flag starts a zero-interval timer, whose timeout calls RunIdle. A pass covers
 * the innermost registered modal window, or else the visible top-level windows and the application
 * object. The flags armed_, scheduled_ and running_ keep passes from overlapping or piling up.
 */
#include "UiIdlePump.h"

#include "UiDialog.h"
#include "UiDocView.h"
#include "UiMessageBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>

namespace ui {

namespace {

// Events after which the program's state may have changed, as opposed to painting,
// layout, the toolkit's own timers and the scheduling of any pump: a server's
// pump and the program's would otherwise start each other's passes without end
// once both are installed (a thousand passes a second, the processor busy).
bool ArmsIdle(QObject* receiver, QEvent* e, const QObject* scheduler)
{
    // The pump's own timer must not arm it, or each pass would cause the next.
    if (receiver == scheduler)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowActivate:
    case QEvent::MetaCall:
        return true;
    case QEvent::Timer:
        // Timer events sent to other objects, such as those from QObject::startTimer, do not arm.
        return dynamic_cast<QTimer*>(receiver) != nullptr &&
               receiver->objectName() != QLatin1String(IdlePump::kSchedulerName);
    default:
        return e->type() >= QEvent::User;
    }
}

class Arming : public QObject {
public:
    Arming(bool* armed, const QObject* scheduler) : armed_(armed), scheduler_(scheduler) {}
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (!*armed_ && ArmsIdle(receiver, e, scheduler_))
            *armed_ = true;
        // False lets the event go on to its receiver; the filter only watches.
        return false;
    }

private:
    bool* armed_;
    const QObject* scheduler_;
};

}  // namespace

IdlePump& IdlePump::Instance()
{
    static IdlePump pump;
    return pump;
}

void IdlePump::Install()
{
    // Without an application or dispatcher installed_ stays false, so a later call can still
    // succeed.
    if (installed_ || !QCoreApplication::instance())
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    installed_ = true;
    auto timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(0);
    timer->setObjectName(QLatin1String(kSchedulerName));
    scheduler_ = timer;
    QObject::connect(timer, &QTimer::timeout, [this] {
        // Cleared before the pass, so events arriving during it can lead to a new one afterwards.
        scheduled_ = false;
        RunIdle();
    });
    QCoreApplication::instance()->installEventFilter(new Arming(&armed_, scheduler_));
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this, timer] {
        // armed_ stays set here, so a request made during a pass is kept until that pass is over.
        if (!armed_ || scheduled_ || running_)
            return;
        armed_ = false;
        scheduled_ = true;
        timer->start();
    });
}

void IdlePump::Kick()
{
    armed_ = true;
    // Wakes a waiting loop so that it comes round to aboutToBlock again.
    if (auto d = QAbstractEventDispatcher::instance())
        d->wakeUp();
}

void IdlePump::UpdateTree(QWidget* root)
{
    if (!root)
        return;
    if (auto wnd = dynamic_cast<Wnd*>(root)) {
        // Caught per window, so the walk goes on to the children after a failure.
        try {
            wnd->OnIdleUpdateCmdUI();
        } catch (const std::exception& e) {
            ReportException(e);
        }
    } else if (auto frame = dynamic_cast<FrameWnd*>(root)) {
        frame->OnIdleUpdateCmdUI();
    }
    // Copy: an update may create or destroy children.
    const QObjectList children = root->children();
    // Child widgets that are windows themselves are skipped; the non-modal pass reaches them as
    // top-level widgets.
    for (QObject* child : children)
        if (auto w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            UpdateTree(w);
}

void IdlePump::RunIdle()
{
    if (running_)
        return;
    QWidget* modal = ActiveModal();
    // A modal widget not registered through PushModal, such as a toolkit dialog, suspends the
    // passes while it is open.
    if (QWidget* other = QApplication::activeModalWidget(); other && other != modal)
        return;
    running_ = true;
    ++passes_;
    try {
        if (modal) {
            if (auto dialog = dynamic_cast<Dialog*>(modal))
                dialog->OnKickIdle(passes_);
            UpdateTree(modal);
        } else {
            const QWidgetList tops = QApplication::topLevelWidgets();
            for (QWidget* top : tops)
                if (top->isVisible())
                    UpdateTree(top);
            if (App* app = App::Get())
                app->OnIdle(passes_);
        }
    } catch (const std::exception& e) {
        ReportException(e);
    }
    // Also reached after a reported exception; left set, the flag would stop all later passes.
    running_ = false;
    if (onPass)
        onPass(passes_);
}

void IdlePump::PushModal(QWidget* window) { modal_.push_back(window); }

// Removes the window wherever it stands, so modals may end out of order; an unknown one is
// ignored.
void IdlePump::PopModal(QWidget* window)
{
    for (auto it = modal_.begin(); it != modal_.end(); ++it)
        if (*it == window) {
            modal_.erase(it);
            return;
        }
}

QWidget* IdlePump::ActiveModal() const { return modal_.empty() ? nullptr : modal_.back(); }

}  // namespace ui
