/*
 * Installs one event filter on the application that watches for native windows being created and
 * adjusts their colormap through XCB. UseScreenColormap needs a running QGuiApplication on the X11
 * platform and otherwise returns without doing anything. From then on the filter works by itself:
 * each surface-created event of a QWindow leads to Take.
 */
#include "UiScreenColormap.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ui {

namespace {

class ScreenColormap : public QObject {
public:
    ScreenColormap(xcb_connection_t* connection, QObject* parent) : QObject(parent), connection_(connection) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // At this event the native window already exists, so winId() gives the handle of a real X
        // window.
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            if (auto* window = qobject_cast<QWindow*>(object))
                Take(static_cast<xcb_window_t>(window->winId()));
        // False lets the event travel on to its receiver; the filter just observes.
        return false;
    }

private:
    // Gives the window its screen's default colormap when it has that screen's
    // visual (a visual belongs to one screen).
    void Take(xcb_window_t window)
    {
        // Asking for the reply waits for the X server. A failed request gives a null reply, and
        // the window then stays as it is.
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        if (attributes)
            for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_)); it.rem;
                 xcb_screen_next(&it))
                if (attributes->visual == it.data->root_visual) {
                    // Nothing is sent when the window already has the default colormap.
                    if (attributes->colormap != it.data->default_colormap) {
                        const uint32_t colormap = it.data->default_colormap;
                        xcb_change_window_attributes(connection_, window, XCB_CW_COLORMAP, &colormap);
                    }
                    break;
                }
        // XCB hands the reply over as malloc'ed memory, so the caller frees it; free accepts null.
        std::free(attributes);
    }

    xcb_connection_t* connection_;
};

}  // namespace

void UseScreenColormap()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // The native interface is null when Qt runs on another platform than X11.
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    // The object name marks the installed filter, so a second call finds it among the
    // application's children and does not install another.
    static const char* const kName = "ui::ScreenColormap";
    if (app->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
        return;
    // The application is the parent and deletes the filter.
    auto* filter = new ScreenColormap(x11->connection(), app);
    filter->setObjectName(QLatin1String(kName));
    app->installEventFilter(filter);
}

}  // namespace ui
