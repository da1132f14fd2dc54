#pragma once

#include "StandardCut.h"

// The parallelogram of the best strip layout.
class ParallelogramCut : public StandardCut {
public:
    explicit ParallelogramCut(const Polygon2D& outline);
    ~ParallelogramCut() override = default;
    void Compute() override;
};
