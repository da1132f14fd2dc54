/*
 * Draws a model picture in an off-screen context and hands its pixels back as an image.
 * Construction releases the current context, starts the picture and then readies the core; a
 * failing step leaves an error text, after which Read returns a null image.
 */
#include "OffscreenPicture.h"

#include "GlReadRows.h"

#include <QOpenGLContext>

#include <algorithm>

namespace view {

OffscreenPicture::ContextKeeper::ContextKeeper()
    : context_(QOpenGLContext::currentContext()), surface_(context_ ? context_->surface() : nullptr)
{
    // Released first: making a context current that the window system still
    // holds for current is passed over, and would not take the calls back.
    if (context_)
        context_->doneCurrent();
}

OffscreenPicture::ContextKeeper::~ContextKeeper()
{
    if (context_ && surface_)
        context_->makeCurrent(surface_);
}

OffscreenPicture::OffscreenPicture(CDrevantoDoc& doc, int width, int height)
    : surface_(std::max(width, 1), std::max(height, 1)), core_(doc, surface_)
{
    // The surface is built before this check can run, hence the clamp to at least 1 pixel above.
    if (width <= 0 || height <= 0) {
        error_ = "no picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return;
    }
    if (!surface_.Valid()) {
        error_ = surface_.Error();
        return;
    }
    if (!surface_.BeginPicture(width, height) || !core_.InitOpenGL()) error_ = "the picture's context cannot be used";
}

QImage OffscreenPicture::Read()
{
    const int w = surface_.Width(), h = surface_.Height();
    if (!Valid() || !surface_.MakeCurrent()) return QImage();
    const std::vector<std::uint8_t> rgb = gl::ReadRowsTopFirst(surface_.Api(), w, h);
    QImage image(w, h, QImage::Format_RGB888);
    if (image.isNull()) return image;
    // Copied row by row because image rows are padded to 4 bytes: 5 pixels are 15 bytes of data
    // but 16 in the image.
    for (int row = 0; row < h; ++row)
        std::copy_n(rgb.data() + static_cast<std::size_t>(row) * w * 3, static_cast<std::size_t>(w) * 3,
                    image.scanLine(row));
    return image;
}

}  // namespace view
