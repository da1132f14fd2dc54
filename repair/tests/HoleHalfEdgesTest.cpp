// The half-edge structure of the hole patch: an edge inserted in front of a
// half-edge, checked against the face cycles and Euler's formula, and the
// largest vertex id.

#include "HoleHalfEdges.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using hole_fill::HalfEdge;
using hole_fill::HolePatch;
using hole_fill::HoleVertex;

namespace {

// The lengths of all face cycles reachable from h (every half-edge once).
std::multiset<int> FaceLengths(HalfEdge* start)
{
    std::vector<HalfEdge*> todo{start};
    std::set<HalfEdge*> seen;
    std::multiset<int> lengths;
    while (!todo.empty()) {
        HalfEdge* h = todo.back();
        todo.pop_back();
        if (seen.count(h) != 0) continue;
        int n = 0;
        HalfEdge* g = h;
        do {
            EXPECT_EQ(g->next->prev, g);
            EXPECT_EQ(g->twin->twin, g);
            seen.insert(g);
            todo.push_back(g->twin);
            g = g->next;
            ++n;
        } while (g != h);
        lengths.insert(n);
    }
    return lengths;
}

}  // namespace

TEST(HoleHalfEdges, InsertEdgeBeforeAddsASpikeToTheFace)
{
    HolePatch patch;
    const float p[3] = {0, 0, 0};
    HoleVertex* a = patch.NewRimVertex(1, p);
    HoleVertex* b = patch.NewRimVertex(2, p);
    HoleVertex* c = patch.NewRimVertex(3, p);
    HoleVertex* v = patch.NewRimVertex(4, p);
    patch.MakeFirstEdge(a, b);
    b->edge = patch.AddSpikeEdge(b->edge, c);
    HalfEdge* closing = patch.ConnectEdges(c->edge, a->edge);  // triangle a, b, c and its outside
    EXPECT_EQ(FaceLengths(closing), (std::multiset<int>{3, 3}));

    HalfEdge* g = a->edge;
    HalfEdge* before = g->prev;
    HalfEdge* h = patch.InsertEdgeBefore(v, g);
    EXPECT_EQ(h->origin, a);
    EXPECT_EQ(h->twin->origin, v);
    EXPECT_EQ(h->twin->id, h->id + 1);
    EXPECT_EQ(before->next, h);
    EXPECT_EQ(h->next, h->twin);
    EXPECT_EQ(h->twin->next, g);
    EXPECT_EQ(v->edge, nullptr);  // the vertex keeps its own edge
    // The face of g grew by the spike's two half-edges; V - E + F = 4 - 4 + 2.
    const std::multiset<int> faces = FaceLengths(g);
    EXPECT_EQ(faces, (std::multiset<int>{3, 5}));
    EXPECT_EQ(4 - 4 + static_cast<int>(faces.size()), 2);
    EXPECT_EQ(HolePatch::IsTriangleFace(g), 0);
}

TEST(HoleHalfEdges, MaxVertexIdCountsEveryVertex)
{
    const std::vector<std::vector<int>> lists = {{12, 3, 4}, {3, 12, 4}, {3, 4, 12}, {7}, {-5, -2}};
    const int expected[] = {12, 12, 12, 7, -2};
    const float p[3] = {0, 0, 0};
    for (size_t k = 0; k < lists.size(); ++k) {
        HolePatch patch;
        for (int id : lists[k]) patch.NewRimVertex(id, p);
        EXPECT_EQ(patch.MaxVertexId(), expected[k]) << "list " << k;
    }
    EXPECT_EQ(HolePatch().MaxVertexId(), 0);
}
