#pragma once

#include <cstdint>
#include <vector>

class BoundaryEdge;
class BSplineSurface;
class LoopEdges;
class ModelCurve;
class ModelPoint;
class SurfaceBoundary;
class SurfaceModel;
class SurfaceProjector;

// Prepares the trim boundaries of a surface model for meshing, in place: trim
// loops lose their self-crossings in (u, v), and surfaces closed in one direction
// whose outer loop spans that direction are cut in two at the middle.
class SurfaceBoundaryProcessor {
public:
    SurfaceBoundaryProcessor();
    SurfaceBoundaryProcessor(const SurfaceBoundaryProcessor&) = delete;
    SurfaceBoundaryProcessor& operator=(const SurfaceBoundaryProcessor&) = delete;
    virtual ~SurfaceBoundaryProcessor();

    // 1 for a null model (nothing changes); else binds the model and the mode, 0.
    int SetModel(SurfaceModel* model, int mode);
    // The steps of the mode; 0.
    int Run();
    // A boundary record of the surface appended to the records.
    void AddSurface(BSplineSurface* surface);
    // A boundary record of the surface put before all others; returned.
    SurfaceBoundary* AddFirstSurface(BSplineSurface* surface);

    // Cuts every surface that ClosedSplitDirection names along the iso-line at the
    // middle of its parameter range; 0.
    int SplitClosedSurfaces();
    // 0 no cut, 1 at the middle u, 2 at the middle v, 3 closed and spanned both ways.
    int ClosedSplitDirection(const BSplineSurface* surface) const;

    // Crossing removal on every trim loop of every trimmed surface; 0.
    int CleanAllLoops();
    int CleanSurfaceLoops(BSplineSurface* surface);
    int RemoveLoopCrossings(ModelCurve* loop);
    // Splices the crossing X into the loop and drops the shorter of the two parts
    // the crossing divides it into; pn may be set to X (the scan's next start).
    int CutLoopAtCrossing(ModelPoint* x, ModelPoint* p, ModelPoint*& pn, ModelPoint* q,
                          ModelPoint* qn, ModelCurve* loop);

    // Shared boundary stretches of every pair of records: edges lying on each other
    // are cut where they overlap in part and linked as partners; 0.
    int MatchAllPairs();
    double PairTolerance(const SurfaceBoundary* a, const SurfaceBoundary* b) const;
    double LoopTolerance(const LoopEdges* loop) const;
    int MatchSurfacePair(SurfaceBoundary* a, SurfaceBoundary* b, double pairTolerance);
    int PairCoincidentEdges(BoundaryEdge* e, BoundaryEdge* f, double w, int& modified, int& stop);
    int PairCoincidentEdgesReversed(BoundaryEdge* e, BoundaryEdge* f, double w, int& modified, int& stop);

    // A foot on an edge: the point and the loop segment (a, b) that holds it.
    struct EdgeFoot {
        float at[3] = {0.0f, 0.0f, 0.0f};
        ModelPoint* a = nullptr;
        ModelPoint* b = nullptr;
    };
    // Split-and-link operations on the pair under match (first e of A, second f of B).
    void SplitSecondKeepHead(const EdgeFoot& onF);
    void SplitSecondKeepTail(const EdgeFoot& onF);
    void SplitSecondKeepTailReversed(const EdgeFoot& onF);
    void SplitSecondKeepHeadReversed(const EdgeFoot& onF);
    void SplitFirstKeepHead(const EdgeFoot& onE);
    void SplitFirstKeepTail(const EdgeFoot& onE);
    void SplitFirstKeepHeadReversed(const EdgeFoot& onE);
    void SplitFirstKeepTailReversed(const EdgeFoot& onE);
    void SplitBothHeadTail(const EdgeFoot& onF, const EdgeFoot& onE);
    void SplitBothTailHead(const EdgeFoot& onF, const EdgeFoot& onE);
    void SplitBothTailTail(const EdgeFoot& onF, const EdgeFoot& onE);
    void SplitBothHeadHead(const EdgeFoot& onF, const EdgeFoot& onE);
    void CutFirstMiddle(const EdgeFoot& x1, const EdgeFoot& x2);
    void CutFirstMiddleReversed(const EdgeFoot& x1, const EdgeFoot& x2);
    void CutSecondMiddle(const EdgeFoot& x1, const EdgeFoot& x2);
    void CutSecondMiddleReversed(const EdgeFoot& x1, const EdgeFoot& x2);
    // Feet on e of f's start and end, feet on f of e's start and end.
    void CutBothCrosswise(const EdgeFoot onE[2], const EdgeFoot onF[2]);
    void CutBothAlong(const EdgeFoot onE[2], const EdgeFoot onF[2]);
    // t, u on e (of f's start, f's end); v, w on f (of e's start, e's end); 1 when linked.
    int CutBothByOrder(const EdgeFoot& t, const EdgeFoot& u, const EdgeFoot& v, const EdgeFoot& w);

    // Boundary points of each surface brought into the trim loops of its neighbours
    // (moving a near segment end onto the point or inserting the point); 0.
    int SnapNeighbourBoundaries();
    int SnapIntoTrimmedSurface(BSplineSurface* a, BSplineSurface* b);
    // 1 when it changed a loop of b.
    int SnapBetweenTrimmedSurfaces(BSplineSurface* a, BSplineSurface* b);
    // 1 when p lies within the segment's box reach and runs within 20 degrees of it.
    int IsPointAlongSegment(const ModelPoint* p, const ModelPoint* a, const ModelPoint* b) const;

    // Linked edge pairs get the same end points and the same interior points.
    int ConformAllPairs();
    void ConformRecordPairs(SurfaceBoundary* record);
    void UnifyPairEnds(BoundaryEdge* q);
    void CopyPointsToPartner(BoundaryEdge* q);

    int Mode() const { return mode_; }
    SurfaceModel* Model() const { return model_; }
    BSplineSurface* FirstSurface() const { return firstSurface_; }
    const std::vector<SurfaceBoundary*>& Records() const { return records_; }
    // Distance within which boundary geometry of two surfaces counts as shared.
    double tolerance = 0.0;

private:
    // One pass of the matcher over the edge pair (e_, f_); true when it linked.
    bool ClassifyPair(double w);
    bool StageSameDirection(double w);
    bool StageOppositeDirection(double w);
    bool StageAlong(double w);
    bool StageFAlongE(double w);
    bool StagePartial(double w);
    ModelPoint* PlaceFoot(const EdgeFoot& foot, bool onSecond);
    ModelPoint* PlaceFootSnapped(const EdgeFoot& foot, bool onSecond);
    void PlaceFootPair(const EdgeFoot& x1, const EdgeFoot& x2, bool onSecond, ModelPoint** p1, ModelPoint** p2);
    void SplitOne(bool second, const EdgeFoot& foot, int which, int state);
    void SplitBoth(const EdgeFoot& onF, int whichF, const EdgeFoot& onE, int whichE, int state);
    void CutMiddle(bool second, const EdgeFoot& x1, const EdgeFoot& x2, int state);
    void CutBoth(const EdgeFoot onE[2], const EdgeFoot onF[2], bool crosswise);
    void Link(BoundaryEdge* p, BoundaryEdge* q, int state);
    // Projector slot 0 or 1, remade when it serves another surface.
    SurfaceProjector* ProjectorFor(int slot, BSplineSurface* surface);
    void FreeProjectors();
    bool PassesSegmentTest(const ModelPoint* p, const ModelPoint* a, const ModelPoint* b) const;
    // Brings p into b's loop at segment (a, next): moves the nearer end or inserts p.
    void SnapPointToSegment(const ModelPoint* p, ModelPoint* a, ModelCurve* loop, SurfaceProjector* projector);

    BoundaryEdge* e_ = nullptr;
    BoundaryEdge* f_ = nullptr;
    LoopEdges* loopA_ = nullptr;
    LoopEdges* loopB_ = nullptr;
    SurfaceProjector* projectorA_ = nullptr;
    SurfaceProjector* projectorB_ = nullptr;
    SurfaceProjector* slots_[2] = {nullptr, nullptr};
    int modified_ = 0;
    int stop_ = 0;

    bool ownsModel_ = false;
    int32_t mode_ = 0;
    SurfaceModel* model_ = nullptr;
    BSplineSurface* firstSurface_ = nullptr;
    BSplineSurface* currentSurface_ = nullptr;
    std::vector<SurfaceBoundary*> records_;
    std::vector<BSplineSurface*> surfaces_;
};

// The document's entry: processes the model with the mode (0..4; other values act
// as 4). 1 when the model is null or the processor cannot be made, else 0.
int ProcessSurfaceBoundaries(SurfaceModel* model, int mode);

// (u, v) kept on the reference point's side of the seam of a surface closed in u
// (type 2, 12) or v (3, 13): a jump over half the range takes the reference's value.
// Distance of p from the line through a and b (from a when they are within 1e-6).
double point_line_distance(const ModelPoint* p, const ModelPoint* a, const ModelPoint* b);
void correct_seam_uv(const BSplineSurface* surface, const ModelPoint* reference, float uv[2]);

// Links newSurface before surface (first when surface was); 1 for a null surface.
// The model's count is the caller's.
int surface_list_insert_before(BSplineSurface** first, BSplineSurface* surface,
                               BSplineSurface* newSurface);
// Unlinks the surface, keeping the list ends right; its successor (null for null).
BSplineSurface* surface_list_unlink(BSplineSurface** first, BSplineSurface** last,
                                    BSplineSurface* surface);
