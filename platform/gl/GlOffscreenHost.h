// A GL host that is an ordinary raster widget: it draws with its own
// compatibility-profile context into a framebuffer object of an off-screen
// surface and shows each frame as a picture. The window it sits in keeps the
// screen's own visual and raster drawing; a QOpenGLWidget would turn the whole
// top-level window into a GL-composited one of another visual, which screen
// dumps that read the screen window by window (xwd) show black where it lies
// over another such window. Subclasses draw in resizeGL and paintGL (sizes in
// device-independent pixels, as QOpenGLWidget gives them) and hear of a new
// context through GlContextCreated.
#pragma once

#include "GlApi.h"
#include "GlSurface.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace gl {

class GlOffscreenHost : public QWidget, public GlSurface {
    Q_OBJECT
public:
    explicit GlOffscreenHost(QWidget* parent = nullptr);
    ~GlOffscreenHost() override;

    const GlApi& Api() const override { return api_; }
    // The context current, drawing into the frame of the widget's size; false
    // before the first paint made the context.
    bool MakeCurrent() override;
    void DoneCurrent();
    bool BeginPicture(int width, int height) override;
    void EndPicture() override;
    // Why there is no context, empty while there is one or none was tried.
    const QString& Error() const { return error_; }

protected:
    // The context is new: display lists and other context objects must be made again.
    virtual void GlContextCreated() {}
    virtual void resizeGL(int /*width*/, int /*height*/) {}
    virtual void paintGL() {}

    void paintEvent(QPaintEvent* event) override;

private:
    bool EnsureContext();
    // The frame's target at the widget's size in pixels; resizeGL runs when it is new.
    bool EnsureFrame();
    void BindFrame();
    QSize PixelSize() const;

    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> frame_;
    std::unique_ptr<QOpenGLFramebufferObject> picture_;
    QImage image_;
    GlApi api_;
    QString error_;
    bool failed_ = false;
};

}  // namespace gl
