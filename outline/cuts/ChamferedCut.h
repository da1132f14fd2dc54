#pragma once

#include "StandardCut.h"

// The minimal rectangle with one end cut at a slant.
class ChamferedCut : public StandardCut {
public:
    explicit ChamferedCut(const Polygon2D& outline);
    ~ChamferedCut() override = default;
    void Compute() override;
};
