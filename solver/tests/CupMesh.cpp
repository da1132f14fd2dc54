/*
 * Builds finite element meshes of cups and of other turned shapes as node coordinates plus element
 * node lists numbered from 1. For a cup, a square grid forms the bottom, its boundary becomes the
 * first loop, and a strip of quadrilaterals joins each further loop to the one before.
 * Neighbouring strips share their nodes, so the order in which nodes are stored fixes the numbers
 * that the elements use. The revolved mesh gets by without a node table, as it computes each
 * number from station and segment.
 */
#include "CupMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kolvex::test {

namespace {

// Cup shapes are worked out in mm and scaled to inches only as their nodes are stored.
constexpr double kOneMm = 1.0 / 25.4;

struct Station {
  double h, z;  // half-width of the loop and its height (mm)
};

// The cross-section from the edge of the flat bottom patch to the flange rim,
// stations about step mm apart.
std::vector<Station> profile(double step) {
  std::vector<Station> p;
  // Both helpers leave out their start point, so pieces that meet add the joint once; the very
  // first start, h = 16, is already the patch boundary.
  auto line = [&](double h0, double z0, double h1, double z1) {
    const int n = std::max(1, static_cast<int>(std::lround(std::hypot(h1 - h0, z1 - z0) / step)));
    for (int i = 1; i <= n; ++i) p.push_back({h0 + (h1 - h0) * i / n, z0 + (z1 - z0) * i / n});
  };
  auto arc = [&](double ch, double cz, double r, double a0, double a1) {
    const int n = std::max(2, static_cast<int>(std::lround(r * std::fabs(a1 - a0) / step)));
    for (int i = 1; i <= n; ++i) {
      const double a = a0 + (a1 - a0) * i / n;
      p.push_back({ch + r * std::cos(a), cz + r * std::sin(a)});
    }
  };
  const double r = 6.0, top = 30.0, wall = 40.0, flange = 70.0;
  line(16.0, 0.0, wall - r, 0.0);                      // bottom
  arc(wall - r, r, r, -0.5 * std::numbers::pi, 0.0);                // bottom radius
  line(wall, r, wall, top - r);                        // wall
  arc(wall + r, top - r, r, std::numbers::pi, 0.5 * std::numbers::pi);           // die radius
  line(wall + r, top, flange, top);                    // flange
  return p;
}

// Point t (0 .. 4m) of a loop of half-width h and corner radius rc.
void loopPoint(double h, double rc, int m, int t, double& x, double& y) {
  const int side = (t / m) % 4;
  const double u = -1.0 + 2.0 * (t % m) / m;
  // Counter-clockwise square boundary from (-1, -1).
  const double s[4][4] = {{-1, -1, 1, -1}, {1, -1, 1, 1}, {1, 1, -1, 1}, {-1, 1, -1, -1}};
  const double f = 0.5 * (u + 1.0);
  double px = s[side][0] + (s[side][2] - s[side][0]) * f;
  double py = s[side][1] + (s[side][3] - s[side][1]) * f;
  // At mid-side l is 1 and the point lies at h whatever rc is; rc = h gives a circle. At a corner
  // with h = 40 and rc = 12, x is 28 + 12 / 1.414 = 36.49.
  const double l = std::hypot(px, py);
  x = (h - rc) * px + rc * px / l;
  y = (h - rc) * py + rc * py / l;
}

}  // namespace

DeckMesh cup_mesh(const CupShape& shape) {
  const int m = shape.m;
  const double inner = 16.0;  // half-width of the bottom patch (mm)
  DeckMesh mesh;
  // Bottom patch: an (m + 1) x (m + 1) grid; its boundary is the first loop.
  std::vector<int> grid(static_cast<std::size_t>((m + 1) * (m + 1)));
  for (int j = 0; j <= m; ++j) {
    for (int i = 0; i <= m; ++i) {
      const double x = -inner + 2.0 * inner * i / m, y = -inner + 2.0 * inner * j / m;
      mesh.nodes.push_back({x * kOneMm, y * kOneMm, 0.0});
      grid[static_cast<std::size_t>(j * (m + 1) + i)] = static_cast<int>(mesh.nodes.size());
    }
  }
  auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(j * (m + 1) + i)]; };
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < m; ++i) mesh.elements.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  }
  // The grid boundary counter-clockwise from (-1, -1), 4m nodes.
  std::vector<int> loop;
  // Each pass omits its end corner, which the next one adds. Entry t must lie on the same ray as
  // loopPoint's t, or the first strip would be twisted.
  for (int i = 0; i < m; ++i) loop.push_back(at(i, 0));
  for (int j = 0; j < m; ++j) loop.push_back(at(m, j));
  for (int i = m; i > 0; --i) loop.push_back(at(i, m));
  for (int j = m; j > 0; --j) loop.push_back(at(0, j));
  for (const Station& st : profile(shape.step)) {
    // Corners round off gradually outside the bottom patch, so that no loop cuts into it.
    const double grow = 2.5 * (st.h - inner);
    // The square cup gets 0.3 h: 12 mm at the wall, 21 mm at the rim. The round cup's loops are
    // full circles from h = 26.67 mm on, where grow reaches h.
    const double rc = std::min(shape.round ? st.h : std::min(12.0 + std::max(0.0, st.h - 40.0), 12.0 * st.h / 40.0), grow);
    std::vector<int> next;
    for (int t = 0; t < 4 * m; ++t) {
      double x, y;
      loopPoint(st.h, rc, m, t, x, y);
      mesh.nodes.push_back({x * kOneMm, y * kOneMm, st.z * kOneMm});
      next.push_back(static_cast<int>(mesh.nodes.size()));
    }
    for (int t = 0; t < 4 * m; ++t) {
      const int t1 = (t + 1) % (4 * m);
      mesh.elements.push_back({loop[static_cast<std::size_t>(t)], next[static_cast<std::size_t>(t)],
                               next[static_cast<std::size_t>(t1)], loop[static_cast<std::size_t>(t1)]});
    }
    loop = next;
  }
  return mesh;
}

// Step shrinks as m grows, giving about 2m stations of 4m elements plus the m x m patch. For 2304
// elements m is 16, with 32 stations: 32 * 64 + 256 = 2304. The lower limit m = 4 yields 176
// elements.
CupShape cup_of_size(int nelem, bool round) {
  CupShape shape;
  shape.round = round;
  shape.m = std::max(4, static_cast<int>(std::lround(std::sqrt(nelem / 9.0))));
  shape.step = 2.5 * 16.0 / shape.m;
  return shape;
}

DeckMesh revolved_mesh(const std::vector<std::array<double, 2>>& profile, int segments) {
  DeckMesh mesh;
  std::size_t first = 0;
  if (!profile.empty() && profile[0][0] == 0.0) {
    mesh.nodes.push_back({0.0, 0.0, profile[0][1]});
    first = 1;
  }
  // k wraps round, so the last segment closes on the first. With an axis node and 8 segments,
  // node(1, 0) and node(1, 8) are both 2.
  const auto node = [&](std::size_t station, int k) {
    return static_cast<int>(first + (station - first) * static_cast<std::size_t>(segments)) + k % segments + 1;
  };
  for (std::size_t i = first; i < profile.size(); ++i) {
    for (int k = 0; k < segments; ++k) {
      const double a = 2.0 * std::numbers::pi * k / segments;
      mesh.nodes.push_back({profile[i][0] * std::cos(a), profile[i][0] * std::sin(a), profile[i][1]});
    }
  }
  // The fan's outer nodes are station 1's ring, so a profile starting on the axis needs a second
  // station.
  for (int k = 0; first == 1 && k < segments; ++k) mesh.elements.push_back({1, node(1, k), node(1, k + 1)});
  for (std::size_t i = first; i + 1 < profile.size(); ++i) {
    for (int k = 0; k < segments; ++k)
      mesh.elements.push_back({node(i, k), node(i + 1, k), node(i + 1, k + 1), node(i, k + 1)});
  }
  return mesh;
}

DeckMesh turned_over(DeckMesh mesh) {
  for (auto& nodes : mesh.elements) std::reverse(nodes.begin(), nodes.end());
  return mesh;
}

}  // namespace kolvex::test
