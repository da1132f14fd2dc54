#pragma once

#include "StandardCut.h"

// The angle cut: a strip piece between two parallel slanted cuts.
class AngleCut : public StandardCut {
public:
    explicit AngleCut(const Polygon2D& outline);
    ~AngleCut() override = default;
    void Compute() override;
};
