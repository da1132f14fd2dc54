/*
 * Declares the trapezoid variant of StandardCut, which takes an outline and overrides Compute.
 */
#pragma once

#include "StandardCut.h"

// The minimal trapezoid.
class TrapezoidCut : public StandardCut {
public:
    explicit TrapezoidCut(const Polygon2D& outline);
    ~TrapezoidCut() override = default;
    void Compute() override;
};
