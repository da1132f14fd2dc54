/*
 * Checks the LIN output routines from single number fields up to a whole file written from a
 * store. The geometry cases are small enough to work out by hand, and the text cases compare exact
 * columns, because LIN readers cut values by position. Each test builds its own input, and files
 * go to temporary places, so the tests can run in any order.
 */
#include "LinOutput.h"
#include "LinStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>
#include <string>

using namespace translators;

// A field is 20 columns wide, with nine digits after the point and a mantissa below 1. Values pass
// through float first, which is why 99999.9999f comes out as exactly 100000.
TEST(LinOutput, ValueFieldLayout) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {1.5f, "     0.150000000E+01"},
      {-250.0f, "    -0.250000000E+03"},
      {0.5f, "     0.500000000E+00"},
      {0.0f, "     0.000000000E+00"},
      {-123.456789f, "    -0.123456787E+03"},  // the single-precision value
      {1.0e-5f, "     0.999999975E-05"},
      {99999.9999f, "     0.100000000E+06"},
  };
  for (const auto& c : cases) EXPECT_EQ(linValue(c.v), c.text) << c.v;
}

TEST(LinOutput, PointRecordCounts) {
  std::FILE* f = std::tmpfile();
  LINPT_OUT(f, 1, 2, 3, 3);
  LINPT_OUT(f, 1, 2, 3, 2);
  LINPT_OUT(f, 1, 2, 3, 1);
  // Counts outside 1 to 3 must write nothing, not even an empty record; the final fgets proves it
  // by finding the end of the file after three records.
  LINPT_OUT(f, 1, 2, 3, 0);
  LINPT_OUT(f, 1, 2, 3, 4);
  std::rewind(f);
  char buf[128];
  size_t lens[3];
  for (auto& l : lens) {
    ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
    // Leaves out the newline, so the lengths are 20 columns per value.
    l = std::string(buf).size() - 1;
  }
  EXPECT_EQ(lens[0], 60u);
  EXPECT_EQ(lens[1], 40u);
  EXPECT_EQ(lens[2], 20u);
  EXPECT_EQ(std::fgets(buf, sizeof buf, f), nullptr);
  std::fclose(f);
}

TEST(LinOutput, ArcControlPointsOfQuarterCircle) {
  const float I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float T[3] = {0, 0, 0};
  float s[3], m[3], e[3];
  // Starts at a value the call should not leave behind, so the check for 0 shows that status was
  // set.
  int status = -1;
  ARC_PTS(T, 1.0f, 0.0f, 3.1415927f / 2, I, s, m, e, status);
  EXPECT_EQ(status, 0);
  // The middle control point is where the tangents at both ends meet: x = 1 and y = 1 for this
  // quarter.
  const float want[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s[k], want[0][k], 1e-6);
    EXPECT_NEAR(m[k], want[1][k], 1e-6);
    EXPECT_NEAR(e[k], want[2][k], 1e-6);
  }
  // A half turn has its chord midpoint at the centre.
  ARC_PTS(T, 1.0f, 0.0f, 3.1415927f, I, s, m, e, status);
  // The end tangents of a half turn are parallel and never meet, so there is no middle control
  // point to compare and only the status counts.
  EXPECT_EQ(status, 1);
}

TEST(LinOutput, ResampleAlongPolyline) {
  // Two segments of lengths 1 and 3.
  const float pts[] = {0, 0, 0, 1, 0, 0, 1, 3, 0};
  // Counts points, not floats: the line ends with point 3.
  const int ends[] = {3};
  float out[9];
  RESAMPLE_LN(pts, ends, 1, 3, 1, out, 1.0f);
  // Three points over a length of 4 lie 2 apart, so the middle one uses up the first segment and
  // goes 1 into the second, to (1,1,0).
  const float want[] = {0, 0, 0, 1, 1, 0, 1, 3, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(out[k], want[k], 1e-6) << k;
  // Backwards from the last point.
  RESAMPLE_LN(pts, ends, 1, 3, 2, out, 1.0f);
  const float back[] = {1, 3, 0, 1, 1, 0, 0, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(out[k], back[k], 1e-6) << k;
}

TEST(LinOutput, TransformAndLocalToGlobal) {
  // 90 degrees about z, stored by columns, and a translation.
  const float R[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const float T[3] = {10, 20, 30};
  float x = 1, y = 2, z = 3;
  // The same variables are input and output, so the result must come from the old values: x = 10 -
  // 2 = 8 and y = 20 + 1 = 21, while using the new x would give y = 28.
  XFORM_PT(x, y, z, R, T, x, y, z);
  EXPECT_FLOAT_EQ(x, 8);
  EXPECT_FLOAT_EQ(y, 21);
  EXPECT_FLOAT_EQ(z, 33);
  const float e1[3] = {0, 1, 0}, e2[3] = {0, 0, 1}, e3[3] = {1, 0, 0}, O[3] = {1, 1, 1};
  const float L[3] = {2, 3, 4};
  float G[3];
  // Origin plus 2 * e1 + 3 * e2 + 4 * e3, which is (1 + 4, 1 + 2, 1 + 3).
  LOC2GLB(e1, e2, e3, O, L, G);
  EXPECT_FLOAT_EQ(G[0], 5);
  EXPECT_FLOAT_EQ(G[1], 3);
  EXPECT_FLOAT_EQ(G[2], 4);
}

TEST(LinStore, WriteLinLayoutAndParts) {
  LinStore st;
  int index = 0, status = 1;
  ADD_PART(st, "PART1", index, status);
  EXPECT_EQ(status, -1);
  // status works both ways. Passed in as 1 it let the new name be added and came back as -1; that
  // -1 now makes this call a look-up, which returns 1 for a name it finds.
  ADD_PART(st, "PART1", index, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(index, 1);
  status = -1;
  ADD_PART(st, "OTHER", index, status);  // look-up only
  EXPECT_EQ(st.NPART(), 1);
  // Two model lines of part 1, one of part 2 (left out).
  for (int part : {1, 2, 1}) {
    st.LPT.push_back({1, 2, 3});
    // Holds the running point count, so one-point lines end at 1, 2 and 3.
    st.LEND.push_back(st.NLPT());
    st.LPART.push_back(part);
  }
  // A bicubic by linear surface: 8 u knots (records of 3, 3, 2), 4 v knots (3, 1).
  LinSurface e;
  e.part = 1;
  e.iparam = 1;
  e.rparam = 1;
  e.cpoint = 1;
  e.nbound = 4;
  e.firstBound = 1;
  e.paramFlag = 1;
  st.SURFTAB.push_back(e);
  st.SPARI.insert(st.SPARI.end(), {3, 1, 3, 1, 1});
  // Eight u knots, four v knots and then the parameter range 0 to 1 in both directions, 16 values
  // in all.
  st.SPARR.insert(st.SPARR.end(), {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1});
  st.CPTAB.resize(9);
  for (int b = 1; b <= 4; ++b) {
    st.BPT.push_back({0.5f, 0, 0});
    st.BEND.push_back(st.NBPT());
  }
  testsupport::TempDir dir("lin-store");
  LinCounts counts;
  std::string error;
  ASSERT_TRUE(WRITE_LIN(st, dir / "out.lin", counts, error)) << error;
  EXPECT_EQ(counts.surfaces, 1);
  EXPECT_EQ(counts.lines, 6);
  std::ifstream in(dir / "out.lin");
  std::vector<std::string> recs;
  for (std::string l; std::getline(in, l);) recs.push_back(l);
  ASSERT_GE(recs.size(), 12u);
  EXPECT_EQ(recs[0], "VELT DATA (LARGE FORMAT)");
  EXPECT_EQ(recs[1], "PART PART1   ");
  EXPECT_EQ(recs[2], "LINE       1");
  EXPECT_EQ(recs[4], "LINE       2");
  EXPECT_EQ(recs[6], "SURF       1");
  EXPECT_EQ(recs[7], "    1    1    4     0");
  EXPECT_EQ(recs[8], "    3    1    3    1    1");
  EXPECT_EQ(recs[9].size(), 60u);
  EXPECT_EQ(recs[11].size(), 40u);  // the last two u knots
  EXPECT_EQ(recs[13].size(), 20u);  // the last v knot
  EXPECT_EQ(recs.back(), "     0.500000000E+00     0.000000000E+00     0.000000000E+00");
  EXPECT_EQ(recs[recs.size() - 2], "LINE       6");
}
