// Results that no choice of axes may change: the strain turned between element
// frames against hand values, and whole runs of a square and a cylindrical cup
// whose decks are turned about the vertical axis or whose elements start their
// node lists at another node (decks made by the desktop's deck writer).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "PlateDeck.h"
#include "QZVFeText.h"
#include "QZVZviReader.h"
#include "QZVZviWriter.h"
#include "QZVZvoData.h"
#include "element/Stiffness.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(StrainRotation, TurnsByTheFrameAngle) {
  const double h = std::sqrt(3.0) / 2.0;
  struct Case {
    double v[3];
    double degrees;
    double expected[3];
  } cases[] = {
      {{1, 0, 0}, 0, {1, 0, 0}},
      {{1, 0, 0}, 90, {0, 1, 0}},
      {{1, 0, 0}, 30, {0.75, 0.25, h}},
      {{1, 0, 0}, -30, {0.75, 0.25, -h}},      // the mirrored frame turns the shear the other way
      {{0, 0, 2}, 90, {0, 0, -2}},
      {{0, 0, 2}, 45, {-1, 1, 0}},
      {{0.3, -0.1, 0.2}, 180, {0.3, -0.1, 0.2}},
      {{0.3, -0.1, 0.2}, 360, {0.3, -0.1, 0.2}},
  };
  for (const Case& c : cases) {
    double v[3] = {c.v[0], c.v[1], c.v[2]};
    rotstrain2(v, c.degrees * kPi / 180.0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-14) << c.degrees << " " << i;
    // Turning back by the same angle gives the strain again.
    rotstrain2(v, -c.degrees * kPi / 180.0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.v[i], 1e-14) << c.degrees << " back " << i;
  }
}

// What a run leaves that must not depend on the axes.
struct Outcome {
  double blank = 0, punch = 0;
  std::vector<std::array<double, 2>> flat;            // flat positions of the nodes
  std::vector<std::vector<std::array<double, 3>>> points;  // per element: thickness, minor, major (sorted)
};

double summaryNumber(const std::vector<std::string>& sum, const std::string& text, std::size_t at) {
  for (const std::string& l : sum) {
    if (l.find(text) != std::string::npos) return std::stod(l.substr(at));
  }
  ADD_FAILURE() << "no summary line " << text;
  return 0.0;
}

Outcome solve(const fs::path& dir, const std::string& name, const QZVZviData& deck) {
  QZVZviWriter(deck).Write(dir / (name + ".zvi"));
  Solver s;
  Outcome o;
  EXPECT_EQ(run_deck_file(dir, name, s), 0) << read_text(dir / (name + ".sum"));
  const std::vector<std::string> sum = read_lines(dir / (name + ".sum"));
  o.blank = summaryNumber(sum, "blank  size", 40);
  o.punch = summaryNumber(sum, "Punch Force: ", 28);
  for (int i = 1; i <= s.npoin; ++i) o.flat.push_back({s.cflat(1, i), s.cflat(2, i)});
  QZVZvoData result;
  result.Parse(fetext::TextSource::FromFile(dir / (name + ".zvo"), 512), ZvoMeshOfDeck(deck), 0);
  for (const auto& element : result.points) {
    std::vector<std::array<double, 3>> p;
    for (const auto& v : element) p.push_back({v[0], v[1], v[2]});
    std::sort(p.begin(), p.end());
    o.points.push_back(p);
  }
  return o;
}

// Same within 0.1 % (the printed values within their last decimal); the flat
// blanks alike up to a rigid motion (distances to two nodes).
void expectSame(const Outcome& a, const Outcome& b) {
  EXPECT_NEAR(a.blank, b.blank, 1e-3 * a.blank);
  EXPECT_NEAR(a.punch, b.punch, 1e-3 * a.punch);
  ASSERT_EQ(a.flat.size(), b.flat.size());
  const std::size_t other = a.flat.size() / 2;
  double size = 0, worst = 0;
  for (std::size_t j = 0; j < a.flat.size(); ++j) {
    for (std::size_t k : {std::size_t{0}, other}) {
      const double da = std::hypot(a.flat[j][0] - a.flat[k][0], a.flat[j][1] - a.flat[k][1]);
      const double db = std::hypot(b.flat[j][0] - b.flat[k][0], b.flat[j][1] - b.flat[k][1]);
      size = std::max(size, da);
      worst = std::max(worst, std::fabs(da - db));
    }
  }
  EXPECT_LT(worst, 1e-3 * size);
  ASSERT_EQ(a.points.size(), b.points.size());
  const double lastDecimal[3] = {1.5e-4, 1.5e-4, 1.5e-4};
  int differing = 0;
  for (std::size_t e = 0; e < a.points.size(); ++e) {
    ASSERT_EQ(a.points[e].size(), b.points[e].size());
    for (std::size_t i = 0; i < a.points[e].size(); ++i) {
      for (int v = 0; v < 3; ++v) {
        const double x = a.points[e][i][v], y = b.points[e][i][v];
        if (std::fabs(x - y) > 1e-3 * std::fabs(x) + lastDecimal[v]) ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

QZVZviData turned(QZVZviData d, double degrees) {
  const double c = std::cos(degrees * kPi / 180.0), s = std::sin(degrees * kPi / 180.0);
  for (ZviNode& n : d.nodes) {
    const double x = n.x, y = n.y;
    n.x = c * x - s * y;
    n.y = s * x + c * y;
  }
  return d;
}

QZVZviData startingAt(QZVZviData d, int shift) {
  for (ZviElement& e : d.elements) {
    const std::size_t k = static_cast<std::size_t>(shift) % e.nodes.size();
    std::rotate(e.nodes.begin(), e.nodes.begin() + static_cast<long>(k), e.nodes.end());
  }
  return d;
}

QZVZviData readDeck(const std::string& text, const std::string& name) {
  QZVZviReader reader;
  reader.ReadText(text, name);
  return reader.GetData();
}

// A cylindrical cup (punch radius 1, depth 0.8, flange to radius 1.6, fillets
// 0.2): a fan of triangles round the centre, then rings of quadrilaterals.
std::string cylindricalCup() {
  std::vector<std::array<double, 2>> stations;  // radius, height of each ring
  auto line = [&](double r0, double z0, double r1, double z1, int n) {
    for (int i = 1; i <= n; ++i) stations.push_back({r0 + (r1 - r0) * i / n, z0 + (z1 - z0) * i / n});
  };
  auto arc = [&](double cr, double cz, double a0, double a1, int n) {
    for (int i = 1; i <= n; ++i) {
      const double a = a0 + (a1 - a0) * i / n;
      stations.push_back({cr + 0.2 * std::cos(a), cz + 0.2 * std::sin(a)});
    }
  };
  stations.push_back({0.1, 0.0});
  line(0.1, 0.0, 0.8, 0.0, 7);
  arc(0.8, 0.2, -0.5 * kPi, 0.0, 4);
  line(1.0, 0.2, 1.0, 0.6, 4);
  arc(1.2, 0.6, kPi, 0.5 * kPi, 4);
  line(1.2, 0.8, 1.6, 0.8, 4);
  const int nt = 32;
  DeckMesh m;
  m.nodes.push_back({0.0, 0.0, 0.0});
  for (const auto& st : stations) {
    for (int t = 0; t < nt; ++t) {
      const double a = 2.0 * kPi * t / nt;
      m.nodes.push_back({st[0] * std::cos(a), st[0] * std::sin(a), st[1]});
    }
  }
  for (int t = 0; t < nt; ++t) m.elements.push_back({1, 2 + t, 2 + (t + 1) % nt});
  for (std::size_t r = 0; r + 1 < stations.size(); ++r) {
    const int in = 2 + static_cast<int>(r) * nt, out = in + nt;
    for (int t = 0; t < nt; ++t) {
      const int t1 = (t + 1) % nt;
      m.elements.push_back({in + t, out + t, out + t1, in + t1});
    }
  }
  m.extraSteps = 2;
  return mesh_deck(m);
}

TEST(FrameInvariance, CupsGiveTheSameBlankWhateverTheirAxes) {
  struct Case {
    const char* name;
    std::string deck;
  } cases[] = {
      {"square_cup", read_text(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi")},
      {"round_cup", cylindricalCup()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test_folder(std::string("invariance_") + c.name);
    const QZVZviData deck = readDeck(c.deck, c.name);
    const Outcome base = solve(dir, "base", deck);
    EXPECT_GT(base.punch, 100.0);
    {
      SCOPED_TRACE("turned by 30 degrees");
      expectSame(base, solve(dir, "turned", turned(deck, 30.0)));
    }
    {
      SCOPED_TRACE("node lists from the second node");
      expectSame(base, solve(dir, "shifted", startingAt(deck, 1)));
    }
  }
}

// Auto bending follows each point's flow path through the mesh and measures the
// bend across each element it crosses between the normals of the elements on
// either side, seen in the vertical plane of the path. The square cup with auto
// bending on gives the same blank turned 0, 30, 45 and 90 degrees about z. With
// the normals taken as the element frames see the z axis while the path's plane
// was in the part's axes, the bends came out with the turn.
TEST(FrameInvariance, AutoBendingGivesTheSameBlankWhateverTheTurn) {
  const fs::path dir = test_folder("invariance_auto_bending");
  QZVZviData deck = readDeck(read_text(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi"), "square_cup");
  deck.control.Set(59, 1);  // auto bending: value 5 of continuation line 5
  const Outcome base = solve(dir, "base", deck);
  EXPECT_NE(read_text(dir / "base.sum").find("Auto bending is ON"), std::string::npos);
  for (const double turn : {30.0, 45.0, 90.0}) {
    SCOPED_TRACE(turn);
    expectSame(base, solve(dir, "turned", turned(deck, turn)));
  }
}

// Three quarters of a cone standing 40 degrees from flat between the radii 1
// and 3, its axis tipped 20 degrees about x and the whole turned about z, in
// triangles or in quadrilaterals: where it faces up (less than 37 degrees from
// flat) its elements keep their own angles, and the advanced undercut analysis
// carries them over the steeper ones. A cone is developable, so its blank is its
// faceted area whichever way it is turned. Carried with the sign of each angle
// taken from the z axis as the element's frame sees it, the cone turned 0 or 180
// degrees was refused (its outline crossed itself) and turned 90 or 270 degrees
// came out 0.05 % large with a thickness from 0.038 to 0.045 for 0.039.
DeckMesh tippedCone(double turnDegrees, bool triangles) {
  const int na = 27, nr = 8;
  const double slope = std::tan(40.0 * kPi / 180.0);
  const double ct = std::cos(20.0 * kPi / 180.0), st = std::sin(20.0 * kPi / 180.0);
  const double cz = std::cos(turnDegrees * kPi / 180.0), sz = std::sin(turnDegrees * kPi / 180.0);
  DeckMesh m;
  for (int i = 0; i <= nr; ++i) {
    const double r = 1.0 + 2.0 * i / nr;
    for (int k = 0; k <= na; ++k) {
      const double a = 1.5 * kPi * k / na - 1.25 * kPi;
      const double x = r * std::cos(a), y0 = r * std::sin(a), z0 = (r - 1.0) * slope;
      const double y = ct * y0 - st * z0, z = st * y0 + ct * z0;
      m.nodes.push_back({cz * x - sz * y, sz * x + cz * y, z});
    }
  }
  for (int i = 0; i < nr; ++i) {
    for (int k = 0; k < na; ++k) {
      const int a = i * (na + 1) + k + 1, b = a + na + 1;
      if (triangles) {
        m.elements.push_back({a, b, b + 1});
        m.elements.push_back({a, b + 1, a + 1});
      } else {
        m.elements.push_back({a, b, b + 1, a + 1});
      }
    }
  }
  m.advancedUndercut = 1;
  return m;
}

TEST(FrameInvariance, AnglesCarriedOverSteepElementsGiveTheSameBlankWhateverTheTurn) {
  for (bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    const fs::path dir = test_folder("carried_angles");
    const double area = mesh_area(tippedCone(0.0, triangles));
    std::vector<Outcome> outcomes;
    for (double turn : {0.0, 90.0, 180.0, 270.0, 45.0}) {
      SCOPED_TRACE(turn);
      const Outcome o = solve(dir, "cone", readDeck(mesh_deck(tippedCone(turn, triangles)), "cone"));
      EXPECT_NEAR(o.blank, area, 1e-3 * area);
      for (const auto& element : o.points) {
        for (const auto& point : element) EXPECT_NEAR(point[0], 0.039, 0.0005);
      }
      outcomes.push_back(o);
    }
    for (std::size_t k = 1; k < outcomes.size(); ++k) expectSame(outcomes[0], outcomes[k]);
  }
}

}  // namespace

}  // namespace kolvex::test
