// The steps of the general route of the per-surface mesher: ear cutting and
// corner closing of a front loop, the rows laid along its sides, and the
// filling of regions that the rows leave open.
#pragma once

#include "MeshSurf.h"
#include "SurfaceHost.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace pellum::front {

// A node of a front loop in the working plane: (u, v) with v mirrored when
// the outer loop of the group runs clockwise, so that the region always lies
// on the left of every loop.
struct FrontPt {
    int id = 0;
    float u = 0, v = 0;
    float ou = 0, ov = 0;  // the point's own (u, v) on the surface
};

class GeneralFront final : public surf::FrontSteps {
public:
    explicit GeneralFront(SurfaceHost& h) : h_(h) {}

    int cutEars(surf::FrontLists& f, int first, int& last) override;
    int closeCornerPair(surf::FrontLists& f, LoopArrays& a, int first, int& last, int edgeCheck,
                        int& result) override;
    int layRows(surf::FrontLists& f) override;
    int fillOpen(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops) override;
    CornerSteps* cornerSteps(surf::FrontLists& f) override;

    // Front loops served by the rows so far.
    int rows() const { return rows_; }
    // Times the open regions of a surface were filled after the rows gave it up.
    int fills() const { return fills_; }
    // Loops that a corner step split, or bridged a hole into, while the
    // fronts were rebuilt (each starts the rebuild again).
    int repairs() const { return repairs_; }
    // Of those, the loops that a crossed hole was bridged into (merges).
    int merges() const { return merges_; }

private:
    SurfaceHost& h_;
    int rows_ = 0, fills_ = 0, repairs_ = 0, merges_ = 0;
    int failFlag_ = 0;  // the row's end-step failure flag
    std::unique_ptr<CornerSteps> corners_;
};

// Covers the region inside outer (counter-clockwise in the working plane)
// and outside the holes (clockwise) with triangles: the holes are bridged
// into the outer loop at their nearest free pair of points and the polygon
// is cut ear by ear, the best-shaped ear first.  Node ids are existing nodes.
// Triangles larger than size squared get a new point at their centre
// (newPoint makes its node and returns its id, 0 when it cannot); the inner
// diagonals are flipped towards rounder triangles.  With sizeMax above 0 the
// size is graded from the loops instead: a loop point's is the mean length of
// its two sides within sizeMin to sizeMax, a triangle's the mean of its corners'.
// Returns 0 done, 1 no ear could be cut (nothing is stored then), 2 a new
// node could not be made, 3 the element table is full.
int FILL_REGION(SurfaceHost& h, int part, const std::vector<FrontPt>& outer,
                const std::vector<std::vector<FrontPt>>& holes, float size = 0,
                const std::function<int(float, float)>& newPoint = {}, float sizeMin = 0,
                float sizeMax = 0);

// The bridged polygon of FILL_REGION without storing elements: the triangles
// as node-id triples, in the working plane's counter-clockwise order.
// Returns false when the polygon could not be cut completely.
bool triangulateRegion(const std::vector<FrontPt>& outer,
                       const std::vector<std::vector<FrontPt>>& holes,
                       std::vector<std::array<int, 3>>& tris);

}  // namespace pellum::front
