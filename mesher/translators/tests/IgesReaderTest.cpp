// Whole translations of hand-written IGES files: the entities Open CASCADE
// does not write (conics, copious data forms, parametric splines, matrix
// chains) and bad input.
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

using igestest::Entity;
using igestest::IgesBuilder;
using igestest::Result;
using igestest::ScratchDir;

namespace {

// Each test here builds IGES text, translates it in its own scratch directory and checks what
// comes back. A Result carries the status pair IFAIL and IERR, the parsed LIN lines, the trans
// text and the messages. run() takes entities from a builder, while runText() takes raw text, so
// that a test can damage columns, sections or line ends first. Directory numbers follow from the
// order of the add() calls: the n-th entity has number 2n - 1, and tests rely on this when they
// write pointers by hand.
class Reader : public ::testing::Test {
 protected:
  // The running test's name keeps the directories of the tests apart. current_test_info() is set
  // while a test runs, which covers the construction of its fixture.
  Reader() : dir_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  Result run(const IgesBuilder& b) {
    b.write(dir_ / "part.igs");
    return igestest::translate(dir_, dir_ / "part.igs");
  }
  Result runText(const std::string& text) {
    // Binary mode keeps line ends and control bytes as given. The unnamed stream is destroyed at
    // the end of this statement, so the file is flushed and closed before the translation opens
    // it.
    std::ofstream(dir_ / "part.igs", std::ios::binary) << text;
    return igestest::translate(dir_, dir_ / "part.igs");
  }
  bool workFilesGone() const {
    // One leftover is enough to fail, on a good run as well as on a refused one, so a new exit
    // path in the translator must clean up too.
    for (const char* f : {"iges.sc2", "iges.sc3", "iges.sc4", "iges.sc5", "iges.sc7", "iges.sc8"})
      if (std::filesystem::exists(dir_ / f)) return false;
    return true;
  }

  // The directory lasts for the whole test. A second run overwrites part.igs, so a check that
  // out.lin is absent has to come before a run that succeeds.
  ScratchDir dir_;
};

// Formats a real for a parameter field, with nine significant digits. A whole number gets a point,
// so 10 becomes "10."; a value with a point or an exponent, such as 1e-05, stays as it is.
std::string num(double v) {
  std::ostringstream o;
  o.precision(9);
  o << v;
  std::string s = o.str();
  if (s.find_first_of(".e") == std::string::npos) s += ".";
  return s;
}

// Joins the numbers without a comma at either end, so {1, 0} gives "1.,0."; callers add the
// separators to what stands before and after.
std::string list(std::initializer_list<double> v) {
  std::string out;
  for (double x : v) out += (out.empty() ? "" : ",") + num(x);
  return out;
}

// The tolerance is absolute and applies to each coordinate on its own. Callers widen it where
// single-precision sums drift.
void expectPoint(const std::array<double, 3>& p, double x, double y, double z, double tol = 1e-6) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
  EXPECT_NEAR(p[2], z, tol);
}

// Builds a pure shift by rows, with the translation as the fourth number of each row. The static
// string keeps the returned pointer valid after the call, but the next call overwrites the text,
// so copy it before asking for another matrix.
const char* matrix(double tx, double ty, double tz) {
  static std::string m;
  m = list({1, 0, 0, tx, 0, 1, 0, ty, 0, 0, 1, tz});
  return m.c_str();
}

}  // namespace

TEST_F(Reader, OneLineEntity) {
  IgesBuilder b;
  b.add(110, list({0, 0, 0, 10, 0, 0}));
  const Result r = run(b);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_EQ(r.IERR, 0);
  // The whole file is compared, which pins the header, the numbering and the column widths.
  // Mantissas lie below one, so 10 appears as 0.100000000E+02, right-aligned in 20 columns.
  EXPECT_EQ(igestest::slurp(dir_ / "out.lin"),
            "VELT DATA (LARGE FORMAT)\n"
            "PART C000V000\n"
            "LINE      1\n"
            "     0.000000000E+00     0.000000000E+00     0.000000000E+00\n"
            "     0.100000000E+02     0.000000000E+00     0.000000000E+00\n");
  EXPECT_NE(r.trans.find(" Number of lines    : 1"), std::string::npos);
  EXPECT_NE(r.trans.find(" Number of surfaces : 0"), std::string::npos);
  EXPECT_NE(r.trans.find(" Number of parts    : 1"), std::string::npos);
  EXPECT_NE(r.trans.find(" TYPE= 110"), std::string::npos);
  EXPECT_TRUE(r.msgHas(" PROCESSING INDEPENDENT RECORDS"));
  EXPECT_TRUE(workFilesGone());
}

TEST_F(Reader, LinesUnderMatrixChains) {
  IgesBuilder b;
  const int shift = b.add(124, matrix(1, 2, 3));
  // A rotation of 90 degrees about z that points on to the shift.
  Entity rot;
  rot.type = 124;
  // By rows this gives x' = -y and y' = x. The entity's own transformation pointer names the
  // matrix to apply afterwards.
  rot.params = list({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  rot.xform = shift;
  const int rotated = b.add(rot);
  b.add(110, list({0, 0, 0, 10, 0, 0}), 0, shift);
  b.add(110, list({1, 0, 0, 2, 0, 0}), 0, rotated);
  Entity p;
  p.type = 116;
  p.params = list({1, 0, 0, 0});
  p.xform = rotated;
  b.add(p);
  const Result r = run(b);
  ASSERT_EQ(r.lin.lines.size(), 3u);
  expectPoint(r.lin.lines[0].pts[0], 1, 2, 3);
  expectPoint(r.lin.lines[0].pts[1], 11, 2, 3);
  // The rotation comes first, then the shift: (1,0,0) turns to (0,1,0) and moves to (1,3,3). The
  // opposite order would give (-2,2,3).
  expectPoint(r.lin.lines[1].pts[0], 1, 3, 3);
  expectPoint(r.lin.lines[1].pts[1], 1, 4, 3);
  // A point entity comes out as a line of one point and takes the next line number after the real
  // lines.
  ASSERT_EQ(r.lin.lines[2].pts.size(), 1u);
  expectPoint(r.lin.lines[2].pts[0], 1, 3, 3);
  EXPECT_EQ(r.lin.lines[2].id, 3);
}

TEST_F(Reader, CircularArcs) {
  IgesBuilder b;
  // The fields are z, centre, start and end. This is a quarter circle from (1,0) to (0,1) at z =
  // 2.
  b.add(100, list({2, 0, 0, 1, 0, 0, 1}));
  b.add(100, list({2, 0, 0, 1, 0, 0}));                 // six fields: dropped
  b.add(100, list({0, 0, 0, 0, 1, 1, 0}));              // 270 degrees
  // Start and end coincide, which means a full circle and not an empty arc. The inner add() runs
  // before the outer one, so the matrix has its directory number when the arc needs it.
  b.add(100, list({2, 0, 0, 1, 0, 1, 0}), 0, b.add(124, matrix(5, 0, 0)));
  const Result r = run(b);
  ASSERT_EQ(r.lin.lines.size(), 3u);
  const auto& arc = r.lin.lines[0].pts;
  // Forty equal angle steps give 41 points, so index 20 is the middle of the sweep.
  ASSERT_EQ(arc.size(), 41u);
  expectPoint(arc[0], 1, 0, 2);
  expectPoint(arc[20], std::sqrt(0.5), std::sqrt(0.5), 2);
  expectPoint(arc[40], 0, 1, 2);
  const auto& big = r.lin.lines[1].pts;
  // Arcs run counterclockwise: from 90 degrees over 270 the middle lies at 90 + 135 = 225 degrees,
  // where both coordinates are negative.
  expectPoint(big[20], -std::sqrt(0.5), -std::sqrt(0.5), 0);
  // The angle steps add up in single precision: the end meets the start
  // within 1e-5, the midpoint lies within 1e-6.
  expectPoint(r.lin.lines[2].pts[0], 6, 0, 2);
  expectPoint(r.lin.lines[2].pts[40], 6, 0, 2, 1e-5);
  // Half way round, the circle is at (-1,0,2), and the shift by 5 brings it to (4,0,2).
  expectPoint(r.lin.lines[2].pts[20], 4, 0, 2);
}

TEST_F(Reader, ConicArcs) {
  IgesBuilder b;
  // Six coefficients come first, then z, the start and the end. Here x^2 + 4y^2 - 4 = 0, from
  // (2,0) to (0,1).
  b.add(104, list({1, 0, 4, 0, 0, -4, 0.5, 2, 0, 0, 1}), 1);      // ellipse a = 2, b = 1
  b.add(104, list({1, 0, 4, 0, 0, -4, 0, 2, 0, 2, 0}), 1);        // the full ellipse
  b.add(104, list({1, 0, 0, 0, -1, 0, 0, -1, 1, 1, 1}), 3);       // y = x^2
  b.add(104, list({1, 0, -1, 0, 0, -1, 0, 1, 0, std::sqrt(2.0), 1}), 2);   // x^2 - y^2 = 1
  // The second coefficient belongs to the xy term. Being non-zero it tilts the ellipse, and the
  // entity is given up.
  b.add(104, list({1, 0.5, 4, 0, 0, -4, 0, 2, 0, 0, 1}), 1);      // not in standard position
  const Result r = run(b);
  ASSERT_EQ(r.lin.lines.size(), 4u);
  for (int k = 0; k < 2; ++k) {
    const auto& e = r.lin.lines[static_cast<size_t>(k)].pts;
    ASSERT_EQ(e.size(), 31u);
    for (const auto& p : e) {
      EXPECT_NEAR(p[0] * p[0] / 4 + p[1] * p[1], 1.0, 1e-6);
      // An exact comparison works because 0.5 and 0 are represented exactly in single precision
      // too.
      EXPECT_DOUBLE_EQ(p[2], k == 0 ? 0.5 : 0.0);
    }
  }
  expectPoint(r.lin.lines[0].pts[0], 2, 0, 0.5);
  expectPoint(r.lin.lines[0].pts[30], 0, 1, 0.5);
  expectPoint(r.lin.lines[1].pts[15], -2, 0, 0);
  const auto& par = r.lin.lines[2].pts;
  for (int k = 0; k <= 30; ++k) {
    // The parabola is stepped evenly in x: 30 steps from -1 to 1 are 1/15 each.
    EXPECT_NEAR(par[static_cast<size_t>(k)][0], -1 + k / 15.0, 1e-6);
    EXPECT_NEAR(par[static_cast<size_t>(k)][1], std::pow(-1 + k / 15.0, 2), 1e-6);
  }
  for (const auto& p : r.lin.lines[3].pts) EXPECT_NEAR(p[0] * p[0] - p[1] * p[1], 1.0, 1e-5);
  EXPECT_NEAR(r.lin.lines[3].pts[30][1], 1.0, 1e-6);
  EXPECT_NE(r.trans.find("Error in conics data on p record"), std::string::npos);
  ASSERT_EQ(r.console.size(), 2u);
  // The refused conic is the fifth entity, hence directory number 2 * 5 - 1 = 9. It costs two
  // console lines but leaves IFAIL at 0.
  EXPECT_EQ(r.console[0], " THE ENTITY 9 IS NOT IN STANDARD POSITION ");
  EXPECT_EQ(r.console[1], " ENTITY D 9 IGNORED ");
  EXPECT_EQ(r.IFAIL, 0);
}

TEST_F(Reader, CopiousDataForms) {
  IgesBuilder b;
  std::string pts = "2,1200";
  for (int i = 0; i < 1200; ++i) pts += "," + list({double(i), double(i % 7), 1});
  b.add(106, pts, 12);
  b.add(106, "2,2," + list({0, 0, 0, 1, 1, 1}), 40);              // witness line
  // The leading 1 selects pairs with a shared z: 5 is that z, followed by (0,0), (1,0) and (1,1).
  b.add(106, "1,3,5.," + list({0, 0, 1, 0, 1, 1}), 11);           // planar with common z
  const Result r = run(b);
  // Three pieces come from the long curve and one from the planar one; the witness line yields
  // none.
  ASSERT_EQ(r.lin.lines.size(), 4u);
  EXPECT_EQ(r.lin.lines[0].pts.size(), 500u);
  EXPECT_EQ(r.lin.lines[1].pts.size(), 500u);
  // Pieces hold at most 500 points, and neighbours share their joint, so 1200 points and two
  // repeats make 500 + 500 + 202.
  EXPECT_EQ(r.lin.lines[2].pts.size(), 202u);
  EXPECT_EQ(r.lin.lines[1].pts.front(), r.lin.lines[0].pts.back());
  EXPECT_EQ(r.lin.lines[2].pts.front(), r.lin.lines[1].pts.back());
  expectPoint(r.lin.lines[2].pts.back(), 1199, 1199 % 7, 1);
  const auto& planar = r.lin.lines[3].pts;
  ASSERT_EQ(planar.size(), 3u);
  expectPoint(planar[2], 1, 1, 5);
}

TEST_F(Reader, ParametricSplineCurves) {
  IgesBuilder b;
  // One cubic segment over [0, 2]: x = 1 + s, y = s^2, z = s^3 / 4.
  b.add(112, "6,3,3,1,0.,2.," + list({1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.25}) + "," +
                 list({3, 1, 0, 0, 4, 4, 1, 0, 2, 3, 1.5, 0.25}));
  // Fifteen linear segments.
  std::string p = "6,1,3,15";
  for (int i = 0; i <= 15; ++i) p += "," + num(i);
  // Sixteen blocks for fifteen segments: the last one is the closing block with the values at the
  // end of the curve. Within segment i the curve is x = i + s.
  for (int i = 0; i <= 15; ++i) p += "," + list({double(i), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  b.add(112, p);
  const Result r = run(b);
  ASSERT_EQ(r.lin.lines.size(), 2u);
  const auto& c = r.lin.lines[0].pts;
  // A cubic segment is sampled in five steps, so over [0, 2] the points lie 0.4 apart.
  ASSERT_EQ(c.size(), 6u);
  for (int k = 0; k <= 5; ++k) {
    const double s = 0.4 * k;
    expectPoint(c[static_cast<size_t>(k)], 1 + s, s * s, s * s * s / 4, 1e-5);
  }
  // A linear segment gets three steps: 15 * 3 + 1 = 46 points.
  ASSERT_EQ(r.lin.lines[1].pts.size(), 46u);
  expectPoint(r.lin.lines[1].pts[45], 15, 0, 0);
}

TEST_F(Reader, ParametricSplineWithMissingCoefficients) {
  IgesBuilder b;
  // Two segments; the record stops after the first segment's coefficients.
  b.add(112, "6,3,3,2,0.,1.,2.," + list({1, 1, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
  const Result r = run(b);
  ASSERT_EQ(r.lin.lines.size(), 1u);
  const auto& c = r.lin.lines[0].pts;
  // Two cubic segments of five steps make 11 points, although the coefficients of the second are
  // absent.
  ASSERT_EQ(c.size(), 11u);
  expectPoint(c[0], 1, 2, 3);
  // Index 4 is s = 0.8 in the first segment, so x = 1 + 0.8. The joint at index 5 is already
  // evaluated from the second segment.
  expectPoint(c[4], 1.8, 2, 3);
  expectPoint(c[5], 0, 0, 0);   // the second segment has no coefficients
  expectPoint(c[10], 0, 0, 0);
}

TEST_F(Reader, CopiousDataCounts) {
  IgesBuilder b;
  b.add(106, "2,-3," + list({0, 0, 0, 1, 0, 0, 1, 1, 0}), 12);        // negative count
  b.add(106, "2,2," + list({0, 0, 0, 1, 0, 0, 1, 1, 0}), 12);         // one point too many
  b.add(106, "2,3,,1.,1.,1.", 12);                                    // empty field
  const Result r = run(b);
  // The negative count is reported and used as 3, the surplus point is dropped, and the record
  // with the empty field gives no line.
  ASSERT_EQ(r.lin.lines.size(), 2u);
  EXPECT_EQ(r.lin.lines[0].pts.size(), 3u);
  EXPECT_EQ(r.lin.lines[1].pts.size(), 2u);
  EXPECT_NE(r.trans.find("WARNING: # of points less than 0 ON P RECORD 1"), std::string::npos);
  EXPECT_NE(r.trans.find("READING ERROR ON P RECORD 3 TYPE 106"), std::string::npos);
}

TEST_F(Reader, RationalBSplineChecks) {
  // Quadratic Bezier arcs of (0,0,0), (1,2,0), (2,0,0) with their knots,
  // weights, control points and parameter range.
  auto curve = [](const std::string& knots, const std::string& weights, double v0, double v1) {
    // The third flag after the two 2s says planar and the fifth says polynomial; both are 0 here,
    // so no normal is needed and the weights count.
    return "2,2,0,0,0,0," + knots + "," + weights + ",0.,0.,0.,1.,2.,0.,2.,0.,0.," + num(v0) + "," + num(v1);
  };
  IgesBuilder b;
  b.add(126, curve("0.,0.,0.,1.,1.,1.", "1.,1.,1.", -0.005, 1));          // 1: quietly clamped
  b.add(126, curve("0.,0.,0.,1.,1.,1.", "1.,1.,1.", -0.02, 1));           // 2: clamped with a record
  // The whole knot range is only 1e-5 wide. The curve must still come out with its full shape, so
  // the range may not be taken for a degenerate one.
  b.add(126, curve("0.,0.,0.,1.E-5,1.E-5,1.E-5", "1.,1.,1.", 0, 1e-5));  // 3: rescaled knots
  b.add(126, curve("0.,0.,0.,1.,1.,1.", "1.,0.,1.", 0, 1));               // 4: zero weight
  b.add(126, curve("0.,0.,1.,0.,1.,1.", "1.,1.,1.", 0, 1));               // 5: knots decrease
  b.add(126, "2,2,1,0,0,0,0.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,2.,0.,2.,0.,0.,0.,1.");  // 6: planar, no normal
  const Result r = run(b);
  ASSERT_EQ(r.lin.lines.size(), 3u);
  for (const auto& l : r.lin.lines) {
    EXPECT_GE(l.pts.size(), 3u);
    expectPoint(l.pts.front(), 0, 0, 0);
    expectPoint(l.pts.back(), 2, 0, 0);
    // The Bezier arc has x = 2t and y = 4t(1 - t), which is x(2 - x) for any spacing of the
    // samples.
    for (const auto& p : l.pts) EXPECT_NEAR(p[1], p[0] * (2 - p[0]), 1e-6);  // y = x (2 - x)
  }
  EXPECT_EQ(r.trans.find("P_START -0.00499999989"), std::string::npos);
  // Limits are held in single precision, so -0.02 prints as -0.0199999996. The smaller overshoot
  // of 0.005 has to stay out of the log.
  EXPECT_NE(r.trans.find("P_START -0.0199999996 LESS THAN PNOT(NDEG+1) 0"), std::string::npos);
  EXPECT_NE(r.trans.find("WEIGHT FUNCTION <= 0"), std::string::npos);
  EXPECT_NE(r.trans.find("WEI1( 2 ) = 0"), std::string::npos);
  EXPECT_NE(r.trans.find("KNOT SEQUENCE IS NOT NONDECREASING"), std::string::npos);
  EXPECT_NE(r.trans.find("INCOMPLETE DATA"), std::string::npos);
  // Directory number 7 is the fourth entity, the one with the zero weight.
  EXPECT_NE(r.trans.find("IDREC = 7 ITYPE = 126"), std::string::npos);
}

TEST_F(Reader, UnsupportedTypesAreListedOnce) {
  IgesBuilder b;
  b.add(212, "1,4,1.,1.,1,0.,0.,0.,0.,4HTEXT");
  b.add(212, "1,4,1.,1.,1,0.,0.,0.,0.,4HMORE");
  b.add(110, list({0, 0, 0, 1, 1, 1}));
  const Result r = run(b);
  EXPECT_EQ(r.lin.lines.size(), 1u);
  const auto at = r.trans.find("THE FOLLOWING ENTITY TYPES ARE NOT SUPPORTED");
  ASSERT_NE(at, std::string::npos);
  // The first hit behind the heading must also be the last in the whole text, so the second 212
  // may not add another entry.
  EXPECT_EQ(r.trans.find(" TYPE= 212", at), r.trans.rfind(" TYPE= 212"));
}

TEST_F(Reader, DirectoryFieldsAndDependentMembers) {
  IgesBuilder b;
  b.add(0, "");                                            // the null entity
  Entity member;
  member.type = 110;
  member.params = list({0, 0, 0, 1, 2, 3});
  member.subord = 1;                                       // physically dependent
  member.colour = 4;
  const int de = b.add(member);
  b.add(102, "1," + std::to_string(de));                   // its composite curve
  std::string text = b.text();
  // A colour field that holds letters reads as 0.
  const size_t d4 = text.find("D      4");
  // Section letters stand in column 73, so 72 back is the line start. Sixteen further on begins
  // the third field of eight columns, the colour on the entry's second line.
  text.replace(d4 - 72 + 16, 8, "     ABC");
  const Result r = runText(text);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_FALSE(r.msgHas("INCOMPLETE DATA"));
  // The member is reached through its composite curve and must not be written a second time on its
  // own.
  ASSERT_EQ(r.lin.lines.size(), 1u);
  EXPECT_EQ(r.lin.lines[0].part, "C000V000");
  expectPoint(r.lin.lines[0].pts[1], 1, 2, 3);
}

TEST_F(Reader, FileWithoutTerminateLine) {
  IgesBuilder b;
  b.add(110, list({0, 0, 0, 1, 1, 1}));
  std::string text = b.text();
  // On the terminate line the G count follows directly on the S count, a pattern the start
  // section's own line lacks. Searching from the end and erasing from there removes that line
  // whole.
  text.erase(text.rfind("S      1G"));
  const Result r = runText(text);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_EQ(r.lin.lines.size(), 1u);
}

TEST_F(Reader, CrLfLineEnds) {
  IgesBuilder b;
  b.add(110, list({0, 0, 0, 1, 1, 1}));
  std::string text, line;
  std::istringstream in(b.text());
  while (std::getline(in, line)) text += line + "\r\n";
  // runText() writes in binary mode, so the pairs of line-end characters arrive unaltered on every
  // platform.
  const Result r = runText(text);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_EQ(r.lin.lines.size(), 1u);
}

// ---------------------------------------------------------------------------
// Bad input: a message, a failure status, no hang and no crash.

TEST_F(Reader, BinaryAndCompressedFilesAreRefused) {
  IgesBuilder b;
  b.add(110, list({0, 0, 0, 1, 1, 1}));
  std::string text = b.text();
  // Index 72 is column 73 of the first line, where B marks a binary and C a compressed file.
  text[72] = 'B';
  Result r = runText(text);
  EXPECT_EQ(r.IFAIL, 1);
  EXPECT_EQ(r.IERR, 1);
  EXPECT_TRUE(r.msgHas("IGES FILE IS A BINARY FILE"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.lin"));  // a failed run writes no LIN file
  EXPECT_TRUE(workFilesGone());
  text[72] = 'C';
  r = runText(text);
  EXPECT_EQ(r.IERR, 2);
  EXPECT_TRUE(r.msgHas("TRANSLATOR DOES NOT SUPPORT COMPRESSED ASCII FILE"));
  // A real binary file: bytes without line structure.
  std::string bytes(5000, '\0');
  // A fixed pattern keeps the test repeatable: 251 is prime and does not divide 7919, so each
  // stretch of 251 bytes runs through the values 0 to 250.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) % 251);
  r = runText(bytes);
  EXPECT_EQ(r.IFAIL, 1);
  EXPECT_NE(r.IERR, 0);
}

TEST_F(Reader, BadSectionLengths) {
  IgesBuilder b;
  b.add(110, list({0, 0, 0, 1, 1, 1}));
  b.add(110, list({0, 0, 0, 2, 2, 2}));
  const std::string good = b.text();
  // A parameter line cut short loses its section letter.
  std::string cut = good;
  const size_t p1 = cut.find("P      1\n");
  // Takes columns 63 to 80 and leaves the newline, so the line still ends but has no column 73.
  cut.erase(p1 - 10, 18);
  Result r = runText(cut);
  EXPECT_EQ(r.IFAIL, 1);
  EXPECT_EQ(r.IERR, 3);
  EXPECT_TRUE(r.msgHas(" LETTER CODE MISSING IN COL. 73 AT LINE"));
  // The directory section lost the second entry, and the first one points
  // past the parameter section: the parameter lines of the second entity have
  // no directory entry.
  std::istringstream in(good);
  std::string line, edited;
  while (std::getline(in, line)) {
    if (line[72] == 'D' && (line.substr(73) == "      3" || line.substr(73) == "      4")) continue;
    // The second field of eight columns points to the parameter record. 77 lies far beyond the two
    // that exist.
    if (line[72] == 'D' && line.substr(73) == "      1") line.replace(8, 8, "      77");
    edited += line + "\n";
  }
  r = runText(edited);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_NE(r.trans.find("WARNNING: DATA ERROR ON P RECORD 2"), std::string::npos);
  EXPECT_TRUE(r.lin.lines.empty());
  // A directory entry whose second line is missing at the end of the file.
  std::string half = good.substr(0, good.find("D      2"));
  // The search stopped inside the entry's second line. Cutting back to the last newline removes
  // that partial line and leaves the first half of the entry as the end of the file.
  half.erase(half.rfind('\n') + 1);
  r = runText(half);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_TRUE(r.lin.lines.empty());
}

TEST_F(Reader, TooManyDataErrors) {
  std::string text;
  // Pads the data to 72 columns and adds the letter and a seven-column number, giving lines of 80.
  // It appends to the captured text, which therefore has to be cleared between the two cases.
  auto line = [&](const std::string& data, char letter, int seq) {
    std::string l = data;
    l.resize(72, ' ');
    char b[16];
    std::snprintf(b, sizeof b, "%c%7d\n", letter, seq);
    text += l + b;
  };
  line("", 'S', 1);
  // Parameter lines whose type field cannot be read: each is a data error.
  for (int i = 1; i <= 1001; ++i) line("XYZ,1,2;", 'P', i);
  Result r = runText(text);
  EXPECT_EQ(r.IFAIL, 1);
  EXPECT_EQ(r.IERR, 4);
  EXPECT_TRUE(r.msgHas(" TOO MANY ERRORS. EXIT FROM THE PROGRAM"));
  // The 1000th is still tolerated.
  text.clear();
  line("", 'S', 1);
  // The limit is inclusive: 1000 errors still end with status 0, and one more stops the run with
  // IERR 4.
  for (int i = 1; i <= 1000; ++i) line("XYZ,1,2;", 'P', i);
  r = runText(text);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_EQ(r.IERR, 0);
}

TEST_F(Reader, BrokenPointersGiveUpTheEntity) {
  IgesBuilder b;
  b.add(110, list({0, 0, 0, 1, 1, 1}), 0, 99);              // matrix pointer to nothing
  Entity m1;
  m1.type = 124;
  m1.params = matrix(1, 0, 0);
  // The numbers are written ahead of time: the line is 1, this matrix 3 and the next 5. Adding an
  // entity before them would shift the ring off its targets.
  m1.xform = 5;                                            // the next 124 points back
  b.add(m1);
  Entity m2 = m1;
  m2.xform = 3;
  b.add(m2);
  b.add(100, list({0, 0, 0, 1, 0, 0, 1}), 0, 3);           // placed by the ring
  b.add(110, list({0, 0, 0, 2, 2, 2}));                    // fine
  const Result r = run(b);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_NE(r.trans.find("TRANSFORMATION MATRIX MISSING AT D RECORD 99"), std::string::npos);
  EXPECT_NE(r.trans.find("CYCLIC TRANSFORMATION CHAIN AT D RECORD 3"), std::string::npos);
  // The line with the missing matrix and the arc placed by the ring are both given up instead of
  // being written unplaced; the last line is unaffected.
  ASSERT_EQ(r.lin.lines.size(), 1u);
  expectPoint(r.lin.lines[0].pts[1], 2, 2, 2);
}

TEST_F(Reader, OverlongFieldsAndTooManyPoints) {
  IgesBuilder b;
  b.add(110, "0.," + std::string(120, '1') + ",0.,1.,1.,1.");
  // A spline of 6000 segments would need more than the 5000 points the
  // curve slots hold.
  std::string p = "6,1,3,6000";
  for (int i = 0; i <= 6000; ++i) p += "," + std::to_string(i);
  // One block more than there are segments, as the format closes with the end values. At three
  // steps per linear segment the curve would need 18001 points.
  for (int i = 0; i <= 6000; ++i) p += ",1,1,0,0,0,0,0,0,0,0,0,0";
  b.add(112, p);
  b.add(110, list({0, 0, 0, 3, 3, 3}));
  const Result r = run(b);
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_NE(r.trans.find("FIELD LONGER THAN 81 CHARACTERS"), std::string::npos);
  EXPECT_NE(r.trans.find("READING ERROR ON P RECORD 1 TYPE 110"), std::string::npos);
  EXPECT_NE(r.trans.find("NUM OF PTS ON THE CURVE>MAX ON P RECORD"), std::string::npos);
  // Both faulty entities are skipped, and reading picks up again at the right record for the line
  // behind them.
  ASSERT_EQ(r.lin.lines.size(), 1u);
  expectPoint(r.lin.lines[0].pts[1], 3, 3, 3);
}

TEST_F(Reader, ScansStopAtUnwrittenRecords) {
  // The line's ";" closes its third field, so its reader reads on; the next
  // parameter line in the work file is far away.
  IgesBuilder b;
  b.add(110, "1.,2.");
  b.add(110, list({0, 0, 0, 4, 4, 4}));
  std::string text = b.text();
  text.replace(text.find("       3P      2"), 15, "       3P9999999");
  // The directory entry's parameter pointer has to follow the renumbered line, or the second
  // entity would be lost for another reason than the one tested.
  text.replace(text.find("     110       2"), 16, "     110 9999999");
  const auto start = std::chrono::steady_clock::now();
  const Result r = runText(text);
  // The bound catches a scan that steps through the ten million or so unwritten records one by
  // one. A steady clock is not disturbed by changes to the system time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(r.IFAIL, 0);
  EXPECT_NE(r.trans.find("READING ERROR ON P RECORD 1 TYPE 110"), std::string::npos);
  ASSERT_EQ(r.lin.lines.size(), 1u);
  expectPoint(r.lin.lines[0].pts[1], 4, 4, 4);
}

TEST_F(Reader, MissingFile) {
  int ifail = 0, ierr = 0;
  // Called directly, since run() and runText() would create the input file first.
  translators::IGESTRAN(ifail, ierr, dir_ / "none.igs", dir_ / "out.lin");
  EXPECT_EQ(ierr, translators::IGES_NO_FILE);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.lin"));
}
