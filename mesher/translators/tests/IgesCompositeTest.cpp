// Composite curves (102): members sampled and chained end to end, as the
// surface routines and B-rep edges take them.
#include "IgesComposite.h"
#include "IgesSurfaces.h"
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using translators::IgesState;

namespace {

class CompositeChain : public ::testing::Test {
 protected:
  CompositeChain() : dir_("composite-chain") {
    igestest::openWorkFiles(s, dir_);
    s.IPASS = 3;
  }
  ~CompositeChain() override { igestest::closeWorkFiles(s); }

  // Member i (from 0) at DE 2i + 1.
  int member(int type, const std::string& params) {
    const int de = 2 * static_cast<int>(members_.size()) + 1;
    igestest::putEntity(s, de, 100 * de, type, params);
    members_.push_back(de);
    return de;
  }
  int line(double x1, double y1, double x2, double y2) {
    return member(110, std::to_string(x1) + "," + std::to_string(y1) + ",0.," + std::to_string(x2) + "," +
                           std::to_string(y2) + ",0.");
  }
  // The composite of the members so far, chained from slot IS on.
  int chain(int& count, int IS = 1) {
    std::string p = std::to_string(members_.size());
    for (int m : members_) p += "," + std::to_string(m);
    igestest::putEntity(s, 999, 50000, 102, p);
    translators::Found f;
    EXPECT_EQ(translators::lookup(s, 999, f, true), 0);
    std::vector<int> list;
    EXPECT_TRUE(translators::READT102(s, f, 999, list));
    int density = 0;
    return translators::PROC102(s, f.idx.prec, 999, list, IS, count, density, s.IPASS);
  }
  std::vector<std::array<double, 2>> points(int IS, int count) const {
    std::vector<std::array<double, 2>> out;
    for (int i = IS; i < IS + count; ++i) out.push_back({s.PX[static_cast<size_t>(i)], s.PY[static_cast<size_t>(i)]});
    return out;
  }

  igestest::ScratchDir dir_;
  IgesState s;
  std::vector<int> members_;
};

using XY = std::vector<std::array<double, 2>>;

}  // namespace

// Line members give their start, midpoint and end; a member that starts on the
// chain's end loses its first point; one given backwards is turned and keeps
// both touching points; the chain itself turns at any member; a gap that no
// other pairing of ends closes stays, and the chain names the two points it
// steps across, wherever later turns put them.
TEST_F(CompositeChain, LineMembersJoinedEndToEnd) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 4>> lines;
    XY want;
    std::vector<std::array<int, 2>> gaps;  // slots from the chain's first (0)
  } const cases[] = {
      {"A to B, B to C", {{0, 0, 10, 0}, {10, 0, 10, 10}}, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, {}},
      {"A to B, C to B", {{0, 0, 10, 0}, {10, 10, 10, 0}},
       {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 5}, {10, 10}}, {}},
      {"third member at the chain's start",
       {{0, 0, 10, 0}, {10, 0, 20, 0}, {0, 0, 0, -10}},
       {{20, 0}, {15, 0}, {10, 0}, {5, 0}, {0, 0}, {0, 0}, {0, -5}, {0, -10}}, {}},
      {"a gap no other pairing closes", {{0, 0, 10, 0}, {10, 0.5, 20, 0.5}},
       {{0, 0}, {5, 0}, {10, 0}, {10, 0.5}, {15, 0.5}, {20, 0.5}}, {{2, 3}}},
      {"a gap, then the chain turned",
       {{0, 0, 10, 0}, {10, 0.5, 20, 0.5}, {0, 0, 0, -10}},
       {{20, 0.5}, {15, 0.5}, {10, 0.5}, {10, 0}, {5, 0}, {0, 0}, {0, 0}, {0, -5}, {0, -10}}, {{2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    members_.clear();
    for (const auto& l : c.lines) line(l[0], l[1], l[2], l[3]);
    int count = -1;
    EXPECT_EQ(chain(count, 7), 0);
    ASSERT_EQ(count, static_cast<int>(c.want.size()));
    const XY got = points(7, count);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i][0], c.want[i][0], 1e-5) << i;
      EXPECT_NEAR(got[i][1], c.want[i][1], 1e-5) << i;
      EXPECT_EQ(s.PPAR[7 + i], static_cast<float>(i));
    }
    ASSERT_EQ(s.chainGaps.size(), c.gaps.size());
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      EXPECT_EQ(s.chainGaps[i].from, 7 + c.gaps[i][0]);
      EXPECT_EQ(s.chainGaps[i].to, 7 + c.gaps[i][1]);
    }
  }
}

// A B-spline member is sampled to at most 50 points (the sampler's floor of
// 70 applies): a 200-span line gives 71, not the 201 it gives standing alone.
// Members that overflow the point buffer (200 times the same curve of 71
// points) stop the chain with status 2 and no points.
TEST_F(CompositeChain, SplineMemberBudgetAndFullBuffer) {
  const int K = 199;
  std::string p = std::to_string(K) + ",1,0,0,1,0,0.,0.";
  for (int i = 1; i < K; ++i) p += "," + std::to_string(i) + ".";
  p += "," + std::to_string(K) + "," + std::to_string(K);
  for (int i = 0; i <= K; ++i) p += ",1.";
  for (int i = 0; i <= K; ++i) p += "," + std::to_string(i) + ".," + std::to_string(i % 2) + ".,0.";
  p += ",0.," + std::to_string(K) + ".";
  const int curve = member(126, p);
  int count = 0;
  EXPECT_EQ(chain(count), 0);
  EXPECT_EQ(count, 71);
  for (int k = 1; k < 200; ++k) members_.push_back(curve);
  EXPECT_EQ(chain(count), 2);
  EXPECT_EQ(count, 0);
}

// Composite curves that list one another over and over, seven deep, with
// members of one point each on one spot (the chain never fills): the chain
// reads no more curves than the file's entities and one composite's members
// can call for, gives the outermost composite up with one line naming it, and
// a composite given up is not read again.
TEST_F(CompositeChain, NestedCompositesReadNoMoreThanTheFileHolds) {
  s.nDirEntries = 20;
  igestest::putEntity(s, 1, 100, 106, "2,1,5.,5.,0.");
  int inner = 1;
  for (int level = 0; level < 7; ++level) {
    std::string p = "1000";
    for (int k = 0; k < 1000; ++k) p += "," + std::to_string(inner);
    const int de = 3 + 2 * level;
    igestest::putEntity(s, de, 1000 * (level + 1), 102, p);
    inner = de;
  }
  translators::Found f;
  ASSERT_EQ(translators::lookup(s, inner, f, true), 0);
  std::vector<int> list;
  ASSERT_TRUE(translators::READT102(s, f, inner, list));
  for (int round = 0; round < 2; ++round) {
    int count = -1, density = 1;
    EXPECT_EQ(translators::PROC102(s, f.idx.prec, inner, list, 1, count, density, s.IPASS), 2);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(s.compositeReads, s.nDirEntries + translators::MAXCOMPOSITEMEMBERS + 1);
  }
  std::fflush(s.msg);
  const std::string msg = igestest::slurp(dir_ / "trans.msg");
  EXPECT_NE(msg.find("COMPOSITE CURVE OF D RECORD " + std::to_string(inner) + " GIVEN UP"), std::string::npos) << msg;
}

// A member of a type that is not read (a point) leaves the whole composite
// without points, status 0, the type named.
TEST_F(CompositeChain, MemberOfAnotherTypeGivesNoPoints) {
  line(0, 0, 10, 0);
  member(116, "10.,0.,0.");
  int count = -1;
  EXPECT_EQ(chain(count), 0);
  EXPECT_EQ(count, 0);
  std::fflush(s.msg);
  EXPECT_NE(igestest::slurp(dir_ / "trans.msg").find("THE MEMBER OF TYPE 102 IS TYPE 116"), std::string::npos);
}

// The member list: 1000 members are read, 1001 are a data error, and so is a
// pointer below 1.
TEST_F(CompositeChain, MemberListLimits) {
  for (const auto& [members, zero, ok] : {std::tuple{1000, false, true}, {1001, false, false}, {3, true, false}}) {
    std::string p = std::to_string(members);
    for (int k = 0; k < members; ++k) p += k == 1 && zero ? ",0" : "," + std::to_string(2 * k + 1);
    igestest::putEntity(s, 999, 50000, 102, p);
    translators::Found f;
    ASSERT_EQ(translators::lookup(s, 999, f, true), 0);
    std::vector<int> list;
    EXPECT_EQ(translators::READT102(s, f, 999, list), ok) << members;
    EXPECT_EQ(list.size(), ok ? static_cast<size_t>(members) : 0u);
  }
}
