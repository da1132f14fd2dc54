#pragma once

#include "QZVPt2D.h"
#include "SmoothingError.h"

#include <cmath>
#include <string>
#include <vector>

// The text that call raises, or an empty text when it raises nothing.
template <typename Call>
std::string RaisedText(Call&& call)
{
    try {
        call();
    } catch (const SmoothingError& e) {
        return e.what();
    }
    return {};
}

// count points of the circle around centre from angle from to angle to (radians),
// both included.
inline std::vector<QZVPt2D> ArcPoints(const QZVPt2D& centre, double radius, double from, double to, int count)
{
    std::vector<QZVPt2D> points;
    for (int i = 0; i < count; ++i) {
        const double a = from + (to - from) * i / (count - 1);
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    return points;
}
