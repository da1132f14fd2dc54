/*
 * The constructor makes a context, allocates the pixel buffer, makes both current and loads the
 * entry points, stopping with a reason in error_ at the first step that fails. OSMesa draws
 * straight into buffer_, so context and buffer always go together in MakeCurrent.
 */
#include "OsMesaSurface.h"

#include <GL/osmesa.h>

namespace gl {

OsMesaSurface::OsMesaSurface(int width, int height) : width_(width), height_(height)
{
    if (width <= 0 || height <= 0) {
        error_ = "empty picture size";
        return;
    }
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (!ctx) {
        error_ = "OSMesa made no context";
        return;
    }
    context_ = ctx;
    // Four bytes a pixel, so 64 x 32 takes 8192; the buffer must exist before MakeCurrent passes
    // its address on.
    buffer_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (!MakeCurrent()) {
        error_ = "OSMesa context cannot be made current";
        return;
    }
    if (!api_.Load([](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); }))
        error_ = "OSMesa lacks " + api_.Missing();
    else
        api_.Viewport(0, 0, width_, height_);
}

OsMesaSurface::~OsMesaSurface()
{
    if (context_) OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

bool OsMesaSurface::MakeCurrent()
{
    return context_ &&
           OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_.data(), GL_UNSIGNED_BYTE, width_, height_);
}

bool OsMesaSurface::BeginPicture(int width, int height)
{
    if (width <= 0 || height <= 0 || !context_) return false;
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        // The storage may move here, so the MakeCurrent below must follow to give OSMesa the new
        // address and size.
        buffer_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    }
    if (!MakeCurrent()) return false;
    api_.Viewport(0, 0, width_, height_);
    return true;
}

}  // namespace gl
