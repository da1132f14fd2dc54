/*
 * Makes the small and the large scene font from one fixed-pitch font, both or neither, and hands
 * them out only while built.
 */
#include "ViewFonts.h"

#include <QFont>
#include <QGuiApplication>

namespace view {

namespace {

QFont FixedFont(int pixels)
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Set in pixels, not points, so that the glyphs fit their cells at any screen resolution.
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

bool ViewFonts::Build(const gl::GlApi& api)
{
    Forget();
    if (!QGuiApplication::instance() || !api.Loaded()) return false;
    // Lists for the codes 0..127; only 32..126 have glyphs.
    if (!small_.Build(api, FixedFont(CharHeight(false)), 128, 126)) return false;
    if (!large_.Build(api, FixedFont(CharHeight(true)), 128, 126)) {
        // Gives back the small font's lists, so a failure leaves no half-built pair.
        small_.Delete(api);
        return false;
    }
    return true;
}

void ViewFonts::Forget()
{
    small_.Forget();
    large_.Forget();
}

const gl::GlBitmapFont* ViewFonts::Font(bool large) const
{
    const gl::GlBitmapFont& f = large ? large_ : small_;
    return f.Built() ? &f : nullptr;
}

}  // namespace view
