/*
 * Finds the least rectangle around a polygon, relying on the fact that one of its sides lies along
 * an edge of the convex hull. Each edge in turn is laid level, the bounding box is taken there,
 * and its corners are turned back to the original frame. The corners of the smallest box then
 * supply the sizes, angle and utilisation.
 */
#include "MinimalRectangle.h"

#include "ConvexHull.h"
#include "PlaneRoutines.h"

#include <cmath>

float DirectionAngleF(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    if (dx == 0.0f && dy == 0.0f)
        return 0.0f;
    if (dx == 0.0f)
        return dy > 0.0f ? 90.0f : 270.0f;
    if (dy == 0.0f)
        return dx > 0.0f ? 0.0f : 180.0f;
    // The arctangent covers only -90 to 90 degrees, so the signs of dx and dy choose the quadrant:
    // (-1,1) gives -45 + 180 = 135, and (1,-1) gives -45 + 360 = 315. The axis cases above keep dx
    // from being zero here.
    const float a = static_cast<float>(std::atan(dy / dx) * kPolyRadToDeg);
    if (dx > 0.0f && dy > 0.0f)
        return a;
    return dx < 0.0f ? a + 180.0f : a + 360.0f;
}

namespace {

float DistF(float ax, float ay, float bx, float by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

}  // namespace

void FindMinimalRectangle(const Polygon2D& input, Polygon2D& result, CutResult& record, bool useAsGiven,
                          bool keepOrientation)
{
    Polygon2D w;
    if (useAsGiven)
        w.Assign(input);
    else
        ConvexHull(w, input);
    const int n = w.GetCount();
    double best = kLargestFloat;
    // With no vertices the loop never runs and these zeros remain: four corners at the origin are
    // appended and utilisation is 0.
    float S[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    for (int t = 0; t < n; ++t) {
        const int u = t + 1 == n ? 0 : t + 1;
        const float theta = static_cast<float>(DirectionAngle(w[t], w[u]));
        Polygon2D r(w);
        r.RotateAbout(-theta, {0.0, 0.0});
        float box[4];
        r.GetBoundingBox(box, true);
        const float xmin = box[0], xmax = box[1], ymax = box[2], ymin = box[3];
        const float rad = static_cast<float>(theta * kPolyDegToRad);
        const float c = std::cos(rad), s = std::sin(rad);
        const float in[4][2] = {{xmin, ymin}, {xmin, ymax}, {xmax, ymin}, {xmax, ymax}};
        float C[4][2];
        for (int k = 0; k < 4; ++k) {
            C[k][0] = in[k][0] * c - in[k][1] * s;
            C[k][1] = in[k][0] * s + in[k][1] * c;
        }
        const double a = static_cast<double>(DistF(C[0][0], C[0][1], C[1][0], C[1][1])) *
                         static_cast<double>(DistF(C[0][0], C[0][1], C[2][0], C[2][1]));
        if (a < best) {
            best = a;
            // Reorders the corners to run round the box, so that S[0] to S[3] lies along the hull
            // edge and S[0] to S[1] across it.
            const int order[4] = {0, 1, 3, 2};
            for (int k = 0; k < 4; ++k) {
                S[k][0] = C[order[k]][0];
                S[k][1] = C[order[k]][1];
            }
        }
    }
    for (int k = 0; k < 4; ++k)
        result.Append({S[k][0], S[k][1]});
    const double along = DistF(S[0][0], S[0][1], S[3][0], S[3][1]);
    const double across = DistF(S[0][0], S[0][1], S[1][0], S[1][1]);
    const double phi = DirectionAngleF(S[0][0], S[0][1], S[1][0], S[1][1]);
    if (keepOrientation) {
        record.width = along;
        record.length = across;
        record.angle = phi;
    } else if (along > across) {
        record.width = across;
        record.length = along;
        record.angle = phi;
    } else {
        record.width = along;
        record.length = across;
        // In both of these branches the angle is that of the shorter side's line. A box 2 along x
        // and 5 high has phi 90 and gets 180. The sum is not brought back below 360.
        record.angle = phi + 90.0;
    }
    // Measured on a separate polygon because result may already hold vertices from the caller.
    Polygon2D corners;
    for (int k = 0; k < 4; ++k)
        corners.Append({S[k][0], S[k][1]});
    const double cutArea = std::fabs(corners.SignedArea());
    // Uses the input's own area, not the hull's: an L of area 3 in a 2 by 2 square gives 0.75.
    record.utilisation = cutArea > 0.0 ? std::fabs(input.SignedArea()) / cutArea : 0.0;
}
