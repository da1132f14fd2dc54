// Process-entity displays drawn headless over the plate: lines at the nodes
// they were mapped to, markers, the blank holder's force band and the
// constraint vectors.
// The part model's display record, by its path (a display header here has its name).
#include "EntityDisplayRecord.h"

#include "BlankHolderDisplay.h"
#include "ConstraintDisplay.h"
#include "EntityDisplayFactory.h"
#include "GlScene.h"
#include "LineDisplay.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVElement.h"
#include "QZVElementPointValues.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"
#include "QZVPressurePad.h"
#include "QZVSymmetry.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"
#include "WeldedBlankDisplay.h"
#include "SymmetryDisplay.h"

#include <cstdlib>

namespace viewdisplay::test {
namespace {

class EntityDisplayTest : public GlScene {
protected:
    void SetUp() override
    {
        GlScene::SetUp();
        TopView();
        part_.reset(QZVFEModel::Create());
        for (int j = 0; j <= 10; ++j)
            for (int i = 0; i <= 10; ++i) part_->CreateNode(11 * j + i + 1, 10.0 * i, 10.0 * j, 0.0);
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i) {
                const int a = 11 * j + i + 1;
                const int q[4] = {a, a + 1, a + 12, a + 11};
                part_->CreateElement(1, 10 * j + i + 1, q);
            }
        part_->ComputeElementNormals();
        part_->ComputeNodeNormals();
        part_->BuildBoundaries();
    }

    QZVNode* Node(int i, int j) const { return part_->GetNode(11 * j + i); }

    // A shown line through the nodes (i, j) of the list; the ends are vertices with markers.
    static Polyline* LineThrough(Polyline& line, const std::vector<std::array<double, 2>>& points)
    {
        for (std::size_t k = 0; k < points.size(); ++k) {
            auto* p = new PolylinePoint(points[k][0], points[k][1], 0.0);
            const bool end = k == 0 || k + 1 == points.size();
            p->SetVertexFlag(end);
            p->marker = end ? 1 : 0;
            line.AddPoint(p);
        }
        line.SetDisplayState(1);
        return &line;
    }

    // Pixels of the colour within the window rectangle.
    int Count(int x0, int y0, int x1, int y1, const std::array<int, 3>& colour) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += Near(At(x, y), colour);
        return n;
    }

    std::unique_ptr<QZVFEModel> part_;
};

TEST_F(EntityDisplayTest, BlankHolderDrawsItsLineAtTheNodesAndTheForceBandOutside)
{
    QZVBlankHolder holder(part_.get());
    Polyline line;
    std::vector<std::array<double, 2>> points;
    for (int i = 0; i <= 10; ++i) points.push_back({10.0 * i, 0.0});
    LineThrough(line, points);
    holder.m_force = 100.0;
    auto display = CreateEntityDisplay(&holder, &line);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->GetKind(), 4);
    EXPECT_TRUE(display->IsFor(&holder));
    display->Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    // The red line along y = 0 (4 pixels wide) across the whole edge.
    for (double x = 5.0; x < 100.0; x += 10.0)
        EXPECT_GT(Count(WindowX(x) - 1, WindowY(0.0) - 3, WindowX(x) + 1, WindowY(0.0) + 3, {255, 0, 0}), 0) << x;
    // The band: force level 0 gives 10 pixels outside the boundary, dashed.
    const std::array<int, 3> band{255, 255, 195};
    EXPECT_GT(Count(WindowX(10.0), WindowY(0.0) - 12, WindowX(90.0), WindowY(0.0) - 8, band), 40);
    EXPECT_EQ(Count(WindowX(10.0), WindowY(0.0) - 30, WindowX(90.0), WindowY(0.0) - 14, band), 0);
    EXPECT_EQ(Count(WindowX(10.0), WindowY(0.0) + 8, WindowX(90.0), WindowY(0.0) + 30, band), 0);

    // Without force no band.
    Clear(0.0f, 0.0f, 0.0f);
    holder.m_force = 0.0;
    display->Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    EXPECT_EQ(Count(WindowX(10.0), WindowY(0.0) - 12, WindowX(90.0), WindowY(0.0) - 8, band), 0);
}

TEST_F(EntityDisplayTest, ConstraintDrawsItsDisplacementFromEveryConstrainedNode)
{
    QZVConstraint constraint(part_.get());
    constraint.SetDisplacement(1, 20.0, true);
    constraint.SetDisplacement(0, 30.0, false);
    constraint.AppendConstraint(new QZVNodalConstraint(Node(5, 5)));
    constraint.AppendConstraint(new QZVNodalConstraint(Node(2, 3)));
    Polyline line;
    auto display = CreateEntityDisplay(&constraint, &line);
    ASSERT_TRUE(display);
    display->Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    const std::array<int, 3> vector{150, 200, 225};
    // Straight up by 20 from (50, 50) and (20, 30); the x displacement is off.
    EXPECT_GT(Count(WindowX(50.0) - 1, WindowY(60.0), WindowX(50.0) + 1, WindowY(60.0), vector), 0);
    EXPECT_GT(Count(WindowX(20.0) - 1, WindowY(45.0), WindowX(20.0) + 1, WindowY(45.0), vector), 0);
    EXPECT_EQ(Count(WindowX(55.0), WindowY(40.0), WindowX(95.0), WindowY(95.0), vector), 0);
}

TEST_F(EntityDisplayTest, MarkersAndSegmentRules)
{
    const std::array<int, 3> vertex{235, 235, 0};
    const std::array<int, 3> purple{150, 50, 185};
    // One point: its marker only.
    Polyline single;
    LineThrough(single, {{50.0, 50.0}});
    LineDisplay one(&single, 0);
    one.Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    EXPECT_TRUE(Near(At(WindowX(50.0), WindowY(50.0)), vertex));
    EXPECT_EQ(Count(0, 0, kWidth - 1, kHeight - 1, purple), 0);

    // Two vertices without all segments: no line; a traced point between them brings it back.
    Clear(0.0f, 0.0f, 0.0f);
    Polyline two;
    LineThrough(two, {{10.0, 20.0}, {90.0, 20.0}});
    LineDisplay partial(&two, 0);
    partial.showAllSegments = false;
    partial.Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    EXPECT_EQ(Count(WindowX(30.0), WindowY(20.0) - 3, WindowX(70.0), WindowY(20.0) + 3, purple), 0);
    Clear(0.0f, 0.0f, 0.0f);
    Polyline traced;
    LineThrough(traced, {{10.0, 20.0}, {50.0, 20.0}, {90.0, 20.0}});
    LineDisplay full(&traced, 0);
    full.showAllSegments = false;
    full.Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    EXPECT_GT(Count(WindowX(30.0), WindowY(20.0) - 3, WindowX(30.0), WindowY(20.0) + 3, purple), 0);
    EXPECT_GT(Count(WindowX(70.0), WindowY(20.0) - 3, WindowX(70.0), WindowY(20.0) + 3, purple), 0);

    // A symmetry line shows its vertex markers only.
    Clear(0.0f, 0.0f, 0.0f);
    QZVSymmetry symmetry(part_.get());
    auto sym = CreateEntityDisplay(&symmetry, &traced);
    ASSERT_TRUE(sym);
    sym->Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    EXPECT_TRUE(Near(At(WindowX(10.0), WindowY(20.0)), vertex));
    EXPECT_TRUE(Near(At(WindowX(90.0), WindowY(20.0)), vertex));
    EXPECT_EQ(Count(0, 0, kWidth - 1, kHeight - 1, purple), 0);
    EXPECT_TRUE(Near(At(WindowX(50.0), WindowY(20.0)), {0, 0, 0}));
}

TEST_F(EntityDisplayTest, LastVertexAndLargeMarkers)
{
    Polyline line;
    LineThrough(line, {{20.0, 50.0}, {80.0, 50.0}});
    line.GetPoint(1)->marker = 1 | 2 | 32;
    LineDisplay display(&line, 0);
    display.Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    const std::array<int, 3> last{255, 0, 128};
    // Marker half side 2 pixels, the large one 3.5: the pixel centred 2.5 pixels off the
    // point lies inside the large marker only.
    EXPECT_TRUE(Near(At(WindowX(80.0) + 2, WindowY(50.0) + 2), last));
    EXPECT_FALSE(Near(At(WindowX(20.0) + 2, WindowY(50.0) + 2), {235, 235, 0}));
    EXPECT_TRUE(Near(At(WindowX(20.0) + 1, WindowY(50.0) + 1), {235, 235, 0}));
}

TEST_F(EntityDisplayTest, PressureNeedlesStandAtTheLoadedIntegrationPointsOnly)
{
    QZVPressurePad pad(part_.get());
    auto* loaded = new QZVElementPointValues(part_->GetElement(0));
    loaded->SetAllInside();
    auto* unloaded = new QZVElementPointValues(part_->GetElement(99));
    pad.SetElementValues({loaded, unloaded});
    pad.m_pressure = 60698.0;
    Polyline line;
    auto display = CreateEntityDisplay(&pad, &line);
    ASSERT_TRUE(display);
    display->Draw(gl_, part_.get(), nullptr, nullptr);
    Read();
    const std::array<int, 3> needle{150, 200, 225};
    // Element 1 spans (0..10, 0..10), element 100 (90..100, 90..100).
    EXPECT_GE(Count(WindowX(0.0), WindowY(0.0), WindowX(10.0), WindowY(10.0), needle), loaded->GetIntegrationPointCount());
    EXPECT_EQ(Count(WindowX(80.0), WindowY(80.0), WindowX(100.0), WindowY(100.0), needle), 0);
}

TEST_F(EntityDisplayTest, TrimAreaAndWeldedBlankFillTheirElementsOnly)
{
    // Trimmed material: the left column of elements drawn almost black over grey.
    Clear(0.5f, 0.5f, 0.5f);
    QZVTrimArea area(part_.get());
    std::vector<QZVElement*> left;
    for (int j = 0; j < 10; ++j) left.push_back(part_->GetElement(10 * j));
    area.SetElements(left);
    area.m_trimFlag = 1;
    Polyline line;
    const bool outline = false;
    CreateEntityDisplay(&area, &line)->Draw(gl_, part_.get(), &outline, nullptr);
    Read();
    EXPECT_TRUE(Near(At(WindowX(5.0), WindowY(50.0)), {0, 0, 0}, 2));
    EXPECT_TRUE(Near(At(WindowX(15.0), WindowY(50.0)), {128, 128, 128}, 1));

    // A welded blank of the top row, in its fill colour (lit, so not the background).
    Clear(0.5f, 0.5f, 0.5f);
    QZVWeldedBlank blank(part_.get());
    std::vector<QZVElement*> top;
    for (int i = 0; i < 10; ++i) top.push_back(part_->GetElement(90 + i));
    blank.SetElements(top);
    WeldedBlankDisplay welded(&blank, &line);
    const unsigned char fill[3] = {0, 0, 255};
    welded.SetFillColour(fill);
    welded.Draw(gl_, part_.get(), &outline, nullptr);
    Read();
    const auto inside = At(WindowX(50.0), WindowY(95.0));
    EXPECT_FALSE(Near(inside, {128, 128, 128}, 2));
    EXPECT_EQ(inside[0], inside[1]);
    EXPECT_GT(inside[2], inside[0]);
    EXPECT_TRUE(Near(At(WindowX(50.0), WindowY(85.0)), {128, 128, 128}, 1));
}

// The welded blank over the part as the view draws them: a bowl whose faces
// the part's buffers hold in single precision, its element and node normals
// never computed. The fill covers the whole region in its lit colour, not the
// part's grey and not an unlit dark.
TEST_F(EntityDisplayTest, WeldedBlankFillLiesOverThePartsOwnFacesLit)
{
    std::unique_ptr<QZVFEModel> bowl(QZVFEModel::Create());
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) {
            const double x = 10.0 * i, y = 10.0 * j;
            bowl->CreateNode(11 * j + i + 1, x, y, 0.004 * ((x - 50.0) * (x - 50.0) + (y - 50.0) * (y - 50.0)));
        }
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            const int a = 11 * j + i + 1;
            const int q[4] = {a, a + 1, a + 12, a + 11};
            bowl->CreateElement(1, 10 * j + i + 1, q);
        }
    // The view's depth convention and one light from the viewer.
    gl_.DepthRange(1.0, 0.0);
    gl_.DepthFunc(GL_LEQUAL);
    G().Enable(GL_DEPTH_TEST);
    G().Enable(GL_LIGHT0);
    G().Color3f(0.5f, 0.5f, 0.5f);
    G().Begin(GL_TRIANGLES);
    for (const QZVElement* e : bowl->GetElements())
        for (const int k : {0, 1, 2, 0, 2, 3}) {
            const QZVNode* n = e->GetNode(k);
            G().Vertex3f(static_cast<float>(n->GetX()), static_cast<float>(n->GetY()), static_cast<float>(n->GetZ()));
        }
    G().End();
    QZVWeldedBlank blank(bowl.get());
    blank.SetElements(bowl->GetElements());
    Polyline line;
    WeldedBlankDisplay welded(&blank, &line);
    const unsigned char fill[3] = {40, 120, 240};
    welded.SetFillColour(fill);
    const bool outline = false;
    welded.Draw(gl_, bowl.get(), &outline, nullptr);
    Read();
    G().Disable(GL_LIGHT0);
    int lit = 0, samples = 0;
    for (double x = 1.0; x < 100.0; x += 2.0)
        for (double y = 1.0; y < 100.0; y += 2.0) {
            const auto p = At(WindowX(x), WindowY(y));
            ++samples;
            lit += p[2] > 150 && p[2] - p[0] > 100;
        }
    EXPECT_EQ(lit, samples);
}

TEST_F(EntityDisplayTest, PartModelRecordsBecomeDisplaysOfTheirKind)
{
    Polyline line;
    QZVWeldedBlank blank(part_.get());
    ::EntityDisplayRecord weldedRecord(::EntityDisplayRecord::Kind::WeldedBlank, &blank, &line);
    // The part's grey until the legend colours it.
    EXPECT_EQ(dynamic_cast<WeldedBlankDisplay&>(*CreateEntityDisplay(weldedRecord)).fillColour,
              (std::array<unsigned char, 3>{216, 216, 216}));
    weldedRecord.fillColour = {10, 20, 30};
    auto welded = CreateEntityDisplay(weldedRecord);
    ASSERT_TRUE(welded);
    EXPECT_EQ(welded->GetKind(), 6);
    EXPECT_TRUE(welded->IsFor(&blank));
    EXPECT_EQ(dynamic_cast<WeldedBlankDisplay&>(*welded).fillColour, (std::array<unsigned char, 3>{10, 20, 30}));

    QZVBlankHolder holder(part_.get());
    auto holderDisplay = CreateEntityDisplay(::EntityDisplayRecord(::EntityDisplayRecord::Kind::BlankHolder, &holder, &line));
    ASSERT_TRUE(holderDisplay);
    EXPECT_EQ(holderDisplay->lineColour, (EntityDisplay::Rgb{255, 0, 0}));

    auto section = CreateEntityDisplay(::EntityDisplayRecord(&line, 1));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->GetKind(), 0);
    EXPECT_TRUE(section->IsActive());
    EXPECT_EQ(dynamic_cast<LineDisplay&>(*section).GetOwnerTag(), 1);
}

}  // namespace
}  // namespace viewdisplay::test
