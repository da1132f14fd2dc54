// The mesh checker's nodes inside free edges: a node of another element is
// hanging there, a flat element's own corner on its free side is joined to it.
#include "meshcheck.h"

#include <gtest/gtest.h>

TEST(MeshChecker, HangingNodesAreOfOtherElementsThanTheFreeEdges)
{
    using pellum::testing::MeshData;
    // A quad 1 x 2 at the left of two unit quads, their common node at (1 + dx, 1).
    auto coarseBesideFine = [](double dx) {
        MeshData m;
        m.xyz = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1 + dx, 1, 0}};
        m.elems = {{1, 2, 3, 4}, {2, 5, 6, 8}, {8, 6, 7, 3}};
        return m;
    };
    // Two unit quads on a flat triangle whose third corner lies on its free side, 0.0001 off.
    MeshData flat;
    flat.xyz = {{0, 0, 0}, {0, 0, 0}, {1, -0.0001, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    flat.elems = {{1, 3, 2}, {1, 2, 5, 4}, {2, 3, 6, 5}};
    const struct {
        const char* name;
        MeshData mesh;
        int hanging;
    } cases[] = {
        {"a fine column beside a coarse one", coarseBesideFine(0.0), 1},
        {"a gap beside the side", coarseBesideFine(0.01), 0},
        {"a flat triangle on the border", flat, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pellum::testing::checkMesh(c.mesh).hangingNodes, c.hanging);
    }
}
