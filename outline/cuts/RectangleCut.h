/*
 * Declares a rectangular cut that is already computed when its constructor returns.
 */
#pragma once

#include "StandardCut.h"

// The minimal enclosing rectangle.
class RectangleCut : public StandardCut {
public:
    explicit RectangleCut(const Polygon2D& outline);
    ~RectangleCut() override = default;
    void Compute() override;
};
