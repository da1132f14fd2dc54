// Boundary routines against analytic values: chord thinning of loops, the
// loops of B-rep faces (from parameter-space curves when the model-space
// curves cannot be read, an edge whose vertex lies beyond its list), and the
// lines of an offset surface drawn from its base.
#include "IgesBrep.h"
#include "IgesSurfaces.h"
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace translators;

// Distance of p from the segment a-b.
double segDist(const float* a, const float* b, const float* p) {
  double ab[3], t = 0, l2 = 0;
  for (int k = 0; k < 3; ++k) ab[k] = b[k] - a[k], l2 += ab[k] * ab[k];
  if (l2 > 0) t = std::clamp(((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1] + (p[2] - a[2]) * ab[2]) / l2, 0.0, 1.0);
  double d2 = 0;
  for (int k = 0; k < 3; ++k) d2 += (a[k] + t * ab[k] - p[k]) * (a[k] + t * ab[k] - p[k]);
  return std::sqrt(d2);
}

}  // namespace

// A circle of radius 10 in 3600 points keeps the points a chord of sagitta
// below the tolerance needs; a straight run of 1000 points keeps its ends; a
// loop of two points stays; the point buffer follows the list.
TEST(IgesBoundaryRoutines, ChordThinningKeepsTheShapeWithinTheTolerance) {
  IgesState s;
  BndSet b;
  std::vector<float> P;
  const double R = 10, tol = 0.01;
  const int nCircle = 3600, nLine = 1000;
  auto add = [&](double x, double y, double z) {
    P.insert(P.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    const size_t i = P.size() / 3;
    s.PX[i] = static_cast<float>(x), s.PY[i] = static_cast<float>(y), s.PZ[i] = static_cast<float>(z);
  };
  for (int i = 0; i <= nCircle; ++i) add(R * std::cos(2 * M_PI * i / nCircle), R * std::sin(2 * M_PI * i / nCircle), 0);
  b.E[1] = nCircle + 1;
  for (int i = 0; i < nLine; ++i) add(i * 0.1, 50, 5);
  b.E[2] = b.E[1] + nLine;
  add(0, 0, 0);
  add(1, 1, 1);
  b.E[3] = b.E[2] + 2;
  b.n = 3;
  const std::vector<float> before = P;
  THIN_CHORD(s, P, b, static_cast<float>(tol));

  const int kept = b.E[1];
  // Chords of at most 2 acos(1 - tol / R) around the circle, and not many shorter.
  const double widest = 2 * std::acos(1 - tol / R);
  EXPECT_GE(kept, static_cast<int>(std::ceil(2 * M_PI / widest)) + 1);
  EXPECT_LE(kept, static_cast<int>(1.1 * 2 * M_PI / widest) + 2);
  for (int i = 0; i <= nCircle; ++i) {
    double best = 1e30;
    for (int k = 1; k < kept; ++k) best = std::min(best, segDist(&P[3 * (k - 1)], &P[3 * k], &before[3 * i]));
    ASSERT_LE(best, tol * 1.001) << "circle point " << i;
  }
  EXPECT_EQ(b.E[2] - b.E[1], 2);
  EXPECT_FLOAT_EQ(P[3 * b.E[1]], 0.0f);
  EXPECT_FLOAT_EQ(P[3 * (b.E[2] - 1)], static_cast<float>((nLine - 1) * 0.1));
  EXPECT_EQ(b.E[3] - b.E[2], 2);
  for (int i = 1; i <= b.E[3]; ++i) {
    EXPECT_EQ(s.PX[static_cast<size_t>(i)], P[3 * (i - 1)]);
    EXPECT_EQ(s.PZ[static_cast<size_t>(i)], P[3 * (i - 1) + 2]);
  }
}

// A loop on the patch (u, v) -> (10 u v, 10 v, 0), whose edge v = 0 collapses
// into one point: the loop runs along that edge in (u, v) while standing still
// in space (the evaluations of the two corners differ by rounding). Thinning
// drops the point on a straight side and the repeated corner, yet keeps both
// corners of the collapsed edge, so the loop still encloses the whole square.
TEST(IgesBoundaryRoutines, LoopThinningKeepsTheCornersOfAPole) {
  IgesState s;
  BndSet b;
  std::vector<float> P;
  const float uv[][2] = {{0, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& q : uv) {
    const size_t i = P.size() / 3 + 1;
    P.insert(P.end(), {10 * q[0] * q[1], 10 * q[1], 0.0f});
    s.PX[i] = q[0], s.PY[i] = q[1], s.PZ[i] = 0;
  }
  P[12] = 2e-6f, P[13] = 1e-6f;  // the corner (1, 0) as evaluated
  b.E[1] = 7;
  b.n = 1;
  FILTERLNS2(s, P, b, 0.000005f);
  ASSERT_EQ(b.E[1], 5);
  const float want[][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.PX[i + 1], want[i][0]) << i;
    EXPECT_EQ(s.PY[i + 1], want[i][1]) << i;
  }
}

// A solid face on a 100 x 100 square (a 128 over 0..1) whose edge curves are
// of a type the translator does not read: its loop comes from the
// parameter-space lines of its loop edges, one given against the loop, and
// encloses the square; a matrix on the solid moves the face, not its (u, v).
TEST(IgesBoundaryRoutines, FaceLoopsFromParameterSpaceCurves) {
  for (const double shift : {0.0, 50.0}) {
    SCOPED_TRACE(shift);
    igestest::IgesBuilder b;
    const int srf = b.add(igestest::dependent(128, "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,"
                                                   "100.,0.,0.,0.,100.,0.,100.,100.,0.,0.,1.,0.,1."));
    const int vl = b.add(igestest::dependent(502, "4,0.,0.,0.,100.,0.,0.,100.,100.,0.,0.,100.,0."));
    const double V[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::string edges = "4", loop = "4";
    for (int i = 0; i < 4; ++i) {
      const double* a = V[i];
      const double* c = V[(i + 1) % 4];
      const bool against = i == 1;
      if (against) std::swap(a, c);
      const int model = b.add(igestest::dependent(130, "1,2,3"));
      char uv[96];
      std::snprintf(uv, sizeof uv, "%g,%g,0.,%g,%g,0.", a[0], a[1], c[0], c[1]);
      const int ps = b.add(igestest::dependent(110, uv));
      edges += "," + std::to_string(model) + "," + std::to_string(vl) + "," + std::to_string(i + 1) + "," +
               std::to_string(vl) + "," + std::to_string((i + 1) % 4 + 1);
      loop += ",0,@," + std::to_string(i + 1) + (against ? ",0" : ",1") + ",1,0," + std::to_string(ps);
    }
    const int el = b.add(igestest::dependent(504, edges));
    for (size_t at = loop.find('@'); at != std::string::npos; at = loop.find('@')) loop.replace(at, 1, std::to_string(el));
    const int lp = b.add(igestest::dependent(508, loop));
    const int face = b.add(igestest::dependent(510, std::to_string(srf) + ",1,1," + std::to_string(lp)));
    const int shell = b.add(igestest::dependent(514, "1," + std::to_string(face) + ",1"));
    const int matrix = shift > 0 ? b.add(124, "1.,0.,0.," + std::to_string(shift) + ",0.,1.,0.,0.,0.,0.,1.,0.") : 0;
    b.add(186, std::to_string(shell) + ",1,0", 0, matrix);
    igestest::ScratchDir dir("ps-loops");
    b.write(dir / "f.igs");
    const auto r = igestest::translate(dir, dir / "f.igs");
    ASSERT_EQ(r.summary.surfaces, 1) << r.trans;
    EXPECT_EQ(r.summary.skippedSurfaces, 0);
    // The model-space loop (the surface's first line) encloses the square.
    ASSERT_FALSE(r.lin.lines.empty());
    const auto& pts = r.lin.lines[0].pts;
    double area = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) area += pts[i][0] * pts[i + 1][1] - pts[i + 1][0] * pts[i][1];
    EXPECT_NEAR(std::fabs(area) / 2, 10000.0, 1.0);
    for (const auto& p : pts) {
      EXPECT_LT(std::min({std::fabs(p[0] - shift), std::fabs(p[0] - shift - 100), std::fabs(p[1]), std::fabs(p[1] - 100)}),
                1e-3);
      EXPECT_NEAR(p[2], 0.0, 1e-4);
    }
  }
}

namespace {

class OffsetLines : public ::testing::Test {
 protected:
  OffsetLines() : dir_("offset-lines") {
    igestest::openWorkFiles(s, dir_);
    std::fputs("VELT DATA (LARGE FORMAT)\n", s.lin);
  }
  ~OffsetLines() override { igestest::closeWorkFiles(s); }
  void put(int de, int prec, int type, const std::string& params) { igestest::putEntity(s, de, prec, type, params); }
  igestest::LinFile lines() {
    std::fflush(s.lin);
    return igestest::readLin(dir_ / "out.lin");
  }
  igestest::ScratchDir dir_;
  IgesState s;
};

}  // namespace

// A 100 x 100 square at z = 0 (normal +z) offset by 5: its interior u-lines and
// its outline at z = 5, or at z = -5 when the indicator points against the
// normal; a base that is no surface is named and passed over.
TEST_F(OffsetLines, DrawnFromTheBaseAtTheOffset) {
  s.IPASS = 3;
  put(1, 1, 128, "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,100.,0.,0.,0.,100.,0.,100.,100.,0.,0.,1.,0.,1.");
  put(3, 3, 140, "0.,0.,1.,5.,1");
  put(5, 4, 140, "0.,0.,-1.,5.,1");
  put(7, 5, 110, "0.,0.,0.,1.,0.,0.");
  put(9, 6, 140, "0.,0.,1.,5.,7");
  int istat = -1;
  OFFSET_BDY(s, 3, istat);
  EXPECT_EQ(istat, 0);
  auto lin = lines();
  // 29 interior lines (30 steps in u for one span) of 13 points, then the outline.
  ASSERT_EQ(lin.lines.size(), 30u);
  for (size_t l = 0; l + 1 < lin.lines.size(); ++l) {
    ASSERT_EQ(lin.lines[l].pts.size(), 13u);
    EXPECT_NEAR(lin.lines[l].pts[0][0], 100.0 * static_cast<double>(l + 1) / 30, 1e-3);
  }
  const auto& outline = lin.lines.back().pts;
  EXPECT_EQ(outline.size(), 2u * (30 + 12) + 1);
  EXPECT_EQ(outline.front(), outline.back());
  for (const auto& l : lin.lines)
    for (const auto& p : l.pts) ASSERT_NEAR(p[2], 5.0, 1e-4);

  OFFSET_BDY(s, 5, istat);
  EXPECT_EQ(istat, 0);
  lin = lines();
  ASSERT_EQ(lin.lines.size(), 60u);
  for (size_t l = 30; l < 60; ++l)
    for (const auto& p : lin.lines[l].pts) ASSERT_NEAR(p[2], -5.0, 1e-4);

  OFFSET_BDY(s, 9, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(lines().lines.size(), 60u);
  OFFSET_BDY(s, 11, istat);
  EXPECT_EQ(istat, 1);
  std::fflush(s.msg);
  const std::string trans = igestest::slurp(dir_ / "trans.msg");
  EXPECT_NE(trans.find("THE TYPE OF OFFSET SURFACE : 110"), std::string::npos) << trans;
  EXPECT_NE(trans.find("READIND ERROR IN OFFSET SURFACE ON D RECORD 11"), std::string::npos) << trans;
}

// Edges that keep their face whole (the 100 x 60 rectangle written, what was
// odd named): a terminate vertex beyond its vertex list keeps the edge's
// whole line; edge lines given as B-spline curves over the knots -1 to 0 with
// the empty parameter range 0 to 0 run over their knot range; an edge curve
// that is a composite of its two halves, the second backwards, is chained.
TEST(IgesBoundaryRoutines, OddEdgesKeepTheirFace) {
  struct Case {
    const char* name;
    int badTerminate;
    igestest::EdgeCurves edges;
    const char* message;
  } const cases[] = {
      {"a vertex beyond its list", 9, igestest::EdgeCurves::Lines, "LIST INDEX OF VERTEX LIST IS 9"},
      {"edge curves with an empty range", 0, igestest::EdgeCurves::EmptyRangeSplines, "OF TYPE 126 IS EMPTY"},
      {"composite edge curves", 0, igestest::EdgeCurves::TurnedHalves, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::IgesBuilder b;
    const int face = igestest::brepRectangleFace(b, 100, 60, c.badTerminate, c.edges);
    const int shell = b.add(igestest::dependent(514, "1," + std::to_string(face) + ",1"));
    b.add(186, std::to_string(shell) + ",1,0");
    igestest::ScratchDir dir("odd-edges");
    b.write(dir / "f.igs");
    const auto r = igestest::translate(dir, dir / "f.igs");
    ASSERT_EQ(r.summary.surfaces, 1) << r.trans;
    EXPECT_EQ(r.summary.leftOut(), 0) << r.trans;
    EXPECT_NE(r.trans.find(c.message), std::string::npos) << r.trans;
    ASSERT_FALSE(r.lin.lines.empty());
    const auto& pts = r.lin.lines[0].pts;
    double area = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) area += pts[i][0] * pts[i + 1][1] - pts[i + 1][0] * pts[i][1];
    EXPECT_NEAR(std::fabs(area) / 2, 6000.0, 1.0);
  }
}
