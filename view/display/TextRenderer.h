// Texts of a display object drawn from the current raster position, one
// fixed cell a character.
#pragma once

#include "BitmapFonts.h"

namespace viewdisplay {

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // The glyph's width and height in pixels.
    virtual int GetCharWidth() const = 0;
    virtual int GetCharHeight() const = 0;
    // How far one character moves the raster position, in pixels.
    virtual int GetCellWidth() const = 0;
    // Nothing for a null or empty text.
    virtual void DrawText(const char* text) const = 0;
};

// The small bitmap font of the view: glyphs 6 x 10 pixels in cells 7 pixels
// wide (each times the font's pixel ratio), standing on the raster position's
// baseline.
class GLBitmapText : public TextRenderer {
public:
    // Draws through the small font of font, nothing while that is not built.
    explicit GLBitmapText(const GLBitmapFont& font) : font_(font) {}
    int GetCharWidth() const override { return font_.CharWidth(false) - 1; }
    int GetCharHeight() const override { return font_.CharHeight(false); }
    int GetCellWidth() const override { return font_.CharWidth(false); }
    void DrawText(const char* text) const override
    {
        if (text && *text != '\0') font_.DrawText(text, 0);
    }

private:
    const GLBitmapFont& font_;
};

}  // namespace viewdisplay
