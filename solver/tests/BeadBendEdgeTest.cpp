// Draw-bead, bend-line and auto-bending terms at single points of a small
// plate model, against hand-worked values of the material law.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "PlateDeck.h"
#include "element/AutoBend.h"
#include "element/BeadBend.h"
#include "element/Material.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"

namespace kolvex::test {

namespace {

constexpr double kK = 80000.0, kN = 0.22, kR = 1.6, kT0 = 0.039;

// A 2 x 2 plate of unit elements, read and checked, no step run.
void readPlate(Solver& s, const std::string& name) {
  PlateOptions o;
  o.n = 2;
  o.size = 1.0;
  s.stopBeforeSteps = true;
  ASSERT_EQ(run_deck(test_folder(name), "plate", plate_deck(o), s), 0);
}

// The scratch of a point of material 1 on its way from binder to part (x, y).
ElementScratch pointOnPath(Solver& s, const double binder[2], const double part[2]) {
  ElementScratch w;
  w.imat = 1;
  w.t0 = kT0;
  w.curve = material_curve(s, 1);
  double c[3];
  anisocoef(s, 1, c);
  pntstrength(s, w.pnt, c, 1);
  for (int i = 0; i < 2; ++i) {
    w.pnt.xbind[i] = binder[i];
    w.pnt.xpart[i] = part[i];
    w.pnt.dpb[i] = part[i] - binder[i];
  }
  return w;
}

BeadRec bead(double x1, double y1, double x2, double y2, double offset) {
  BeadRec b;
  b.element = 1;
  b.p1[0] = x1;
  b.p1[1] = y1;
  b.p2[0] = x2;
  b.p2[1] = y2;
  b.force = 300.0;
  b.offset = offset;
  return b;
}

// The bead strain of a 300 lbf/in bead on this material, by hand: the bead
// stress K q / t0 / (K c1^((n+1)/2)) lies on the straight start of the law.
double beadLawStrain() {
  const double c1 = (kR + 2.0) * 0.6666666865348816 * (kR + 1.0) / (2.0 * kR + 1.0);
  const double sb = 300.0 / kT0 / std::pow(c1, (kN + 1.0) / 2.0);
  return 0.02 * sb / (kK * std::pow(0.02, kN));
}

}  // namespace

TEST(BeadBendEdges, SegmentParameter) {
  struct Case {
    const char* name;
    double a[3], b[3], d[2], x[2], t;
  };
  const Case cases[] = {
      {"zero path", {0, -1, 0}, {0, 1, 0}, {0, 0}, {1, 0}, 0.0},
      {"both vertical", {0, -1, 0}, {0, 1, 0}, {0, 2}, {0, -2}, -1.0},
      {"both horizontal", {-1, 0, 0}, {1, 0, 0}, {3, 0}, {0, 0}, -1.0},
      {"vertical line", {0, -1, 0}, {0, 1, 0}, {-2, 1}, {1, 0}, 0.5},
      {"horizontal line", {-1, 2, 0}, {1, 2, 0}, {1, 4}, {0, 0}, 0.5},
      {"horizontal path", {0, 0, 0}, {1, 1, 0}, {4, 0}, {-1, 1}, 0.5},
      {"vertical path", {0, 0, 0}, {1, 1, 0}, {0, 4}, {1, -1}, 0.5},
      {"parallel slopes", {0, 0, 0}, {1, 1, 0}, {2, 2}, {0, 1}, -1.0},
      {"crossing diagonals", {-1, -1, 0}, {1, 1, 0}, {2, -2}, {-1, 1}, 0.5},
      {"general", {0, 0, 0}, {2, 1, 0}, {1, -3}, {0, 3}, 3.0 / 3.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(segparam(c.a, c.b, c.d, c.x), c.t, 1e-12) << c.name;
}

// Which bead piece the path from the binder (1, 0) to the part (-1, 0) takes:
// the first in record order that it meets within its length; a piece met
// beyond the part only lowers the smallest parameter.
TEST(BeadBendEdges, FirstPieceInRecordOrder) {
  Solver s;
  readPlate(s, "bead_order");
  const double binder[2] = {1, 0}, part[2] = {-1, 0};
  ElementScratch w = pointOnPath(s, binder, part);
  s.beadrec = {bead(-3, -1, -3, 1, 0), bead(0, -1, 0, 1, 0), bead(0.5, -1, 0.5, 1, 0)};
  s.nbead = 3;
  double tmin = 100000.0;
  EXPECT_EQ(beadcross(s, w.pnt, tmin), 2);
  EXPECT_DOUBLE_EQ(tmin, 0.5);
  s.beadrec = {bead(-3, -1, -3, 1, 0), bead(0, 5, 0, 7, 0)};  // the second lies off the path
  s.nbead = 2;
  tmin = 100000.0;
  EXPECT_EQ(beadcross(s, w.pnt, tmin), 1);
  EXPECT_DOUBLE_EQ(tmin, 2.0);
}

TEST(BeadBendEdges, BeadStrain) {
  Solver s;
  readPlate(s, "bead_strain");
  const double v = -0.1 + beadLawStrain();
  struct Case {
    const char* name;
    double binder[2], part[2];
    BeadRec piece;
    double added[3];
  };
  const Case cases[] = {
      {"across the bead", {1, 0}, {-1, 0}, bead(0, -1, 0, 1, -0.1), {v, 0, 0}},
      {"binder at the part", {0, 0}, {0, 0}, bead(0, -1, 0, 1, -0.1), {0, 0, 0}},
      {"meets it at the part", {1, 0}, {0, 0}, bead(0, -1, 0, 1, -0.1), {0, 0, 0}},
      {"meets it at the binder", {0, 0}, {-1, 0}, bead(0, -1, 0, 1, -0.1), {0, 0, 0}},
      {"along the bead", {0, -2}, {0, 2}, bead(0, -1, 0, 1, -0.1), {0, 0, 0}},
      {"beside the bead", {1, 3}, {-1, 3}, bead(0, -1, 0, 1, -0.1), {0, 0, 0}},
      {"offset keeps it stretching", {1, 0}, {-1, 0}, bead(0, -1, 0, 1, 0.1), {0, 0, 0}},
      {"no offset", {1, 0}, {-1, 0}, bead(0, -1, 0, 1, 0.0), {0, 0, 0}},
      {"diagonal bead", {-1, 1}, {1, -1}, bead(-1, -1, 1, 1, -0.1), {0.5 * v, 0.5 * v, -v}},
      {"bead along x", {0, 1}, {0, -1}, bead(1, 0, -1, 0, -0.1), {0, v, 0}},
  };
  ASSERT_LT(v, 0.0);
  for (const Case& c : cases) {
    ElementScratch w = pointOnPath(s, c.binder, c.part);
    const double start[3] = {0.01, -0.02, 0.003};
    for (int i = 0; i < 3; ++i) w.eps[i] = start[i];
    s.beadrec = {c.piece};
    s.nbead = 1;
    int ierr = 0;
    beadstrain(s, s.work, w, ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(w.eps[i] - start[i], c.added[i], 1e-12) << c.name << " " << i;
    // Never a positive strain normal to the bead.
    EXPECT_LE(w.eps[0] - start[0] + w.eps[1] - start[1], 1e-15) << c.name;
  }
}

// The bending strain over a bend piece along x = 0 at the middle of the path.
TEST(BeadBendEdges, BendStrain) {
  Solver s;
  readPlate(s, "bend_strain");
  auto bent = [&](double priorX, double radius, double partX, double eps[3]) {
    const double binder[2] = {1, 0}, part[2] = {partX, 0};
    ElementScratch w = pointOnPath(s, binder, part);
    w.pnt.prior[0] = priorX;
    BendRec b;
    b.element = 1;
    b.p1[1] = -1;
    b.p2[1] = 1;
    b.radius = radius;
    s.bendrec = {b};
    s.nbend = 1;
    int ierr = 0;
    bendstrain(s, s.work, w, ierr);
    EXPECT_EQ(ierr, 0);
    for (int i = 0; i < 3; ++i) eps[i] = w.eps[i];
  };
  double small[3], atFive[3], large[3], tensile[3], tiny[3], beyond[3], outside[3];
  bent(-0.2, 0.001, -1, small);
  bent(-0.2, 5.0 * kT0, -1, atFive);
  bent(-0.2, 2.0, -1, large);
  bent(0.2, 0.001, -1, tensile);
  bent(-0.2, 5e-6, -1, tiny);
  bent(-0.2, 0.001, 1.0 - 1.0 / 1.000005, beyond);
  bent(-0.2, 0.001, 1.0 - 1.0 / 1.00002, outside);
  // A radius below five thicknesses bends as one of five thicknesses.
  EXPECT_EQ(small[0], atFive[0]);
  EXPECT_LT(small[0], 0.0);
  // A larger radius bends less; the strain is across the line only.
  EXPECT_LT(small[0], large[0]);
  EXPECT_LE(large[0], 0.0);
  EXPECT_EQ(small[1], 0.0);
  EXPECT_EQ(small[2], 0.0);
  EXPECT_EQ(tensile[0], 0.0);  // no compression across the line, no bending strain
  EXPECT_EQ(tiny[0], 0.0);     // radius too small: the point is left alone, the run goes on
  EXPECT_LT(beyond[0], 0.0);   // a crossing just beyond the part still counts
  EXPECT_EQ(outside[0], 0.0);
  // Whatever the strain and radius, the bending strain lies in [-0.15, 0].
  for (double prior : {-0.01, -0.05, -0.2, -0.5, -1.0, -4.0}) {
    for (double radius : {0.001, 0.5, 5.0}) {
      double e[3];
      bent(prior, radius, -1, e);
      EXPECT_LE(e[0], 0.0) << prior << " " << radius;
      EXPECT_GE(e[0], -0.15000000596046448) << prior << " " << radius;
    }
  }
}

// The bend-line stress of the edge points served by an area point, and the
// line force it gives, which turns with the path.
TEST(BeadBendEdges, BendStressAndForce) {
  Solver s;
  readPlate(s, "bend_force");
  BendRec b;
  b.element = 1;
  b.xi1 = 0.0;
  b.eta1 = -1.0;
  b.xi2 = 0.0;
  b.eta2 = 1.0;
  b.dir[1] = 1.0;
  b.near[0] = 1;
  b.near[1] = 4;
  b.frictionFactor = 0.5;
  s.bendrec = {b};
  s.nbend = 1;
  s.lbend(1) = 1;
  bendnormals(s, 1);
  // Element 1 spans x 0..1, y 0..1: eta runs along y, the normal is along x.
  EXPECT_NEAR(s.bendrec[0].normals[0], 0.5, 1e-12);
  EXPECT_NEAR(s.bendrec[0].normals[1], 0.0, 1e-12);

  ElementScratch w;
  w.t0 = 1.0;
  for (double& o : w.bendOut) o = 7.0;
  w.sigma[0] = -1000.0;  // compression across the line (along x)
  w.sigma[1] = 500.0;
  bendstress(s, w, 1, 1);
  EXPECT_DOUBLE_EQ(w.bendOut[0], -500.0);
  EXPECT_EQ(w.bendOut[1], 7.0);  // served by area point 4
  w.sigma[0] = 1000.0;
  bendstress(s, w, 1, 4);
  EXPECT_EQ(w.bendOut[1], 0.0);  // tension across the line carries no line load

  auto force = [&](double shiftX) {
    for (int n = 1; n <= s.npoin; ++n) {
      s.cbind(1, n) = s.coord(1, n) + shiftX;
      s.cbind(2, n) = s.coord(2, n);
    }
    elmgather(s, s.work.elm, 1);
    s.eload.fill(0.0);
    w.bendOut[0] = w.bendOut[1] = -100.0;
    bendforce(s, s.work, w, 1);
    double fx = 0.0, fy = 0.0;
    for (int m = 1; m <= 4; ++m) {
      fx += s.eload(2 * m - 1, 1);
      fy += s.eload(2 * m, 1);
    }
    return std::array<double, 2>{fx, fy};
  };
  const auto f1 = force(-0.3);  // part minus binder along the normal
  const auto f2 = force(0.3);   // against it
  EXPECT_NEAR(f1[0], 100.0 * 0.5 * 2.0, 1e-9);  // weights 2 over the edge, normal 0.5
  EXPECT_NEAR(f2[0], -f1[0], 1e-9);
  EXPECT_EQ(f1[1], 0.0);
}

}  // namespace kolvex::test
