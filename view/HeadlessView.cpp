/*
 * Runs a view core on an off-screen surface, so that frames can be drawn and read back without a
 * window. If the surface is not valid, its error is kept, the set-up is skipped and painting does
 * nothing.
 */
#include "HeadlessView.h"

#include "GlReadRows.h"

namespace view {

HeadlessView::HeadlessView(CDrevantoDoc& doc, int width, int height)
    : surface_(width, height), core_(doc, surface_), pictures_(doc, core_, surface_)
{
    if (!surface_.Valid()) {
        error_ = surface_.Error();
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
    // On failure the caller still gets w * h * 3 bytes, all zero.
    if (!Valid() || !surface_.MakeCurrent()) return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3);
    return gl::ReadRowsTopFirst(surface_.Api(), w, h);
}

}  // namespace view
