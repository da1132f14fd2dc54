// The program's 3-D view window: the GL host widget that feeds its ViewCore with
// sizes, paints, mouse input and the 50 ms animation timer, and exports
// pictures for the document.
#pragma once

#include <functional>

#include "GlHost.h"
#include "PictureExporter.h"
#include "ViewCore.h"

#include <QTimer>

#include <memory>

class CDrevantoDoc;

namespace view {

class CDrevantoView : public gl::GlHost {
    Q_OBJECT
public:
    explicit CDrevantoView(CDrevantoDoc& doc, QWidget* parent = nullptr);
    ~CDrevantoView() override;

    ViewCore& Core() { return core_; }
    // Shows a command's status-bar prompt while an item of the view's own menus is
    // hovered (command 0: the idle message again), as the frame's menus do.
    void SetCommandPrompt(std::function<void(int command)> show) { commandPrompt_ = std::move(show); }
    PictureExporter& Pictures() { return pictures_; }
    // Hint 99 repaints; every hint repaints here (the widget never erases).
    void OnUpdate(long hint);
    // Command 32894: one colour dialog, or two with a gradient background.
    void OnBackgroundColour();
    // False when the context lacks an entry point the view needs.
    bool ContextReady() const { return ready_; }

protected:
    void GlContextCreated() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDrevantoDoc& doc_;
    ViewCore core_;
    std::function<void(int)> commandPrompt_;
    PictureExporter pictures_;
    QTimer timer_;
    bool ready_ = false;
};

}  // namespace view
