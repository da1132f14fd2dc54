// What the chart control owns: copies of everything its host gave it, its view
// and its cursor. Colours are red, green, blue from 0 to 1.
#pragma once

#include "ChartScale.h"

#include <array>
#include <string>
#include <vector>

namespace qzvgraph {

using Rgb = std::array<float, 3>;

// Capacities of the texts (characters, without the terminating zero).
inline constexpr std::size_t kAxisLabelCapacity = 19;
inline constexpr std::size_t kUnitCapacity = 9;
inline constexpr std::size_t kTitleCapacity = 99;

struct ChartColours {
    Rgb background{0.0f, 0.0f, 0.46f};
    Rgb content{1.0f, 1.0f, 1.0f};
    Rgb points{1.0f, 1.0f, 1.0f};
    Rgb tickMarks{1.0f, 1.0f, 1.0f};
    Rgb tickLabels{1.0f, 1.0f, 1.0f};
    Rgb axes{1.0f, 1.0f, 1.0f};
    Rgb titles{1.0f, 1.0f, 1.0f};
    Rgb grid{0.6f, 0.6f, 0.6f};
};

struct ChartState {
    std::string xLabel, yLabel, xUnit, yUnit, title;

    // The point set: (x, y) pairs; none while empty.
    std::vector<float> points;
    // Curves: storage exists after the first SetNumCurves.
    bool curveStorage = false;
    int numCurves = 0;
    int pointsPerCurve = 0;
    std::vector<std::vector<float>> curves;  // (x, y) pairs, pointsPerCurve each
    std::vector<Rgb> curveColours;

    float fixedXMin = -10.0f, fixedXMax = 40.0f, fixedYMin = -20.0f, fixedYMax = 60.0f;
    bool xAuto = true, yAuto = true;
    int xGrid = 0, yGrid = 0;
    int decimalPlaces = 1;
    float lineWidth = 1.0f;
    bool everyTick = false, middleY = false, sameScale = true, axesOnBorder = false;
    bool scanLine = true, scanPoint = true;
    bool zoomMode = false, panMode = false;

    double distance = 0.0;
    double panX = 0.0, panY = 0.0;
    double planeDepth = 0.0;

    double cursorNX = 0.0, cursorNY = 0.0;  // normalised
    float cursorX = 0.0f, cursorY = 0.0f;   // data units
    float crossing = 0.0f;
    float scanPointX = 0.0f, scanPointY = 0.0f;
    bool leftDown = false;
    int lastX = 0, lastY = 0;

    ChartColours colours;
};

}  // namespace qzvgraph
