// Texts drawn into the scene with the bitmap fonts: whole cells from the
// raster position, the colour bar's title frame and band texts, and the
// material legend's title and labels.
#include "BitmapFonts.h"
#include "ColourBarLegend.h"
#include "ColourLegend.h"
#include "DisplaySettings.h"
#include "GlScene.h"
#include "MeshRenderer.h"
#include "ResultData.h"
#include "TextRenderer.h"

#include <QGuiApplication>

#include <numeric>
#include <utility>

namespace viewdisplay::test {
namespace {

QGuiApplication& App()
{
    static int argc = 1;
    static char name[] = "legendtest";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

class LegendTextTest : public GlScene {
protected:
    int CountNot(int x0, int y0, int x1, int y1, const std::array<int, 3>& background) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += !Near(At(x, y), background);
        return n;
    }

    // Window pixels as coordinates, y up.
    void PixelMatrices()
    {
        G().Viewport(0, 0, kWidth, kHeight);
        G().MatrixMode(GL_PROJECTION);
        G().LoadIdentity();
        gl_.Ortho(0.0, kWidth, 0.0, kHeight, -1.0, 1.0);
        G().MatrixMode(GL_MODELVIEW);
        G().LoadIdentity();
    }

    std::array<double, 4> RasterPosition() const
    {
        std::array<double, 4> p{};
        G().GetDoublev(GL_CURRENT_RASTER_POSITION, p.data());
        return p;
    }

    // Lit pixels of each column of [x0, x0 + width) x [y0, y1].
    std::vector<int> Columns(int x0, int width, int y0, int y1) const
    {
        std::vector<int> c(static_cast<std::size_t>(width), 0);
        for (int x = 0; x < width; ++x) c[static_cast<std::size_t>(x)] = CountNot(x0 + x, y0, x0 + x, y1, {0, 0, 0});
        return c;
    }
};

TEST_F(LegendTextTest, TextsMoveOnByWholeCells)
{
    App();
    GLBitmapFont font(G());
    ASSERT_TRUE(font.Build());
    EXPECT_TRUE(font.Built());
    PixelMatrices();
    const struct {
        const char* text;
        int size;
        double advance;
    } cases[] = {
        {"ABCDE", 0, 35.0},
        {"ABCDE", 1, 50.0},
        {"A\tB\x01", 0, 14.0},  // control codes draw nothing and do not move on
        {"A\xe9" "B", 1, 20.0},  // nor do codes above 126
        {"ABCDE", 2, 0.0},       // a size without a font
        {"", 0, 0.0},
        {nullptr, 0, 0.0},
    };
    for (const auto& c : cases) {
        G().RasterPos3f(100.0f, 100.0f, 0.0f);
        font.DrawText(c.text, c.size);
        const auto p = RasterPosition();
        EXPECT_NEAR(p[0], 100.0 + c.advance, 1e-3) << (c.text ? c.text : "null") << " size " << c.size;
        EXPECT_NEAR(p[1], 100.0, 1e-3);
    }
    EXPECT_EQ(G().GetError(), GLenum(GL_NO_ERROR));

    // The glyphs stand one cell apart on the baseline, within the cell's height.
    G().Color3f(1.0f, 1.0f, 1.0f);
    for (int size : {0, 1}) {
        Clear(0.0f, 0.0f, 0.0f);
        const int cw = GLBitmapFont::GetCharWidth(size == 1), ch = GLBitmapFont::GetCharHeight(size == 1);
        G().RasterPos3f(100.0f, 100.0f, 0.0f);
        font.DrawText("MMMMM", size);
        Read();
        EXPECT_EQ(CountNot(0, 0, kWidth - 1, 96, {0, 0, 0}), 0) << "below the descent, size " << size;
        EXPECT_EQ(CountNot(0, 100 + ch, kWidth - 1, kHeight - 1, {0, 0, 0}), 0) << "above the cell, size " << size;
        EXPECT_EQ(CountNot(0, 97, 99, 100 + ch, {0, 0, 0}), 0) << "before the text, size " << size;
        EXPECT_EQ(CountNot(100 + 5 * cw, 97, kWidth - 1, 100 + ch, {0, 0, 0}), 0) << "after the text, size " << size;
        const std::vector<int> first = Columns(100, cw, 97, 100 + ch);
        EXPECT_GT(std::accumulate(first.begin(), first.end(), 0), 10) << "size " << size;
        for (int k = 1; k < 5; ++k) EXPECT_EQ(Columns(100 + k * cw, cw, 97, 100 + ch), first) << "cell " << k;
    }

    // The legends' text renderer: the small font, glyphs 6 x 10.
    const GLBitmapText text(font);
    EXPECT_EQ(text.GetCharWidth(), 6);
    EXPECT_EQ(text.GetCharHeight(), 10);
    for (const auto& [t, advance] : {std::pair<const char*, double>{"abc", 21.0}, {"", 0.0}, {nullptr, 0.0}}) {
        G().RasterPos3f(100.0f, 100.0f, 0.0f);
        text.DrawText(t);
        EXPECT_NEAR(RasterPosition()[0], 100.0 + advance, 1e-3);
    }
    // A font that is not built draws nothing.
    const GLBitmapFont none(G());
    G().RasterPos3f(100.0f, 100.0f, 0.0f);
    GLBitmapText(none).DrawText("abc");
    EXPECT_NEAR(RasterPosition()[0], 100.0, 1e-3);
}

// On a screen scaled by 1.5 the texts are drawn 1.5 times as large, in cells
// as much wider (the legends' labels keep their places by the cell), and back
// at a ratio of 1.
TEST_F(LegendTextTest, TextsGrowWithThePixelRatio)
{
    App();
    GLBitmapFont font(G());
    ASSERT_TRUE(font.Build());
    PixelMatrices();
    G().Color3f(1.0f, 1.0f, 1.0f);
    // The rows of lit pixels of "MMMMM" drawn at (100, 100), and the raster position after it.
    const auto drawn = [&](int size) {
        Clear(0.0f, 0.0f, 0.0f);
        G().RasterPos3f(100.0f, 100.0f, 0.0f);
        font.DrawText("MMMMM", size);
        const double advance = RasterPosition()[0] - 100.0;
        Read();
        int rows = 0;
        for (int y = 90; y < 140; ++y) rows += CountNot(100, y, kWidth - 1, y, {0, 0, 0}) > 0 ? 1 : 0;
        return std::pair{advance, rows};
    };
    const struct {
        double ratio;
        int small[2], large[2];  // cell width and height
    } cases[] = {{1.5, {11, 15}, {15, 20}}, {1.25, {9, 13}, {13, 16}}, {1.0, {7, 10}, {10, 13}}, {0.5, {7, 10}, {10, 13}}};
    const auto [plainSmall, plainSmallRows] = drawn(0);
    const auto [plainLarge, plainLargeRows] = drawn(1);
    for (const auto& c : cases) {
        font.SetPixelRatio(c.ratio);
        ASSERT_TRUE(font.Built()) << c.ratio;
        EXPECT_EQ(font.CharWidth(false), c.small[0]) << c.ratio;
        EXPECT_EQ(font.CharHeight(false), c.small[1]) << c.ratio;
        EXPECT_EQ(font.CharWidth(true), c.large[0]) << c.ratio;
        EXPECT_EQ(font.CharHeight(true), c.large[1]) << c.ratio;
        EXPECT_EQ(GLBitmapText(font).GetCellWidth(), c.small[0]) << c.ratio;
        const auto [small, smallRows] = drawn(0);
        const auto [large, largeRows] = drawn(1);
        EXPECT_NEAR(small, 5.0 * c.small[0], 1e-3) << c.ratio;
        EXPECT_NEAR(large, 5.0 * c.large[0], 1e-3) << c.ratio;
        if (c.ratio >= 1.5) {
            EXPECT_GE(smallRows, plainSmallRows + 2) << c.ratio;
            EXPECT_GE(largeRows, plainLargeRows + 2) << c.ratio;
        } else if (c.ratio <= 1.0) {
            EXPECT_EQ(smallRows, plainSmallRows) << c.ratio;
            EXPECT_EQ(largeRows, plainLargeRows) << c.ratio;
        }
    }
    EXPECT_EQ(G().GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LegendTextTest, TitleFrameAndValueLabelsBesideTheBar)
{
    App();
    GLBitmapFont font(G());
    ASSERT_TRUE(font.Build());
    auto plate = MakePlate(1, 1.0);
    ContourCase contour(*plate, 0, 0.5f, 1.5f);
    contour.Setup();
    auto& renderer = contour.renderer;
    auto& results = contour.results;
    auto& settings = contour.settings;
    auto& legend = contour.legend;
    renderer->DrawLegend(gl_, &results, &legend, settings, {0, 0, kWidth, kHeight}, false, &font);
    Read();
    const std::array<int, 3> black{0, 0, 0};
    // The frame's right edge at W - 3 in the shadow grey and at W - 2 in the text colour.
    bool shadow = false, text = false;
    for (int x = kWidth - 5; x < kWidth; ++x) {
        shadow = shadow || Near(At(x, kHeight - 10), {100, 100, 100});
        text = text || Near(At(x, kHeight - 10), {255, 255, 255});
    }
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(text);
    // Title text inside the frame, labels left of the bar down its height; nothing far left.
    const int t = static_cast<int>(legend.HeaderText().size()) * 7;
    EXPECT_GT(CountNot(kWidth - t - 4, kHeight - 20, kWidth - 4, kHeight - 6, black), 20);
    EXPECT_GT(CountNot(kWidth - 80, 20, kWidth - 30, kHeight - 60, black), 100);
    EXPECT_EQ(CountNot(0, 0, kWidth - 200, kHeight - 40, black), 0);
    // The value labels end one pixel short of 30 pixels before the right edge (their shadow one further).
    EXPECT_GT(CountNot(kWidth - 33, 20, kWidth - 31, kHeight - 60, black), 0);
    EXPECT_EQ(CountNot(kWidth - 29, 20, kWidth - 26, kHeight - 60, black), 0);
}

TEST_F(LegendTextTest, MaterialLegendTitleAndLabelsInTheirCells)
{
    App();
    GLBitmapFont font(G());
    ASSERT_TRUE(font.Build());
    ColourLegend legend(false, false, 0.16, true, "Material Color", true);
    const unsigned char red[3] = {255, 0, 0};
    legend.AddEntry(std::make_unique<NamedColour>("m0", red));
    legend.AddEntry(std::make_unique<NamedColour>("m1", red));
    legend.SetTextRenderer(std::make_unique<GLBitmapText>(font));
    legend.Draw(gl_, nullptr);
    Read();
    const std::array<int, 3> black{0, 0, 0};
    auto px = [](double ndc, int size) { return static_cast<int>((ndc + 1.0) * size / 2); };
    // Title at (right - 1.5 w, top + 0.05), 14 cells; w = 0.152.
    const int titleX = px(0.95 - 1.5 * 0.152, kWidth), titleY = px(0.8, kHeight);
    EXPECT_GT(CountNot(titleX, titleY - 3, titleX + 14 * 7, titleY + 10, black), 20);
    // Label of entry 0 at (right - 2.5 w - 0.05, top - h / 2), h = w / 2: "m0" in the last two of seven cells
    // (its dark outline reaches a pixel before them).
    const int labelX = px(0.95 - 2.5 * 0.152 - 0.05, kWidth), labelY = px(0.75 - 0.038, kHeight);
    EXPECT_EQ(CountNot(labelX - 2, labelY - 3, labelX + 5 * 7 - 2, labelY + 10, black), 0);
    EXPECT_GT(CountNot(labelX + 5 * 7, labelY - 3, labelX + 7 * 7, labelY + 10, black), 5);

    // A material's name with its thickness, longer than its place: it ends a
    // cell short of the bands instead of running under them.
    Clear(0.0f, 0.0f, 0.0f);
    ColourLegend named(false, false, 0.16, true, "Material Color", true);
    named.AddEntry(std::make_unique<NamedColour>("no description 0.800 mm", red));
    named.SetTextRenderer(std::make_unique<GLBitmapText>(font));
    named.Draw(gl_, nullptr);
    Read();
    const int bands = px(0.798, kWidth);
    EXPECT_EQ(CountNot(bands - 7, labelY - 3, bands - 1, labelY + 10, black), 0);
    EXPECT_GT(CountNot(bands - 7 - 23 * 7, labelY - 3, bands - 8, labelY + 10, black), 100);
    // White on the screen over a dark outline (legible over a light part and
    // the white binder); black alone on paper.
    const auto shades = [&](const std::array<int, 3>& colour) {
        int n = 0;
        for (int y = labelY - 3; y <= labelY + 10; ++y)
            for (int x = bands - 7 - 23 * 7; x < bands; ++x) n += Near(At(x, y), colour);
        return n;
    };
    EXPECT_GT(shades({255, 255, 255}), 50);
    EXPECT_GT(shades({40, 40, 40}), 50);
    Clear(1.0f, 1.0f, 1.0f);
    named.Draw(gl_, nullptr);
    Read();
    EXPECT_GT(shades({40, 40, 40}), 100);  // over white, the outline draws the letters
    Clear(1.0f, 1.0f, 1.0f);
    const bool paper = true;
    named.Draw(gl_, &paper);
    Read();
    EXPECT_GT(shades({0, 0, 0}), 50);
    EXPECT_EQ(shades({40, 40, 40}), 0);

    // Without a text renderer only the bands are drawn.
    Clear(0.0f, 0.0f, 0.0f);
    ColourLegend bare(false, false, 0.16, true, "Material Color", true);
    bare.AddEntry(std::make_unique<NamedColour>("m0", red));
    bare.Draw(gl_, nullptr);
    Read();
    EXPECT_EQ(CountNot(0, 0, px(0.79, kWidth), kHeight - 1, black), 0);
}

}  // namespace
}  // namespace viewdisplay::test
