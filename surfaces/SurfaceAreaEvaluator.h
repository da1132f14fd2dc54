#pragma once

#include <cstdint>

class BSplineSurface;
class LoopCrossing;
class ModelCurve;
class SurfaceAreaMesh;
class SurfaceModel;

// Trimmed areas of a chain of surfaces (followed along their next links): each
// surface's area is approximated once from a grid of 19 x 19 iso-lines clipped to
// its trim loops and cached in the surface; the sum, largest and smallest are kept.
// The grid is laid in parameters measured from the lower corner of the loops' box:
// CAD systems write parameters far from zero (u from 1437351.88 on a real part),
// where the model's floats step by 0.125, coarser than the grid of a small face.
class SurfaceAreaEvaluator {
public:
    SurfaceAreaEvaluator() = default;
    SurfaceAreaEvaluator(const SurfaceAreaEvaluator&) = delete;
    SurfaceAreaEvaluator& operator=(const SurfaceAreaEvaluator&) = delete;
    virtual ~SurfaceAreaEvaluator() = default;

    // 1 for a null argument, else 0 and the chain starts at the model's first surface.
    int SetModel(SurfaceModel* model);
    int SetFirstSurface(BSplineSurface* surface);
    // Visits every surface of the chain; 0.
    int Evaluate();
    // The iso-lines of the mesh's surface clipped to its trim loops, 19 per direction;
    // their (u, v) measured from the lower corner of the loops' box (the mesh's origin).
    void BuildIsoGrid(SurfaceAreaMesh* mesh);
    // x, y, z of every iso-line point from the surface, at the mesh's origin plus
    // the point's (u, v), in double precision.
    void EvaluateIsoGrid(SurfaceAreaMesh* mesh);
    // Crossings of the parameter segment (a, b)-(c, d) with the loop's segments,
    // each put at the front of *list. The segment and the crossings are measured
    // from (u0, v0), the loop's points as they stand.
    void LineLoopCrossings(double a, double b, double c, double d, const ModelCurve* loop,
                           LoopCrossing** list, double u0 = 0.0, double v0 = 0.0);
    // Ascending in t (repeated selection of the largest, moved to the front).
    LoopCrossing* SortCrossings(LoopCrossing* list);
    // Of two consecutive crossings closer than 0.0001 in t the earlier is dropped.
    LoopCrossing* DropCloseCrossings(LoopCrossing* list);
    // One piece per pair of crossings along the line (a, b)-(c, d), with points at
    // the twentieths of the line between them; appended to *first / *last.
    void BuildLinePieces(LoopCrossing* list, BSplineSurface* surface, ModelCurve** first,
                         ModelCurve** last);

    double areaSum = 0.0;
    BSplineSurface* firstSurface = nullptr;
    int32_t surfaceCount = 0;
    double largest = 0.0;
    double smallest = 1e10;

private:
    // Clips the parameter segment, measured from the mesh's origin, to the trim loops
    // into pieces of one family.
    void ClipLine(const SurfaceAreaMesh* mesh, double a, double b, double c, double d, ModelCurve** first,
                  ModelCurve** last);
};

// Frees a singly linked list of crossings.
void delete_crossings(LoopCrossing* list);
