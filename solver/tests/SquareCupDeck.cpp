// Test tool: the solver deck of a square cup (80 x 80 mm, 30 mm deep, corner
// radius 12 mm, bottom and die radius 6 mm, 30 mm flange) as a structured
// quadrilateral mesh of its mid-surface, written by the desktop's deck writer.
// Usage: make_square_cup_deck <deck.zvi>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "AnalysisControl.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVZviBasicBCWriter.h"
#include "TestSteel.h"

namespace {

constexpr double kMm = 1.0 / 25.4;
constexpr double kPi = 3.14159265358979323846;

struct Station {
  double h, z;  // half-width of the loop and its height (mm)
};

// The cross-section from the edge of the flat bottom patch to the flange rim,
// stations about step mm apart.
std::vector<Station> profile(double step) {
  std::vector<Station> p;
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
  arc(wall - r, r, r, -0.5 * kPi, 0.0);                // bottom radius
  line(wall, r, wall, top - r);                        // wall
  arc(wall + r, top - r, r, kPi, 0.5 * kPi);           // die radius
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
  const double l = std::hypot(px, py);
  x = (h - rc) * px + rc * px / l;
  y = (h - rc) * py + rc * py / l;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_square_cup_deck <deck.zvi>\n");
    return 2;
  }
  const int m = 16;                   // elements along one side of the bottom patch
  const double inner = 16.0;          // half-width of the bottom patch (mm)
  const std::vector<Station> rings = profile(2.5);
  std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
  int label = 0;
  // Bottom patch: an (m + 1) x (m + 1) grid; its boundary is the first loop.
  std::vector<int> grid((m + 1) * (m + 1));
  for (int j = 0; j <= m; ++j) {
    for (int i = 0; i <= m; ++i) {
      const double x = -inner + 2.0 * inner * i / m, y = -inner + 2.0 * inner * j / m;
      grid[j * (m + 1) + i] = ++label;
      part->CreateNode(label, x * kMm, y * kMm, 0.0);
    }
  }
  int elem = 0;
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < m; ++i) {
      const int q[4] = {grid[j * (m + 1) + i], grid[j * (m + 1) + i + 1], grid[(j + 1) * (m + 1) + i + 1],
                        grid[(j + 1) * (m + 1) + i]};
      part->CreateElement(1, ++elem, q);
    }
  }
  // The grid boundary counter-clockwise from (-1, -1), 4m nodes.
  std::vector<int> loop;
  for (int i = 0; i < m; ++i) loop.push_back(grid[i]);
  for (int j = 0; j < m; ++j) loop.push_back(grid[j * (m + 1) + m]);
  for (int i = m; i > 0; --i) loop.push_back(grid[m * (m + 1) + i]);
  for (int j = m; j > 0; --j) loop.push_back(grid[j * (m + 1)]);
  for (const Station& st : rings) {
    const double rc = std::min(12.0 + std::max(0.0, st.h - 40.0), 12.0 * st.h / 40.0);
    std::vector<int> next;
    for (int t = 0; t < 4 * m; ++t) {
      double x, y;
      loopPoint(st.h, rc, m, t, x, y);
      next.push_back(++label);
      part->CreateNode(label, x * kMm, y * kMm, st.z * kMm);
    }
    for (int t = 0; t < 4 * m; ++t) {
      const int t1 = (t + 1) % (4 * m);
      const int q[4] = {loop[t], next[t], next[t1], loop[t1]};
      part->CreateElement(1, ++elem, q);
    }
    loop = next;
  }
  std::unique_ptr<QZVMaterial> steel(QZVMaterial::Create());
  kolvex::test::set_test_steel(*steel, 0.8 * kMm);
  part->SetMaterial(steel.get());
  const std::array<double, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  QZVZviBasicBCWriter writer(part.get(), {steel.get()}, nullptr, {}, identity, nullptr);
  AnalysisControl control;
  control.SetValue(26, 2);  // two steps beyond the three of every run
  writer.SetAnalysisControl(control);
  writer.Write(argv[1]);
  std::printf("%d nodes, %d elements written to %s\n", label, elem, argv[1]);
  return 0;
}
