#pragma once

#include "Polygon2D.h"

#include <cmath>
#include <initializer_list>
#include <utility>

// Polygons the outline tests build.
namespace polygonfixtures {

inline Polygon2D Make(std::initializer_list<std::pair<double, double>> pts)
{
    Polygon2D p;
    for (auto [x, y] : pts)
        p.Append({x, y});
    return p;
}

// n vertices on a circle of radius r about the origin, counterclockwise.
inline Polygon2D RegularPolygon(int n, double r)
{
    Polygon2D p;
    for (int i = 0; i < n; ++i)
        p.Append({r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n)});
    return p;
}

}  // namespace polygonfixtures
