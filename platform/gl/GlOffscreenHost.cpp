/*
 * Each paint makes sure of the context, makes it current, fits the frame to the widget, lets the
 * subclass draw, then reads the pixels back and paints them as an image. The context is made on
 * the first paint and kept; a failure to make it is kept too, and its reason is painted instead of
 * a frame. Pictures use a second framebuffer object in the same context, after which drawing
 * returns to the frame.
 */
#include "GlOffscreenHost.h"

#include "GlHost.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>

namespace gl {

GlOffscreenHost::GlOffscreenHost(QWidget* parent) : QWidget(parent)
{
    // Every pixel comes from the frame: nothing to erase before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GlOffscreenHost::~GlOffscreenHost()
{
    // The framebuffer objects must go while their context is current, so they are reset here
    // instead of being left to the member destructors.
    if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
        picture_.reset();
        frame_.reset();
        context_->doneCurrent();
    }
}

QSize GlOffscreenHost::PixelSize() const
{
    // The cast drops fractions: a width of 101 at a ratio of 1.5 gives 151 pixels.
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(width() * ratio), static_cast<int>(height() * ratio)};
}

bool GlOffscreenHost::EnsureContext()
{
    if (context_) return true;
    // A failed attempt is not repeated at every paint; error_ still holds the reason.
    if (failed_) return false;
    const QSurfaceFormat format = GlHost::CompatibilityFormat();
    auto surface = std::make_unique<QOffscreenSurface>(screen());
    surface->setFormat(format);
    surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!surface->isValid() || !context->create() || !context->makeCurrent(surface.get())) {
        failed_ = true;
        error_ = QStringLiteral("no OpenGL context can be made for drawing");
        return false;
    }
    if (!GlHost::LoadEntryPoints(api_, context.get())) {
        failed_ = true;
        error_ = QStringLiteral("OpenGL lacks %1").arg(QString::fromStdString(api_.Missing()));
        context->doneCurrent();
        return false;
    }
    // The members are set before the hook runs, so that a subclass can already use Api() and
    // MakeCurrent() in it. No frame exists at that point.
    surface_ = std::move(surface);
    context_ = std::move(context);
    GlContextCreated();
    return true;
}

// As a QOpenGLWidget's, the context comes with the first paint.
bool GlOffscreenHost::MakeCurrent()
{
    if (!context_ || !context_->makeCurrent(surface_.get())) return false;
    BindFrame();
    return true;
}

void GlOffscreenHost::DoneCurrent()
{
    if (context_) context_->doneCurrent();
}

void GlOffscreenHost::BindFrame()
{
    if (!frame_) return;
    frame_->bind();
    api_.Viewport(0, 0, frame_->width(), frame_->height());
}

bool GlOffscreenHost::EnsureFrame()
{
    const QSize size = PixelSize();
    if (size.isEmpty()) return false;
    if (frame_ && frame_->size() == size) {
        BindFrame();
        return true;
    }
    // The old frame is freed first. If the new one is invalid, frame_ stays null and the next
    // paint tries again.
    frame_.reset();
    auto frame = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
    if (!frame->isValid()) return false;
    frame_ = std::move(frame);
    BindFrame();
    // The frame is bound with a viewport in pixels by now, while the subclass gets
    // device-independent sizes.
    resizeGL(width(), height());
    return true;
}

void GlOffscreenHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!EnsureContext() || !MakeCurrent() || !EnsureFrame()) {
        painter.fillRect(rect(), Qt::black);
        if (!error_.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, error_);
        }
        return;
    }
    // The read-back takes whatever framebuffer is bound, so paintGL must leave frame_ bound;
    // EndPicture does so after a picture.
    paintGL();
    // The frame read back in one go (bottom row first) and turned upright.
    const QSize size = frame_->size();
    // Four bytes a pixel leave no padding between rows, which agrees with the pack alignment of 4.
    if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
    api_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    api_.ReadPixels(0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, image_.bits());
    image_ = std::move(image_).mirrored(false, true);
    // With the ratio set, an image 600 pixels wide at 1.5 covers 400 units of the widget.
    image_.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(QPoint(0, 0), image_);
}

bool GlOffscreenHost::BeginPicture(int width, int height)
{
    if (width <= 0 || height <= 0 || !MakeCurrent()) return false;
    picture_ = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
    if (!picture_->isValid() || !picture_->bind()) {
        picture_.reset();
        BindFrame();
        return false;
    }
    api_.Viewport(0, 0, width, height);
    return true;
}

void GlOffscreenHost::EndPicture()
{
    if (!picture_) return;
    picture_->release();
    picture_.reset();
    // Without a frame yet, only the viewport can be put back.
    if (frame_) {
        BindFrame();
    } else {
        const QSize size = PixelSize();
        api_.Viewport(0, 0, size.width(), size.height());
    }
}

}  // namespace gl
