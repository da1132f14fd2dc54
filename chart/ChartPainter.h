// Draws one chart in normalised plot coordinates (the square -1 .. 1) with
// fixed-function GL: axes with arrow heads, the point set, the curves, tick marks
// and labels, titles and the grid. The control hands it a frame of copies before
// each drawing; the tick steps it keeps from frame to frame.
#pragma once

#include "ChartScale.h"
#include "ChartState.h"

#include "GlApi.h"
#include "GlBitmapFont.h"

#include <string>
#include <vector>

namespace qzvgraph {

struct ChartFrame {
    std::vector<float> points;               // normalised (x, y) pairs
    std::vector<std::vector<float>> curves;  // normalised (x, y) pairs per curve
    std::vector<Rgb> curveColours;
    AxisRange xRange, yRange;                // effective ranges
    float dataXMin = 0, dataXMax = 0, dataYMin = 0, dataYMax = 0;
    float fixedXMin = 0, fixedXMax = 0;
    bool xAuto = true, yAuto = true;
    double originX = 0, originY = 0;         // normalised position of the value 0
    int decimalPlaces = 1;
    bool everyTick = false, middleY = false, sameScale = true, axesOnBorder = false;
    int xGrid = 0, yGrid = 0;
    float lineWidth = 1.0f;
    double planeDepth = 0.0;                 // window depth of the chart plane
    std::string xTitle, yTitle, title;       // axis titles with their units
    ChartColours colours;
    const gl::GlBitmapFont* font = nullptr;
    double textPixels = 10.0;                // the font's height in pixels
};

// One label or title as drawn: its text and normalised position.
struct ChartText {
    std::string text;
    double x = 0, y = 0;
    bool title = false;  // title colour, else tick-label colour
};

class ChartPainter {
public:
    // The height of the chart's font (Arial of height 10), in pixels at a
    // pixel ratio of 1; a frame gives the height drawn.
    static constexpr double kTextHeightPixels = 10.0;

    // Recomputes the tick steps from the frame's effective ranges (a step stays when
    // no rule applies).
    void UpdateSteps(const ChartFrame& frame);
    float XStep() const { return xStep_; }
    float YStep() const { return yStep_; }

    // Everything the frame draws; nothing when it has neither points nor curves.
    // With print on, white curves are drawn black.
    void Draw(const gl::GlApi& api, const ChartFrame& frame, bool print) const;

    // The tick labels and titles of a frame with their positions (the baseline's
    // start), as Draw places them; unitsPerPixel and unitsPerPixelY (normalised
    // width and height of one pixel, 0 when unknown) measure the texts. The X
    // tick labels stand below the X axis, the Y tick labels left of the plot at
    // their ticks' heights, the X title below the X axis and the plot, flush
    // right with the axis's tip (tick labels it would cover give way), the Y
    // title beside the Y axis's top: none over an axis or a curve.
    std::vector<ChartText> Labels(const ChartFrame& frame, double unitsPerPixel = 0.0,
                                  double unitsPerPixelY = 0.0) const;

    TickSpan XTicks(const ChartFrame& frame) const;
    TickSpan YTicks(const ChartFrame& frame) const;

private:
    void DrawAxes(const gl::GlApi& api, const ChartFrame& frame) const;
    void DrawTicks(const gl::GlApi& api, const ChartFrame& frame) const;
    void DrawGrid(const gl::GlApi& api, const ChartFrame& frame) const;

    float xStep_ = 10.0f;
    float yStep_ = 10.0f;
};

// The axis point: the origin, or the bottom-left corner with axes on the border.
void AxisPoint(const ChartFrame& frame, double& x, double& y);

}  // namespace qzvgraph
