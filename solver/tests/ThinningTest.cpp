// Where drawn cups thin, against an independent computation of the same
// one-step model. A round cup is axisymmetric, so the developed radius R of
// each meridian station is the only unknown: the membrane equilibrium with the
// secant (total-strain) law, no friction on the punch and no load inside the
// part, is solved here on the meridian alone, to convergence. In that model
// nothing holds the flat bottom: it thins uniformly under the pull of the wall
// and the flange that are drawn in, as much as the wall does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CupMesh.h"
#include "PlateDeck.h"
#include "QZVZvoData.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

// The material of the generated decks (psi, inch).
constexpr double kK = 80000.0, kN = 0.22, kR = 1.6, kT0 = 0.039;
// The result file writes the thickness with four decimals (inch).
constexpr double kLastDigit = 1.0001e-4;

double secantModulus(double e) {
  if (e < 0.02) return kK * std::pow(0.02, kN - 1.0);
  double f = kK * std::pow(e, kN);
  if (e > 0.7) f *= 1.0 + kN * (e - 0.7) / 0.7;
  return f / e;
}

struct MeridianPoint {
  double r, z;  // part radius and height (inch)
};

// Axisymmetric one-step model on a meridian whose first point lies on the
// axis: the thickness ratio t/t0 of each segment between two points. The
// strains are the logarithmic stretches of the flat shape against the part
// (meridional dR/ds, hoop R/r), the stress the secant law of normal anisotropy
// r at their equivalent strain, the volume the part area times the thickness
// ratio (its thinning share n/e above 0.9 n); linear segments with two Gauss
// points, Newton steps with the secant stiffness until R no longer moves.
std::vector<double> axisymmetricThickness(const std::vector<MeridianPoint>& st) {
  const std::size_t n = st.size();
  const double c1 = (kR + 2.0) * (2.0 / 3.0) * (kR + 1.0) / (2.0 * kR + 1.0), c2 = kR / (kR + 1.0);
  std::vector<double> len(n - 1), big(n, 0.0);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    len[i] = std::hypot(st[i + 1].r - st[i].r, st[i + 1].z - st[i].z);
    big[i + 1] = big[i] + len[i];  // start: the meridian laid out flat
  }
  const double gauss[2] = {-1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0)};
  struct Point {
    double r, shape0;  // part radius, shape function of the segment's first point
    double es, et;     // meridional and hoop strain
    double tr, modulus;
  };
  auto point = [&](std::size_t i, double xi) {
    Point p{};
    p.shape0 = 0.5 * (1.0 - xi);
    p.r = p.shape0 * st[i].r + (1.0 - p.shape0) * st[i + 1].r;
    p.es = std::log((big[i + 1] - big[i]) / len[i]);
    p.et = std::log((p.shape0 * big[i] + (1.0 - p.shape0) * big[i + 1]) / p.r);
    const double ebar = std::sqrt(std::max(0.0, c1 * (p.es * p.es + p.et * p.et + 2.0 * c2 * p.es * p.et)));
    p.tr = std::exp((ebar >= 0.9 * kN ? kN / ebar : 1.0) * (p.es + p.et));
    p.modulus = secantModulus(ebar) * c1;
    return p;
  };
  for (int iter = 0; iter < 400; ++iter) {
    std::vector<double> diag(n, 0.0), upper(n, 0.0), res(n, 0.0);  // upper[i]: entry (i, i + 1)
    for (std::size_t i = 0; i + 1 < n; ++i) {
      for (double xi : gauss) {
        const Point p = point(i, xi);
        const double sigs = p.modulus * (p.es + c2 * p.et), sigt = p.modulus * (c2 * p.es + p.et);
        const double w = p.tr * p.r * 0.5 * len[i];
        const double bs[2] = {-1.0 / len[i], 1.0 / len[i]}, bt[2] = {p.shape0 / p.r, (1.0 - p.shape0) / p.r};
        for (int a = 0; a < 2; ++a) {
          res[i + a] += (sigs * bs[a] + sigt * bt[a]) * w;
          for (int b = a; b < 2; ++b) {
            const double k = p.modulus * (bs[a] * bs[b] + bt[a] * bt[b] + c2 * (bs[a] * bt[b] + bt[a] * bs[b])) * w;
            (a == b ? diag[i + a] : upper[i]) += k;
          }
        }
      }
    }
    // The point on the axis stays there: a tridiagonal system for the others.
    std::vector<double> cp(n, 0.0), dp(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
      const double lower = i > 1 ? upper[i - 1] : 0.0;
      const double m = diag[i] - lower * cp[i - 1];
      cp[i] = upper[i] / m;
      dp[i] = (-res[i] - lower * dp[i - 1]) / m;
    }
    double move = 0.0;
    for (std::size_t i = n - 1; i >= 1; --i) {
      if (i + 1 < n) dp[i] -= cp[i] * dp[i + 1];
      big[i] += dp[i];
      move = std::max(move, std::fabs(dp[i]));
    }
    if (move < 1e-13) break;
  }
  std::vector<double> t(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) t[i] = 0.5 * (point(i, gauss[0]).tr + point(i, gauss[1]).tr);
  return t;
}

// Mean thickness of every element as the result file gives it (inch).
std::vector<double> elementThickness(const fs::path& zvo, const Solver& s, const DeckMesh& m) {
  std::vector<int> ids(static_cast<std::size_t>(s.nelem) + 1), nodeIds(static_cast<std::size_t>(s.npoin) + 1);
  std::vector<int> conn(4 * (static_cast<std::size_t>(s.nelem) + 1), 0);
  for (int e = 1; e <= s.nelem; ++e) {
    ids[static_cast<std::size_t>(e)] = s.elmlab(e);
    for (int k = 0; k < 4; ++k) conn[4 * static_cast<std::size_t>(e) + k] = m.elements[static_cast<std::size_t>(e - 1)][k];
  }
  for (int i = 1; i <= s.npoin; ++i) nodeIds[static_cast<std::size_t>(i)] = s.nodlab(i);
  int status = -1;
  QZVZvoData data(zvo, s.nelem, ids.data(), s.npoin, nodeIds.data(), conn.data(), 0, status);
  EXPECT_EQ(status, 0) << data.GetMessage();
  std::vector<double> t;
  for (const auto& element : data.points) {
    double sum = 0.0;
    for (const auto& p : element) sum += p[0];
    t.push_back(element.empty() ? 0.0 : sum / static_cast<double>(element.size()));
  }
  return t;
}

std::array<double, 3> centroid(const DeckMesh& m, std::size_t e) {
  std::array<double, 3> c{};
  for (int node : m.elements[e]) {
    for (int d = 0; d < 3; ++d) c[static_cast<std::size_t>(d)] += m.nodes[static_cast<std::size_t>(node - 1)][static_cast<std::size_t>(d)] / 4.0;
  }
  return c;
}

}  // namespace

// The round cup, solved until the steps no longer change it, against the
// axisymmetric model on the meridian through its nodes on the x axis: the same
// thickness in the flat bottom and along the wall and flange; the bottom
// uniform, every ring of elements alike.
TEST(SolverThinning, RoundCupThinsAsTheAxisymmetricModel) {
  const CupShape shape{16, 2.5, true};
  DeckMesh m = cup_mesh(shape);
  m.extraSteps = 57;
  std::vector<MeridianPoint> meridian;
  for (const auto& p : m.nodes) {
    if (p[1] == 0.0 && p[0] >= 0.0) meridian.push_back({p[0], p[2]});
  }
  // Along the section: the bottom outwards, up the wall, out along the flange.
  std::sort(meridian.begin(), meridian.end(),
            [](const MeridianPoint& a, const MeridianPoint& b) { return a.r + 10.0 * a.z < b.r + 10.0 * b.z; });
  const std::vector<double> model = axisymmetricThickness(meridian);

  const fs::path dir = test_folder("round_cup_thinning");
  Solver s;
  ASSERT_EQ(run_deck(dir, "cup", mesh_deck(m), s), 0);
  const std::vector<double> t = elementThickness(dir / "cup.zvo", s, m);
  ASSERT_EQ(t.size(), m.elements.size());

  const std::size_t bottom = static_cast<std::size_t>(shape.m * shape.m);  // the square patch
  const std::size_t ring = static_cast<std::size_t>(4 * shape.m);
  double bottomLow = 1e9, bottomHigh = 0.0;
  for (std::size_t e = 0; e < bottom; ++e) {
    bottomLow = std::min(bottomLow, t[e]);
    bottomHigh = std::max(bottomHigh, t[e]);
  }
  int circles = 0;
  for (std::size_t first = bottom; first < t.size(); first += ring) {
    // A ring between two circles: its elements are alike however wide they are.
    auto radius = [&](int node) {
      const auto& p = m.nodes[static_cast<std::size_t>(node - 1)];
      return std::hypot(p[0], p[1]);
    };
    const double inner = radius(m.elements[first][0]), outer = radius(m.elements[first][1]);
    bool circular = true;
    double lo = 1e9, hi = 0.0;
    for (std::size_t e = first; e < first + ring; ++e) {
      const auto& el = m.elements[e];  // first and second node on the inner and outer loop
      circular = circular && std::fabs(radius(el[0]) - inner) < 1e-9 && std::fabs(radius(el[1]) - outer) < 1e-9;
      lo = std::min(lo, t[e]);
      hi = std::max(hi, t[e]);
      if (centroid(m, e)[2] == 0.0) {
        bottomLow = std::min(bottomLow, t[e]);
        bottomHigh = std::max(bottomHigh, t[e]);
      }
    }
    if (!circular) continue;
    ++circles;
    EXPECT_LE(hi - lo, kLastDigit) << "ring from element " << first + 1;
  }
  EXPECT_GT(circles, 20);
  EXPECT_LE(bottomHigh - bottomLow, kLastDigit);
  EXPECT_LT(bottomHigh, 0.96 * kT0);  // the unheld bottom thins
  EXPECT_NEAR(bottomLow, model.front() * kT0, 1.5 * kLastDigit);

  // Each ring against the model's segment between the same two stations.
  for (std::size_t e = bottom; e < t.size(); e += ring) {
    const auto c = centroid(m, e + ring / 4 + static_cast<std::size_t>(shape.m) / 2);  // on the +x side
    std::size_t seg = 0;
    double best = 1e9;
    for (std::size_t i = 0; i + 1 < meridian.size(); ++i) {
      const double d = std::hypot(0.5 * (meridian[i].r + meridian[i + 1].r) - std::hypot(c[0], c[1]),
                                  0.5 * (meridian[i].z + meridian[i + 1].z) - c[2]);
      if (d < best) best = d, seg = i;
    }
    SCOPED_TRACE("ring at r " + std::to_string(std::hypot(c[0], c[1]) * 25.4) + " mm, z " + std::to_string(c[2] * 25.4) + " mm");
    EXPECT_NEAR(t[e + ring / 4 + static_cast<std::size_t>(shape.m) / 2] / kT0, model[seg], 0.015);
  }
}

}  // namespace kolvex::test

namespace kolvex::test {

namespace {

// The square cup with a blank holder along its rim: every rim edge carries the
// edge load q (psi), as the desktop program writes a holder.
std::string heldCupDeck(const DeckMesh& m, int ringSize, double q) {
  std::string deck = mesh_deck(m);
  const std::string extra = std::to_string(m.extraSteps);
  deck = replace_line(deck, "0 0 0 0 0 0 0 0 0 0", "0 " + std::to_string(ringSize) + " 0 0 0 0 0 0 0 0");
  deck = replace_line(deck, "0 0 0 0 0 " + extra + " 0 0 0 1", "0 0 0 0 0 " + extra + " 0 1 0 1");
  std::string zone = "block XII - Blankholder Force\n1 " + std::to_string(ringSize) + " 0.0 0 0.0 0.0 1 0 0 0.0 0";
  const std::size_t first = m.elements.size() - static_cast<std::size_t>(ringSize);
  for (std::size_t e = first; e < m.elements.size(); ++e) {
    const auto& el = m.elements[e];  // its second and third nodes lie on the rim
    zone += "\n" + std::to_string(e + 1) + " " + std::to_string(el[1]) + " 0 " + std::to_string(el[2]);
    zone += "\n" + std::to_string(q) + " 0.0 " + std::to_string(q) + " 0.0";
  }
  return replace_line(deck, "block XII - Blankholder Force", zone);
}

}  // namespace

// The square cup of the bundled example with and without its blank holder:
// the thinnest element lies on the bottom radius at a corner of the punch,
// well below the middle of the flat bottom; the holder's pull thins both.
TEST(SolverThinning, SquareCupThinsMostAtThePunchCorners) {
  const CupShape shape{};
  DeckMesh m = cup_mesh(shape);
  m.extraSteps = 2;
  const std::size_t middle = static_cast<std::size_t>(shape.m * (shape.m + 1) / 2);  // at the centre of the bottom
  double held[2] = {0.0, 0.0};  // bottom middle, thinnest
  for (double q : {240.0, 0.0}) {
    SCOPED_TRACE("blank holder " + std::to_string(q) + " psi");
    const fs::path dir = test_folder("held_cup");
    Solver s;
    ASSERT_EQ(run_deck(dir, "cup", heldCupDeck(m, 4 * shape.m, q), s), 0);
    const std::vector<double> t = elementThickness(dir / "cup.zvo", s, m);
    ASSERT_EQ(t.size(), m.elements.size());
    const std::size_t thinnest = static_cast<std::size_t>(std::min_element(t.begin(), t.end()) - t.begin());
    const auto c = centroid(m, thinnest);
    EXPECT_GT(c[2], 0.0);
    EXPECT_LT(c[2], 6.0 / 25.4);  // on the bottom radius
    EXPECT_GT(std::min(std::fabs(c[0]), std::fabs(c[1])), 30.0 / 25.4);  // at a corner
    EXPECT_EQ(centroid(m, middle)[2], 0.0);
    EXPECT_LT(std::hypot(centroid(m, middle)[0], centroid(m, middle)[1]), 2.0 / 25.4);
    EXPECT_GT(t[middle] - t[thinnest], 0.1 * kT0);
    EXPECT_LT(t[middle], kT0);
    if (q > 0.0) {
      held[0] = t[middle];
      held[1] = t[thinnest];
    } else {
      EXPECT_GT(t[middle], held[0]);
      EXPECT_GT(t[thinnest], held[1]);
    }
  }
}

}  // namespace kolvex::test
