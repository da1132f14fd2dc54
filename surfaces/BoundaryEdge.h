#pragma once

#include <cstdint>

class BSplineSurface;
class ModelCurve;
class ModelPoint;
class SurfaceBoundary;

// A stretch of a trim loop between two of its points: from the start forward
// along the loop to the end, passing from the loop's last point to its second
// (the first repeats the last). Edges of one loop form a doubly linked chain.
class BoundaryEdge {
public:
    BoundaryEdge();
    BoundaryEdge(const BoundaryEdge&) = delete;
    BoundaryEdge& operator=(const BoundaryEdge&) = delete;
    virtual ~BoundaryEdge();

    // Point count, box, then the length.
    void Measure();
    // Length along the loop and the middle point.
    void ComputeLength();

    BoundaryEdge* next = nullptr;
    BoundaryEdge* prev = nullptr;
    ModelPoint* start = nullptr;
    ModelPoint* end = nullptr;
    ModelPoint* middle = nullptr;
    int32_t flag1 = 0, flag2 = 0;  // 1 for edges of the corner finder
    BSplineSurface* surface = nullptr;
    SurfaceBoundary* owner = nullptr;
    ModelCurve* loop = nullptr;
    int32_t work = 0;
    double box[6];  // min x, max x, min y, max y, min z, max z
    double length = 0.0;
    int32_t pointCount = 0;
    BoundaryEdge* partner = nullptr;  // the edge of another surface it shares
    int32_t matchState = 0;           // 0 none, 1 same direction, 2 opposite
    int32_t conformed = 0;            // 1 once its points agree with the partner's
};

// The 3-D length of the loop from the edge's start to its end, continuing once
// from the loop's last point at its first; 0 for an edge without points or loop.
double edge_stretch_length(const BoundaryEdge* edge);
// True when the point lies in the edge's box widened by d on every side.
bool point_in_edge_box(const BoundaryEdge* edge, const ModelPoint* point, double d);
// Nearest point of the edge's stretch of loop to P (feet inside segments only):
// 0, or 1 when the walk passes the loop's end twice. An edge whose start is its
// end gives 0 at once without writing anything.
int closest_point_on_edge(const ModelPoint* p, const BoundaryEdge* edge, float out[3],
                          ModelPoint** segmentStart, ModelPoint** segmentEnd, double* distance);
// The same between two given points of the edge's loop.
int closest_point_on_loop_stretch(const ModelPoint* p, const BoundaryEdge* edge, ModelPoint* start,
                                  ModelPoint* end, float out[3], ModelPoint** segmentStart,
                                  ModelPoint** segmentEnd, double* distance);
// The point after p on a walk along the edge: past the loop's end to its first point
// when that is the edge's end, else to its second (the first repeats the last).
ModelPoint* edge_walk_next(const BoundaryEdge* edge, const ModelPoint* p);
// The same walking back from the end: past the loop's start to its last point when
// that is the edge's start, else to the one before it.
ModelPoint* edge_walk_prev(const BoundaryEdge* edge, const ModelPoint* p);
