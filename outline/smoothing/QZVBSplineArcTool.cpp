/*
 * Maps two permissions to the fitting mode, and thins a point sequence in place by each interior
 * point's distance from its neighbours' chord.
 */
#include "QZVBSplineArcTool.h"

#include "PlaneGeometry.h"

void QZVBSplineArcTool::SetMode(bool linesAllowed, bool arcsAllowed)
{
    if (!linesAllowed)
        mode = 1;
    else
        mode = arcsAllowed ? 2 : 0;
}

void QZVBSplineArcTool::ThinByChordDeviation(std::vector<QZVPt2D>& points, double tolerance)
{
    bool removed = true;
    while (removed && points.size() > 2) {
        removed = false;
        double distance = 0.0;
        std::size_t j = 1;
        while (j + 1 < points.size()) {
            const QZVVector2D chord = points[j + 1] - points[j - 1];
            // Coincident neighbours leave the distance of the previous point.
            if (SquaredLength(chord) >= 1e-9)
                DistanceFromLine(points[j], points[j - 1], chord, distance);
            if (distance < tolerance) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(j));
                removed = true;
            }
            // After an erase the following point sits at j and is passed over here; since removed
            // is set, another pass tests it if more than 2 points remain.
            ++j;
        }
    }
}
