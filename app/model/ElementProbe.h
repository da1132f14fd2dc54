// Where a window point falls in an element as the view shows it: the element's
// corners projected into the window, the point's weights of those corners (the
// element's own shape functions, bilinear over a quadrilateral, linear over a
// triangle) and its window depth there.
#pragma once

#include <array>

// A corner of a projected element: window x, y (pixels, y from the bottom) and
// depth (ViewState::Project's).
using WindowCorner = std::array<double, 3>;

struct ElementHit {
    // The point lies in the element (on its sides too).
    bool inside = false;
    // The weight of each corner at the point; they sum to 1.
    std::array<double, 4> weights{};
    double depth = 0.0;
};

// The point (x, y) against the element of count (3 or 4) corners, in their
// order round the element. An element seen edge-on covers no point.
ElementHit LocateInElement(const std::array<WindowCorner, 4>& corners, int count, double x, double y);
