// The one GL host of the desktop side: a QOpenGLWidget with a compatibility-profile
// context for fixed-function drawing, its entry points, and a framebuffer object
// for pictures. Subclasses draw in resizeGL and paintGL and hear of a new context
// through GlContextCreated.
#pragma once

#include "GlApi.h"
#include "GlSurface.h"

#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <memory>

class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace gl {

class GlHost : public QOpenGLWidget, public GlSurface {
    Q_OBJECT
public:
    explicit GlHost(QWidget* parent = nullptr);
    ~GlHost() override;

    // OpenGL 2.1 compatibility profile, RGB 8-8-8, depth 16, double-buffered.
    static QSurfaceFormat CompatibilityFormat();
    // The entry points of a context that is current.
    static bool LoadEntryPoints(GlApi& api, QOpenGLContext* context);

    const GlApi& Api() const override { return api_; }
    bool MakeCurrent() override;
    bool BeginPicture(int width, int height) override;
    void EndPicture() override;

protected:
    void initializeGL() final;
    // The context is new: display lists and other context objects must be made again.
    virtual void GlContextCreated() {}

private:
    GlApi api_;
    std::unique_ptr<QOpenGLFramebufferObject> picture_;
};

}  // namespace gl
