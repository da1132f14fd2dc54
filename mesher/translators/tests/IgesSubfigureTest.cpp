// Subfigure instances (408) write the members of their definitions (308) in
// member order, once per instance, in the members' own parts; damaged
// definitions are named in "trans.msg" and counted, and never stop the run.
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using igestest::Entity;

int member(igestest::IgesBuilder& b, int type, const std::string& params, int colour) {
  Entity e;
  e.type = type;
  e.params = params;
  e.colour = colour;
  e.subord = 1;
  return b.add(e);
}

int definition(igestest::IgesBuilder& b, const std::vector<int>& members) {
  std::string p = "0,4HSUB1," + std::to_string(members.size());
  for (const int m : members) p += "," + std::to_string(m);
  Entity e;
  e.type = 308;
  e.params = p;
  e.subord = 1;
  return b.add(e);
}

std::string instance(int def, const char* rest = "0.,0.,0.") { return std::to_string(def) + "," + rest; }

}  // namespace

TEST(IgesSubfigures, InstancesWriteTheirMembers) {
  struct Case {
    const char* name;
    std::function<std::string()> file;
    std::vector<size_t> pointsPerLine;  // LINE records in order
    std::vector<std::string> parts;     // PART records in order
    int leftOut;
    const char* message;                // in "trans.msg", or nullptr
  };
  const Case cases[] = {
      {"line, arc and point in member order",
       [] {
         igestest::IgesBuilder b;
         const int l = member(b, 110, "0.,0.,0.,10.,0.,0.", 3);
         const int a = member(b, 100, "0.,0.,0.,5.,0.,-5.,0.", 3);
         const int p = member(b, 116, "1.,2.,3.,0", 4);
         b.add(408, instance(definition(b, {l, a, p}), "5.,0.,0.,2."));
         return b.text();
       },
       {2, 0, 1}, {"C003V000", "C004V000"}, 0, nullptr},
      {"a definition used twice is written twice",
       [] {
         igestest::IgesBuilder b;
         const int d = definition(b, {member(b, 110, "0.,0.,0.,10.,0.,0.", 2)});
         b.add(408, instance(d));
         b.add(408, instance(d, "1.,1.,1."));
         return b.text();
       },
       {2, 2}, {"C002V000"}, 0, nullptr},
      {"nested instance after the outer members",
       [] {
         igestest::IgesBuilder b;
         const int inner = definition(b, {member(b, 110, "0.,0.,0.,0.,7.,0.", 5)});
         Entity n;
         n.type = 408;
         n.params = instance(inner);
         n.subord = 1;
         const int nested = b.add(n);
         const int outer = definition(b, {nested, member(b, 110, "0.,0.,0.,10.,0.,0.", 6)});
         b.add(408, instance(outer));
         return b.text();
       },
       {2, 2}, {"C006V000", "C005V000"}, 0, nullptr},
      {"definition that calls itself",
       [] {
         igestest::IgesBuilder b;
         const int l = member(b, 110, "0.,0.,0.,10.,0.,0.", 2);
         // The definition (DE 5) holds an instance (DE 3) of itself.
         Entity n;
         n.type = 408;
         n.params = instance(5);
         n.subord = 1;
         b.add(n);
         definition(b, {l, 3});
         b.add(408, instance(5));
         return b.text();
       },
       {2}, {"C002V000"}, 1, "CALLS ITSELF THROUGH THE INSTANCE AT D RECORD 3"},
      {"missing member",
       [] {
         igestest::IgesBuilder b;
         const int l = member(b, 110, "0.,0.,0.,10.,0.,0.", 2);
         b.add(408, instance(definition(b, {99, l})));
         return b.text();
       },
       {2}, {"C002V000"}, 1, "MEMBER 99 OF THE SUBFIGURE AT D RECORD 3 NOT FOUND"},
      {"instance of a matrix",
       [] {
         igestest::IgesBuilder b;
         const int m = b.add(124, "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.");
         b.add(110, "0.,0.,0.,10.,0.,0.");
         b.add(408, instance(m));
         return b.text();
       },
       {2}, {"C000V000"}, 1, "SUBFIGURE INSTANCE POINTS TO TYPE 124"},
      {"empty definition",
       [] {
         igestest::IgesBuilder b;
         b.add(110, "0.,0.,0.,10.,0.,0.");
         const int d = b.add(308, "0,4HSUB1,0");
         b.add(408, instance(d));
         return b.text();
       },
       {2}, {"C000V000"}, 1, "NO. OF ENTITY IN SUBFIGURE <= 0"},
      {"unsupported member",
       [] {
         igestest::IgesBuilder b;
         const int l = member(b, 110, "0.,0.,0.,10.,0.,0.", 2);
         const int t = member(b, 212, "1,4HTEXT", 2);
         b.add(408, instance(definition(b, {t, l})));
         return b.text();
       },
       {2}, {"C002V000"}, 1, "THE ENTITY TYPE IN THE SUBFIGURE IS 212"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir;
    const auto iges = dir.path() / "sub.igs";
    igestest::IgesBuilder().write(iges);
    {
      std::ofstream(iges, std::ios::binary) << c.file();
    }
    const igestest::Result r = igestest::translate(dir, iges);
    ASSERT_EQ(r.IFAIL, 0) << r.trans;
    ASSERT_EQ(r.lin.lines.size(), c.pointsPerLine.size()) << r.trans;
    for (size_t i = 0; i < c.pointsPerLine.size(); ++i) {
      if (c.pointsPerLine[i] != 0) {
        EXPECT_EQ(r.lin.lines[i].pts.size(), c.pointsPerLine[i]) << i;
      }
    }
    EXPECT_EQ(r.lin.parts, c.parts);
    EXPECT_EQ(r.summary.entitiesLeftOut, c.leftOut) << r.trans;
    if (c.message != nullptr) {
      EXPECT_NE(r.trans.find(c.message), std::string::npos) << r.trans;
    }
    if (c.leftOut > 0) {
      EXPECT_NE(r.trans.find("LEFT OUT: ENTITY OF TYPE"), std::string::npos) << r.trans;
    }
  }
}

TEST(IgesSubfigures, MembersArePlacedByTheirInstance) {
  // Scaled by the instance, then moved by its translation.
  igestest::IgesBuilder b;
  const int l = member(b, 110, "1.,2.,3.,4.,5.,6.", 1);
  b.add(408, instance(definition(b, {l}), "100.,0.,0.,3."));
  igestest::ScratchDir dir;
  const auto iges = dir.path() / "sub.igs";
  b.write(iges);
  const igestest::Result r = igestest::translate(dir, iges);
  ASSERT_EQ(r.lin.lines.size(), 1u) << r.trans;
  ASSERT_EQ(r.lin.lines[0].pts.size(), 2u);
  EXPECT_NEAR(r.lin.lines[0].pts[0][0], 103.0, 1e-4);
  EXPECT_NEAR(r.lin.lines[0].pts[0][1], 6.0, 1e-4);
  EXPECT_NEAR(r.lin.lines[0].pts[1][2], 18.0, 1e-4);
}

// Single parent associativities (402 form 9): one plane with the holes of
// its children; a child without a bounding curve loses its hole, a parent that
// is no plane loses the plane, each named and counted. Without children the
// record needs a fifth field (here the count of back pointers): with four it
// is a data error, and the parent plane, then no member of it, is written on
// its own.
TEST(IgesAssociativities, ParentPlaneWithTheHolesOfItsChildren) {
  struct Case {
    const char* name;
    int children;        // child planes bounded by circles
    bool bareChild;      // one more child plane without a bounding curve
    bool parentIsLine;
    const char* tail;    // fields after the children
    int surfaces, loops, leftOut;
    const char* message;
  };
  const Case cases[] = {
      {"no children, five fields", 0, false, false, ",0", 1, 1, 0, nullptr},
      {"no children, four fields", 0, false, false, "", 1, 1, 1, "THE NO. OF INT PARAMETERS IN TYPE 402 IS 4"},
      {"two holes", 2, false, false, "", 1, 3, 0, nullptr},
      {"a child without bounding curve", 1, true, false, "", 1, 2, 1, "HAS NO BOUNDING CURVE: ITS HOLE IS LEFT OUT"},
      {"the parent a line", 1, false, true, "", 0, 0, 1, "READING ERROR ON FILE UNTSC5, PROC402FM9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::IgesBuilder b;
    igestest::Entity sq = igestest::dependent(106, "2,5,0.,0.,0.,100.,0.,0.,100.,100.,0.,0.,100.,0.,0.,0.,0.");
    sq.form = 12;
    const int outline = b.add(sq);
    const int parent = c.parentIsLine ? b.add(110, "0.,0.,0.,1.,0.,0.")
                                      : b.add(108, "0.,0.,1.,0.," + std::to_string(outline) + ",50.,50.,0.,10.", 1);
    std::string params = "1," + std::to_string(c.children + (c.bareChild ? 1 : 0)) + "," + std::to_string(parent);
    for (int k = 0; k < c.children; ++k) {
      const std::string x = std::to_string(25 + 50 * k);
      const int circle = b.add(igestest::dependent(100, "0.," + x + ".,50.," + x + ".,40.," + x + ".,40."));
      params += "," + std::to_string(b.add(108, "0.,0.,1.,0.," + std::to_string(circle) + "," + x + ".,50.,0.,5.", 1));
    }
    if (c.bareChild) params += "," + std::to_string(b.add(108, "0.,0.,1.,0.,0,50.,50.,0.,5."));
    b.add(402, params + c.tail, 9);
    igestest::ScratchDir dir("assoc402");
    b.write(dir / "a.igs");
    const auto r = igestest::translate(dir, dir / "a.igs");
    EXPECT_EQ(r.summary.surfaces, c.surfaces) << r.trans;
    EXPECT_EQ(r.summary.leftOut(), c.leftOut) << r.trans;
    // A SURF with n loops writes 2n boundary lines.
    if (c.surfaces == 1) EXPECT_EQ(r.summary.lines, 2 * c.loops) << r.trans;
    if (c.message != nullptr) EXPECT_NE(r.trans.find(c.message), std::string::npos) << r.trans;
  }
}
