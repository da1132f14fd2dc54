// The chart control's window: a GL host that paints the control every 33 ms and
// passes it the mouse. It holds a reference on its control while it exists.
// It draws off the screen and shows the frame as a picture, so that the dialog
// or page it sits in stays an ordinary window of the screen.
#pragma once

#include "GlOffscreenHost.h"

#include <QTimer>

namespace qzvgraph {

class QZVGraph_ATL;

class ChartWindow : public gl::GlOffscreenHost {
    Q_OBJECT
public:
    ChartWindow(QZVGraph_ATL* control, QWidget* parent);
    ~ChartWindow() override;

    static constexpr int kTimerMs = 33;

protected:
    void GlContextCreated() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QZVGraph_ATL* control_;
    QTimer timer_;
};

}  // namespace qzvgraph
