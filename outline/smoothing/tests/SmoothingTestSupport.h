#pragma once

#include "QZVPt2D.h"
#include "SmoothingError.h"

#include <cmath>
#include <numbers>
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

// Closed circle of count points around the origin, the first not repeated.
inline std::vector<QZVPt2D> Circle(double radius, int count)
{
    std::vector<QZVPt2D> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * i / count;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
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

// Counterclockwise rectangle [0, w] x [0, h] with fillets of radius r, side
// points about step apart.
inline std::vector<QZVPt2D> RoundedRectangle(double w, double h, double r, double step)
{
    std::vector<QZVPt2D> points;
    auto side = [&](QZVPt2D a, QZVPt2D b) {
        const int n = static_cast<int>(std::ceil(Distance(a, b) / step));
        for (int i = 0; i < n; ++i)
            points.emplace_back(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n);
    };
    auto fillet = [&](QZVPt2D c, double from) {
        const int n = static_cast<int>(std::ceil(r * std::numbers::pi / 2 / step));
        for (int i = 0; i < n; ++i) {
            const double a = from + std::numbers::pi / 2 * i / n;
            points.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
        }
    };
    side({r, 0}, {w - r, 0});
    fillet({w - r, r}, -std::numbers::pi / 2);
    side({w, r}, {w, h - r});
    fillet({w - r, h - r}, 0);
    side({w - r, h}, {r, h});
    fillet({r, h - r}, std::numbers::pi / 2);
    side({0, h - r}, {0, r});
    fillet({r, r}, std::numbers::pi);
    return points;
}
