#pragma once

#include "CutResult.h"
#include "Polygon2D.h"

#include <cstdint>
#include <string>
#include <vector>

// One strip direction: while the search runs the angle is the direction of
// the pitch vector in radians; in a best record it is the layout angle in
// degrees rounded to two decimals.
struct LayoutCandidate {
    double angle = 0.0;
    double pitch = 0.0;
    double width = 0.0;
    double utilisation = 0.0;
};

// Settings of the strip layout; the standard cuts pass every value 0 (mode 0:
// one part per stroke, no margins, limits, coil width or cost data).
struct LayoutSettings {
    float thickness = 0.0f, density = 0.0f, cuttingStrength = 0.0f;
    float edgeMargin = 0.0f;
    float maximumPitch = 0.0f, maximumStripWidth = 0.0f, minimumStripWidth = 0.0f, coilWidth = 0.0f;
    unsigned char angleRange = 0, fixedAngleSwitch = 0;
    float angleMinimum = 0.0f, angleMaximum = 0.0f, angleStep = 0.0f, fixedAngle = 0.0f;
    float materialSurcharge = 0.0f, materialPrice = 0.0f, fixedCost = 0.0f, scrapPrice = 0.0f;
    std::int32_t mode = 0;
    std::int32_t unitSystem = 0;
    std::int32_t priceTableSwitch = 0;
    std::string priceTablePath;
    double thinningTolerance = 0.0;
    Polygon2D outline;         // the part outline handed to the layout
    Polygon2D workingOutline;  // the prepared copy
};

// What the layout computation hands back.
struct LayoutResult {
    std::vector<CutResult> items;  // ranked layouts
    std::vector<CutResult> copy;   // a second copy of the ranked list
    float netArea = 0.0f;
    float holeArea = 0.0f;
    Polygon2D outline;
    Polygon2D partOutline;
    float cutLength = 0.0f;
    float netMass = 0.0f;
    float cuttingForce = 0.0f;
    LayoutCandidate best;  // the best item's values
    int ItemCount() const { return static_cast<int>(items.size()); }
};
