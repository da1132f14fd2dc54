#pragma once

#include <cstdint>
#include <vector>

class BSplineSurface;
class LoopEdges;

// A surface seen through its boundary: one LoopEdges record per trim loop, in
// loop order.
class SurfaceBoundary {
public:
    explicit SurfaceBoundary(BSplineSurface* surface);
    SurfaceBoundary(const SurfaceBoundary&) = delete;
    SurfaceBoundary& operator=(const SurfaceBoundary&) = delete;
    virtual ~SurfaceBoundary();

    // The loop record at that index; null outside 0 .. loop count - 1.
    LoopEdges* GetLoop(int index) const;
    BSplineSurface* Surface() const { return surface_; }
    int LoopCount() const { return loopCount_; }

    int32_t sideMark = 0;  // 1 skin of the seed surface, 2 edge surface

private:
    BSplineSurface* surface_;
    std::vector<LoopEdges*> loops_;
    int32_t loopCount_ = 0;
};
