#pragma once

#include <cstdint>
#include <vector>

class BoundaryEdge;
class BSplineSurface;
class ModelCurve;
class ModelPoint;
class SurfaceBoundary;

// One trim loop cut into boundary edges at its corners (turns above 15 degrees).
// Building it removes points of the loop that lie within 0.0001 of a neighbour and
// at its place in (u, v); a neighbour at one place in space but apart in (u, v)
// ends a side the surface collapses into a point (a cone's apex), and both are
// corners.
// Owns its edges; the points stay the loop's.
class LoopEdges {
public:
    LoopEdges(ModelCurve* loop, BSplineSurface* surface, SurfaceBoundary* owner);
    LoopEdges(const LoopEdges&) = delete;
    LoopEdges& operator=(const LoopEdges&) = delete;
    virtual ~LoopEdges();

    // Cuts another loop, of no known surface, in place of the present one; the
    // earlier edges and corners go.
    void Rebind(ModelCurve* loop);

    void FindCorners();
    // The first point and the point at half the walked count, cosine -1.
    void AddFallbackCorners(int pointCount);
    void BuildEdges();
    // Drops every edge shorter than 0.05 % of the total length.
    void DropShortEdges();

    // Splits the edge at one of its points; the head piece when which is 1, else the
    // tail. At the edge's own start or end the edge stays whole and is returned.
    BoundaryEdge* SplitEdge(BoundaryEdge* edge, ModelPoint* point, int which);
    // Head, middle and tail pieces in place of the edge; the middle is returned.
    BoundaryEdge* SplitEdgeTwice(BoundaryEdge* edge, ModelPoint* first, ModelPoint* second);
    void SplitEdgeTwiceOut(BoundaryEdge*& edge, ModelPoint* first, ModelPoint* second,
                           BoundaryEdge** head, BoundaryEdge** middle, BoundaryEdge** tail);

    BoundaryEdge* FirstEdge() const { return firstEdge_; }
    int EdgeCount() const { return edgeCount_; }
    ModelCurve* Loop() const { return loop_; }
    const std::vector<ModelPoint*>& Corners() const { return corners_; }
    const std::vector<double>& CornerCosines() const { return cosines_; }
    // Sum of the edge lengths.
    double TotalLength() const;

private:
    // Corners, edges and the dropping of short edges; no edges are left when a step throws.
    void Build();
    void DeleteEdges();
    BoundaryEdge* NewEdge(ModelPoint* start, ModelPoint* end);
    // Puts the pieces in the edge's place in the chain and deletes the edge.
    void ReplaceEdge(BoundaryEdge* edge, BoundaryEdge* const* pieces, int count);

    BoundaryEdge* firstEdge_ = nullptr;
    int32_t edgeCount_ = 0;
    BSplineSurface* surface_ = nullptr;
    ModelCurve* loop_ = nullptr;
    std::vector<ModelPoint*> corners_;
    std::vector<double> cosines_;
    SurfaceBoundary* owner_ = nullptr;
};
