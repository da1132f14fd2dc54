// Element shape functions, integration rules, Jacobians, element frames and
// the point strain against analytic values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlateDeck.h"
#include "element/PointStrain.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"

using namespace kolvex;

namespace {

// Node natural coordinates of the eight-node element (type 4 without the centre).
void naturalNode(int nnode, int k, double& xi, double& eta) {
  const int type = nnode == 3 ? 2 : nnode == 4 ? 1 : nnode == 6 ? 5 : 4;
  xi = element_type(type).node[k][0];
  eta = element_type(type).node[k][1];
}

TEST(ElementShape, PartitionOfUnityAndNodalProperty) {
  for (int nnode : {3, 4, 6, 8, 9}) {
    double deriv[9][2], shape[9];
    const double points[][2] = {{0.1, 0.2}, {-0.7, 0.3}, {0.25, 0.25}, {0.0, 0.0}};
    for (const auto& p : points) {
      shapfn(deriv, p[1], p[0], nnode, shape);
      double sum = 0, dxi = 0, deta = 0;
      for (int k = 0; k < nnode; ++k) {
        sum += shape[k];
        dxi += deriv[k][0];
        deta += deriv[k][1];
      }
      EXPECT_NEAR(sum, 1.0, 1e-14) << nnode;
      EXPECT_NEAR(dxi, 0.0, 1e-14) << nnode;
      EXPECT_NEAR(deta, 0.0, 1e-14) << nnode;
    }
    for (int j = 0; j < nnode; ++j) {
      double xi, eta;
      naturalNode(nnode, j, xi, eta);
      shapfn(deriv, eta, xi, nnode, shape);
      for (int k = 0; k < nnode; ++k) EXPECT_NEAR(shape[k], j == k ? 1.0 : 0.0, 1e-14) << nnode << " " << j << k;
    }
  }
  double deriv[9][2], shape[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  shapfn(deriv, 0.0, 0.0, 5, shape);  // no such element: nothing written
  EXPECT_EQ(shape[0], 7.0);
  shapfn(deriv, 0.0, 0.0, 4, shape);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(shape[k], 0.25);
}

TEST(ElementShape, DerivativesMatchDifferences) {
  for (int nnode : {3, 4, 6, 8, 9}) {
    double d0[9][2], d1[9][2], s0[9], s1[9], s2[9];
    const double xi = 0.21, eta = 0.17, h = 1e-6;
    shapfn(d0, eta, xi, nnode, s0);
    shapfn(d1, eta, xi + h, nnode, s1);
    shapfn(d1, eta + h, xi, nnode, s2);
    for (int k = 0; k < nnode; ++k) {
      EXPECT_NEAR(d0[k][0], (s1[k] - s0[k]) / h, 1e-5) << nnode << " " << k;
      EXPECT_NEAR(d0[k][1], (s2[k] - s0[k]) / h, 1e-5) << nnode << " " << k;
    }
  }
}

TEST(ElementShape, GaussWeightsSumToTheReferenceArea) {
  struct Case {
    int type;
    double area;
  } cases[] = {{1, 4.0}, {2, 0.5}, {4, 4.0}, {5, 0.5}};
  for (const Case& c : cases) {
    const ElementType& t = element_type(c.type);
    double sum = 0;
    for (int g = 0; g < t.ngaum; ++g) sum += t.gp[g][2];
    EXPECT_NEAR(sum, c.area, 1e-6) << c.type;
    double edge = 0;
    for (int g = 0; g < t.ngaus; ++g) edge += t.egp[g][1];
    EXPECT_NEAR(edge, 2.0, 1e-12);
  }
  // The rules integrate the element's own area exactly: x^2 over the square.
  const ElementType& q9 = element_type(4);
  double integral = 0;
  for (int g = 0; g < q9.ngaum; ++g) integral += q9.gp[g][2] * q9.gp[g][0] * q9.gp[g][0] * q9.gp[g][0] * q9.gp[g][0];
  EXPECT_NEAR(integral, 4.0 / 5.0 * 2.0 / 2.0 * 1.0, 1e-6);  // int x^4 dx dy over [-1,1]^2 = 4/5
}

TEST(ElementShape, JacobianOfAClockwiseQuadIsRejected) {
  auto dir = test::test_folder("jacobm");
  Solver s;
  s.dbg.create((dir / "t.dbg").string());
  s.elmlab.allocate(1);
  s.elmlab(1) = 77;
  double shape[9];
  shapfn(s.work.ea.deriv, 0.0, 0.0, 4, shape);
  const double cw[9][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  int ierr = 0;
  jacobm(s, s.work, cw, 1, ierr, 2, 4);
  EXPECT_EQ(ierr, kErrJacobian);
  EXPECT_LT(s.work.ea.djacb, 0.0);
  s.dbg.close();
  EXPECT_NE(test::read_text(dir / "t.dbg").find(" zero or negative area for element number     77"),
            std::string::npos);

  s.ctl[8] = 1;  // user-defined blank: a small positive determinant instead
  ierr = 0;
  jacobm(s, s.work, cw, 1, ierr, 2, 4);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(s.work.ea.djacb, 0.0010000000474974513);

  const double ccw[9][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  jacobm(s, s.work, ccw, 1, ierr, 2, 4);
  EXPECT_DOUBLE_EQ(s.work.ea.djacb, 0.5);  // area 2 over the reference area 4
  EXPECT_DOUBLE_EQ(s.work.ea.cartd[1][0], 0.25);
}

TEST(ElementShape, FrameOfFlatAndVerticalElements) {
  Solver s;
  ElmWork w;
  w.ltype = 1;
  w.nnode = 4;
  const double flat[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 3; ++i) w.xpart[k][i] = flat[k][i];
    w.xflat[k][0] = flat[k][0] - 1.0;
    w.xflat[k][1] = flat[k][1] - 0.5;
  }
  double disp2[9][2], elcod[9][3], t[9], a0 = 0;
  elmframe_for(s, s.work, disp2, elcod, 3, 4, 0.0, t, a0, w);
  EXPECT_EQ(s.work.ea.t1[0], 1.0);
  EXPECT_EQ(s.work.ea.normal[2], 1.0);
  EXPECT_EQ(a0, 0.0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(disp2[k][0], 0.0, 1e-15);  // the flat equals the centred part
    EXPECT_NEAR(disp2[k][1], 0.0, 1e-15);
  }
  // A wall facing +x.
  const double wall[4][3] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 3; ++i) w.xpart[k][i] = wall[k][i];
  }
  elmframe_for(s, s.work, disp2, elcod, 3, 4, 0.0, t, a0, w);
  EXPECT_NEAR(s.work.ea.normal[0], 1.0, 1e-15);
  EXPECT_EQ(s.work.ea.t1[0], 0.0);
  EXPECT_EQ(s.work.ea.t1[1], 1.0);
  EXPECT_EQ(t[8], s.work.ea.normal[2]);
}

TEST(ElementShape, PrincipalValues) {
  double out[3];
  const double equal[3] = {2.0, 2.0, 0.0};
  princ2d(out, equal);
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[1], 2.0);
  EXPECT_EQ(out[2], -0.78539815);
  const double shear[3] = {0.0, 0.0, 1.0};
  princ2d(out, shear);
  EXPECT_EQ(out[0], 0.5 * 1.0);
  EXPECT_EQ(out[2], 1.5707963 / 2);
  const double v[3] = {3.0, 1.0, 0.0};
  princ2d(out, v);
  EXPECT_EQ(out[0], 3.0);
  EXPECT_EQ(out[1], 1.0);
}

// Point strain of a flat shape x_flat = F x_part on a unit square.
void strainOf(Solver& s, const double f[2][2], double& omega, double eps[3], bool output) {
  const double part[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  double elcod[9][3] = {}, u[9][2] = {};
  for (int k = 0; k < 4; ++k) {
    elcod[k][0] = part[k][0];
    elcod[k][1] = part[k][1];
    for (int a = 0; a < 2; ++a) u[k][a] = f[a][0] * part[k][0] + f[a][1] * part[k][1] - part[k][a];
  }
  double shape[9];
  shapfn(s.work.ea.deriv, 0.3, -0.2, 4, shape);
  int ierr = 0;
  jacobm(s, s.work, elcod, 1, ierr, 2, 4);
  ASSERT_EQ(ierr, 0);
  if (output) {
    outstrain(s, s.work, u, omega, eps, 4);
  } else {
    stiffstrain(s, s.work, u, omega, eps, 4);
  }
}

TEST(PointStrain, AnalyticStretchesAndRotations) {
  Solver s;
  double omega = 1, eps[3];
  const double same[2][2] = {{1, 0}, {0, 1}};
  strainOf(s, same, omega, eps, true);
  EXPECT_NEAR(eps[0], 0, 1e-15);
  EXPECT_NEAR(eps[1], 0, 1e-15);
  EXPECT_NEAR(eps[2], 0, 1e-15);
  EXPECT_EQ(omega, 0.0);

  const double stretch[2][2] = {{1.3, 0}, {0, 0.8}};
  strainOf(s, stretch, omega, eps, true);
  EXPECT_NEAR(eps[0], std::log(1.3), 1e-14);
  EXPECT_NEAR(eps[1], std::log(0.8), 1e-14);
  EXPECT_NEAR(eps[2], 0.0, 1e-14);

  s.ctl[25] = 1;  // linear strain
  strainOf(s, stretch, omega, eps, true);
  EXPECT_NEAR(eps[0], 0.3, 1e-14);
  s.ctl[25] = 0;

  // A rigid rotation gives no strain and its angle.
  const double a = 0.3;
  const double rot[2][2] = {{std::cos(a), -std::sin(a)}, {std::sin(a), std::cos(a)}};
  strainOf(s, rot, omega, eps, true);
  EXPECT_NEAR(eps[0], 0, 1e-14);
  EXPECT_NEAR(eps[2], 0, 1e-14);
  EXPECT_NEAR(std::fabs(omega), a, 1e-14);

  // A pure shear stretch: principal values are logarithms of the principal stretches.
  const double sym[2][2] = {{1.2, 0.1}, {0.1, 1.0}};
  strainOf(s, sym, omega, eps, true);
  const double m = 1.1, r = std::sqrt(0.01 + 0.01);
  const double e1 = std::log(m + r), e2 = std::log(m - r);
  const double mean = 0.5 * (eps[0] + eps[1]);
  const double rad = std::sqrt(0.25 * (eps[0] - eps[1]) * (eps[0] - eps[1]) + 0.25 * eps[2] * eps[2]);
  EXPECT_NEAR(mean + rad, e1, 1e-12);
  EXPECT_NEAR(mean - rad, e2, 1e-12);

  // Stiffness variant: stretch minus one in the first step, then its own logarithmic form.
  s.istep = 1;
  strainOf(s, stretch, omega, eps, false);
  EXPECT_NEAR(eps[0], 0.3, 1e-14);
  s.istep = 2;
  strainOf(s, stretch, omega, eps, false);
  EXPECT_NEAR(eps[0], -std::log(1.0 - 0.3), 1e-14);

  // Both stretches beyond full compression: turned back in the output variant only.
  const double inverted[2][2] = {{-0.5, 0}, {0, -0.5}};
  strainOf(s, inverted, omega, eps, true);
  EXPECT_NEAR(eps[0], std::log(0.5), 1e-14);
  EXPECT_NEAR(omega, 3.1415926, 1e-12);
}

// The blank's area over the part's at a point, from its output strain in either
// measure: the determinant of the flat shape's gradient where the point lies the
// right way round (the linear thickness exp(eps1 + eps2) is not it: 1.3 x 0.8 gives
// exp(0.1) = 1.105 for 1.04), next to nothing where it lies turned over.
TEST(PointStrain, AreaStretchInEitherMeasure) {
  const double c = std::cos(0.7), n = std::sin(0.7);
  const struct {
    const char* name;
    double f[2][2];
    double stretch;  // negative: turned over
  } cases[] = {
      {"stretched", {{1.3, 0}, {0, 0.8}}, 1.04},
      {"sheared", {{1.2, 0.1}, {0.1, 1.0}}, 1.19},
      {"stretched and turned", {{1.3 * c, -0.8 * n}, {1.3 * n, 0.8 * c}}, 1.04},
      {"turned half round", {{-0.5, 0}, {0, -0.5}}, 0.25},
      {"mirrored", {{1, 0}, {0, -1}}, -1},
      {"mirrored and stretched", {{1.2, 0.3}, {0.3, -0.9}}, -1},
  };
  for (const int linear : {0, 1}) {
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(k.name) + (linear ? ", linear" : ", logarithmic"));
      Solver s;
      s.ctl[25] = linear;
      double omega = 0, eps[3];
      strainOf(s, k.f, omega, eps, true);
      if (k.stretch > 0) {
        EXPECT_NEAR(area_stretch(s, eps), k.stretch, 1e-12);
      } else {
        EXPECT_GT(area_stretch(s, eps), 0.0);
        EXPECT_LT(area_stretch(s, eps), 0.01);
      }
    }
  }
}

TEST(WorkRecord, GatherAndInterpolate) {
  Solver s;
  s.ltype.allocate(1);
  s.ltype(1) = 1;
  s.elmlab.allocate(1);
  s.elmlab(1) = 5;
  s.lnods.allocate(9, 1);
  s.coord.allocate(3, 4);
  s.cflat.allocate(3, 4);
  s.cbind.allocate(3, 4);
  s.cplan.allocate(2, 4);
  const double p[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 1}};
  for (int k = 1; k <= 4; ++k) {
    s.lnods(k, 1) = k;
    for (int i = 1; i <= 3; ++i) {
      s.coord(i, k) = p[k - 1][i - 1];
      s.cbind(i, k) = p[k - 1][i - 1];
    }
    s.cflat(1, k) = p[k - 1][0] * 1.1;
    s.cflat(2, k) = p[k - 1][1];
    s.cplan(1, k) = p[k - 1][0];
    s.cplan(2, k) = p[k - 1][1];
  }
  ElmWork w;
  elmgather(s, w, 1);
  EXPECT_EQ(w.label, 5);
  EXPECT_EQ(w.nedge, 4);
  EXPECT_NEAR(w.dflat[1][0], 0.2, 1e-15);
  EXPECT_EQ(w.g1[1], 2.0);  // 0.5 (P3 + P4 - P1 - P2)
  EXPECT_EQ(w.g2[0], -2.0);
  double shape[9], deriv[9][2];
  shapfn(deriv, 0.0, 0.0, 4, shape);
  PntWork pnt;
  elmpoint(pnt, w, shape);
  EXPECT_EQ(pnt.xpart[0], 1.0);
  EXPECT_EQ(pnt.xpart[2], 0.5);
  EXPECT_NEAR(pnt.mdflat[0], -0.1, 1e-15);

  // Tube mode: an element across the seam moves its non-positive side up by 2 pi R.
  s.ctl[10] = 2;
  s.tubeParam = 1.0;
  const double y[4] = {-3.0, -3.0, 3.0, 0.0};
  for (int k = 1; k <= 4; ++k) s.cflat(2, k) = y[k - 1];
  elmgather(s, w, 1);
  EXPECT_EQ(w.xflat[0][1], -3.0 + 6.2831852);
  EXPECT_EQ(w.xflat[3][1], 6.2831852);
  EXPECT_EQ(w.xflat[2][1], 3.0);
  EXPECT_EQ(w.dflat[0][1], -3.0);
}

}  // namespace
