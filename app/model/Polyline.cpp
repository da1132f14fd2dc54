/*
 * Answers questions about a line by walking its points in order, without changing them.
 */
#include "Polyline.h"

#include <cmath>

int Polyline::GetVertexCount() const
{
    int n = 0;
    for (const PolylinePoint* p : points)
        if (p->vertex) ++n;
    return n;
}

// The first match wins, even if a later point lies closer.
int Polyline::FindPoint(double x, double y, double z) const
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PolylinePoint* p = points[i];
        if (std::fabs(p->GetX() - x) <= 0.3 && std::fabs(p->GetY() - y) <= 0.3 && std::fabs(p->GetZ() - z) <= 0.3)
            return static_cast<int>(i);
    }
    return -1;
}

// The caller sets starting values; a line without points leaves them unchanged.
void Polyline::GetExtents(double& xmin, double& xmax, double& ymin, double& ymax) const
{
    for (const PolylinePoint* p : points) {
        if (p->GetX() < xmin) xmin = p->GetX();
        if (p->GetX() > xmax) xmax = p->GetX();
        if (p->GetY() < ymin) ymin = p->GetY();
        if (p->GetY() > ymax) ymax = p->GetY();
    }
}
