#pragma once

// The closed outline of a profile of 2-D lines: the lines chained by their ties
// (end of one line held to the start of the next), checked to run once through
// every line back to the first, to meet at every tie, and to bound a simple
// polygon (no edge crosses or touches another, no edge folds back).

#include <array>
#include <string>
#include <vector>

struct ProfileLine {
    double x1, y1, x2, y2;
};

using ProfilePoint = std::array<double, 2>;

// Two points closer than this (in the lines' unit) are one point.
constexpr double kProfileTolerance = 1e-9;

// tieOf[i]: the line whose start is tied to the end of line i (0-based), or -1.
// On success the polygon's corners in chain order (lines of no length and
// repeated points left out) and true; else false and why.
bool ClosedProfileLoop(const std::vector<ProfileLine>& lines, const std::vector<int>& tieOf,
                       std::vector<ProfilePoint>& polygon, std::string& why);

// Twice the signed area of a polygon (positive when counter-clockwise).
double TwiceSignedArea(const std::vector<ProfilePoint>& polygon);
