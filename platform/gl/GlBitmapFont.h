// Bitmap-font display lists made from a Qt font: one list per 8-bit character
// code (Latin-1), each drawing the glyph at the raster position and moving it on
// by the glyph's advance. Text is drawn by calling one list per byte.
#pragma once

#include "GlApi.h"

#include <QFont>

#include <array>

#include <string_view>

namespace gl {

class GlBitmapFont {
public:
    // Allocates `lists` display lists in the current context and fills those of
    // the characters 0 .. lastChar; false when the context gave no lists.
    bool Build(const GlApi& api, const QFont& font, int lists = 256, int lastChar = 254);
    // Frees the lists in the current context (when built).
    void Delete(const GlApi& api);
    // Forgets the lists without touching GL (their context is gone).
    void Forget() { base_ = 0; }
    bool Built() const { return base_ != 0; }
    GLuint Base() const { return base_; }
    // Draws text with its baseline starting at (x, y, z) in the current colour.
    void Draw(const GlApi& api, float x, float y, float z, std::string_view text) const;
    // Width in pixels of text as Draw lays it out (0 before the lists are built).
    int TextWidth(std::string_view text) const;

private:
    GLuint base_ = 0;
    int count_ = 0;
    std::array<int, 256> advances_{};
};

}  // namespace gl
