/*
 * Writes flat patches over a box as LIN text, each with its trim lines in space and then the same
 * lines scaled to the patch's 0 to 1 parameters. Every surface of a plate uses the whole box as
 * its patch, so only the outlines tell them apart.
 */
#include "PlaneLin.h"

#include <cmath>
#include <cstdio>

namespace pellum::testing {

namespace {

std::string pt(const PlanePoint& p) {
  char b[48];
  std::snprintf(b, sizeof b, "%10.6f%10.6f%10.6f\n", p[0], p[1], p[2]);
  return b;
}

// One SURF record: the plane patch over the box, its 3-D lines, then their (u, v) curves.
std::string planeSurface(int id, double x0, double x1, double y0, double y1,
                         const std::vector<PlaneLine>& lines) {
  std::string t;
  char b[96];
  // Each loop is written twice, in space and in (u, v), hence twice the number of lines.
  std::snprintf(b, sizeof b, "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", id, 1, 1,
                2 * int(lines.size()), 0, 1, 1, 1, 1, 1);
  t += b;
  t += "  0.000000  0.000000  1.000000\n  1.000000\n";
  t += "  0.000000  0.000000  1.000000\n  1.000000\n";
  // The poles run along x first, which makes u follow x and v follow y.
  t += pt({x0, y0, 0}) + pt({x1, y0, 0}) + pt({x0, y1, 0}) + pt({x1, y1, 0});
  t += "  0.000000  1.000000\n  0.000000  1.000000\n";
  for (const auto& l : lines) {
    t += "LINE\n";
    for (const auto& p : l) t += pt(p);
  }
  for (const auto& l : lines) {
    t += "LINE\n";
    // With x0 = 10 and x1 = 30, x = 15 becomes u = 0.25. The box must have a width and a height,
    // or this divides by zero.
    for (const auto& p : l) t += pt({(p[0] - x0) / (x1 - x0), (p[1] - y0) / (y1 - y0), 0});
  }
  return t;
}

}  // namespace

std::string planeLin(double x0, double x1, double y0, double y1,
                     const std::vector<PlaneLine>& lines) {
  return "VELT DATA\nPART PLATE\n" + planeSurface(1, x0, x1, y0, y1, lines);
}

std::string planesLin(double x0, double x1, double y0, double y1,
                      const std::vector<PlaneLine>& outlines) {
  std::string t = "VELT DATA\nPART PLATE\n";
  for (std::size_t k = 0; k < outlines.size(); ++k)
    t += planeSurface(int(k) + 1, x0, x1, y0, y1, {outlines[k]});
  return t;
}

PlaneLine rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
}

PlaneLine circle(double cx, double cy, double r, int n) {
  PlaneLine l;
  for (int i = 0; i <= n; ++i) {
    // i % n makes the last point repeat the first bit for bit; the sine of a rounded 2 pi would
    // not be exactly 0.
    const double a = 2 * M_PI * (i % n) / n;
    l.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
  }
  return l;
}

}  // namespace pellum::testing
