// The colour bar's title frame and band texts drawn with a bitmap font.
#include "ColourBarLegend.h"
#include "DisplaySettings.h"
#include "GlBitmapFont.h"
#include "GlScene.h"
#include "MeshRenderer.h"
#include "ResultData.h"

#include <QFont>
#include <QGuiApplication>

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
};

TEST_F(LegendTextTest, TitleFrameAndValueLabelsBesideTheBar)
{
    App();
    gl::GlBitmapFont font;
    QFont face("DejaVu Sans Mono");
    face.setPixelSize(10);
    ASSERT_TRUE(font.Build(G(), face));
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
    font.Delete(G());
}

}  // namespace
}  // namespace viewdisplay::test
