#pragma once

#include "QZVObject.h"

#include <vector>

class SurfaceBoundary;
class SurfaceModel;
class SurfacePtrList;

// Cuts the slender surfaces of a model for meshing: a surface whose outer
// boundary is long against its area and would take more than 1000 elements of
// the element size along it is cut across its long axis through the centroid of
// its outer loop, again and again until no surface qualifies. Every piece keeps
// the id of the surface it was cut from. The surfaces' areas must be computed.
class SurfaceSubdivider : public QZVObject {
public:
    SurfaceSubdivider(SurfaceModel* model, double elementSize);
    SurfaceSubdivider(const SurfaceSubdivider&) = delete;
    SurfaceSubdivider& operator=(const SurfaceSubdivider&) = delete;
    ~SurfaceSubdivider() override;

    // Subdivides the model; an element size that is not a positive number cuts nothing.
    void Run();
    bool NeedsSplit(const SurfaceBoundary* record) const;
    // Cuts the record's surface; the pieces are left in the list. 0, or -1 / 1 on failure.
    int SplitAcrossLongAxis(SurfaceBoundary* record, SurfacePtrList& pieces);

    const std::vector<SurfaceBoundary*>& Records() const { return records_; }

private:
    void AddBoundary(class BSplineSurface* surface);
    void RemoveSurface(class BSplineSurface* surface);

    SurfaceModel* model_;
    std::vector<SurfaceBoundary*> records_;
    double elementSize_;
};
