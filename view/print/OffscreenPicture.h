// A picture drawn off screen for a printout: a GL context of its own on a
// memory buffer of w x h pixels, with a view core that draws the document's
// model into it, read back as an RGB image. The program's own GL context,
// current before the picture, is released for it and made current again when
// the picture goes.
#pragma once

#include "OsMesaSurface.h"
#include "ViewCore.h"

#include <QImage>
#include <QPointer>

class QOpenGLContext;
class QSurface;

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
    // Making the picture's context current takes the GL calls of the thread
    // away from the windows' context without the toolkit knowing: it still
    // takes its context for the current one and draws the windows into the
    // picture's (destroyed) context, so that nothing reached the screen after
    // a print preview and the preview's picture stayed over the view.
    class ContextKeeper {
    public:
        ContextKeeper();
        ~ContextKeeper();
        ContextKeeper(const ContextKeeper&) = delete;
        ContextKeeper& operator=(const ContextKeeper&) = delete;

    private:
        QPointer<QOpenGLContext> context_;
        QSurface* surface_ = nullptr;
    };

    ContextKeeper keeper_;  // first made, last gone
    gl::OsMesaSurface surface_;
    ViewCore core_;
    std::string error_;
};

}  // namespace view
