// The two bitmap fonts of the texts drawn into the scene (the colour bar and
// the legends): a small one in cells of 7 x 10 pixels and a large one in cells
// of 10 x 13 (each times the screen's pixel ratio), both of the system's
// fixed-pitch font, for the printable ASCII
// codes 32 to 126. A text starts at the current raster position and every
// character moves it on by one cell, whatever the system font's own advance,
// so that the texts fill the room the layouts give them.
#pragma once

#include "GlApi.h"
#include "GlBitmapFont.h"

#include <array>

namespace viewdisplay {

class GLBitmapFont {
public:
    explicit GLBitmapFont(const gl::GlApi& api) : api_(api) {}
    virtual ~GLBitmapFont() = default;
    GLBitmapFont(const GLBitmapFont&) = delete;
    GLBitmapFont& operator=(const GLBitmapFont&) = delete;

    // Builds both fonts (the small one first) as display lists of the current
    // context, forgetting those of an earlier context; false (no texts are
    // drawn) without a GUI application, whose fonts they are made from, or
    // when the context gives no lists.
    bool Build();
    bool Built() const { return small_.lists.Built() && large_.lists.Built(); }
    // The cells at a device pixel ratio of 1.
    static int GetCharWidth(bool large) { return large ? 10 : 7; }
    static int GetCharHeight(bool large) { return large ? 13 : 10; }
    // The pixels of the drawing a pixel of the screen's layout holds (1.5 at a
    // scale factor of 1.5): the fonts and their cells grow by it, as the
    // window's other texts do. Fonts already built are built again at the new
    // size in the current context. Ratios below 1 count as 1.
    void SetPixelRatio(double ratio);
    double PixelRatio() const { return ratio_; }
    // The cells as drawn: those above times the pixel ratio, rounded.
    int CharWidth(bool large) const;
    int CharHeight(bool large) const;
    // Draws text from the current raster position in the current colour: size
    // 1 in the large font, 0 in the small one; another size, a null text or a
    // font not built draws nothing. Codes outside 32..126 draw nothing and do
    // not move the raster position.
    void DrawText(const char* text, int size) const;

private:
    struct Face {
        gl::GlBitmapFont lists;
        // How far each code's glyph moves the raster position short of the cell.
        std::array<float, 128> shortfall{};
    };
    bool BuildFace(Face& face, bool large);

    const gl::GlApi& api_;
    Face small_, large_;
    double ratio_ = 1.0;
};

}  // namespace viewdisplay
