/*
 * Runs the boundary steps that a mode selects on a surface model and changes the model in place.
 * ProcessSurfaceBoundaries wraps the whole life of a processor: create, bind, run, delete. Cutting
 * a closed surface replaces it in the model's linked list by its two halves, through the two list
 * helpers at the end, which keep links and list ends right but leave the surface count to their
 * caller.
 */
#include "SurfaceBoundaryProcessor.h"

#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "QZVException.h"
#include "SurfaceBoundary.h"
#include "SurfaceModel.h"
#include "SurfaceSplitter.h"

#include <cmath>
#include <new>

SurfaceBoundaryProcessor::SurfaceBoundaryProcessor() = default;

SurfaceBoundaryProcessor::~SurfaceBoundaryProcessor() {
    FreeProjectors();
    // The bound model is normally the caller's and survives; ownsModel_ starts as false. The
    // boundary records are always the processor's.
    if (ownsModel_) delete model_;
    for (SurfaceBoundary* record : records_) delete record;
}

int SurfaceBoundaryProcessor::SetModel(SurfaceModel* model, int mode) {
    if (!model) return 1;
    model_ = model;
    mode_ = mode;
    firstSurface_ = model->firstSurface;
    return 0;
}

int SurfaceBoundaryProcessor::Run() {
    switch (mode_) {
    case 0:
        // Cleaning comes before splitting because it can change the loop points whose extent
        // ClosedSplitDirection measures.
        CleanAllLoops();
        SplitClosedSurfaces();
        SnapNeighbourBoundaries();
        break;
    case 1:
        CleanAllLoops();
        break;
    case 2:
        ConformAllPairs();
        break;
    case 3:
        SplitClosedSurfaces();
        break;
    default:
        mode_ = 4;
        CleanAllLoops();
        SplitClosedSurfaces();
        break;
    }
    return 0;
}

// The record belongs to the processor once it is in records_; until then a throw must free it
// here.
void SurfaceBoundaryProcessor::AddSurface(BSplineSurface* surface) {
    auto* record = new SurfaceBoundary(surface);
    try {
        records_.push_back(record);
    } catch (...) {
        delete record;
        throw;
    }
}

SurfaceBoundary* SurfaceBoundaryProcessor::AddFirstSurface(BSplineSurface* surface) {
    auto* record = new SurfaceBoundary(surface);
    try {
        records_.insert(records_.begin(), record);
    } catch (...) {
        delete record;
        throw;
    }
    return record;
}

int SurfaceBoundaryProcessor::ClosedSplitDirection(const BSplineSurface* surface) const {
    const int k = surface->typeCode;
    if (k == 1 || k == 11 || !surface->firstLoop) return 0;
    const double kFloatMax = 3.4028234663852886e38;
    double umin = kFloatMax, vmin = kFloatMax, umax = -kFloatMax, vmax = -kFloatMax;
    for (const ModelPoint* p = surface->firstLoop->first; p; p = p->next) {
        if (p->u < umin) umin = p->u;
        if (p->u > umax) umax = p->u;
        if (p->v < vmin) vmin = p->v;
        if (p->v > vmax) vmax = p->v;
    }
    // The loop has to reach both ends of the surface's range within 1e-6; a loop that stops short
    // of either end needs no cut in that direction.
    const bool spansU = std::fabs(umin - surface->umin) < 1e-6 && std::fabs(umax - surface->umax) < 1e-6;
    const bool spansV = std::fabs(vmin - surface->vmin) < 1e-6 && std::fabs(vmax - surface->vmax) < 1e-6;
    // Only the last digit counts, so types 3 and 13 are treated alike. Type 13 with a loop over
    // the full v range gives 2, whatever its extent in u.
    switch (k % 10) {
    case 2:
        return spansU ? 1 : 0;
    case 3:
        return spansV ? 2 : 0;
    case 4:
        return spansU && spansV ? 3 : 0;
    default:
        return 0;
    }
}

int SurfaceBoundaryProcessor::SplitClosedSurfaces() {
    if (!model_) return 0;
    BSplineSurface* s = model_->firstSurface;
    while (s) {
        const int direction = ClosedSplitDirection(s);
        if (direction == 0) {
            s = s->next;
            continue;
        }
        auto* splitter = new SurfaceSplitter;
        if (splitter->SetIsoLine(s, direction, 0.5) != 0 || splitter->SplitAlongLine() != 0) {
            // A surface that cannot be split stays in the list unchanged, and the walk goes on.
            delete splitter;
            s = s->next;
            continue;
        }
        // The pieces are taken over before the splitter is deleted, as they live on in the model.
        BSplineSurface* h1 = splitter->TakeFirstPiece();
        BSplineSurface* h2 = splitter->TakeSecondPiece();
        delete splitter;
        // Both halves go in front of s, first h1 and then h2, so they take its place in order. The
        // walk continues behind s and does not test the halves again.
        surface_list_insert_before(&model_->firstSurface, s, h1);
        ++model_->surfaceCount;
        surface_list_insert_before(&model_->firstSurface, s, h2);
        ++model_->surfaceCount;
        BSplineSurface* next = surface_list_unlink(&model_->firstSurface, &model_->lastSurface, s);
        --model_->surfaceCount;
        // Two added and one removed: a model of 5 surfaces now counts 6, and h2 gets the id 6.
        h2->id = model_->surfaceCount;
        delete s;
        s = next;
    }
    // The old head may have been cut and deleted, so the pointer is read again.
    firstSurface_ = model_->firstSurface;
    return 0;
}

int ProcessSurfaceBoundaries(SurfaceModel* model, int mode) {
    if (!model) return 1;
    auto* processor = new (std::nothrow) SurfaceBoundaryProcessor;
    if (!processor) return 1;
    processor->SetModel(model, mode);
    int result = 1;
    // Out of memory part-way: the caller keeps its file as it was.
    try {
        // Steps finished before a throw stay in the model, as nothing is rolled back here.
        result = processor->Run();
    } catch (const std::bad_alloc&) {
        result = 1;
    } catch (const QZVExceptionMemory&) {
        result = 1;
    }
    delete processor;
    return result;
}

// The last pointer is not needed, since the new surface always has a successor.
int surface_list_insert_before(BSplineSurface** first, BSplineSurface* surface,
                               BSplineSurface* newSurface) {
    if (!surface) return 1;
    newSurface->next = surface;
    newSurface->prev = surface->prev;
    if (surface->prev)
        surface->prev->next = newSurface;
    else
        *first = newSurface;
    surface->prev = newSurface;
    return 0;
}

BSplineSurface* surface_list_unlink(BSplineSurface** first, BSplineSurface** last,
                                    BSplineSurface* surface) {
    if (!surface) return nullptr;
    BSplineSurface* next = surface->next;
    if (surface->prev)
        surface->prev->next = next;
    else
        *first = next;
    if (next)
        next->prev = surface->prev;
    else
        *last = surface->prev;
    // The surface is detached, not deleted; freeing it is up to the caller.
    surface->next = surface->prev = nullptr;
    return next;
}
