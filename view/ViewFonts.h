// The two bitmap fonts of the texts drawn into the scene (colour bar and
// legends): a small one in cells of 7 x 10 pixels and a large one in cells of
// 10 x 13, made from the system's fixed-pitch font as display lists of the
// printable ASCII codes in the current context.
#pragma once

#include "GlApi.h"
#include "GlBitmapFont.h"

namespace view {

class ViewFonts {
public:
    // Builds both fonts in the current context; false (no texts are drawn)
    // without a GUI application, whose fonts they are made from, or when the
    // context gives no display lists.
    bool Build(const gl::GlApi& api);
    // Forgets the lists of a context that is gone.
    void Forget();
    // Null when not built.
    const gl::GlBitmapFont* Font(bool large) const;
    static int CharWidth(bool large) { return large ? 10 : 7; }
    static int CharHeight(bool large) { return large ? 13 : 10; }

private:
    gl::GlBitmapFont small_, large_;
};

}  // namespace view
