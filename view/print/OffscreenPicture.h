// A picture drawn off screen for a printout: a GL context of its own on a
// memory buffer of w x h pixels, with a view core that draws the document's
// model into it, read back as an RGB image.
#pragma once

#include "OsMesaSurface.h"
#include "ViewCore.h"

#include <QImage>

#include <string>

class CDrevantoDoc;

namespace view {

class OffscreenPicture {
public:
    OffscreenPicture(CDrevantoDoc& doc, int width, int height);
    OffscreenPicture(const OffscreenPicture&) = delete;
    OffscreenPicture& operator=(const OffscreenPicture&) = delete;

    // False (with Error()) when the buffer or its context cannot be made.
    bool Valid() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    ViewCore& Core() { return core_; }
    const gl::GlApi& Api() const { return surface_.Api(); }
    // The pixels drawn, top row first.
    QImage Read();

private:
    gl::OsMesaSurface surface_;
    ViewCore core_;
    std::string error_;
};

}  // namespace view
