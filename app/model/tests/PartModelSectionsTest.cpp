// Section lines carried part -> blank -> part on an undeformed result come
// back where they were; a point without element takes the element before it.

#include "GridMesh.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVElement.h"
#include "QZVFEModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A place on the part: the element number counts from 1, and a negative one marks a point without
// element, its absolute value only telling where to put the point. The local coordinates run from
// -1 to 1, with 0, 0 at the centre.
struct Placed {
    int element;
    double xi, eta;
};

Polyline* LineOn(const QZVFEModel& part, const std::vector<Placed>& points)
{
    auto* line = new Polyline;
    for (const Placed& p : points) {
        // The absolute value serves the position only; the point itself keeps the signed number,
        // which is what the mapping gets to see.
        const QZVPoint3D at = part.GetElement(std::abs(p.element) - 1)->PointAt(p.xi, p.eta);
        auto* q = new PolylinePoint(at.GetX(), at.GetY(), at.GetZ());
        q->element = p.element;
        q->local[0] = p.xi;
        q->local[1] = p.eta;
        q->vertex = 1;
        line->AddPoint(q);
    }
    return line;
}

}  // namespace

TEST(PartModelSections, PartToBlankToPartIsTheIdentity)
{
    PartModel model;
    const auto mesh = GridMesh(6, 4, [](int i, int j) -> std::array<double, 3> {
        return {1.0 * i, 1.2 * j, 0.05 * i * j - 0.02 * i * i};
    });
    // The model already has a part of its own, which is released before the pointer is replaced.
    delete model.m_fePart;
    model.m_fePart = GridModel(*mesh).release();
    const QZVFEModel& part = *model.m_fePart;
    // The places include an inner point, a corner (1, 1), the centre of the last element, 6 * 4 =
    // 24, and in the second line a point on an edge.
    model.m_sectionLines.push_back(LineOn(part, {{1, -0.5, 0.25}, {2, 0.3, -0.9}, {9, 1.0, 1.0}, {24, 0.0, 0.0}}));
    model.m_sectionLines.push_back(LineOn(part, {{5, 0.75, -0.75}, {12, -1.0, 0.5}}));
    // The coordinates are copied out because the lines are overwritten further down.
    std::vector<std::vector<std::array<double, 3>>> before;
    for (const Polyline* l : model.m_sectionLines) {
        before.emplace_back();
        for (int k = 0; k < l->GetPointCount(); ++k) {
            const PolylinePoint* p = l->GetPoint(k);
            before.back().push_back({p->GetX(), p->GetY(), p->GetZ()});
        }
    }
    model.MapSectionLinesToBlank();
    ASSERT_EQ(model.m_blankSectionLines.size(), 2u);
    EXPECT_EQ(model.m_lineMap.size(), 2u);
    const Polyline* firstBlank = model.m_blankSectionLines[0];
    for (std::size_t i = 0; i < 2; ++i)
        for (int k = 0; k < model.m_blankSectionLines[i]->GetPointCount(); ++k) {
            const PolylinePoint* b = model.m_blankSectionLines[i]->GetPoint(k);
            EXPECT_NEAR(b->GetX(), before[i][static_cast<std::size_t>(k)][0], 1e-12);
            EXPECT_NEAR(b->GetY(), before[i][static_cast<std::size_t>(k)][1], 1e-12);
            // The blank lines are flat at the display level, so the part's height cannot be read
            // back from them.
            EXPECT_EQ(b->GetZ(), model.GetBlankDisplayLevel());
        }
    // Wiping the coordinates makes the way back prove itself: positions left untouched would
    // otherwise pass. The height must then come from the element and the local coordinates.
    for (Polyline* l : model.m_sectionLines)
        for (int k = 0; k < l->GetPointCount(); ++k) l->GetPoint(k)->Set(0.0, 0.0, 0.0);
    model.MapSectionLinesToPart();
    ASSERT_EQ(model.m_sectionLines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        for (int k = 0; k < model.m_sectionLines[i]->GetPointCount(); ++k) {
            const PolylinePoint* p = model.m_sectionLines[i]->GetPoint(k);
            for (int d = 0; d < 3; ++d)
                EXPECT_NEAR((d == 0 ? p->GetX() : d == 1 ? p->GetY() : p->GetZ()),
                            before[i][static_cast<std::size_t>(k)][static_cast<std::size_t>(d)], 1e-12);
        }
    // A second mapping reuses the blank lines.
    model.MapSectionLinesToBlank();
    // The same pointer and an unchanged map size show that no second set of blank lines was made.
    EXPECT_EQ(model.m_blankSectionLines[0], firstBlank);
    EXPECT_EQ(model.m_lineMap.size(), 2u);

    // A point without element lies on the element of the point before it.
    model.DeleteSectionLines();
    // The middle point has no element and follows one on element 3, so it is expected at (-0.5, 0)
    // of that element, which has index 2.
    model.m_sectionLines.push_back(LineOn(part, {{3, 0.5, 0.5}, {-3, -0.5, 0.0}, {4, 0.0, 0.0}}));
    model.MapSectionLinesToBlank();
    const QZVPoint3D on3 = part.GetElement(2)->PointAt(-0.5, 0.0);
    EXPECT_NEAR(model.m_blankSectionLines[0]->GetPoint(1)->GetX(), on3.GetX(), 1e-12);
    EXPECT_NEAR(model.m_blankSectionLines[0]->GetPoint(1)->GetY(), on3.GetY(), 1e-12);
}
