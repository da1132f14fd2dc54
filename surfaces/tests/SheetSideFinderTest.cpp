// Skin, side faces and opposite skin of sheets modelled as solids.
#include "BSplineSurface.h"
#include "SheetSideFinder.h"
#include "SurfaceFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using fixtures::quad_plate;


// Faces owned by the test and chained through next/prev for the finder.
struct Chain {
    std::vector<std::unique_ptr<BSplineSurface>> faces;
    void add(BSplineSurface* s) {
        if (!faces.empty()) {
            faces.back()->next = s;
            s->prev = faces.back().get();
        }
        faces.emplace_back(s);
    }
    BSplineSurface* first() const { return faces.front().get(); }
    BSplineSurface* at(int i) const { return faces[i].get(); }
    ~Chain() {
        for (auto& f : faces) f->next = f->prev = nullptr;
    }
};

}  // namespace

TEST(SheetSideFinder, PlateSolidGivesOneSkinFourEdgeFacesAndTheRest) {
    // 100 x 50 x 2 plate; the chain starts with a side face (too narrow to seed).
    const double t = 2.0;
    Chain c;
    c.add(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 0, t}, {100, 0, t}));        // 0 side y = 0
    c.add(quad_plate({0, 0, t}, {100, 0, t}, {0, 50, t}, {100, 50, t}));      // 1 top
    c.add(quad_plate({100, 0, 0}, {100, 50, 0}, {100, 0, t}, {100, 50, t}));  // 2 side x = 100
    c.add(quad_plate({0, 0, 0}, {0, 50, 0}, {100, 0, 0}, {100, 50, 0}));      // 3 bottom
    c.add(quad_plate({0, 50, 0}, {100, 50, 0}, {0, 50, t}, {100, 50, t}));    // 4 side y = 50
    c.add(quad_plate({0, 0, 0}, {0, 50, 0}, {0, 0, t}, {0, 50, t}));          // 5 side x = 0
    std::vector<BSplineSurface*> skin, rest, edges;
    EXPECT_EQ(find_sheet_sides(c.first(), t, skin, rest, edges), 1);
    ASSERT_EQ(skin.size(), 1u);
    EXPECT_EQ(skin[0], c.at(1));
    std::vector<BSplineSurface*> expectedEdges = {c.at(0), c.at(2), c.at(4), c.at(5)};
    std::sort(edges.begin(), edges.end());
    std::sort(expectedEdges.begin(), expectedEdges.end());
    EXPECT_EQ(edges, expectedEdges);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0], c.at(3));
}

TEST(SheetSideFinder, FacesAtTenFortyFiveAndNinetyDegrees) {
    // Base plate; a neighbour bent 10 degrees on the right, 90 degrees on the top, 45 on the left.
    const double t = 1.0, s10 = std::sin(M_PI / 18), c10 = std::cos(M_PI / 18), r = std::sqrt(0.5);
    Chain c;
    c.add(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}));
    c.add(quad_plate({100, 0, 0}, {100 + 50 * c10, 0, 50 * s10}, {100, 50, 0}, {100 + 50 * c10, 50, 50 * s10}));
    c.add(quad_plate({0, 50, 0}, {100, 50, 0}, {0, 50, 20}, {100, 50, 20}));
    c.add(quad_plate({-40 * r, 0, 40 * r}, {0, 0, 0}, {-40 * r, 50, 40 * r}, {0, 50, 0}));
    std::vector<BSplineSurface*> skin, rest, edges;
    EXPECT_EQ(find_sheet_sides(c.first(), t, skin, rest, edges), 2);
    EXPECT_EQ(skin, (std::vector<BSplineSurface*>{c.at(0), c.at(1)}));
    EXPECT_EQ(edges, (std::vector<BSplineSurface*>{c.at(2)}));
    EXPECT_EQ(rest, (std::vector<BSplineSurface*>{c.at(3)}));
}

TEST(SheetSideFinder, ThreeSidedFacesCannotSeed) {
    Chain c;
    BSplineSurface* tri = fixtures::with_loop(fixtures::plane(100, 100), {{0, 0}, {100, 0}, {0, 100}});
    c.add(tri);
    std::vector<BSplineSurface*> skin, rest, edges;
    EXPECT_EQ(find_sheet_sides(c.first(), 1.0, skin, rest, edges), 0);
    EXPECT_TRUE(skin.empty() && rest.empty() && edges.empty());
}
