/*
 * Connects a Qt widget to the chart control. A timer asks for repaints and paintGL hands each one
 * to the control, while sizes and mouse positions are converted from Qt's logical units to device
 * pixels before they are passed on. The control is attached once the GL context exists and
 * detached in the destructor.
 */
#include "ChartWindow.h"

#include "QZVGraph_ATL.h"

#include <QMouseEvent>

namespace qzvgraph {

ChartWindow::ChartWindow(QZVGraph_ATL* control, QWidget* parent) : gl::GlOffscreenHost(parent), control_(control)
{
    // Balanced by the Release at the end of the destructor, so control_ stays valid in every
    // handler.
    control_->AddRef();
    setMouseTracking(true);
    // update only schedules a paint, so requests that pile up can merge into one paintGL.
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    timer_.start(kTimerMs);
}

ChartWindow::~ChartWindow()
{
    // The order matters: no more repaints are requested, the control lets go of the surface while
    // this window still exists, and Release comes last because it may destroy the control.
    timer_.stop();
    control_->DetachSurface(this);
    DoneCurrent();
    control_->WindowDestroyed();
    control_->Release();
}

void ChartWindow::GlContextCreated() { control_->AttachSurface(this, this); }

void ChartWindow::resizeGL(int width, int height)
{
    // At a ratio of 1.5, a window of 400 by 300 is reported as 600 by 450.
    const qreal ratio = devicePixelRatioF();
    control_->SetPixelRatio(ratio);
    control_->SurfaceResized(static_cast<int>(width * ratio), static_cast<int>(height * ratio));
}

void ChartWindow::paintGL() { control_->PaintFrame(); }

namespace {
QPoint Pixels(const QWidget* w, const QMouseEvent* e)
{
    const qreal ratio = w->devicePixelRatioF();
    return {static_cast<int>(e->position().x() * ratio), static_cast<int>(e->position().y() * ratio)};
}
}  // namespace

void ChartWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = Pixels(this, event);
    control_->MouseMove(p.x(), p.y());
}

void ChartWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The grab keeps moves and the release coming here when the pointer leaves the window during a
    // drag.
    grabMouse();
    const QPoint p = Pixels(this, event);
    control_->LeftButtonDown(p.x(), p.y());
}

void ChartWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    control_->LeftButtonUp();
    releaseMouse();
}

}  // namespace qzvgraph
