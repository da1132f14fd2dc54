/*
 * Turns a Qt font into OpenGL display lists, one per character code, and draws a text by using its
 * bytes as list numbers. Build paints each glyph, packs it into a one-bit bitmap and notes its
 * advance for TextWidth. A base_ of zero means nothing is built, and Draw and TextWidth then do
 * nothing. Build, Delete and Draw need a current context.
 */
#include "GlBitmapFont.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <vector>

namespace gl {

bool GlBitmapFont::Build(const GlApi& api, const QFont& font, int lists, int lastChar)
{
    // Frees the old lists while their base is still known; if GenLists then fails, the font is
    // left unbuilt.
    Delete(api);
    advances_.fill(0);
    GLuint base = api.GenLists(lists);
    if (base == 0) return false;
    QFont bitmapFont(font);
    bitmapFont.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(bitmapFont);
    const int height = std::max(1, metrics.height());
    const int descent = metrics.descent();

    GLint oldAlignment = 4;
    api.GetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    // Rows are packed to whole bytes; with an alignment of 4, OpenGL would expect padding after
    // each.
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<GLubyte> bits;
    for (int code = 0; code <= lastChar && code < lists; ++code) {
        const QChar ch = QChar::fromLatin1(static_cast<char>(code));
        const int advance = code < 32 ? 0 : metrics.horizontalAdvance(ch);
        // A glyph may reach beyond its advance. right() is the last column inside the box, hence
        // the 1.
        const int width = std::max(advance, metrics.boundingRect(ch).right() + 1);
        if (code < static_cast<int>(advances_.size())) advances_[static_cast<std::size_t>(code)] = advance;
        bits.clear();
        int rowBytes = 0;
        if (code >= 32 && width > 0) {
            QImage glyph(width, height, QImage::Format_Grayscale8);
            glyph.fill(0);
            {
                QPainter painter(&glyph);
                painter.setFont(bitmapFont);
                painter.setPen(Qt::white);
                painter.drawText(0, metrics.ascent(), QString(ch));
            }
            // Rounds up to whole bytes: a width of 10 takes 2.
            rowBytes = (width + 7) / 8;
            bits.assign(static_cast<std::size_t>(rowBytes) * height, 0);
            // The bitmap's first row is its bottom row, bits from the left, most significant first.
            for (int row = 0; row < height; ++row) {
                const uchar* line = glyph.constScanLine(height - 1 - row);
                for (int x = 0; x < width; ++x)
                    if (line[x] > 127) bits[static_cast<std::size_t>(row) * rowBytes + x / 8] |= GLubyte(0x80 >> (x % 8));
            }
        }
        // A glyph without ink still moves the raster position: one clear bit (lists
        // refuse an empty bitmap).
        static const GLubyte clear = 0;
        api.NewList(base + static_cast<GLuint>(code), GL_COMPILE);
        if (bits.empty())
            api.Bitmap(1, 1, 0.0f, 0.0f, static_cast<GLfloat>(advance), 0.0f, &clear);
        else
            api.Bitmap(width, height, 0.0f, static_cast<GLfloat>(descent), static_cast<GLfloat>(advance), 0.0f,
                       bits.data());
        api.EndList();
    }
    api.PixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    base_ = base;
    count_ = lists;
    return true;
}

int GlBitmapFont::TextWidth(std::string_view text) const
{
    if (base_ == 0) return 0;
    int width = 0;
    // Without the cast, bytes above 127 would be negative indexes where char is signed.
    for (const char c : text) width += advances_[static_cast<unsigned char>(c)];
    return width;
}

void GlBitmapFont::Delete(const GlApi& api)
{
    if (base_ != 0) api.DeleteLists(base_, count_);
    base_ = 0;
}

void GlBitmapFont::Draw(const GlApi& api, float x, float y, float z, std::string_view text) const
{
    if (base_ == 0 || text.empty()) return;
    // Saves the caller's list base, which the next call changes.
    api.PushAttrib(GL_LIST_BIT);
    api.ListBase(base_);
    api.RasterPos3f(x, y, z);
    // Each byte is added to the list base, so 'A' (65) calls list base_ + 65, whose bitmap also
    // moves the raster position on to the next character.
    api.CallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
    api.PopAttrib();
}

}  // namespace gl
