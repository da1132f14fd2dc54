// Whole-mesh drawing checked on the pixels OSMesa draws: the plate's grid in
// wireframe, its fill when shaded, and a contour of one zone value with its
// colour bar.
#include "ColourBarLegend.h"
#include "ColourTable.h"
#include "DisplaySettings.h"
#include "GlScene.h"
#include "LightingOptions.h"
#include "MeshRenderBuffers.h"
#include "MeshRenderer.h"
#include "ResultData.h"

#include <cstdlib>

namespace viewdisplay::test {
namespace {

class MeshRenderTest : public GlScene {
protected:
    void SetUp() override
    {
        GlScene::SetUp();
        plate_ = MakePlate();
        ASSERT_EQ(buffers_.Build(*plate_), "");
        TopView();
    }

    // Is a pixel of the colour within 2 pixels of (x, y) along the row or column?
    bool LineNear(int x, int y, bool alongX, const std::array<int, 3>& colour) const
    {
        for (int d = -2; d <= 2; ++d)
            if (Near(alongX ? At(x + d, y) : At(x, y + d), colour)) return true;
        return false;
    }

    std::unique_ptr<DisplayMesh> plate_;
    MeshRenderBuffers buffers_;
    DisplaySettings settings_;
};

TEST_F(MeshRenderTest, BuffersHoldTheVerticesQuadsAndDistinctEdges)
{
    EXPECT_EQ(buffers_.Vertices().size(), 121u * 4);
    EXPECT_EQ(buffers_.Quads().size(), 100u * 4);
    EXPECT_TRUE(buffers_.Triangles().empty());
    // 11 rows and 11 columns of 10 edges each.
    EXPECT_EQ(buffers_.Edges().size(), 2u * 220);
}

TEST_F(MeshRenderTest, WireframeDrawsEveryGridLineAndNothingBetween)
{
    settings_.displayStyle = kStyleWireframe;
    buffers_.Draw(gl_, *plate_, settings_, false);
    Read();
    const std::array<int, 3> grey{225, 225, 225};
    const std::array<int, 3> black{0, 0, 0};
    for (int k = 0; k <= 10; ++k) {
        // Vertical line x = 10 k crossed in the middle of a row of cells; horizontal likewise.
        EXPECT_TRUE(LineNear(WindowX(10.0 * k), WindowY(45.0), true, grey)) << "x line " << k;
        EXPECT_TRUE(LineNear(WindowX(55.0), WindowY(10.0 * k), false, grey)) << "y line " << k;
    }
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            EXPECT_TRUE(Near(At(WindowX(10.0 * i + 5.0), WindowY(10.0 * j + 5.0)), black)) << i << " " << j;
    // Nothing outside the plate.
    EXPECT_TRUE(Near(At(WindowX(-10.0), WindowY(50.0)), black));
    EXPECT_TRUE(Near(At(WindowX(120.0), WindowY(50.0)), black));
    EXPECT_EQ(settings_.displayStyle, kStyleWireframe);
}

TEST_F(MeshRenderTest, ShadedFillsThePlateAndLightingDecidesTheStyle)
{
    // Lighting off turns shaded into wireframe.
    settings_.displayStyle = kStyleShaded;
    buffers_.Draw(gl_, *plate_, settings_, false);
    EXPECT_EQ(settings_.displayStyle, kStyleWireframe);

    // Lighting on: every style becomes shaded; the plate is filled, the rest stays clear.
    Clear(0.0f, 0.0f, 0.0f);
    settings_.Lighting().lightingOn = 1;
    settings_.Lighting().Reset(1);
    settings_.displayStyle = kStyleOutlineFill;
    buffers_.Draw(gl_, *plate_, settings_, false);
    EXPECT_EQ(settings_.displayStyle, kStyleShaded);
    Read();
    const std::array<int, 3> inside = At(WindowX(50.0), WindowY(50.0));
    EXPECT_GT(inside[0] + inside[1] + inside[2], 100);
    for (double x : {2.0, 37.0, 98.0})
        for (double y : {3.0, 61.0, 97.0}) EXPECT_TRUE(Near(At(WindowX(x), WindowY(y)), inside, 2)) << x << " " << y;
    EXPECT_TRUE(Near(At(WindowX(-10.0), WindowY(50.0)), {0, 0, 0}));
}

TEST_F(MeshRenderTest, OutlineFillDrawsLaterElementsOverEarlierOnes)
{
    settings_.displayStyle = kStyleOutlineFill;
    buffers_.Draw(gl_, *plate_, settings_, false);
    Read();
    EXPECT_TRUE(Near(At(WindowX(55.0), WindowY(55.0)), {52, 52, 103}));
    EXPECT_TRUE(LineNear(WindowX(50.0), WindowY(55.0), true, {255, 255, 255}));
}

TEST_F(MeshRenderTest, ShadedRendererDrawsThePartInFrontGreyWithoutLighting)
{
    ResultData results;
    results.Build(*plate_);
    auto renderer = CreateMeshRenderer(kRendererShaded, nullptr, nullptr);
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->IsShaded());
    settings_.displayType = kTypePart;
    renderer->Draw(gl_, {plate_.get(), &buffers_, &results, nullptr}, settings_);
    Read();
    EXPECT_TRUE(Near(At(WindowX(50.0), WindowY(50.0)), {217, 217, 217}));
    EXPECT_TRUE(Near(At(WindowX(-10.0), WindowY(50.0)), {0, 0, 0}));
}

TEST_F(MeshRenderTest, WireframeRendererDrawsPartEdgesInThePartEdgeColour)
{
    ResultData results;
    results.Build(*plate_);
    auto renderer = CreateMeshRenderer(kRendererWireframe, nullptr, nullptr);
    ASSERT_TRUE(renderer && renderer->IsWireframe());
    settings_.displayType = kTypePart;
    settings_.Colours().SetColour(kColourPartEdge, 10, 200, 30);
    renderer->Draw(gl_, {plate_.get(), &buffers_, &results, nullptr}, settings_);
    Read();
    EXPECT_TRUE(LineNear(WindowX(30.0), WindowY(45.0), true, {10, 200, 30}));
    EXPECT_TRUE(Near(At(WindowX(35.0), WindowY(45.0)), {0, 0, 0}));
}

// The blank's vertices: flat at the blank display level, or in binder mode
// the positions on the binder (the result file's "on binder" columns) moved so
// that the binder's reference height lies at that level (down when the level
// is below it, up when above). The further vector, which the result file does
// not fill, plays no part.
TEST_F(MeshRenderTest, BlankBuffersLieAtTheBlankLevelOrFollowTheBinder)
{
    ResultData results;
    results.Build(*plate_);
    results.lowestZ = 0.0f;
    results.blankOffset = 2.0f;
    for (std::size_t i = 0; i < results.nodes.size(); ++i) {
        NodeResult& n = *results.nodes[i];
        n.blank[0] = static_cast<float>(i);
        n.blank[1] = 1.0f;
        n.initial[0] = 3.0f;
        n.initial[1] = static_cast<float>(i);
        n.initial[2] = 5.0f + static_cast<float>(i % 2);
        n.further[0] = n.further[1] = n.further[2] = 0.0f;
    }
    auto renderer = CreateMeshRenderer(kRendererWireframe, nullptr, nullptr);
    struct Case {
        int mode;
        float referenceHeight;
        double z0, z1;  // z of nodes 1 and 2
    };
    for (const Case& c : {Case{0, 7.0f, -2.0, -2.0}, Case{1, 7.0f, -4.0, -3.0}, Case{1, -10.0f, 13.0, 14.0}}) {
        results.highestInitialZ = c.referenceHeight;
        renderer->BuildBlankBuffers(results, c.mode);
        const std::vector<double>& v = renderer->BlankVertices();
        ASSERT_EQ(v.size(), 4 * results.nodes.size());
        EXPECT_DOUBLE_EQ(v[2], c.z0) << c.mode;
        EXPECT_DOUBLE_EQ(v[6], c.z1) << c.mode;
        EXPECT_DOUBLE_EQ(v[4], c.mode == 1 ? 3.0 : 1.0);
        EXPECT_DOUBLE_EQ(v[5], 1.0);
        EXPECT_DOUBLE_EQ(v[7], 1.0);
    }
    EXPECT_EQ(renderer->BlankEdges().size(), 2u * 220);
}

TEST_F(MeshRenderTest, FactoryKnowsFourKinds)
{
    EXPECT_TRUE(CreateMeshRenderer(kRendererContour, nullptr, nullptr)->IsContour());
    EXPECT_TRUE(CreateMeshRenderer(kRendererBlankOutline, nullptr, nullptr)->IsBlankOutline());
    for (int kind : {0, 11, 15, -1}) EXPECT_FALSE(CreateMeshRenderer(kind, nullptr, nullptr)) << kind;
}

// A forming-zone value on every node: every interior pixel has the zone's
// colour, and the colour bar shows the zone colours from the top (zone 6)
// to the bottom (zone 0).
TEST_F(MeshRenderTest, UniformZoneValueColoursThePlateAndTheBarShowsTheZones)
{
    const struct {
        float zone;
        std::array<int, 3> colour;
    } cases[] = {{3.0f, {0, 255, 0}}, {6.0f, {200, 200, 200}}, {0.0f, {255, 0, 0}}, {1.0f, {255, 172, 0}}};
    const std::array<std::array<int, 3>, 7> zones{{{255, 0, 0},
                                                   {255, 172, 0},
                                                   {255, 255, 0},
                                                   {0, 255, 0},
                                                   {150, 150, 255},
                                                   {0, 0, 255},
                                                   {200, 200, 200}}};
    for (const auto& c : cases) {
        ContourCase contour(*plate_, 13);
        for (auto& node : contour.results.nodes) node->values.values[13] = c.zone;
        contour.Setup();
        auto& renderer = contour.renderer;
        auto& results = contour.results;
        auto& legend = contour.legend;
        settings_.resultQuantity = 13;
        settings_.displayStyle = kStyleContour;
        Clear(0.0f, 0.0f, 0.0f);
        TopView();
        renderer->Draw(gl_, {plate_.get(), &buffers_, &results, nullptr}, settings_);
        renderer->DrawLegend(gl_, &results, &legend, settings_, {0, 0, kWidth, kHeight}, false, nullptr);
        Read();
        int wrong = 0;
        for (int y = WindowY(0.0) + 2; y <= WindowY(100.0) - 2; ++y)
            for (int x = WindowX(0.0) + 2; x <= WindowX(100.0) - 2; ++x) wrong += !Near(At(x, y), c.colour);
        EXPECT_EQ(wrong, 0) << "zone " << c.zone;

        // Bar: x from W - 25 to W - 5, top K = H - ch - 20, band height A = (H - ch - 25) / 7 (small font ch 10).
        const double top = kHeight - 10 - 20;
        const double band = (kHeight - 10 - 25) / 7.0;
        for (int s = 0; s < 7; ++s) {
            const int y = static_cast<int>(top - (s + 0.5) * band);
            EXPECT_TRUE(Near(At(kWidth - 15, y), zones[static_cast<std::size_t>(6 - s)])) << "band " << s;
        }
    }
}

// A numeric legend: the above-range band on top, the main bands, the
// below-range band at the bottom; each band runs between two table colours.
TEST_F(MeshRenderTest, GradientBarRunsFromAboveRangeToBelowRange)
{
    ContourCase contour(*plate_, 3, 0.0f, 1.0f);
    contour.Setup();
    auto& results = contour.results;
    auto& legend = contour.legend;
    auto& renderer = contour.renderer;
    settings_.resultQuantity = 3;
    settings_.displayStyle = kStyleContour;
    ASSERT_EQ(legend.colours.size(), 15u);
    EXPECT_TRUE(legend.HasFlag(ColourBarLegend::kGradient));
    renderer->DrawLegend(gl_, &results, &legend, settings_, {0, 0, kWidth, kHeight}, false, nullptr);
    Read();
    const double top = kHeight - 10 - 20;
    const double band = (kHeight - 10 - 25) / 15.0;
    // Near the top edge of the top band: the above-range colour (c14, red).
    EXPECT_TRUE(Near(At(kWidth - 15, static_cast<int>(top - 1)), {255, 0, 0}, 12));
    // Bottom edge of the bottom band: c0 (blue).
    EXPECT_TRUE(Near(At(kWidth - 15, static_cast<int>(top - 15 * band + 1)), {0, 0, 255}, 12));
    // The middle of main band 7 (s = 7) lies between c7 and c6.
    const std::array<int, 3> mid = At(kWidth - 15, static_cast<int>(top - 7.5 * band));
    EXPECT_TRUE(Near(mid, {0, 245, 33}, 8)) << mid[0] << " " << mid[1] << " " << mid[2];
}

}  // namespace
}  // namespace viewdisplay::test
