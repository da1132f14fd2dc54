#pragma once

// The closed loops of a profile of 2-D lines and the regions they bound. The
// lines are chained by their ties (end of one line held to the start of the
// next) into loops, each checked to run back to its first line, to meet at every
// tie and to bound a simple polygon; no loop may cross or touch another. Loops
// inside an even number of others are outlines, the others holes: a region is
// an outline with the holes directly inside it (an island inside a hole is a
// region of its own).

#include <array>
#include <string>
#include <vector>

struct ProfileLine {
    double x1, y1, x2, y2;
};

using ProfilePoint = std::array<double, 2>;
using ProfilePolygon = std::vector<ProfilePoint>;

// An outline, counter-clockwise, with its holes, clockwise.
struct ProfileRegion {
    ProfilePolygon outline;
    std::vector<ProfilePolygon> holes;
};

// Two points closer than this (in the lines' unit) are one point.
constexpr double kProfileTolerance = 1e-9;

// tieOf[i]: the line whose start is tied to the end of line i (0-based), or -1.
// On success the regions, outlines in the order of their first lines (polygons
// with lines of no length and repeated points left out), and true; else false
// and why, naming each loop by its first line (counted from 1).
bool ClosedProfileRegions(const std::vector<ProfileLine>& lines, const std::vector<int>& tieOf,
                          std::vector<ProfileRegion>& regions, std::string& why);

// Twice the signed area of a polygon (positive when counter-clockwise).
double TwiceSignedArea(const ProfilePolygon& polygon);
