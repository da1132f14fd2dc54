#include "BitmapFonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>

namespace viewdisplay {

namespace {

// The system's fixed-pitch font at a pixel height, drawn without smoothing
// (the bitmap lists keep one bit a pixel).
QFont FixedFont(int pixels)
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 126;

}  // namespace

bool GLBitmapFont::Build()
{
    // The lists of an earlier context are gone with it.
    small_.lists.Forget();
    large_.lists.Forget();
    if (!QGuiApplication::instance() || !api_.Loaded()) return false;
    if (!BuildFace(small_, false)) return false;
    if (!BuildFace(large_, true)) {
        small_.lists.Delete(api_);
        return false;
    }
    return true;
}

void GLBitmapFont::SetPixelRatio(double ratio)
{
    const double r = ratio > 1.0 ? ratio : 1.0;
    if (r == ratio_) return;
    ratio_ = r;
    if (!Built()) return;
    small_.lists.Delete(api_);
    large_.lists.Delete(api_);
    Build();
}

int GLBitmapFont::CharWidth(bool large) const { return static_cast<int>(std::lround(GetCharWidth(large) * ratio_)); }

int GLBitmapFont::CharHeight(bool large) const { return static_cast<int>(std::lround(GetCharHeight(large) * ratio_)); }

bool GLBitmapFont::BuildFace(Face& face, bool large)
{
    const QFont font = FixedFont(CharHeight(large));
    // Lists for the codes 0..127; only the printable ones have glyphs.
    if (!face.lists.Build(api_, font, 128, kLastGlyph)) return false;
    // Each list moves the raster position by the font's advance of its glyph.
    const QFontMetrics metrics(font);
    face.shortfall.fill(0.0f);
    for (int code = kFirstGlyph; code <= kLastGlyph; ++code)
        face.shortfall[static_cast<std::size_t>(code)] = static_cast<float>(
            CharWidth(large) - metrics.horizontalAdvance(QChar::fromLatin1(static_cast<char>(code))));
    return true;
}

void GLBitmapFont::DrawText(const char* text, int size) const
{
    if (!text || (size != 0 && size != 1)) return;
    const Face& face = size == 1 ? large_ : small_;
    if (!face.lists.Built()) return;
    api_.PushAttrib(GL_LIST_BIT);
    api_.ListBase(face.lists.Base());
    for (const char* p = text; *p != '\0'; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        if (code < kFirstGlyph || code > kLastGlyph) continue;
        api_.CallLists(1, GL_UNSIGNED_BYTE, &code);
        // An empty bitmap only moves the raster position: on to the cell's end.
        const float rest = face.shortfall[code];
        if (rest != 0.0f) api_.Bitmap(0, 0, 0.0f, 0.0f, rest, 0.0f, nullptr);
    }
    api_.PopAttrib();
}

}  // namespace viewdisplay
