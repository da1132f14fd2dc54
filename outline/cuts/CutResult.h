#pragma once

#include "PolygonVertex.h"

#include <cstdint>

// Numbers a shape search reports (zero it before the call); the strip-layout
// items are records of the same kind.
struct CutResult {
    double utilisation = 0.0;  // ratio for the cuts, per cent for layout items
    double angle = 0.0;        // degrees
    double spare = 0.0;
    double width = 0.0;        // layout items: the pitch
    double length = 0.0;       // layout items: the strip width
    double referenceX = 0.0;
    double referenceY = 0.0;
    unsigned char flag = 0;
    float rankingValue = 0.0f;
    std::int32_t spareValue = 0;
    float grossMass = 0.0f;
    float netMass = 0.0f;
    float cost = 0.0f;
    PolygonVertex referenceVertex;
};
