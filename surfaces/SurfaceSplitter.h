#pragma once

#include <cstdint>
#include <vector>

class BSplineSurface;
class ModelCurve;
class ModelPoint;

// Splits one trimmed surface into two pieces along a straight line between two
// points of its outer loop (an iso-parameter line or a given pair) or along a
// path of interior points. Both pieces keep the surface's control net and get
// new trim loops: their side of the outer loop closed along the cut, with the
// holes on that side. The input surface is not changed.
class SurfaceSplitter {
public:
    SurfaceSplitter();
    SurfaceSplitter(const SurfaceSplitter&) = delete;
    SurfaceSplitter& operator=(const SurfaceSplitter&) = delete;
    virtual ~SurfaceSplitter();

    // Iso line at the fraction of the range (mode 1: u, mode 2: v). 1 for modes
    // 0 and 3 or when the line does not cross the outer loop exactly twice, else 0.
    int SetIsoLine(BSplineSurface* surface, int isoMode, double fraction);
    // Inserts into the surface's outer loop a point where the iso line of u (mode 1) or
    // v (mode 2) at the value crosses it (a loop point lying there is taken as it is),
    // and returns them in the loop's order: none for another mode.
    static std::vector<ModelPoint*> InsertIsoLineCrossings(BSplineSurface* surface, int isoMode, double value);
    // Path of at least two points: path[0] and path[1] on the surface's outer loop
    // (the cut's start and end), path[2..] interior points visited in order.
    // Returns the working copy (null for a bad path).
    BSplineSurface* SetSplitLine(BSplineSurface* surface, ModelPoint** path, int length);
    // Straight cut from the start to the end point; 0, or 1 when the loops cannot be built.
    int SplitAlongLine();
    // Cut along the path; 0, or 1.
    int Split();

    // The pieces of a successful split; the caller owns what it takes. Pieces not
    // taken are deleted with the splitter.
    BSplineSurface* TakeFirstPiece();
    BSplineSurface* TakeSecondPiece();

private:
    struct Crossing {
        Crossing* next = nullptr;
        Crossing* prev = nullptr;
        ModelPoint* point = nullptr;  // a point of the working copy
        ModelCurve* loop = nullptr;   // outer loop, a hole, or none (path point)
    };
    // A side's chain of new trim loops.
    struct Side {
        ModelCurve* first = nullptr;
        ModelCurve* last = nullptr;
        int32_t count = 0;
    };

    int SplitWith(bool path);
    int InsertIsoCrossings();
    void BuildLineCrossings();
    void BuildPathCrossings();
    // Crossings of the parameter segment a-b with the hole, inserted into the hole.
    int InsertHoleSegmentCrossings(ModelCurve* hole, const ModelPoint* a, const ModelPoint* b,
                                   ModelPoint** nearest, ModelPoint** farthest);
    Crossing* NewCrossing(ModelPoint* point, ModelCurve* loop);
    void Append(Crossing* node);
    void InsertBefore(Crossing* at, Crossing* node);
    int BuildLoops(bool path);
    // One side's outer loop, walking the chain from head (forward) or tail.
    ModelCurve* BuildSideLoop(bool forward, bool path);
    void AddStraightPiece(ModelCurve* loop, const ModelPoint* from, const ModelPoint* to);
    // Copies the loop's points from `from` up to, not including, `to`, across the
    // seam without repeating its position; false when the walk passes the loop's end twice.
    bool CopyLoopStretch(ModelCurve* into, ModelCurve* loop, ModelPoint* from, const ModelPoint* to);
    void DistributeHoles();
    bool HoleInsideLoop(const ModelCurve* hole, const ModelCurve* loop) const;
    BSplineSurface* MakePiece(Side& side, bool updateBounds);
    void AppendLoop(Side& side, ModelCurve* loop);
    void DeleteChain();

    BSplineSurface* work_ = nullptr;
    BSplineSurface* first_ = nullptr;
    BSplineSurface* second_ = nullptr;
    Side side1_, side2_;
    ModelPoint* start_ = nullptr;
    ModelPoint* end_ = nullptr;
    ModelPoint** path_ = nullptr;
    int pathLength_ = 0;
    Crossing* head_ = nullptr;
    Crossing* tail_ = nullptr;
    int32_t isoMode_ = 0;
    double isoValue_ = 0.0;
};
