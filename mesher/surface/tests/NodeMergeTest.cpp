// Node merging and the quad check.
#include "NodeMerge.h"
#include "TestHost.h"

#include <gtest/gtest.h>

using namespace pellum;
using namespace pellum::testing;

namespace {

// Elements and nodes built straight into a TestHost on the XY plane, where a point's (u, v) are
// its x and y. Each test has a host of its own, so ids and links never carry over.
struct Fixture {
    TestHost h{planeXY()};
    int add(const std::vector<int>& nodes)
    {
        const int e = h.addElm(nodes.data(), int(nodes.size()), 7);
        // The link enters the element in the lists of its nodes, which getNodeElms reads back
        // after a merge.
        h.linkElm(nodes.data(), int(nodes.size()), e, 0);
        return e;
    }
    int fresh(float u, float v)
    {
        float p[3] = {u, v, 0};
        int id = 0;
        // Unlike boundaryNode before startSurface, this makes a node of the surface itself, so the
        // tests call it after startSurface; only such nodes may be moved or removed.
        h.addNode(1, p, u, v, 0, id);
        return id;
    }
    // The node ids begin at the third entry of an element's record; the first is above 0 for a
    // live element and 0 for a deleted one.
    std::vector<int> nodesOf(int e) { return {h.elm(e) + 2, h.elm(e) + 2 + h.elmNodeCount(e)}; }
};

TEST(MergeNode, SameNodeChangesNothing)
{
    Fixture f;
    const int a = f.h.boundaryNode(0, 0), b = f.h.boundaryNode(1, 0), c = f.h.boundaryNode(0, 1);
    const int e = f.add({a, b, c});
    MERGE_NODE(f.h, a, a, 1, 1);
    EXPECT_EQ(f.h.nodeStatus(a), 1);
    EXPECT_GT(f.h.elm(e)[0], 0);
}

TEST(MergeNode, ElementsOfTheRemovedNode)
{
    Fixture f;
    f.h.startSurface();
    const int A = f.fresh(0, 0), B = f.fresh(2, 0), X = f.fresh(1, 1), Y = f.fresh(1, -1),
              Z = f.fresh(3, 1), W = f.fresh(3, -1);
    const int tri = f.add({A, B, X});        // holds both: deleted
    const int diag = f.add({A, Y, B, X});    // A and B diagonal: deleted
    const int adj = f.add({A, B, Z, W});     // neighbours: becomes A, Z, W
    const int only = f.add({B, W, Z});       // B alone: takes A
    MERGE_NODE(f.h, A, B, 1, 0);
    EXPECT_EQ(f.h.elm(tri)[0], 0);
    EXPECT_EQ(f.h.elm(diag)[0], 0);
    EXPECT_EQ(f.nodesOf(adj), (std::vector<int>{A, Z, W}));
    EXPECT_EQ(f.h.elmPart(adj), 7);
    EXPECT_EQ(f.nodesOf(only), (std::vector<int>{A, W, Z}));
    int list[10];
    const int n = f.h.getNodeElms(A, list);
    // The order counts too: adj was already in A's list, and only is appended when it passes from
    // B to A.
    EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{adj, only}));
    EXPECT_EQ(f.h.nodeStatus(B), 0);
}

TEST(MergeNode, MoveOnlyANewNodeToTheMidpoint)
{
    Fixture f;
    const int bnd = f.h.boundaryNode(0, 0);
    f.h.startSurface();
    const int a = f.fresh(2, 2), b = f.fresh(4, 6);
    // The midpoint is ((2 + 4) / 2, (2 + 6) / 2) = (3, 4), and both (u, v) and the point in space
    // must follow.
    MERGE_NODE(f.h, a, b, 1, 1);
    float u, v;
    f.h.getNodeUV(a, u, v);
    EXPECT_FLOAT_EQ(u, 3.0f);
    EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_FLOAT_EQ(f.h.xyz(a)[0], 3.0f);
    const int c = f.fresh(8, 8);
    // The midpoint would be (4, 4), but bnd was made before startSurface and has to stay at the
    // origin.
    MERGE_NODE(f.h, bnd, c, 1, 1);
    EXPECT_FLOAT_EQ(f.h.xyz(bnd)[0], 0.0f);
}

TEST(CheckQuad, ShortDiagonal)
{
    Fixture f;
    const int q1 = f.h.boundaryNode(0, 0), q2 = f.h.boundaryNode(5, -1), q4 = f.h.boundaryNode(-5, 1);
    f.h.startSurface();
    // The diagonal q1-q3 is about 0.71 long against a size of 10, the other about 10.2. Being new,
    // q3 can be merged away along with the quad.
    const int q3 = f.fresh(0.5f, 0.5f);
    const int e = f.add({q1, q2, q3, q4});
    int result = -1;
    CHECK_QUAD(f.h, 1, 4, e, 10.0f, result);
    EXPECT_EQ(result, 31);
    EXPECT_EQ(f.h.elm(e)[0], 0);
    EXPECT_EQ(f.h.nodeStatus(q3), 0);
}

TEST(CheckQuad, ShortDiagonalOfBoundaryNodesDeletesOnly)
{
    Fixture f;
    const int q1 = f.h.boundaryNode(0, 0), q2 = f.h.boundaryNode(5, -1),
              q3 = f.h.boundaryNode(0.5f, 0.5f), q4 = f.h.boundaryNode(-5, 1);
    f.h.startSurface();
    const int e = f.add({q1, q2, q3, q4});
    int result = -1;
    CHECK_QUAD(f.h, 1, 4, e, 10.0f, result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(f.h.elm(e)[0], 0);
    EXPECT_EQ(f.h.nodeStatus(q3), 1);
}

TEST(CheckQuad, GoodQuadIsKept)
{
    Fixture f;
    f.h.startSurface();
    const int e = f.add({f.fresh(0, 0), f.fresh(10, 0), f.fresh(10, 10), f.fresh(0, 10)});
    int result = -1;
    CHECK_QUAD(f.h, 1, 4, e, 10.0f, result);
    EXPECT_EQ(result, 0);
    EXPECT_GT(f.h.elm(e)[0], 0);
}

}  // namespace
