/*
 * Builds and owns one edge record per trim loop of a surface; a null surface gives none.
 */
#include "SurfaceBoundary.h"

#include "BSplineSurface.h"
#include "LoopEdges.h"
#include "ModelCurve.h"

SurfaceBoundary::SurfaceBoundary(BSplineSurface* surface) : surface_(surface) {
    try {
        for (ModelCurve* loop = surface ? surface->firstLoop : nullptr; loop; loop = loop->next) {
            // Room is made first, so push_back cannot throw and lose the new record.
            loops_.reserve(loops_.size() + 1);
            loops_.push_back(new LoopEdges(loop, surface, this));
        }
    } catch (...) {
        // The destructor does not run after a throwing constructor.
        for (LoopEdges* l : loops_) delete l;
        throw;
    }
    loopCount_ = int32_t(loops_.size());
}

SurfaceBoundary::~SurfaceBoundary() {
    for (LoopEdges* l : loops_) delete l;
}

LoopEdges* SurfaceBoundary::GetLoop(int index) const {
    if (index < 0 || index >= loopCount_) return nullptr;
    return loops_[std::size_t(index)];
}
