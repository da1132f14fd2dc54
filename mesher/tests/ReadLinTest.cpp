// The LIN reader: records, formats, parts, surfaces, limits and their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "MesherFixture.h"
#include "meshcheck.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"
#include "base/Messages.h"
#include "base/RunLosses.h"
#include "run/RunMesher.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// The text with its line ends written as a carriage return alone.
std::string carriageReturns(std::string text) {
  std::replace(text.begin(), text.end(), '\n', '\r');
  return text;
}

std::string twoLines() {
  return "PART P1\nLINE\n" + linPoint(1, 2, 3) + linPoint(4, 5, 6) + "LINE\n" + linPoint(7, 8, 9);
}

}  // namespace

TEST(ReadLin, Fields) {
  float f = -1;
  EXPECT_TRUE(readRealField("          ", 10, f));
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(readRealField("  1 2.5   ", 10, f));
  EXPECT_FLOAT_EQ(f, 12.5f);
  EXPECT_TRUE(readRealField("-1.5D+02  ", 10, f));
  EXPECT_FLOAT_EQ(f, -150.0f);
  EXPECT_TRUE(readRealField("  2.0-01  ", 10, f));
  EXPECT_FLOAT_EQ(f, 0.2f);
  for (const char* bad : {"PART NAME", "1.0.0     ", "1e400     ", "nan       ", "1E        ", "--1       "})
    EXPECT_FALSE(readRealField(bad, 10, f)) << bad;
  int i = -1;
  EXPECT_TRUE(readIntField("   12", 5, i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(readIntField("     ", 5, i));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(readIntField("  1.5", 5, i));
  EXPECT_FALSE(readIntField("99999999999", 11, i));
}

// Knots the float holds to a hundred-thousandth of their span are stored as read; knots
// far from zero against their span are stored from the first knot.
TEST(ReadLin, ParameterOrigin) {
  const struct {
    double first, span, origin;
  } cases[] = {
      {0.0, 1.0, 0.0},
      {-68.0, 56.0, 0.0},            // a cup's plane
      {131.549, 1.85112, 0.0},       // a sample model's blend, held to 8e-6 of its span
      {1437351.88, 6.5, 1437351.88}, // a small face whose u runs from 1.4e6
      {-2.0e6, 10.0, -2.0e6},
  };
  for (const auto& c : cases) {
    const double knots[] = {c.first, c.first, c.first + c.span, c.first + c.span};
    EXPECT_EQ(parameterOrigin(knots, 4), c.origin) << c.first << " over " << c.span;
  }
}

TEST(ReadLin, RecordsPartsAndLines) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  // No header: small format from the first record; a blank record is the point (0,0,0).
  // A PART record right after another drops the empty part; so does one at the end.
  readLinText(m, twoLines() + "\n" + "PART DROPPED\nPART P2\nLINE\n" + linPoint(1, 1, 1) +
                     "PART P1\nLINE\n" + linPoint(2, 2, 2) + "PART BLANKPAR\nLINE\n" +
                     linPoint(3, 3, 3) + "PART EMPTY\n");
  ASSERT_EQ(m.lin.NPART, 3);
  EXPECT_EQ(partName(m, 1), "P1");
  EXPECT_EQ(partName(m, 2), "P2");
  EXPECT_EQ(partName(m, 3), "BLANKPAR");
  EXPECT_EQ(m.lin.PARTSEQ[3], 3);
  EXPECT_EQ(m.lin.PARTMESH[3], 0);
  EXPECT_EQ(m.lin.PARTMESH[1], 1);
  ASSERT_EQ(m.lin.NLINE, 5);
  EXPECT_EQ(m.lin.NPT, 7);
  EXPECT_EQ(m.lin.LPTEND[1], 2);
  EXPECT_EQ(m.lin.LPTEND[2], 4);  // includes the blank record (0,0,0)
  EXPECT_EQ(m.lin.PTS[4][0], 0.0f);
  const int parts[] = {0, 1, 1, 2, 1, 3};
  for (int l = 1; l <= 5; ++l) EXPECT_EQ(m.lin.LPTPART[l], parts[l]) << l;
  EXPECT_EQ(m.lin.CURPART, 2);  // highest-numbered meshed part
  EXPECT_NE(cm.messages().find("     5 LINES READ"), std::string::npos) << cm.messages();
}

TEST(ReadLin, LargeFormatAndInchScaling) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  m.nod.UNITF = 25.4f;
  char rec[80];
  std::snprintf(rec, sizeof rec, "%20.6f%20.6f%20.6f\n", 1.0, 2.0, 3.0);
  readLinText(m, std::string("VELT DATA (LARGE FORMAT)\nPART P1\nLINE\n") + rec);
  ASSERT_EQ(m.lin.NPT, 1);
  EXPECT_FLOAT_EQ(m.lin.PTS[1][0], 25.4f);
  EXPECT_FLOAT_EQ(m.lin.PTS[1][1], 50.8f);
  EXPECT_FLOAT_EQ(m.lin.PTS[1][2], 76.2f);
}

TEST(ReadLin, SurfaceStores) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  m.nod.UNITF = 25.4f;
  LinSurface s = plate(77, 0, 1, 0, 2, 0, true);
  // Four boundary lines with (u,v) curves: two 3-D lines and their two curves.
  s.lines.push_back(s.lines[0]);
  s.lines.push_back(s.lines[1]);
  std::swap(s.lines[1], s.lines[2]);
  readLinText(m, "VELT DATA\n" + linSurface(plate(5, 0, 1, 0, 1, 0, false)) + "PART P1\n" + linSurface(s));
  ASSERT_EQ(m.srf.NSURF, 2);
  EXPECT_EQ(m.srf.SURF[1][2], 0);  // before any PART record: part 0, never meshed
  const auto& r = m.srf.SURF[2];
  EXPECT_EQ(r[1], 2);
  EXPECT_EQ(r[2], 1);
  EXPECT_EQ(r[3], 1);
  EXPECT_EQ(r[7], 4);
  EXPECT_EQ(r[10], 1);
  EXPECT_EQ(r[11], 77);
  int first = r[8];
  // 3-D lines scaled, (u,v) curves as read.
  EXPECT_FLOAT_EQ(m.lin.BPT[m.lin.BLPT[first - 1] + 3][1], 2 * 25.4f);
  EXPECT_FLOAT_EQ(m.lin.BPT[m.lin.BLPT[first + 1] + 3][1], 1.0f);
  EXPECT_FLOAT_EQ(m.srf.CPT[r[6] + 3][0], 25.4f);
  EXPECT_FLOAT_EQ(m.srf.SPARR[r[5] + 8 + 1], 1.0f);  // U1 after 8 knots, unscaled
  EXPECT_NE(cm.messages().find("     2 LINES AND SURFACES READ"), std::string::npos);
}

// Bad input: every case gives its message, keeps what was read before and drops the
// broken surface.
TEST(ReadLin, BadInput) {
  const std::string good = linSurface(plate(1, 0, 10, 0, 10, 0, true));
  std::string bsplNonNumber = good;
  bsplNonNumber.replace(bsplNonNumber.find("  0.000000  0.000000  1.000000"), 10, "  zero    ");
  std::string wrongCounts = good;
  wrongCounts.replace(wrongCounts.find("    1    1    1    1    1"), 25, "    1    1    3    1    1");
  std::string truncated = good.substr(0, good.find("LINE") - 25);
  std::string noise = "SURF      2\n    1    1    2     0\n" +
                      good.substr(good.find('\n', good.find('\n') + 1) + 1);
  noise = noise.substr(0, noise.find("LINE"));
  for (int i = 0; i < 51; ++i) noise += "NOISE\n";
  struct Case {
    std::string name, text, message;
    int surfaces;
  };
  const Case cases[] = {
      {"b-spline non-number", "PART P1\n" + bsplNonNumber + good, "ERROR IN READING B-SPLINE SURFACE", 1},
      {"degree above count", "PART P1\n" + wrongCounts + good, "ERROR IN READING B-SPLINE SURFACE", 1},
      {"ends in b-spline", "PART P1\n" + good + truncated, "NO BOUNDARY SPECIFIED ON SURFACE", 1},
      {"ends mid-record", "PART P1\n" + good + truncated.substr(0, truncated.size() - 7),
       "NO BOUNDARY SPECIFIED ON SURFACE", 1},
      {"surface header", "PART P1\n" + good + "SURF      3\n    x    0    1     0\nLINE\n",
       "ERROR IN READING SURFACE RECORD", 1},
      {"fewer lines", "PART P1\n" + good + "SURF      4\n    2    0    3     0\nLINE\n" + linPoint(0, 0, 0),
       "LESS BOUNDARY LINES THAN SPECIFIED", 1},
      {"unknown records", "PART P1\n" + good + noise, "ERROR IN READING INPUT DATA FILE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedMesher cm;
    readLinText(*cm.m, c.text);
    EXPECT_EQ(cm.m->srf.NSURF, c.surfaces);
    EXPECT_NE(cm.messages().find(c.message), std::string::npos) << cm.messages();
    // The kept surface's stores end where the dropped one began.
    EXPECT_EQ(cm.m->srf.NCPT, 4);
    EXPECT_EQ(cm.m->lin.NBLINE, 2);
  }
}

TEST(ReadLin, Limits) {
  const std::string s1 = linSurface(plate(1, 0, 10, 0, 10, 0, true));
  std::string lines;
  for (int i = 0; i < 5; ++i) lines += "LINE\n" + linPoint(i, 0, 0) + linPoint(i, 1, 0);
  struct Case {
    std::string name, text, message;
    void (*lower)(Mesher&);
  };
  const Case cases[] = {
      {"surfaces", "PART P1\n" + s1 + s1 + s1, "NUMBER OF SURFACES EXCEEDS LIMIT",
       [](Mesher& m) { m.srf.MAXSURF = 2; }},
      {"lines", "PART P1\n" + lines, "NUMBER OF LINES EXCEEDS LIMIT",
       [](Mesher& m) { m.lin.MAXLINE = 3; }},
      {"points", "PART P1\n" + lines, "NUMBER OF POINTS EXCEEDS LIMIT",
       [](Mesher& m) { m.lin.MAXPT = 7; }},
      {"boundary points", "PART P1\n" + s1 + s1, "NUMBER OF POINTS ON BOUNDARY EXCEEDED LIMIT",
       [](Mesher& m) { m.lin.MAXBPT = 12; }},
      {"boundary lines", "PART P1\n" + s1 + s1, "NUMBER OF BOUNDARY LINES EXCEEDED LIMIT",
       [](Mesher& m) { m.lin.MAXBLINE = 3; }},
      {"b-spline store", "PART P1\n" + s1 + s1, "THE SIZE OF SURFACE EXCEEDS LIMIT",
       [](Mesher& m) { m.srf.MAXCPT = 6; }},
      {"parts", "PART P1\nLINE\n" + linPoint(0, 0, 0) + "PART P2\nLINE\n" + linPoint(0, 0, 0) +
                    "PART P3\n", "NUMBER OF PARTS EXCEEDS LIMIT",
       [](Mesher& m) { m.lin.MAXPART = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedMesher cm;
    c.lower(*cm.m);
    readLinText(*cm.m, c.text);
    std::string msg = cm.messages();
    EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    EXPECT_EQ(msg.find("LINES READ"), std::string::npos);  // a stop skips the final count
    EXPECT_LE(cm.m->srf.NSURF, cm.m->srf.MAXSURF);
    EXPECT_LE(cm.m->lin.NPT, cm.m->lin.MAXPT);
    EXPECT_LE(cm.m->lin.NBPT, cm.m->lin.MAXBPT);
    EXPECT_LE(cm.m->lin.NLINE, cm.m->lin.MAXLINE);
    EXPECT_LE(cm.m->lin.NPART, cm.m->lin.MAXPART);
  }
}

TEST(ReadLin, LongModelLineKeepsItsFirst3000Points) {
  CapturedMesher cm;
  std::string text = "PART P1\nLINE\n";
  for (int i = 0; i < 3005; ++i) text += linPoint(i, 0, 0);
  text += "LINE\n" + linPoint(0, 1, 0);
  readLinText(*cm.m, text);
  EXPECT_EQ(cm.m->lin.LPTEND[1], 3000);
  EXPECT_EQ(cm.m->lin.NPT, 3001);
  EXPECT_NE(cm.messages().find("MORE THAN  3000 POINTS ON LINE     1"), std::string::npos)
      << cm.messages();
}

// Whole runs on bad files: the message in "velt.msg", a failure status, no mesh.
TEST(ReadLin, ProgramOnBadFiles) {
  ScratchDir dir("badlin");
  std::string many;
  for (int i = 0; i < 150001; ++i) many += "LINE\n         1         2         3\n";
  const std::pair<std::string, std::string> cases[] = {
      {"PART P1\n" + linSurface(plate(1, 0, 10, 0, 10, 0, true)).substr(0, 120),
       "NO BOUNDARY SPECIFIED ON SURFACE"},
      {"PART P1\n" + many, "NUMBER OF LINES EXCEEDS LIMIT"},
      {std::string("PART P1\nSURF      1\n    1    0    1     0\n    1    1    1    1    1\n") +
           "  a\n", "ERROR IN READING B-SPLINE SURFACE"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    writeFile(dir / "bad.lin", text);
    std::string out;
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    int rc = runPellum({"-q", "-l", (dir / "bad.lin").string(), "-u", "10"}, out);
    std::filesystem::current_path(cwd);
    EXPECT_NE(rc, 0);
    EXPECT_NE(readFile(dir / "velt.msg").find(message), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "velt.dat"));
  }
}

// Bad geometry beside good surfaces: the message names the surface that could not
// be read, the run ends with status 3 (a mesh, but not of every surface) or 1 (no
// mesh at all), and nothing aborts.
TEST(ReadLin, ProgramOnBadGeometry) {
  ScratchDir dir("badgeom");
  const std::string good = linSurface(plate(1, 0, 100, 0, 50, 0, false));
  auto replaced = [](std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  const std::string second = linSurface(plate(2, 100, 200, 0, 50, 0, false));
  const std::string corner = linPoint(200, 50, 0);
  const std::string huge = "  1.0E+28  1.0E+28       0.0\n";
  // A control point of 1e28 (the second surface's last one).
  const std::string hugeControl = replaced(second, corner, huge);
  // A boundary point of 1e28: the control points stay sound.
  const std::string bdy = second.substr(second.find("LINE"));
  const std::string hugeBoundary =
      second.substr(0, second.find("LINE")) + replaced(bdy, corner, huge);
  // A number of 20 digits filling a field of the large format.
  std::string overLong = "VELT DATA (LARGE FORMAT)\nPART P1\nSURF      1\n    1    0    1     0\n"
                         "    1    1    1    1    1\n";
  auto large = [](std::initializer_list<const char*> fields) {
    std::string r;
    for (const char* f : fields) r += std::string(20 - std::string(f).size(), ' ') + f;
    return r + "\n";
  };
  overLong += large({"0", "0", "1"}) + large({"1"}) + large({"0", "0", "1"}) + large({"1"});
  overLong += large({"0", "0", "0"}) + large({"12345678901234567890", "0", "0"}) +
              large({"0", "100", "0"}) + large({"100", "100", "0"});
  overLong += large({"0", "1"}) + large({"0", "1"}) + "LINE\n" + large({"0", "0", "0"}) +
              large({"100", "0", "0"}) + large({"100", "100", "0"}) + large({"0", "0", "0"});
  struct Case {
    std::string name, text, message;
    int rc;
  };
  const Case cases[] = {
      {"control point 1e28", "PART P1\n" + good + hugeControl, "COORDINATE OUT OF RANGE ON SURFACE     2", 3},
      {"boundary point 1e28", "PART P1\n" + good + hugeBoundary,
       "COORDINATE OUT OF RANGE ON SURFACE     2", 3},
      {"not a number", "PART P1\n" + replaced(second, corner, "       nan       nan       0.0\n") + good,
       " ERROR IN READING B-SPLINE SURFACE     1", 3},
      {"count over the tables", "PART P1\n" + good +
           replaced(second, "    1    1    1    1    1\n", "99999    1    1    1    1\n"),
       " ERROR IN READING B-SPLINE SURFACE     2", 3},
      {"only a surface of 1e28", "PART P1\n" + hugeControl, "COORDINATE OUT OF RANGE ON SURFACE     1", 1},
      {"over-long number", overLong, "COORDINATE OUT OF RANGE ON SURFACE     1", 1},
      {"whole part at 1e28",
       "PART P1\n" + linSurface(plate(1, 0, 1e28, 0, 1e28, 0, false)), "SURFACE     1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "bad.lin", c.text);
    std::string out;
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const int rc = runPellum({"-q", "-l", (dir / "bad.lin").string(), "-u", "10"}, out);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(rc, c.rc) << out;
    const std::string msg = readFile(dir / "velt.msg");
    EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    EXPECT_EQ(std::filesystem::exists(dir / "velt.dat"), c.rc == 3);
    if (c.rc == 3) {
      EXPECT_NE(out.find(" SURFACES NOT MESHED:           1"), std::string::npos) << out;
    }
  }
}

namespace {

// A square plate 100 by 100 from x0 on, with square holes of side 0.4 * pitch on a grid
// of the given pitch, 3-D loops followed by their (u,v) curves.
LinSurface plateWithHoles(int id, double x0, int holes, double pitch, int kind) {
  LinSurface s = plate(id, x0, x0 + 100, 0, 100, 0, true);
  s.kind = kind;
  if (kind > 10) s.weights = {1, 1, 1, 1};
  std::vector<std::vector<std::array<double, 3>>> loops{s.lines[0]}, curves{s.lines[1]};
  const int perRow = static_cast<int>(100 / pitch);
  for (int h = 0; h < holes; ++h) {
    const double a = x0 + (h % perRow + 0.3) * pitch, b = (h / perRow + 0.3) * pitch, w = 0.4 * pitch;
    std::vector<std::array<double, 3>> l = {{a, b, 0}, {a, b + w, 0}, {a + w, b + w, 0}, {a + w, b, 0}, {a, b, 0}};
    loops.push_back(l);
    for (auto& p : l) p = {(p[0] - x0) / 100, p[1] / 100, 0};
    curves.push_back(l);
  }
  s.lines = loops;
  s.lines.insert(s.lines.end(), curves.begin(), curves.end());
  return s;
}

}  // namespace

// LIN files damaged on purpose, one change each, from two surfaces in one part: a
// rational plate with a hole and its (u,v) curves, then a plain plate beside it. Every
// damage the reader cannot read through is named with its own message, the surface it
// spoils is named in the summary, and the run ends with status 3 (1 without a mesh);
// no damage meshes one surface in place of another.
TEST(ReadLin, ProgramOnDamagedFiles) {
  ScratchDir dir("damaged");
  const std::string first = linSurface(plateWithHoles(1, 0, 1, 50, 11));
  const std::string second = linSurface(plate(2, 100, 200, 0, 100, 0, false));
  const std::string good = "VELT DATA\nPART P1\n" + first + second;
  auto replaced = [](std::string s, const std::string& from, const std::string& to, std::size_t after = 0) {
    const std::size_t at = s.find(from, after);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  const std::size_t secondAt = good.find("SURF      2");
  const std::size_t firstLine = good.find("LINE"), holeLine = good.find("LINE", firstLine + 1);
  // The surface records: type, (u,v) curve flag, boundary lines; the B-spline counts.
  const std::string firstHead = "    1    1    4     0\n", secondHead = "    1    0    1     0\n";
  const std::string firstKind = "    1    1    1    1   11\n";
  // The first surface's B-spline records: its knots, weights and control points.
  const std::string firstKnots = linValues({0, 0, 1, 1}) + linValues({0, 0, 1, 1});
  const std::string firstPoles = linPoint(0, 0, 0) + linPoint(100, 0, 0) + linPoint(0, 100, 0) + linPoint(100, 100, 0);
  const std::string weights = linValues({1, 1, 1, 1});
  const std::string secondKnots = firstKnots;
  const std::string secondPoles =
      linPoint(100, 0, 0) + linPoint(200, 0, 0) + linPoint(100, 100, 0) + linPoint(200, 100, 0);
  // A plate apart whose outline and (u,v) curve both end half a side short of their start.
  LinSurface openPlate = plate(3, 400, 500, 0, 100, 0, true);
  openPlate.lines[0].back() = {400, 50, 0};
  openPlate.lines[1].back() = {0, 0.5, 0};
  // The first surface's hole ends with these records, the second surface follows.
  const std::string holeEnd = linPoint(0.35, 0.15, 0) + linPoint(0.15, 0.15, 0);
  const std::string stars = std::string(30, '*') + "\n";
  // The blank outline after the part, in a part of its own (record 61): a plate beside the
  // second, not meshed where its PART record stands whole.
  const auto withOutline = [&](const std::string& partRecord) {
    return good + partRecord + "\n" + linSurface(plate(3, 200, 300, 0, 100, 0, false));
  };
  const std::string meshedAsThePart = "': IT MAY HAVE NAMED THE BLANK OUTLINE'S PART BLANKPAR FOR WHAT FOLLOWS, WHICH IS "
                                      "MESHED INTO PART P1";
  const std::string freeLine = "LINE\n" + linPoint(1, 2, 3) + linPoint(4, 5, 6);
  struct Case {
    std::string name, text, message;
    int rc;
    double area;  // of the mesh, 0 without one
  };
  const Case cases[] = {
      {"whole", good, "", 0, 19600},
      // Records that hold no geometry are named and lose nothing; a byte-order mark is
      // read as nothing.
      {"byte-order mark", "\xEF\xBB\xBF" + good, "", 0, 19600},
      {"misspelt header", replaced(good, "VELT DATA\n", "VELT DAAT\n"),
       "NOTE: RECORD 1 NOT KNOWN, PASSED OVER: 'VELT DAAT'; NO GEOMETRY IN IT", 0, 19600},
      {"line ends of a carriage return alone", carriageReturns(good), "", 0, 19600},
      // A comment where the part in force is meshed and every count stays whole: after the
      // PART record, between two surfaces, before a LINE record.
      {"comment after the PART record", replaced(good, "PART P1\n", "PART P1\nwritten by a user's own tool\n"),
       "NOTE: RECORD 3 NOT KNOWN, PASSED OVER: 'written by a user's'; NO GEOMETRY IN IT", 0, 19600},
      {"comment before a surface", replaced(good, "SURF      2\n", "$$ SURFACE 2 OF THE CUP WALL\nSURF      2\n"),
       "NOTE: RECORD 42 NOT KNOWN, PASSED OVER: '$$ SURFACE 2 OF THE'; NO GEOMETRY IN IT", 0, 19600},
      {"comment before a LINE record", good + "A FREE LINE\nLINE\n" + linPoint(1, 2, 3) + linPoint(4, 5, 6),
       "NOTE: RECORD 61 NOT KNOWN, PASSED OVER: 'A FREE LINE'; NO GEOMETRY IN IT", 0, 19600},
      // Text after a free line's points, before a surface or at the end, is no point the
      // line lacks; asterisks there may have been its last point.
      {"comment after a free line, before a surface",
       "VELT DATA\nPART P1\nLINE\n" + linPoint(1, 2, 3) + linPoint(4, 5, 6) + "$$ SURFACE 2 OF THE CUP WALL\n" + first +
           second,
       "NOTE: RECORD 6 NOT KNOWN, PASSED OVER: '$$ SURFACE 2 OF THE'; NO GEOMETRY IN IT", 0, 19600},
      {"comment after a free line at the end", good + "LINE\n" + linPoint(1, 2, 3) + linPoint(4, 5, 6) +
           "written by a user's own tool\n",
       "NOTE: RECORD 64 NOT KNOWN, PASSED OVER: 'written by a user's'; NO GEOMETRY IN IT", 0, 19600},
      {"free line's last point overwritten", good + "LINE\n" + linPoint(1, 2, 3) + linPoint(4, 5, 6) + stars,
       "RECORD 64 NOT KNOWN, PASSED OVER: '********************': THE LINE BEFORE IT MAY LACK POINTS IT HELD", 3,
       19600},
      // Between two free lines: a comment that begins with numbers holds none of the first
      // line's points; a point with a field damaged may be its last.
      {"comment beginning with numbers after a free line", good + freeLine + "  1 2 3 this is a note\n" + freeLine,
       "NOTE: RECORD 64 NOT KNOWN, PASSED OVER: '  1 2 3 this is a no'; NO GEOMETRY IN IT", 0, 19600},
      {"free line's last point with a field damaged", good + freeLine + "   1.0XYZ      2.0       3.0\n" + freeLine,
       "RECORD 64 NOT KNOWN, PASSED OVER: '   1.0XYZ      2.0': THE LINE BEFORE IT MAY LACK POINTS IT HELD", 3, 19600},
      // The blank outline's PART record whole, damaged into a record passed over, damaged in
      // its part's name so that no writer writes it; a part of another name, a comment naming
      // the outline, a damaged outline's PART record inside a surface (where none can stand)
      // lose nothing.
      {"blank outline after the part", withOutline("PART BLANKPAR"), "", 0, 19600},
      {"outline's PART record, a letter overwritten", withOutline("PA*T BLANKPAR"),
       "RECORD 61 NOT KNOWN, PASSED OVER: 'PA*T BLANKPAR" + meshedAsThePart, 3, 29600},
      {"outline's PART record, a letter changed", withOutline("PQRT BLANKPAR"),
       "RECORD 61 NOT KNOWN, PASSED OVER: 'PQRT BLANKPAR" + meshedAsThePart, 3, 29600},
      {"outline's PART record in lower case, a letter changed", withOutline("pqrt blankpar"),
       "RECORD 61 NOT KNOWN, PASSED OVER: 'pqrt blankpar" + meshedAsThePart, 3, 29600},
      {"outline's PART record, two letters changed", withOutline("QQRT BLANKPAR"),
       "RECORD 61 NOT KNOWN, PASSED OVER: 'QQRT BLANKPAR" + meshedAsThePart, 3, 29600},
      {"outline's PART record overwritten", withOutline(std::string(13, '*')),
       "RECORD 61 NOT KNOWN, PASSED OVER: '*************" + meshedAsThePart, 3, 29600},
      {"outline's name, a blank inside it", withOutline("PART BLANKPA R"),
       "RECORD 61 'PART BLANKPA R': PART 'BLANKPA' MAY BE THE BLANK OUTLINE'S PART BLANKPAR, ITS NAME DAMAGED: WHAT "
       "FOLLOWS IS MESHED INTO IT",
       3, 29600},
      {"outline's name, a letter overwritten", withOutline("PART BLANK*AR"),
       "RECORD 61 'PART BLANK*AR': PART 'BLANK*AR' MAY BE", 3, 29600},
      {"outline's name, shifted by a blank", withOutline("PART  BLANKPAR"),
       "RECORD 61 'PART  BLANKPAR': PART ' BLANKPA' MAY BE", 3, 29600},
      {"outline's name overwritten", withOutline("PART ********"),
       "RECORD 61 'PART ********': PART '********' MAY BE", 3, 29600},
      {"outline's name and keyword overwritten", withOutline("QQRT ********"),
       "RECORD 61 NOT KNOWN, PASSED OVER: 'QQRT ********" + meshedAsThePart, 3, 29600},
      {"a comment in asterisks in its place", withOutline("*** SURFACE 3 ***"),
       "NOTE: RECORD 61 NOT KNOWN, PASSED OVER: '*** SURFACE 3 ***'; NO GEOMETRY IN IT", 0, 29600},
      // Names a writer writes are parts of their own, near the outline's or not; a longer name
      // is read by its first eight characters, the outline's here, which is said.
      {"a part named two letters from the outline's", withOutline("PART BLANKPRA"), "", 0, 29600},
      {"a part named the outline's in lower case", withOutline("PART blankpar"), "", 0, 29600},
      {"a part named a letter from the outline's", withOutline("PART BLANKPAD"), "", 0, 29600},
      {"a part of another name", withOutline("PART BLANKXXX"), "", 0, 29600},
      {"the outline's name and a letter more", withOutline("PART BLANKPARK"),
       "NOTE: RECORD 61 'PART BLANKPARK': A PART'S NAME IS READ AS ITS FIRST 8 CHARACTERS: BLANKPAR, THE BLANK "
       "OUTLINE'S PART, WHICH IS NOT MESHED",
       0, 19600},
      {"outline's PART record five edits off", withOutline("XXXXX BLANKPAR"),
       "NOTE: RECORD 61 NOT KNOWN, PASSED OVER: 'XXXXX BLANKPAR'; NO GEOMETRY IN IT", 0, 29600},
      {"a line of dashes in its place", withOutline("----------"),
       "NOTE: RECORD 61 NOT KNOWN, PASSED OVER: '----------'; NO GEOMETRY IN IT", 0, 29600},
      {"a bare comment mark in its place", withOutline("$$"),
       "NOTE: RECORD 61 NOT KNOWN, PASSED OVER: '$$'; NO GEOMETRY IN IT", 0, 29600},
      {"a comment naming the outline", withOutline("$$ BLANKPAR FOLLOWS LATER"),
       "NOTE: RECORD 61 NOT KNOWN, PASSED OVER: '$$ BLANKPAR FOLLOWS'; NO GEOMETRY IN IT", 0, 29600},
      {"outline's PART record damaged inside a surface",
       good.substr(0, holeLine) + "QQRT BLANKPAR\n" + good.substr(holeLine),
       "NOTE: RECORD 24 NOT KNOWN, PASSED OVER: 'QQRT BLANKPAR'; NO GEOMETRY IN IT", 0, 19600},
      // Where no PART record names a part, nothing is meshed: text there named no part, a
      // damaged PART record may have.
      {"comment in place of the PART record", replaced(good, "PART P1\n", "written by a user's own tool\n"),
       "NOTE: RECORD 2 NOT KNOWN, PASSED OVER: 'written by a user's'; NO GEOMETRY IN IT", 1, 0},
      {"PART record damaged after the header", replaced(good, "PART P1\n", "PRAT P1\n"),
       "RECORD 2 NOT KNOWN, PASSED OVER: 'PRAT P1': IT MAY HAVE NAMED THE PART OF WHAT FOLLOWS, WHICH IS READ INTO "
       "NO PART",
       1, 0},
      // A record passed over before points: they are read otherwise than it meant. Before a
      // surface read into the blank outline: it may have been the PART record of what
      // follows. At a loop's end: the loop is left open, short of the points it may have held.
      {"record before points", replaced(good, "PART P1\n", "PART P1\nLNIE\n" + linPoint(1, 2, 3)),
       "RECORD 3 NOT KNOWN, PASSED OVER: 'LNIE': THE POINTS AFTER IT ARE READ OTHERWISE THAN IT MEANT", 3, 19600},
      {"PART record damaged after the blank outline's",
       "VELT DATA\nPART P1\n" + first + "PART BLANKPAR\n" + linSurface(plate(3, 300, 400, 0, 100, 0, false)) +
           "PRAT P1\n" + second,
       "RECORD 62 NOT KNOWN, PASSED OVER: 'PRAT P1': IT MAY HAVE NAMED THE PART OF WHAT FOLLOWS, WHICH IS READ INTO "
       "PART BLANKPAR",
       3, 9600},
      {"the hole's last two points overwritten", replaced(good, holeEnd + "SURF", stars + stars + "SURF"),
       "RECORDS 40 TO 41 NOT KNOWN, PASSED OVER: '********************' AND 1 MORE: THE LOOP BEFORE THEM IS LEFT OPEN, "
       "ITS ENDS 28.28 APART: THEY MAY HAVE HELD ITS LAST POINTS",
       3, 19800},
      // A knot record and a control point in each other's places, the knots still a knot
      // vector (0, 0, 1, 100): another surface, off its boundary, which the second surface's
      // edge runs along; meshed from its curve, a loss to confirm.
      {"knot record and control point swapped",
       replaced(good, firstKnots + weights + firstPoles,
                linValues({0, 0, 1}) + linPoint(100, 0, 0) + linValues({0, 0, 1, 1}) + weights + linPoint(0, 0, 0) +
                    linValues({1}) + linPoint(0, 100, 0) + linPoint(100, 100, 0)),
       "BOUNDARY LINE 1 OF SURFACE 1 AND ITS (U,V) CURVE 1 ON THE SURFACE PART BY UP TO 70.35 (POINT 2 OF THE LINE), AN "
       "AREA OF 5250 BETWEEN THEM: THE EDGES OF THE NEIGHBOURING SURFACES RUN ALONG THE LINE: THE (U,V) CURVE OR THE "
       "SURFACE UNDER IT IS OFF: THE MESH FOLLOWS THE (U,V) CURVE, TO BE CONFIRMED",
       3, 14947},
      // Knots that are no knot vector: the records of the control points in their place.
      {"knots and control points swapped", replaced(good, firstKnots + weights + firstPoles, firstPoles + weights + firstKnots),
       " U KNOTS NOT A KNOT VECTOR (A KNOT 3 TIMES AT DEGREE 1) ON SURFACE     1", 3, 10000},
      {"second surface's knots and control points swapped",
       replaced(good, secondKnots + secondPoles, secondPoles + secondKnots, secondAt),
       " U KNOTS NOT IN ORDER (KNOT 2 BELOW THE ONE BEFORE) ON SURFACE     2", 3, 9600},
      // Weights all negative give the same surface.
      {"weights all negative", replaced(good, weights, linValues({-1, -1, -1, -1})), "", 0, 19600},
      {"surface number given twice", replaced(good, "SURF      2\n", "SURF      1\n"),
       "NOTE: SURFACE NUMBER 1 GIVEN TWICE, ON SURF RECORDS 1 AND 2 OF TWO DIFFERENT SURFACES", 0, 19600},
      {"open (u,v) curve", "VELT DATA\nPART P1\n" + second + linSurface(openPlate),
       "(U,V) CURVE 1 OF SURFACE 2 OPEN, ITS ENDS 50 APART ON THE SURFACE: THE LOOP IS CLOSED STRAIGHT ACROSS THE GAP",
       3, 20000},
      {"type 0", replaced(good, secondHead, "    0    0    1     0\n", secondAt), "SURFACE TYPE 0 NOT KNOWN", 3, 9600},
      {"type 2", replaced(good, secondHead, "    2    0    1     0\n", secondAt), "SURFACE TYPE 2 NOT KNOWN", 3, 9600},
      {"type -1", replaced(good, secondHead, "   -1    0    1     0\n", secondAt), "SURFACE TYPE -1 NOT KNOWN", 3, 9600},
      {"type over the integers", replaced(good, secondHead, "2147483648    1     0\n", secondAt),
       "SURFACE TYPE 21474 NOT KNOWN", 3, 9600},
      {"SURF record deleted", replaced(good, "SURF      2\n", ""), "(U,V) CURVE 2 OUTSIDE THE PARAMETER RANGE", 1, 0},
      {"SURF in lower case", replaced(good, "SURF      2\n", "surf      2\n"), "NOT KNOWN, PASSED OVER: 'surf      2'", 1,
       0},
      {"LINE given twice", good.substr(0, firstLine) + "LINE\n" + good.substr(firstLine), "BOUNDARY LINE 1 WITHOUT POINTS",
       3, 10000},
      {"hole's LINE given twice", good.substr(0, holeLine) + "LINE\n" + good.substr(holeLine),
       "BOUNDARY LINE 2 WITHOUT POINTS", 3, 10000},
      {"curve flag -1", replaced(good, firstHead, "    1   -1    4     0\n"), "PARAMETER-CURVE FLAG -1 NOT KNOWN", 3, 10000},
      {"curve flag off", replaced(good, firstHead, "    1    0    4     0\n"), "4 BOUNDARY LINES WITHOUT (U,V) CURVES", 3,
       10000},
      // One boundary line with the flag on reads as the natural boundary, as with it off.
      {"curve flag on, one boundary line", replaced(good, secondHead, "    1    1    1     0\n", secondAt), "", 0, 19600},
      {"b-spline kind 0", replaced(good, firstKind, "    1    1    1    1    0\n"), "B-SPLINE KIND 0 NOT KNOWN", 3, 10000},
      {"b-spline kind 5", replaced(good, firstKind, "    1    1    1    1    5\n"), "B-SPLINE KIND 5 NOT KNOWN", 3, 10000},
      {"b-spline kind -1", replaced(good, firstKind, "    1    1    1    1   -1\n"), "B-SPLINE KIND -1 NOT KNOWN", 3, 10000},
      {"rational flag off", replaced(good, firstKind, "    1    1    1    1    1\n"),
       "POINT RECORDS BEFORE THE FIRST BOUNDARY LINE", 3, 10000},
      {"rational flag on", replaced(good, secondHead + "    1    1    1    1    1\n", secondHead + "    1    1    1    1   11\n"),
       "ERROR IN READING B-SPLINE SURFACE", 3, 9600},
      {"stray points", replaced(good, "PART P1\n", "PART P1\n" + linPoint(1, 2, 3)), "1 POINT RECORDS OUTSIDE ANY LINE OR SURFACE PASSED OVER", 3, 19600},
      {"boundary loops over the table",
       "VELT DATA\nPART P1\n" + linSurface(plateWithHoles(1, 0, 300, 5, 11)) + second,
       "NO. OF BDY (U,V) POINTS EXCEEDS THE LIMIT", 3, 10000},
  };
  for (const Case& c : cases) {
    for (const char* route : {"", "-a"}) {
      SCOPED_TRACE(c.name + " " + route);
      writeFile(dir / "part.lin", c.text);
      std::filesystem::remove(dir / "velt.dat");
      std::vector<std::string> args{"-q", "-l", (dir / "part.lin").string(), "-u", "5"};
      if (*route) args.insert(args.begin(), route);
      std::string out;
      const int rc = runPellum(args, out);
      const std::string msg = readFile(dir / "velt.msg");
      // The alternative route names a surface it cannot mesh in its own words.
      if (*route == 0 || c.rc != 3 || c.message.find("BDY") == std::string::npos)
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
      EXPECT_EQ(rc, c.rc) << out;
      expectEveryLossNamed(out);
      expectEveryLossNamed(msg);
      EXPECT_EQ(std::filesystem::exists(dir / "velt.dat"), c.area > 0);
      if (c.area > 0) {
        pellum::testing::MeshData mesh;
        std::string error;
        ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
        EXPECT_NEAR(pellum::testing::checkMesh(mesh).area, c.area, 1e-3 * c.area);
      }
    }
  }
}

namespace {

// The point of the rational quarter circle of radius r at parameter u.
std::array<double, 2> quarterCircle(double r, double u) {
  const double w = std::sqrt(0.5), b[3] = {(1 - u) * (1 - u), 2 * u * (1 - u) * w, u * u};
  const double sum = b[0] + b[1] + b[2];
  return {(b[0] * r + b[1] * r) / sum, (b[1] * r + b[2] * r) / sum};
}

// A quarter cylinder of radius 100, 200 long, its (u, v) curve sampled 40 times along each
// arc and its 3-D line at the same points on the surface.
LinSurface sampledCylinder(int id) {
  LinSurface s = quarterCylinder(id, 100, 200, true);
  std::vector<std::array<double, 3>> uv, xyz;
  for (int i = 0; i <= 40; ++i) uv.push_back({i / 40.0, 0, 0});
  for (int i = 40; i >= 0; --i) uv.push_back({i / 40.0, 1, 0});
  uv.push_back(uv.front());
  for (const auto& q : uv) {
    const auto p = quarterCircle(100, q[0]);
    xyz.push_back({p[0], p[1], 200 * q[1]});
  }
  s.lines = {xyz, uv};
  return s;
}

}  // namespace

// Each surface's boundary is judged through both routes: where the 3-D line alone is off
// its (u,v) curve (drawn by its corners, a point moved or damaged, moved as a whole beside a
// plate whose edge runs along the curve), the surface is meshed from its curve and the line
// named; where the line and the curve part with nothing telling which is right (another
// surface than its boundary's, a corner of the one or the other moved, the one or the other
// moved as a whole), it is meshed from its curve and named a loss to confirm, beside a plate
// of any size; without (u,v) curves another surface than its
// boundary's is refused; a loop left open by a share of its own length is named.
TEST(ReadLin, ProgramJudgesEachSurfaceByItsOwnBoundary) {
  ScratchDir dir("boundaries");
  const double cylinder = M_PI / 2 * 100 * 200;
  const LinSurface sampled = sampledCylinder(1);
  LinSurface corners = sampled, moved = sampled;
  corners.lines[0] = {{100, 0, 0}, {0, 100, 0}, {0, 100, 200}, {100, 0, 200}, {100, 0, 0}};
  moved.lines[0][20] = {1.2 * moved.lines[0][20][0], 1.2 * moved.lines[0][20][1], 0};
  std::string damaged = linSurface(sampled);
  const std::string point21 = linPoint(sampled.lines[0][20][0], sampled.lines[0][20][1], 0);
  damaged.replace(damaged.find(point21), point21.size(), "       nan       nan       0.0\n");
  LinSurface lifted = plate(1, 0, 100, 0, 100, 0, true);
  for (auto& p : lifted.lines[0]) p[2] = 2.5;
  // A 200 x 100 rectangle without (u,v) curves whose second u knot and second control
  // point are in each other's places: the trapezoid (0, 0), (1, 0), (200, 100), (0, 100).
  LinSurface swapped = plate(1, 0, 200, 0, 100, 0, false);
  swapped.uknots = {0, 0, 1, 200};
  swapped.cps[1] = {1, 0, 0};
  LinSurface twisted = plate(2, 3000, 3020, 0, 20, 0, true);
  twisted.cps[3][2] = 15;
  LinSurface open = plate(1, 0, 100, 0, 100, 0, true);
  open.lines[0].back() = {0, 1, 0};
  open.lines[1].back() = {0, 0.01, 0};
  // A strip 1000 x 20 with a hole of 9 in its middle, of which the loop's second half is missing.
  LinSurface strip = plate(1, 0, 1000, 0, 20, 0, true);
  std::vector<std::array<double, 3>> hole, holeUv;
  for (int i = 0; i <= 18; ++i) {
    hole.push_back({500 + 4.5 * std::cos(M_PI * i / 18), 10 - 4.5 * std::sin(M_PI * i / 18), 0});
    holeUv.push_back({hole.back()[0] / 1000, hole.back()[1] / 20, 0});
  }
  strip.lines = {strip.lines[0], hole, strip.lines[1], holeUv};
  const std::string head = "VELT DATA\nPART P1\n", beside = linSurface(plate(2, 300, 400, 0, 100, 0, true));
  // A 4 x 4 plate in inches whose outline is open by 0.2 across its first corner (7 mm).
  LinSurface inchCorner = plate(1, 0, 4, 0, 4, 0, true);
  inchCorner.lines[0].back() = {0, 0.2, 0};
  inchCorner.lines[0].front() = {0.2, 0, 0};
  inchCorner.lines[1].back() = {0, 0.05, 0};
  inchCorner.lines[1].front() = {0.05, 0, 0};
  // A 200 x 100 plate drawn by its corners, one 3-D corner moved by 5 (or the plate's corner
  // control point) or the whole 3-D line moved by 100 in its plane (or the plate): nothing
  // tells which, meshed from the (u,v) curve.
  LinSurface cornerMoved = plate(1, 0, 200, 0, 100, 0, true), lineMoved = cornerMoved;
  cornerMoved.lines[0][1][0] += 5;
  for (auto& p : lineMoved.lines[0]) p[0] += 100;
  // A 5 x 3 tab whose (u,v) corner is moved by 0.25 along its long edge, its 3-D line along
  // the surface's own edge: the curve told off, meshed from the line; and a 2 x 2 washer
  // whose hole's (u,v) curve is drawn at radius 0.3 where its 3-D line says 0.5: a loss to
  // confirm, meshed from its curve; each beside a 10 x 10 plate.
  LinSurface tab = plate(1, 0, 5, 0, 3, 0, true), washer = plate(1, 0, 2, 0, 2, 0, true);
  tab.lines[1][2] = {0.95, 1, 0};
  std::vector<std::array<double, 3>> washerHole, washerHoleUv;
  for (int i = 0; i <= 36; ++i) {
    const double t = -2 * M_PI * i / 36;
    washerHole.push_back({1 + 0.5 * std::cos(t), 1 + 0.5 * std::sin(t), 0});
    washerHoleUv.push_back({0.5 + 0.15 * std::cos(t), 0.5 + 0.15 * std::sin(t), 0});
  }
  washer.lines = {washer.lines[0], washerHole, washer.lines[1], washerHoleUv};
  const std::string small = linSurface(plate(2, 10, 20, 0, 10, 0, true));
  // A 10 x 10 plate without (u,v) curves whose two control-point records are exchanged, its
  // 3-D line one point: folded over itself.
  LinSurface folded = plate(1, 0, 10, 0, 10, 0, false);
  std::swap(folded.cps[0], folded.cps[1]);
  folded.lines = {{{0, 0, 0}}};
  struct Case {
    std::string name, text;
    const char* size;
    std::string message;
    int rc;
    double area;
    const char* unit = "2";  // the mesh is written in the file's unit
    double within = 5e-4;
  };
  const Case cases[] = {
      {"cylinder sampled alike", head + linSurface(sampled), "5", "", 0, cylinder},
      {"cylinder, its 3-D line by its corners", head + linSurface(corners), "5",
       "NOTE: BOUNDARY LINE 1 OF SURFACE 1 RUNS UP TO 29.29 OFF ITS (U,V) CURVE 1 ON THE SURFACE BETWEEN ITS 5 POINTS: "
       "THE MESH FOLLOWS THE (U,V) CURVE",
       0, cylinder},
      {"cylinder, a point of its 3-D line moved", head + linSurface(moved), "5",
       "NOTE: BOUNDARY LINE 1 OF SURFACE 1: POINT 21 LIES 20 OFF ITS (U,V) CURVE 1 ON THE SURFACE: THE MESH FOLLOWS THE "
       "(U,V) CURVE",
       0, cylinder},
      {"cylinder, a point of its 3-D line not a number", head + damaged, "5",
       "RECORD 41 NOT KNOWN, PASSED OVER: '       nan       nan': THE POINTS AFTER IT ARE READ OTHERWISE THAN IT MEANT",
       3,
       cylinder},
      // Lifted, the line or the plate: alone nothing tells; beside a plate at its edge, whose
      // edge runs along the curve, the line is off.
      {"plate, its 3-D line lifted by 2.5, beside a plate", head + linSurface(lifted) + beside, "5",
       "BOUNDARY LINE 1 OF SURFACE 1 AND ITS (U,V) CURVE 1 ON THE SURFACE PART BY UP TO 2.5 (POINT 1 OF THE LINE), AN "
       "AREA OF 0 BETWEEN THEM, ALL OF THE LINE MOVED ALIKE BY (0, 0, 2.5), AS THE LINE OR THE SURFACE MOVED AS A WHOLE "
       "LEAVES IT: NOTHING TELLS WHICH OF THE TWO IS RIGHT",
       3, 20000},
      {"plate, its 3-D line lifted by 2.5, beside a plate at its edge",
       head + linSurface(lifted) + linSurface(plate(2, 100, 200, 0, 100, 0, true)), "5",
       "NOTE: BOUNDARY LINE 1 OF SURFACE 1 LIES 2.5 OFF ITS (U,V) CURVE 1 ON THE SURFACE, ALL OF IT MOVED ALIKE BY (0, 0, "
       "2.5): THE MESH FOLLOWS THE (U,V) CURVE",
       0, 20000},
      {"rectangle without (u,v) curves, two records swapped, beside a plate", head + linSurface(swapped) + beside, "5",
       "PAST ITS EDGE (BOUNDARY LINE 1, POINT 2), BEYOND 2.236, A HUNDREDTH OF THE SURFACE'S SIZE",
       3, 10000},
      {"20 x 20 plate, a corner control point lifted by 15, beside a 2000 x 1000 plate",
       head + linSurface(plate(1, 0, 2000, 0, 1000, 0, true)) + linSurface(twisted), "50",
       "BOUNDARY LINE 1 OF SURFACE 2 AND ITS (U,V) CURVE 1 ON THE SURFACE PART BY UP TO 12 (POINT 3 OF THE LINE), AN "
       "AREA OF 154.7 BETWEEN THEM: NOTHING TELLS WHICH OF THE TWO IS RIGHT: THE MESH FOLLOWS THE (U,V) CURVE, TO BE "
       "CONFIRMED",
       3, 2e6 + 475},
      {"100 x 100 plate open by 1", head + linSurface(open), "5",
       "(U,V) CURVE 1 OF SURFACE 1 OPEN, ITS ENDS 1 APART ON THE SURFACE: THE LOOP IS CLOSED STRAIGHT ACROSS THE GAP", 3,
       10000},
      {"4 x 4 in plate open across a corner", head + linSurface(inchCorner), "0.4",
       "(U,V) CURVE 1 OF SURFACE 1 OPEN, ITS ENDS 0.2828 APART ON THE SURFACE: THE LOOP IS CLOSED STRAIGHT ACROSS THE "
       "GAP",
       3, 16 - 0.02, "1", 1e-3},
      {"200 x 100 plate by its corners, one 3-D corner moved by 5", head + linSurface(cornerMoved), "5",
       "BOUNDARY LINE 1 OF SURFACE 1 AND ITS (U,V) CURVE 1 ON THE SURFACE PART BY UP TO 5 (POINT 2 OF THE LINE), AN AREA "
       "OF 258.2 BETWEEN THEM: NOTHING TELLS WHICH OF THE TWO IS RIGHT",
       3, 20000},
      {"200 x 100 in plate by its corners, one 3-D corner moved by 5 in", head + linSurface(cornerMoved), "5",
       "BOUNDARY LINE 1 OF SURFACE 1 AND ITS (U,V) CURVE 1 ON THE SURFACE PART BY UP TO 5 (POINT 2 OF THE LINE), AN AREA "
       "OF 258.2 BETWEEN THEM: NOTHING TELLS WHICH OF THE TWO IS RIGHT",
       3, 20000, "1"},
      {"200 x 100 plate by its corners, its 3-D line moved by 100", head + linSurface(lineMoved), "5",
       "BOUNDARY LINE 1 OF SURFACE 1 AND ITS (U,V) CURVE 1 ON THE SURFACE PART BY UP TO 100 (POINT 2 OF THE LINE), AN "
       "AREA OF 2.25E+04 BETWEEN THEM, ALL OF THE LINE MOVED ALIKE BY (100, 0, 0), AS THE LINE OR THE SURFACE MOVED AS A "
       "WHOLE LEAVES IT: NOTHING TELLS WHICH OF THE TWO IS RIGHT",
       3, 20000},
      {"5 x 3 tab, its (u,v) corner moved by 0.25, beside a plate", head + linSurface(tab) + small, "0.5",
       "NOTE: (U,V) CURVE 1 OF SURFACE 1 PARTS UP TO 0.2491 FROM ITS BOUNDARY LINE 1: THE SURFACE'S OWN EDGE RUNS ALONG "
       "THE LINE: THE MESH FOLLOWS THE BOUNDARY LINE ON THE SURFACE",
       0, 115},
      {"5 x 3 in tab, its (u,v) corner moved by 0.25 in, beside a plate", head + linSurface(tab) + small, "0.5",
       "NOTE: (U,V) CURVE 1 OF SURFACE 1 PARTS UP TO 0.2491 FROM ITS BOUNDARY LINE 1: THE SURFACE'S OWN EDGE RUNS ALONG "
       "THE LINE: THE MESH FOLLOWS THE BOUNDARY LINE ON THE SURFACE",
       0, 115, "1"},
      {"2 x 2 washer, its hole's (u,v) curve at radius 0.3, beside a plate", head + linSurface(washer) + small, "0.5",
       "BOUNDARY LINE 2 OF SURFACE 1 AND ITS (U,V) CURVE 2 ON THE SURFACE PART BY UP TO 0.2",
       3, 104 - M_PI * 0.09, "2", 5e-3},
      {"10 x 10 plate without (u,v) curves folded over itself, beside a plate", head + linSurface(folded) + small, "0.5",
       "SURFACE     1 FOLDS BACK ON ITSELF: ITS NORMALS TURN OVER NEAR (U,V) (0.01562, 0.5)", 3, 100},
      {"strip with half of its hole's loop", head + linSurface(strip), "2",
       "(U,V) CURVE 2 OF SURFACE 1 OPEN, ITS ENDS 9 APART ON THE SURFACE: THE LOOP IS CLOSED STRAIGHT ACROSS THE GAP", 3,
       20000 - M_PI * 4.5 * 4.5 / 2},
  };
  for (const Case& c : cases) {
    for (const char* route : {"", "-a"}) {
      SCOPED_TRACE(c.name + " " + route);
      writeFile(dir / "part.lin", c.text);
      std::filesystem::remove(dir / "velt.dat");
      std::vector<std::string> args{"-q", "-l", (dir / "part.lin").string(), "-u", c.size, "-s", c.unit};
      if (*route) args.insert(args.begin(), route);
      std::string out;
      EXPECT_EQ(runPellum(args, out), c.rc) << out;
      const std::string msg = readFile(dir / "velt.msg");
      EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
      if (c.message.empty()) EXPECT_EQ(msg.find("NOTE:"), std::string::npos) << msg;
      expectEveryLossNamed(msg);
      pellum::testing::MeshData mesh;
      std::string error;
      ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
      EXPECT_NEAR(pellum::testing::checkMesh(mesh).area, c.area, c.within * c.area);
    }
  }
}

// What the run names as the reason of a surface the surface mesher gave up: the last line
// said about that surface while it was meshed.
TEST(RunLosses, LastSaidAboutASurface) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  MSGOUT(m, "SURFACE     3: SAID BEFORE ITS MESHING");
  const long since = m.messagesWritten;
  EXPECT_EQ(lastSaidAbout(m, 3, since), "");
  MSGOUT(m, "SURFACE     3 FILLED ANEW", 60);
  EXPECT_EQ(lastSaidAbout(m, 3, since), "FILLED ANEW");
  MSGOUT(m, "SURFACE     3: BOUNDARY LOOPS CROSS AT NODE 1", 60);
  MSGOUT(m, "SURFACE    31: ANOTHER SURFACE");
  MSGOUT(m, "SKIP SURFACE     3 NOT MESHED", 60);
  EXPECT_EQ(lastSaidAbout(m, 3, since), "BOUNDARY LOOPS CROSS AT NODE 1");
  EXPECT_EQ(lastSaidAbout(m, 31, since), "ANOTHER SURFACE");
  EXPECT_EQ(lastSaidAbout(m, 4, since), "");
}
