#include "HeadlessView.h"

#include <GL/osmesa.h>

namespace view {

HeadlessView::HeadlessView(CDrevantoDoc& doc, int width, int height)
    : surface_(width, height), core_(doc, surface_, gl_), pictures_(doc, core_, surface_)
{
    if (!surface_.Valid()) {
        error_ = surface_.Error();
        return;
    }
    if (!gl_.Load(surface_.Api(), [](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); })) {
        error_ = "OSMesa lacks " + gl_.Missing();
        return;
    }
    core_.InitOpenGL();
    core_.OnSize(width, height);
}

void HeadlessView::Paint()
{
    if (!Valid() || !surface_.MakeCurrent()) return;
    core_.OnDraw();
}

std::vector<std::uint8_t> HeadlessView::Pixels()
{
    const int w = surface_.Width(), h = surface_.Height();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    if (!Valid() || !surface_.MakeCurrent()) return rgb;
    const gl::GlApi& g = surface_.Api();
    g.PixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int row = h - 1; row >= 0; --row)
        g.ReadPixels(0, row, w, 1, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb.data() + static_cast<std::size_t>(h - 1 - row) * static_cast<std::size_t>(w) * 3);
    return rgb;
}

}  // namespace view
