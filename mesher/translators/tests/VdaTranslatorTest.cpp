// The VDA-FS translation: statements into the LIN store, checked against the
// geometry the statements describe.
#include "IgesTestUtil.h"
#include "VdaFixtures.h"
#include "VdaTranslator.h"

#include "BSplineBasis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace translators;
using vdatest::num;
using vdatest::statement;

namespace {

struct VdaRun {
  int IFAIL = 0, IERR = 0;
  LinStore store;
  std::vector<std::string> msgs, console;
  std::string trans;
  bool msgHas(const std::string& t) const {
    for (const auto& m : msgs)
      if (m.find(t) != std::string::npos) return true;
    return false;
  }
};

// Translates the text with the tables given; the LIN file goes to dir/"out.lin".
void translate(VdaRun& r, const igestest::ScratchDir& dir, const std::string& text, VdaEnv env = {}) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  env.workDir = dir.path();
  env.msgout = [&r](std::string_view t) { r.msgs.emplace_back(t); };
  env.conout = [&r](std::string_view t) { r.console.emplace_back(t); };
  r.store.limits = env.limits;
  VDAREAD(r.IFAIL, r.IERR, lines, r.store, dir / "out.lin", env);
  r.trans = igestest::slurp(dir / "trans.msg");
}

// Point of surface entry ns, evaluated in double from the stored knots and control points.
std::array<double, 3> evalStored(const LinStore& st, int ns, double u, double v) {
  const LinSurface& e = st.SURFTAB[static_cast<size_t>(ns)];
  const int* ip = &st.SPARI[static_cast<size_t>(e.iparam)];
  const float* ku = &st.SPARR[static_cast<size_t>(e.rparam)];
  const float* kv = ku + ip[0] + ip[2] + 2;
  int fu = 0, fv = 0;
  double Nu[64], Nv[64];
  kestor::clampedBasis(u, ip[2], ip[0] + 1, ku, &fu, Nu);
  kestor::clampedBasis(v, ip[3], ip[1] + 1, kv, &fv, Nv);
  std::array<double, 3> r{};
  for (int j = 0; j <= ip[3]; ++j)
    for (int i = 0; i <= ip[2]; ++i)
      for (int c = 0; c < 3; ++c)
        r[c] += Nu[i] * Nv[j] * st.CPTAB[static_cast<size_t>(e.cpoint + (fv + j) * (ip[0] + 1) + fu + i)][c];
  return r;
}

std::vector<std::array<float, 3>> boundaryLine(const LinStore& st, int b) {
  return {st.BPT.begin() + st.BEND[static_cast<size_t>(b - 1)] + 1, st.BPT.begin() + st.BEND[static_cast<size_t>(b)] + 1};
}

// Local power coefficients of x = sum a[k][l] u^k v^l over the patch
// u = u0 + hu s, v = v0 + hv t (orders ms x mt).
vdatest::Patch restrict(const std::vector<std::vector<double>> a[3], double u0, double hu, double v0, double hv, int ms,
                        int mt) {
  vdatest::Patch p;
  p.ms = ms;
  p.mt = mt;
  auto binom = [](int n, int k) { return std::tgamma(n + 1) / (std::tgamma(k + 1) * std::tgamma(n - k + 1)); };
  for (int x = 0; x < 3; ++x) {
    p.c[x].assign(static_cast<size_t>(ms * mt), 0.0);
    for (size_t k = 0; k < a[x].size(); ++k)
      for (size_t l = 0; l < a[x][k].size(); ++l)
        for (size_t i = 0; i <= k; ++i)
          for (size_t j = 0; j <= l; ++j)
            p.c[x][i + j * static_cast<size_t>(ms)] += a[x][k][l] * binom(int(k), int(i)) * std::pow(u0, double(k - i)) *
                                                       std::pow(hu, double(i)) * binom(int(l), int(j)) *
                                                       std::pow(v0, double(l - j)) * std::pow(hv, double(j));
  }
  return p;
}

}  // namespace

// A grid of patches of different orders, break points 0, 1, 3 in s and a
// degenerate segment in t: the B-spline surface goes through the points of
// the patches' own polynomials.
TEST(VdaSurfaces, BsplineSurfaceMatchesThePatches) {
  igestest::ScratchDir dir("vda-surf");
  // x = 40 u + 3 u v, y = 25 v + u^3, z = u^2 v - 2 u v + 5 (cubic in u, linear in v).
  const std::vector<std::vector<double>> a[3] = {{{0, 0}, {40, 3}}, {{0, 25}, {0, 0}, {0, 0}, {1, 0}},
                                                 {{5, 0}, {0, -2}, {0, 1}}};
  vdatest::Surf s;
  s.bs = {0, 1, 3};
  s.bt = {0, 2, 2.00005, 3};
  for (size_t j = 0; j + 1 < s.bt.size(); ++j)
    for (size_t i = 0; i + 1 < s.bs.size(); ++i) {
      const int mt = (i + j) % 2 == 0 ? 2 : 3;  // raised orders are padded with zeros
      // The sliver between 2 and 2.00005 is a patch of no extent: the patches meet.
      const double gt[] = {0, 2, 2, 3};
      s.patches.push_back(restrict(a, s.bs[i], s.bs[i + 1] - s.bs[i], gt[j], gt[j + 1] - gt[j], 4, mt));
    }
  VdaRun r;
  translate(r, dir, vdatest::surfText("S1", s));
  ASSERT_EQ(r.IERR, 0) << r.trans;
  ASSERT_EQ(r.store.NSURF(), 1) << r.trans << vdatest::surfText("S1", s);
  const LinSurface& e = r.store.SURFTAB[1];
  const int* ip = &r.store.SPARI[static_cast<size_t>(e.iparam)];
  EXPECT_EQ(std::vector<int>(ip, ip + 5), (std::vector<int>{6, 6, 3, 3, 1}));
  const std::vector<float> ku(r.store.SPARR.begin() + e.rparam, r.store.SPARR.begin() + e.rparam + 11);
  EXPECT_EQ(ku, (std::vector<float>{0, 0, 0, 0, 1, 1, 1, 3, 3, 3, 3}));
  const float* kv = &r.store.SPARR[static_cast<size_t>(e.rparam + 11)];
  EXPECT_FLOAT_EQ(kv[4], 2.00005f);  // the degenerate segment is left out
  for (size_t j : {0u, 2u})
    for (size_t i = 0; i < 2; ++i) {
      const vdatest::Patch& p = s.patches[j * 2 + i];
      for (double ls : {0.0, 0.3, 0.71, 1.0})
        for (double lt : {0.0, 0.45, 1.0}) {
          const double u = s.bs[i] + ls * (s.bs[i + 1] - s.bs[i]);
          // The degenerate segment's interval goes to the kept segment before it.
          const double tspan[] = {0, 2.00005f, 3};
          const size_t jj = j == 0 ? 0 : 1;
          const double v = tspan[jj] + lt * (tspan[jj + 1] - tspan[jj]);
          const auto want = p.at(ls, lt), got = evalStored(r.store, 1, u, v);
          for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-6 * 150) << i << j << " " << ls << " " << lt;
        }
    }
}

// A face of four CONS trims its surface with a closed 3-D loop and its (u, v)
// loop; a second face naming an unknown CONS leaves its copy of the surface
// the natural boundary; a surface without a face gets its four edges.
TEST(VdaFaces, TrimmedAndNaturalBoundaries) {
  igestest::ScratchDir dir("vda-face");
  const std::string text = vdatest::trimmedSheet() +
                           statement("F2", "FACE", {"S1", "1", "1", "NOSUCH", "0.", "1."}) +
                           vdatest::surfText("S2", vdatest::curvedSheet());
  VdaRun r;
  translate(r, dir, text);
  ASSERT_EQ(r.IERR, 0);
  EXPECT_NE(r.trans.find(", CONS IS NOT DEFINED"), std::string::npos) << r.trans;
  ASSERT_EQ(r.store.NSURF(), 3);
  const LinSurface& t = r.store.SURFTAB[1];
  EXPECT_EQ(t.paramFlag, 1);
  ASSERT_EQ(t.nbound, 2);
  const auto xyz = boundaryLine(r.store, t.firstBound), uv = boundaryLine(r.store, t.firstBound + 1);
  ASSERT_EQ(xyz.size(), uv.size());
  ASSERT_GT(xyz.size(), 8u);
  EXPECT_EQ(xyz.front(), xyz.back());
  for (size_t k = 0; k < xyz.size(); ++k) {
    EXPECT_GE(uv[k][0], 0.0f);
    EXPECT_LE(uv[k][0], 2.0f);
    const auto p = evalStored(r.store, 1, uv[k][0], uv[k][1]);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[k][c], p[c], 1e-4) << k;
    if (k > 0) {
      EXPECT_NE(xyz[k], xyz[k - 1]) << "repeated point " << k;
    }
  }
  for (int ns : {2, 3}) {
    const LinSurface& n = r.store.SURFTAB[static_cast<size_t>(ns)];
    EXPECT_EQ(n.paramFlag, 0);
    EXPECT_EQ(n.nbound, 1);
    const auto line = boundaryLine(r.store, n.firstBound);
    EXPECT_EQ(line.front(), line.back());
    for (const auto& corner : {std::array<float, 3>{200, 0, 40}, std::array<float, 3>{0, 50, 0}})
      EXPECT_NE(std::find(line.begin(), line.end(), corner), line.end());
  }
}

// Points, circles and curves; comments, a header, continuation records, sets
// and a command word that is not translated.
TEST(VdaEntities, PointsCirclesCurvesAndStatementForms) {
  igestest::ScratchDir dir("vda-entities");
  const std::string text =
      "$$ a comment line = with an equals sign\n"
      "HEAD     = HEADER / 2\n"
      "A = POINT / 9., 9., 9.\n"
      "free text\n"
      "VERYLONGSETNAME = BEGINSET\n"
      "P1       = POINT / 1.5, 2, 3.25\n"
      "C1       = CIRCLE / 1., 2., 3., 10., 0.6, 0.8, 0., -0.8, 0.6, 0.,\n"
      "$ a continuation comment\n"
      "  0., 90.\n"
      "K1       = CURVE / 1, 0., 1., 2, 0., 10., 0., 0., 0., 0.\n"
      "G1       = GROUP / P1\n"
      "SET      = ENDSET\n";
  VdaRun r;
  translate(r, dir, text);
  ASSERT_EQ(r.IERR, 0);
  ASSERT_EQ(r.store.NLINE(), 3);
  const auto& p = r.store.LPT[1];
  EXPECT_EQ(p, (std::array<float, 3>{1.5f, 2.0f, 3.25f}));  // "2" is two
  const int c0 = r.store.LEND[1] + 1, c1 = r.store.LEND[2];
  EXPECT_EQ(c1 - c0 + 1, 51);
  for (int k = c0; k <= c1; ++k) {
    const auto& q = r.store.LPT[static_cast<size_t>(k)];
    const double d = std::hypot(q[0] - 1.0, q[1] - 2.0, q[2] - 3.0);
    EXPECT_NEAR(d, 10.0, 1e-6 * 10) << k;
  }
  EXPECT_EQ(r.store.LEND[3] - r.store.LEND[2], 11);  // a straight curve keeps its 11 samples
  EXPECT_NE(r.trans.find("GROUP, STATEMENT NOT TRANSLATED"), std::string::npos) << r.trans;
  EXPECT_TRUE(r.msgHas("NUMBER OF POINTs:         1")) << r.msgs.size();
}

// Faults of the input and full tables: a message, the status, no crash.
TEST(VdaTranslation, BadInputAndFullTables) {
  igestest::ScratchDir dir("vda-bad");
  const std::string sheet = vdatest::surfText("S1", vdatest::curvedSheet());
  std::vector<std::string> p22{"1", "1", "0.", "1.", "0.", "1.", "22", "1"};
  p22.resize(p22.size() + 66, "1.");
  const std::string order22 = statement("S9", "SURF", p22);
  struct Case {
    const char* what;
    std::string text;
    int ierr;
    const char* msg;    // in the messages, trans.msg or the console
    int surfaces, lines;
    VdaEnv env;
    const char* named = nullptr;  // the line naming what was left out, and why
  };
  VdaEnv smallTemp;
  smallTemp.tempSize = 20;
  VdaEnv fewSurfaces;
  fewSurfaces.limits.surfaces = 1;
  VdaEnv fewPoints;
  fewPoints.limits.points = 2;
  VdaEnv fewBoundary;
  fewBoundary.limits.boundaryPoints = 50;
  std::vector<Case> cases = {
      {"unterminated", "P1 = POINT / 1., 2.,\n", 0, "POINT PROCESSED INCORRECTLY", 0, 0, {},
       "LEFT OUT: POINT P1, RECORD 1 (POINT PROCESSED INCORRECTLY)"},
      {"no name", "   = POINT / 1., 2., 3.\n", VDA_INVALID, "INVALID VDA FILE", 0, 0, {}},
      {"long name", "POINTNAME1 = POINT / 1., 2., 3.\n", VDA_INVALID, "INVALID VDA FILE", 0, 0, {}},
      {"bad number", "P1 = POINT / 1., 2.x, 3.\n", 0, "READ FAILED AT: \"2.x\"", 0, 0, {}},
      {"order 22", order22, 0, "SURFACE ORDER TOO HIGH ON LINE:", 0, 0, {}, "LEFT OUT: SURF S9, RECORD 1 (PATCH ORDER ABOVE 21)"},
      {"order 0", "S9 = SURF / 1, 1, 0., 1., 0., 1., 0, 1, 5.\n", 0, "PATCH ORDER BELOW 1", 0, 0, {},
       "LEFT OUT: SURF S9, RECORD 1 (PATCH ORDER BELOW 1)"},
      {"unknown surface", "C1 = CONS / S7, K, 0., 1., 1, 0., 1., 2, 0., 1., 0., 0.\n", 0,
       "S7       C1, SURFACE IS NOT DEFINED", 0, 0, {}, "LEFT OUT: CONS C1, RECORD 1 (SURFACE S7 IS NOT DEFINED)"},
      {"face count", sheet + "F1 = FACE / S1, X\n", VDA_INVALID, "FAILED AT RECORD NO.:", 0, 0, {}},
      {"temp full", sheet, 0, ": SURF, SURFACE DATA EXCEEDED LIMIT", 0, 0, smallTemp,
       "LEFT OUT: SURF S1, RECORD 1 (SURFACE DATA EXCEEDED LIMIT)"},
      {"surface table", sheet + vdatest::surfText("S2", vdatest::curvedSheet()), 0,
       "NUMBER OF SURFACES EXCEEDED LIMIT", 1, 0, fewSurfaces},
      {"point table", "P1 = POINT / 1., 2., 3.\nP2 = POINT / 1., 2., 3.\nP3 = POINT / 1., 2., 3.\n", 0,
       "NUMBER OF POINTS EXCEEDS LIMIT", 0, 2, fewPoints},
      {"boundary store", vdatest::trimmedSheet(), 0, "TOTAL BOUNDARY POINTS EXCEEDS LIMIT", 0, 0, fewBoundary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VdaRun r;
    translate(r, dir, c.text, c.env);
    EXPECT_EQ(r.IERR, c.ierr);
    std::string all = r.trans;
    for (const auto& m : r.msgs) all += m + "\n";
    for (const auto& m : r.console) all += m + "\n";
    EXPECT_NE(all.find(c.msg), std::string::npos) << all;
    if (c.named) EXPECT_NE(r.trans.find(std::string(c.named) + "\n"), std::string::npos) << r.trans;
    int surfaces = 0;
    for (int s = 1; s <= r.store.NSURF(); ++s) surfaces += r.store.SURFTAB[static_cast<size_t>(s)].part == 1;
    EXPECT_EQ(surfaces, c.surfaces);
    EXPECT_EQ(r.store.NLINE(), c.lines);
    if (c.what == std::string("unterminated") || c.what == std::string("unknown surface")) {
      EXPECT_NE(all.find("1 statement(s) could not be translated"), std::string::npos) << all;
    }
  }
}

// Part names: a second translation into the same store takes the next name;
// a full part table is a failure.
TEST(VdaTranslation, PartNames) {
  igestest::ScratchDir dir("vda-parts");
  VdaRun r;
  translate(r, dir, "P1 = POINT / 1., 2., 3.\n");
  int ifail = 0, ierr = 0;
  VdaEnv env;
  env.workDir = dir.path();
  VDAREAD(ifail, ierr, {"P1 = POINT / 1., 2., 3."}, r.store, dir / "out.lin", env);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(r.store.NPART(), 1);  // the writer keeps the first part only
  VdaRun full;
  full.store.limits.parts = 1;
  int index = 0, status = 0;
  ADD_PART(full.store, "OTHER", index, status);
  VdaEnv one;
  one.limits.parts = 1;
  one.workDir = dir.path();
  one.msgout = [&full](std::string_view t) { full.msgs.emplace_back(t); };
  VDAREAD(full.IFAIL, full.IERR, {"P1 = POINT / 1., 2., 3."}, full.store, dir / "out.lin", one);
  EXPECT_EQ(full.IERR, VDA_NO_PART);
  EXPECT_EQ(full.IFAIL, 1);
  EXPECT_TRUE(full.msgHas("NUMBER OF PARTS EXCEEDS LIMIT"));
}

// Every statement or loop left out is named in "trans.msg" and counted in
// what the console reports; a name given twice is resolved as a search back
// from the reference finds it (the later definition), and "trans.msg" says so.
TEST(VdaTranslation, LossesAreNamedAndCounted) {
  igestest::ScratchDir dir("vda-loss");
  const std::string sheet = vdatest::surfText("S1", vdatest::curvedSheet());
  const std::string point = "P9 = POINT / 7., 8., 9.\n";
  // 30 loops of one short CONS each on the sheet.
  std::string loops = sheet;
  std::vector<std::string> faceParams{"S1", "30"};
  for (int k = 0; k < 30; ++k) {
    const std::string n = "L" + std::to_string(k);
    const double u = 0.05 + 0.06 * k;
    loops += vdatest::consLine(n, "S1", u, 0.2, u + 0.03, 0.3);
    for (const char* p : {"1", "", "0.", "1."}) faceParams.push_back(*p != 0 ? p : n);
  }
  loops += statement("F1", "FACE", faceParams);
  // C1 given first as a short diagonal, then as the true edge u 0..2 at v = 0.
  const std::string twice = sheet + vdatest::consLine("C1", "S1", 0, 0, 0.5, 0.5) +
                            vdatest::trimmedSheet().substr(sheet.size());
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> trans;  // lines (or their beginnings) in "trans.msg"
    int leftOut;                      // the console's count of what was left out
    VdaEnv env = {};
  };
  VdaEnv oneSurface, fewLines;
  oneSurface.limits.surfaces = 1;
  fewLines.limits.lines = 1;
  const std::vector<Case> cases = {
      {"CONS defined twice", twice,
       {"C1       CONS, NAME DEFINED AGAIN AT RECORD", "LEFT OUT: CONS C1, RECORD 5 (NAME DEFINED AGAIN AT RECORD 6)"}, 1},
      {"curve of order 0", point + "K1 = CURVE / 2, 0., 1., 2., 0, 2, 0., 1., 0., 0., 0., 1.\n",
       {"LEFT OUT: CURVE K1, RECORD 2 (SEGMENT 1 OF ORDER 0)"}, 1},
      {"face of 30 loops", loops, {"LEFT OUT: FACE F1, RECORD", ": 10 OF 30 LOOPS LOST (A FACE KEEPS 20)"}, 1},
      {"no command word", point + "P1 = / 1., 2., 3.\n", {"LEFT OUT: STATEMENT P1, RECORD 2 (NO COMMAND WORD)"}, 1},
      {"no parameters", point + "P1 = POINT 1., 2., 3.\n", {"LEFT OUT: POINT P1, RECORD 2 (NO PARAMETERS)"}, 1},
      {"no command word, no /", point + "P1 = 1., 2., 3.\n", {"LEFT OUT: STATEMENT P1, RECORD 2 (NO COMMAND WORD)"}, 1},
      {"command word on the next record", point + "P1 =\n  POINT / 1., 2., 3.\n",
       {"LEFT OUT: POINT P1, RECORD 2 (COMMAND WORD NOT ON THE STATEMENT'S FIRST RECORD)"}, 1},
      {"transformations", sheet + "T1 = TMAT / 1., 0., 0., 0., 1., 0., 0., 0., 1., 5., 0., 0.\nL1 = TLIST / T1, 2, S1, S8\n",
       {"LEFT OUT: TMAT T1, RECORD", "LEFT OUT: TLIST L1, RECORD", "(TRANSFORMATION T1 NOT APPLIED: 1 OF 2 MEMBERS"}, 2},
      {"point set", point + "Q1 = PSET / 2, 1., 2., 3., 4., 5., 6.\n", {"LEFT OUT: PSET Q1, RECORD 2 (POINT SETS"}, 1},
      {"CONS of no face", sheet + vdatest::consLine("C7", "S1", 0, 0, 1, 1), {"(NO FACE USES IT)"}, 1},
      {"GROUP", point + "G1 = GROUP / P9\n",
       {"G1       GROUP, STATEMENT NOT TRANSLATED", "LEFT OUT: GROUP G1, RECORD 2 (STATEMENT NOT TRANSLATED)"}, 1},
      {"surface of order 1 patches", point + "S9 = SURF / 1, 1, 0., 1., 0., 1., 1, 1, 5., 6., 7.\n",
       {"LEFT OUT: SURF S9, RECORD 2 (ALL PATCHES OF ORDER 1)"}, 1},
      {"face on a CONS of bad data", sheet + vdatest::consLine("C1", "S1", 0, 0, 2, 0) +
                                         statement("F1", "FACE", {"S1", "1", "1", "C1", "0.5", "0.5"}),
       {"LEFT OUT: FACE F1, RECORD", "(ITS SURFACE KEEPS ITS NATURAL BOUNDARY)"}, 1},
      {"SURF defined twice", sheet + sheet, {"S1       SURF, NAME DEFINED AGAIN AT RECORD"}, 0},
      {"face without loops", sheet + statement("F1", "FACE", {"S1", "0", "1", "C1", "0.", "1."}),
       {"LEFT OUT: FACE F1, RECORD 5 (NO LOOPS)"}, 1},
      {"face with an empty loop", sheet + vdatest::consLine("C1", "S1", 0, 0, 2, 0) +
                                      statement("F1", "FACE", {"S1", "2", "0", "1", "C1", "0.", "1."}),
       {"LEFT OUT: FACE F1, RECORD", "(LOOP 1 HAS NO CONS)"}, 2},
      {"face on a CONS of another surface",
       sheet + vdatest::surfText("S2", vdatest::curvedSheet()) + vdatest::consLine("C1", "S2", 0, 0, 2, 0) +
           statement("F1", "FACE", {"S1", "1", "1", "C1", "0.", "1."}),
       {"LEFT OUT: FACE F1, RECORD", "(CONS C1 LIES ON SURFACE S2 AT RECORD 5)"}, 1},
      {"statements after END", point + "END = END /\nP1 = POINT / 1., 2., 3.\n$$ P2 = POINT\nP3 = POINT / 1., 2., 3.\n",
       {"LEFT OUT: 2 STATEMENT(S) AFTER THE END STATEMENT AT RECORD 2"}, 2},
      {"closed both ways", point + "S9 = SURF / 1, 1, 0., 1., 0., 1., 2, 2,\n 5., 0., 0., 0., 6., 0., 0., 0., 7., 0., 0., 0.\n",
       {"LEFT OUT: SURF S9, RECORD 2 (CLOSED IN BOTH DIRECTIONS: NO BOUNDARY)"}, 1},
      {"surface table full", sheet + vdatest::surfText("S2", vdatest::curvedSheet()),
       {"LEFT OUT: SURF S2, RECORD", "(SURFACE TABLE FULL)"}, 1, oneSurface},
      {"line store full", point + "P2 = POINT / 1., 2., 3.\nK1 = CURVE / 1, 0., 1., 2, 0., 10., 0., 0., 0., 0.\n",
       {"P2       POINT   , POINT PROCESSED INCORRECTLY", "LEFT OUT: POINT P2, RECORD 2 (POINT PROCESSED INCORRECTLY)",
        "LEFT OUT: CURVE K1, RECORD 3 (MODEL LINE STORE FULL)"},
       2, fewLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VdaRun r;
    IgesSummary summary;
    VdaEnv env = c.env;
    env.summary = &summary;
    translate(r, dir, c.text, env);
    ASSERT_EQ(r.IERR, 0) << r.trans;
    for (const std::string& t : c.trans) EXPECT_NE(r.trans.find(t), std::string::npos) << t << "\n" << r.trans;
    EXPECT_EQ(summary.leftOut(), c.leftOut) << r.trans;
    // What is counted is named, for the user as for trans.msg.
    EXPECT_EQ(summary.named.empty(), c.leftOut == 0) << r.trans;
    EXPECT_GT(summary.surfaces + summary.lines, 0);
    // Without a summary the translation says it on the console itself.
    VdaRun alone;
    translate(alone, dir, c.text, c.env);
    std::string console;
    for (const auto& m : alone.console) console += m + "\n";
    if (c.leftOut == 0) EXPECT_EQ(console.find("left out"), std::string::npos) << console;
    else EXPECT_NE(console.find("(see trans.msg)"), std::string::npos) << console;
  }
}

// The later of two CONS of one name trims the face: the loop runs along the
// whole edge v = 0, out to u = 2.
TEST(VdaTranslation, LaterConsOfOneNameTrims) {
  igestest::ScratchDir dir("vda-twice");
  const std::string sheet = vdatest::surfText("S1", vdatest::curvedSheet());
  VdaRun r;
  translate(r, dir, sheet + vdatest::consLine("C1", "S1", 0, 0, 0.5, 0.5) + vdatest::trimmedSheet().substr(sheet.size()));
  ASSERT_EQ(r.IERR, 0);
  const LinSurface& t = r.store.SURFTAB[1];
  ASSERT_EQ(t.paramFlag, 1);
  const auto uv = boundaryLine(r.store, t.firstBound + 1);
  EXPECT_NE(std::find(uv.begin(), uv.end(), std::array<float, 3>{2, 0, 0}), uv.end());
  for (const auto& p : uv) EXPECT_FALSE(p[0] > 0.01f && p[0] < 1.99f && p[1] > 0.01f && p[1] < 0.99f) << p[0] << " " << p[1];
}
