// Linked edges of two surfaces made to carry the same points.
#include "BSplineSurface.h"
#include "BoundaryEdge.h"
#include "LoopEdges.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceBoundary.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using fixtures::quad_plate;


BoundaryEdge* linked_edge(const SurfaceBoundary* r) {
    for (BoundaryEdge* e = r->GetLoop(0)->FirstEdge(); e; e = e->next)
        if (e->partner) return e;
    return nullptr;
}

// Points of an edge from its start to its end (the loop's repeated first point once).
std::vector<std::array<float, 3>> points_of(const BoundaryEdge* e) {
    std::vector<std::array<float, 3>> out;
    for (const ModelPoint* p = e->start; out.size() <= static_cast<size_t>(e->loop->pointCount);
         p = edge_walk_next(e, p)) {
        const std::array<float, 3> xyz = {p->x, p->y, p->z};
        if (out.empty() || out.back() != xyz) out.push_back(xyz);
        if (p == e->end) break;
    }
    return out;
}

}  // namespace

TEST(BoundaryConforming, LinkedEdgesGetTheSamePoints) {
    // b's shared side carries four segments and its corner is 0.05 off a's corner.
    for (int untrimmed : {0, 1, 2}) {
        std::unique_ptr<BSplineSurface> a(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}, 1));
        std::unique_ptr<BSplineSurface> b(quad_plate({100, 0, 0}, {200, 0, 0}, {100.05, 50, 0}, {200, 50, 0}, 4));
        if (untrimmed == 1) a->trimmed = 0;
        if (untrimmed == 2) b->trimmed = 0;
        SurfaceBoundaryProcessor processor;
        processor.tolerance = 0.1;
        processor.AddSurface(a.get());
        processor.AddSurface(b.get());
        processor.MatchAllPairs();
        BoundaryEdge* ea = linked_edge(processor.Records()[0]);
        BoundaryEdge* eb = linked_edge(processor.Records()[1]);
        ASSERT_TRUE(ea && eb);
        ASSERT_EQ(ea->matchState, 2);
        processor.ConformAllPairs();
        EXPECT_EQ(ea->conformed, 1);
        EXPECT_EQ(eb->conformed, 1);
        auto pa = points_of(ea), pb = points_of(eb);
        // a's start is b's end and the other way round.
        EXPECT_EQ(pa.front(), pb.back()) << untrimmed;
        EXPECT_EQ(pa.back(), pb.front()) << untrimmed;
        if (untrimmed == 1) {
            // a untrimmed: its (no) interior points go into b, whose own stay.
            EXPECT_EQ(pa.size(), 2u);
            EXPECT_EQ(pb.size(), 5u);
            continue;
        }
        ASSERT_EQ(pa.size(), pb.size()) << untrimmed;
        EXPECT_EQ(pa.size(), 5u);
        for (size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i], pb[pb.size() - 1 - i]) << i;
        // The copies lie on a's right side, u = 1.
        for (const ModelPoint* p = ea->start->next; p != ea->end; p = p->next) EXPECT_NEAR(p->u, 1.0, 1e-3);
    }
}
