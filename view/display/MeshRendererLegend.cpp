// The colour bar of the contour display.
#include "ColourBarLegend.h"
#include "GlApi.h"
#include "DisplaySettings.h"
#include "BitmapFonts.h"
#include "MeshRenderer.h"
#include "OverlayMatrices.h"
#include "ResultData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace viewdisplay {

namespace {

struct TextColours {
    float shadow;
    float text;
};

bool IsWhite(const std::array<float, 3>& c)
{
    int sum = 0;
    for (float v : c) sum += static_cast<int>(v * 255.0f);
    return sum == 765;
}

// The large font gets black text on a white shadow whatever the background. The small one gets
// black when both background colours are white, white when neither is, and the middle grey 128
// when just one is.
TextColours LegendTextColours(const DisplaySettings& settings, bool largeFont)
{
    if (largeFont) return {1.0f, 0.0f};
    const bool first = IsWhite(settings.background1);
    const bool second = IsWhite(settings.background2);
    if (first && second) return {100 / 255.0f, 0.0f};
    if (first || second) return {90 / 255.0f, 128 / 255.0f};
    return {100 / 255.0f, 1.0f};
}

// A band of the bar: its top and bottom edge colours (times the dimming).
void Band(const gl::GlApi& g, float left, float right, float top, float bottom, const Rgb& topColour,
          const Rgb& bottomColour, float dim)
{
    auto colour = [&](const Rgb& c) {
        g.Color3f(static_cast<int>(c[0] * dim) / 255.0f, static_cast<int>(c[1] * dim) / 255.0f,
                  static_cast<int>(c[2] * dim) / 255.0f);
    };
    // The edge colours blend down the band only under smooth shading, which DrawLegend sets
    // beforehand; equal colours give a flat band.
    g.Begin(GL_POLYGON);
    colour(topColour);
    g.Vertex2f(left, top);
    g.Vertex2f(right, top);
    colour(bottomColour);
    g.Vertex2f(right, bottom);
    g.Vertex2f(left, bottom);
    g.End();
}

// GL takes the raster colour when the raster position is set, so callers must set the colour
// before this call.
void TextAt(const gl::GlApi& g, const GLBitmapFont& font, int size, float x, float y, const std::string& text)
{
    g.RasterPos3f(x, y, 0.0f);
    font.DrawText(text.c_str(), size);
}

// The shadow goes first, one pixel right and down; with the overlay's depth test off, the text
// drawn second covers it.
void ShadowedText(const gl::GlApi& g, const GLBitmapFont& font, int size, const TextColours& tc, float x, float y,
                  const std::string& text)
{
    g.Color3f(tc.shadow, tc.shadow, tc.shadow);
    TextAt(g, font, size, x + 1.0f, y - 1.0f, text);
    g.Color3f(tc.text, tc.text, tc.text);
    TextAt(g, font, size, x, y, text);
}

// The band texts end this far left of the viewport's right edge; the title's
// frame begins this far left of the title.
constexpr float kLabelGap = 30.0f;
constexpr float kTitleFrame = 8.0f;

}  // namespace

namespace {

// The cell of the font the legend is drawn in (its size at pixel ratio 1 without one).
int CellWidth(const GLBitmapFont* font, bool large)
{
    return font ? font->CharWidth(large) : GLBitmapFont::GetCharWidth(large);
}

int CellHeight(const GLBitmapFont* font, bool large)
{
    return font ? font->CharHeight(large) : GLBitmapFont::GetCharHeight(large);
}

}  // namespace

// Takes the widest of bar, band texts and title. With cells 7 wide, a band text of 9 characters
// needs 9 x 7 + 30 = 93 pixels and a title of 12 needs 12 x 7 + 8 = 92, so the reach is 93.
// DrawLegend places its texts by the same offsets, so the two must change together.
int MeshRenderer::LegendReach(const ColourBarLegend& legend, const DisplaySettings& settings, bool largeFont,
                              const GLBitmapFont* font)
{
    const auto cw = static_cast<std::size_t>(CellWidth(font, largeFont));
    // The bar itself, 25 pixels from the edge.
    std::size_t reach = 25;
    for (const std::string& text : legend.BarTexts())
        reach = std::max(reach, text.size() * cw + static_cast<std::size_t>(kLabelGap));
    if (!settings.printing)
        reach = std::max(reach, legend.HeaderText().size() * cw + static_cast<std::size_t>(kTitleFrame));
    return static_cast<int>(reach);
}

void MeshRenderer::DrawLegend(const gl::GlApi& gl, const ResultData* results, const ColourBarLegend* legend,
                              const DisplaySettings& settings, const std::array<int, 4>& viewport, bool largeFont,
                              const GLBitmapFont* font) const
{
    const gl::GlApi& g = gl;
    // Switched off ahead of the checks below, so lighting is off on return even when no bar is
    // drawn.
    g.Disable(GL_LIGHTING);
    g.Disable(GL_COLOR_MATERIAL);
    if (!results || !legend || settings.displayStyle <= kStyleOutlineFill || settings.displayStyle == 48) return;
    const auto N = static_cast<int>(legend->colours.size());
    // The row height below divides by N. Returning before BeginOverlay also leaves no pushed
    // matrix behind.
    if (N == 0) return;
    const float W = static_cast<float>(viewport[2]);
    const float H = static_cast<float>(viewport[3]);
    const int cw = CellWidth(font, largeFont);
    const int ch = CellHeight(font, largeFont);
    const int size = largeFont ? 1 : 0;
    const TextColours tc = LegendTextColours(settings, largeFont);

    BeginOverlay(gl);
    gl.ShadeModel(GL_SMOOTH);
    // BeginOverlay leaves an identity projection current, so one unit becomes one pixel, with the
    // origin at the lower left.
    gl.Ortho(0.0, W, 0.0, H, -1.0, 1.0);

    const float L = W - 25.0f;
    const float R = L + 20.0f;
    const float K = H - static_cast<float>(ch) - 20.0f;
    // The N rows run from K down to 5 pixels above the lower edge. For H = 600, ch = 10 and N =
    // 10, K is 570 and a row is 56.5 high: 570 - 565 = 5.
    const float A = (H - static_cast<float>(ch) - 25.0f) / static_cast<float>(N);
    const auto& c = legend->colours;
    auto at = [&](int k) { return c[static_cast<std::size_t>(k)]; };
    const bool gradient = legend->HasFlag(ColourBarLegend::kGradient);
    const int q = settings.resultQuantity;
    const int picked = results->pickedLegendEntry;
    // A picked entry keeps its full colour while the others fall to 70 percent; a negative pick or
    // quantity 13 or 14 dims nothing.
    auto dim = [&](int entry) { return picked >= 0 && q != 13 && q != 14 && entry != picked ? 0.7f : 1.0f; };
    float labelTop = K;
    float labelBottom = K - static_cast<float>(N) * A;
    // With a single colour at(N - 2) would index below zero, so such a legend takes the flat
    // branch.
    if (gradient && N >= 2) {
        if (settings.showOutOfRange) Band(g, L, R, K, K - A, legend->aboveColour, at(N - 2), dim(N - 1));
        // Rows count from the top, colours from the bottom. For N = 5, rows 1 to 3 run through
        // colours 3 to 2, 2 to 1 and 1 to 0, so undimmed neighbours meet in the same colour.
        for (int s = 1; s <= N - 2; ++s)
            Band(g, L, R, K - static_cast<float>(s) * A, K - static_cast<float>(s + 1) * A, at(N - 1 - s), at(N - 2 - s),
                 dim(N - 1 - s));
        if (settings.showOutOfRange)
            Band(g, L, R, K - static_cast<float>(N - 1) * A, K - static_cast<float>(N) * A, legend->belowColour, at(0),
                 dim(0));
        // The texts span the inner rows only; the two end rows keep their space even when
        // out-of-range colours are not shown.
        labelTop = K - A;
        labelBottom = K - static_cast<float>(N - 1) * A;
    } else {
        for (int s = 0; s < N; ++s)
            Band(g, L, R, K - static_cast<float>(s) * A, K - static_cast<float>(s + 1) * A, at(N - 1 - s), at(N - 1 - s),
                 1.0f);
    }

    if (font && font->Built()) {
        if (!settings.printing) {
            const std::string header = legend->HeaderText();
            const float t = static_cast<float>(header.size() * static_cast<std::size_t>(cw));
            const float top = H - 4.0f;
            const float bottom = H - static_cast<float>(ch) - 12.0f;
            // The frame is drawn twice, k being both pass and pixel offset: the shadow first, then
            // the text colour one pixel right and up.
            for (int k = 0; k < 2; ++k) {
                const float grey = k == 0 ? tc.shadow : tc.text;
                g.Color3f(grey, grey, grey);
                g.Begin(GL_LINE_LOOP);
                g.Vertex2f(W - t - kTitleFrame + k, top + k);
                g.Vertex2f(W - 3.0f + k, top + k);
                g.Vertex2f(W - 3.0f + k, bottom + k);
                g.Vertex2f(W - t - kTitleFrame + k, bottom + k);
                g.End();
            }
            g.Color3f(tc.shadow, tc.shadow, tc.shadow);
            TextAt(g, *font, size, W - t - 4.0f, H - static_cast<float>(ch) - 6.0f, header);
            g.Color3f(tc.text, tc.text, tc.text);
            TextAt(g, *font, size, W - t - 3.0f, H - static_cast<float>(ch) - 5.0f, header);
        }
        const float area = labelTop - labelBottom;
        const auto halfCh = static_cast<float>(ch / 2);
        const std::vector<std::string> texts = legend->BarTexts();
        const auto k = static_cast<int>(texts.size());
        const bool labelled = legend->HasFlag(ColourBarLegend::kLabelsShown) && !legend->labels.empty();
        for (int i = 0; i < k; ++i) {
            // Row i from the top; zone labels centred in their rows, values at the band edges.
            const std::string& text = texts[static_cast<std::size_t>(k - 1 - i)];
            // Right-aligned by the fixed cell width: the text ends 30 pixels from the edge, 5 left
            // of the bar.
            const float x = W - static_cast<float>(text.size() * static_cast<std::size_t>(cw)) - kLabelGap;
            // Over an area of 400, five zone labels lie 400 / 5 = 80 apart but five values 400 / 4
            // = 100 apart, as the values include both ends.
            const float y = labelled ? labelTop - (static_cast<float>(i) + 0.5f) * (area / static_cast<float>(k)) + halfCh
                                     : labelTop - (static_cast<float>(i) / static_cast<float>(k - 1) * area + halfCh);
            ShadowedText(g, *font, size, tc, x, y, text);
        }
    }

    EndOverlay(gl);
}

}  // namespace viewdisplay
