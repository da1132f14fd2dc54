#pragma once

#include <cstdint>
#include <vector>

class BSplineSurface;
class ModelCurve;
class ModelPoint;
class SurfaceBoundary;
class SurfaceModel;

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

    int Mode() const { return mode_; }
    SurfaceModel* Model() const { return model_; }
    BSplineSurface* FirstSurface() const { return firstSurface_; }
    const std::vector<SurfaceBoundary*>& Records() const { return records_; }
    // Distance within which boundary geometry of two surfaces counts as shared.
    double tolerance = 0.0;

private:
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

// Links newSurface before surface (first when surface was); 1 for a null surface.
// The model's count is the caller's.
int surface_list_insert_before(BSplineSurface** first, BSplineSurface* surface,
                               BSplineSurface* newSurface);
// Unlinks the surface, keeping the list ends right; its successor (null for null).
BSplineSurface* surface_list_unlink(BSplineSurface** first, BSplineSurface** last,
                                    BSplineSurface* surface);
