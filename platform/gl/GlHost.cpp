/*
 * Qt calls initializeGL once the context is current; it fills api_ and only then tells the
 * subclass through GlContextCreated. Pictures borrow the same context: BeginPicture binds a
 * temporary framebuffer object, and EndPicture drops it and restores the widget's viewport.
 */
#include "GlHost.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <dlfcn.h>

namespace gl {

GlHost::GlHost(QWidget* parent) : QOpenGLWidget(parent) { setFormat(CompatibilityFormat()); }

GlHost::~GlHost()
{
    // Deleting the framebuffer object needs its context current, and the base destructor that runs
    // after this body takes the context away.
    if (picture_) {
        makeCurrent();
        picture_.reset();
        doneCurrent();
    }
}

QSurfaceFormat GlHost::CompatibilityFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

bool GlHost::LoadEntryPoints(GlApi& api, QOpenGLContext* ctx)
{
    return api.Load([ctx](const char* name) -> void* {
        if (auto f = ctx->getProcAddress(name)) return reinterpret_cast<void*>(f);
        // Some platforms hand out only extension entry points; the 1.x ones are plain exports.
        return dlsym(RTLD_DEFAULT, name);
    });
}

void GlHost::initializeGL()
{
    LoadEntryPoints(api_, context());
    GlContextCreated();
}

bool GlHost::MakeCurrent()
{
    makeCurrent();
    // context() is null until Qt has initialised the widget, so a call before that gives false.
    return context() && context()->isValid() && api_.Loaded();
}

bool GlHost::BeginPicture(int width, int height)
{
    if (width <= 0 || height <= 0 || !MakeCurrent()) return false;
    picture_ = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
    if (!picture_->isValid() || !picture_->bind()) {
        picture_.reset();
        return false;
    }
    api_.Viewport(0, 0, width, height);
    return true;
}

void GlHost::EndPicture()
{
    if (!picture_) return;
    picture_->release();
    picture_.reset();
    // width() and height() are device-independent while the viewport counts real pixels: 400 at a
    // ratio of 1.5 gives 600.
    const qreal ratio = devicePixelRatioF();
    api_.Viewport(0, 0, static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    doneCurrent();
}

}  // namespace gl
