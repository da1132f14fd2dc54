// Geometry that cannot be translated is named in "trans.msg" and counted in
// the run's summary: a table of damaged files built from one sound part, a
// square plate (128 under a trimmed surface) with a round hole (142 over a
// circular arc).
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

struct Plate {
  std::string square = "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,100.,0.,0.,0.,100.,0.,"
                       "100.,100.,0.,0.,1.,0.,1.";
  int holeType = 100;
  std::string hole = "0.,50.,50.,60.,50.,60.,50.";
  std::string matrix;  // a 124 placing the hole, empty for none

  std::string text() const {
    igestest::IgesBuilder b;
    igestest::Entity srf;
    srf.type = 128;
    srf.params = square;
    srf.subord = 1;
    const int sde = b.add(srf);
    igestest::Entity c;
    c.type = holeType;
    c.params = hole;
    c.subord = 1;
    if (!matrix.empty()) c.xform = b.add(124, matrix);
    const int cde = b.add(c);
    igestest::Entity on;
    on.type = 142;
    on.subord = 1;
    on.params = "1," + std::to_string(sde) + ",0," + std::to_string(cde) + ",2";
    const int o = b.add(on);
    b.add(144, std::to_string(sde) + ",0,1,0," + std::to_string(o));
    return b.text();
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}
std::string join(const std::vector<std::string>& ls) {
  std::string out;
  for (const auto& l : ls) out += l + "\n";
  return out;
}

}  // namespace

TEST(IgesLosses, EveryLossIsNamedAndCounted) {
  struct Case {
    const char* name;
    std::function<std::string()> file;
    int surfaces;      // SURF records written
    int leftOut;       // the summary's count of what was left out
    const char* message;  // in "trans.msg" or on the console
  };
  const Case cases[] = {
      {"sound part", [] { return Plate().text(); }, 1, 0, nullptr},
      {"hole on a curve of an unknown type",
       [] {
         Plate p;
         p.holeType = 130;
         return p.text();
       },
       0, 2, "TYPE 130"},
      {"hole placed by a singular matrix",
       [] {
         Plate p;
         p.matrix = "1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,1.,0.";
         return p.text();
       },
       0, 1, "SINGULAR TRANSFORMATION MATRIX"},
      {"hole of zero radius",
       [] {
         Plate p;
         p.hole = "0.,50.,50.,50.,50.,50.,50.";
         return p.text();
       },
       0, 1, "CIRCULAR ARC OF ZERO RADIUS"},
      {"coordinate of 2.1e9",
       [] {
         Plate p;
         p.square.replace(p.square.find("100.,0.,0.,0.,100."), 4, "2.1E9");
         return p.text();
       },
       0, 1, "OUT OF RANGE"},
      {"parameter line repeated",
       [] {
         auto ls = lines(Plate().text());
         for (size_t i = 0; i < ls.size(); ++i)
           if (ls[i].rfind("144,", 0) == 0) {
             ls.insert(ls.begin() + static_cast<long>(i), ls[i]);
             break;
           }
         return join(ls);
       },
       // The copy is skipped: nothing is lost.
       1, 0, "REPEATED: THE COPY IS SKIPPED"},
      {"continuation line of the surface repeated",
       [] {
         auto ls = lines(Plate().text());
         for (size_t i = 0; i + 1 < ls.size(); ++i)
           if (ls[i].rfind("128,", 0) == 0) {
             ls.insert(ls.begin() + static_cast<long>(i + 1), ls[i + 1]);
             break;
           }
         return join(ls);
       },
       1, 0, "REPEATED: THE COPY IS SKIPPED"},
      {"parameter entry of the surface deleted",
       [] {
         auto ls = lines(Plate().text());
         std::vector<std::string> kept;
         for (const auto& l : ls)
           if (!(l.size() >= 73 && l[72] == 'P' && l.substr(64, 8) == "       1")) kept.push_back(l);
         return join(kept);
       },
       0, 2, "NO PARAMETER DATA"},
      {"file cut in its parameter section",
       [] {
         auto ls = lines(Plate().text());
         size_t firstP = 0;
         while (firstP < ls.size() && !(ls[firstP].size() >= 73 && ls[firstP][72] == 'P')) ++firstP;
         ls.resize(firstP + 2);
         return join(ls);
       },
       // The plate is written without its trimming: hole, curve and trimmed surface counted.
       1, 3, "ENDS WITHOUT ITS TERMINATE SECTION"},
      {"model space scale 0",
       [] {
         std::string t = Plate().text();
         t.replace(t.find("4HTEST,1.,2,2HMM"), 16, "4HTEST,0.,2,2HMM");
         return t;
       },
       1, 0, "MODEL SPACE SCALE 0. IS NOT POSITIVE"},
      {"unknown unit flag",
       [] {
         std::string t = Plate().text();
         t.replace(t.find("4HTEST,1.,2,2HMM"), 16, "4HTEST,1.,0,2HMM");
         return t;
       },
       1, 0, "UNKNOWN UNIT FLAG 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("losses");
    std::ofstream(dir / "part.igs", std::ios::binary) << c.file();
    const auto r = igestest::translate(dir, dir / "part.igs");
    EXPECT_EQ(r.IFAIL, 0);
    EXPECT_EQ(r.summary.surfaces, c.surfaces) << r.trans;
    EXPECT_EQ(r.summary.leftOut(), c.leftOut) << r.trans;
    if (c.message != nullptr) {
      EXPECT_TRUE(r.trans.find(c.message) != std::string::npos || r.consoleHas(c.message)) << r.trans;
    }
  }
}

namespace {

// A cylinder of radius 20 about the z axis as a surface of revolution: axis
// (0,0,0)-(0,0,1), generatrix the line (20,0,0)-(20,0,30).
std::string revolution(const std::string& axis, const std::string& generatrix, int generatrixType,
                       const std::string& angles) {
  igestest::IgesBuilder b;
  igestest::Entity a;
  a.type = 110;
  a.params = axis;
  a.subord = 1;
  const int ade = b.add(a);
  igestest::Entity g;
  g.type = generatrixType;
  g.params = generatrix;
  g.subord = 1;
  const int gde = b.add(g);
  b.add(120, std::to_string(ade) + "," + std::to_string(gde) + "," + angles);
  return b.text();
}

}  // namespace

// A surface of revolution lies at its radius; a broken one is skipped with a
// message and counted.
TEST(IgesRevolution, CylinderAndBrokenRevolutions) {
  {
    igestest::ScratchDir dir("rev-ok");
    std::ofstream(dir / "r.igs", std::ios::binary)
        << revolution("0.,0.,0.,0.,0.,1.", "20.,0.,0.,20.,0.,30.", 110, "0.,6.2831853");
    const auto r = igestest::translate(dir, dir / "r.igs");
    ASSERT_EQ(r.summary.surfaces, 1) << r.trans;
    EXPECT_EQ(r.summary.leftOut(), 0);
    // The natural boundary samples the surface: every point at radius 20.
    ASSERT_FALSE(r.lin.lines.empty());
    for (const auto& p : r.lin.lines[0].pts) EXPECT_NEAR(std::hypot(p[0], p[1]), 20.0, 1e-4);
  }
  struct Case {
    const char* name;
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {"axis of no length", revolution("0.,0.,0.,0.,0.,0.", "20.,0.,0.,20.,0.,30.", 110, "0.,6.2831853"),
       "DATA ERROR IN P RECORD"},
      {"terminate angle before the start", revolution("0.,0.,0.,0.,0.,1.", "20.,0.,0.,20.,0.,30.", 110, "1.,0.5"),
       "DATA ERROR IN P RECORD"},
      {"more than a turn and a radian", revolution("0.,0.,0.,0.,0.,1.", "20.,0.,0.,20.,0.,30.", 110, "0.,8."),
       "error code= 12016"},
      {"generatrix of an unread type", revolution("0.,0.,0.,0.,0.,1.", "1.,2.", 116, "0.,3."),
       "type of generatrix is"},
      {"generatrix on the axis", revolution("0.,0.,0.,0.,0.,1.", "0.,0.,0.,0.,0.,30.", 110, "0.,3."),
       "LIES ON THE AXIS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("rev-bad");
    std::ofstream(dir / "r.igs", std::ios::binary) << c.file;
    const auto r = igestest::translate(dir, dir / "r.igs");
    EXPECT_EQ(r.IFAIL, 0);
    EXPECT_EQ(r.summary.surfaces, 0);
    EXPECT_EQ(r.summary.leftOut(), 1) << r.trans;
    EXPECT_NE(r.trans.find(c.message), std::string::npos) << r.trans;
    EXPECT_NE(r.trans.find("LEFT OUT: ENTITY OF TYPE 120"), std::string::npos) << r.trans;
  }
}

// A solid or shell that cannot be walked loses what it holds: named with its D
// record and counted, the faces that named their shell written on their own.
TEST(IgesLosses, BrokenSolidsAndShells) {
  struct Case {
    const char* name;
    std::function<void(igestest::IgesBuilder&)> build;
    int surfaces, leftOut;
    const char* message;
  };
  const Case cases[] = {
      {"solid whose shell is a line",
       [](igestest::IgesBuilder& b) {
         const int line = b.add(igestest::dependent(110, "0.,0.,0.,1.,0.,0."));
         b.add(186, std::to_string(line) + ",1,0");
       },
       0, 1, "LEFT OUT: ENTITY OF TYPE 186"},
      {"shell naming no face at all",
       [](igestest::IgesBuilder& b) {
         const int shell = b.add(igestest::dependent(514, "1,0,1"));
         b.add(186, std::to_string(shell) + ",1,0");
       },
       0, 1, "LEFT OUT: ENTITY OF TYPE 514"},
      {"face whose edge curve nests composite curves a thousand times over",
       [](igestest::IgesBuilder& b) {
         const int face = igestest::brepRectangleFace(b, 100, 60, 0, igestest::EdgeCurves::NestedPoints);
         const int shell = b.add(igestest::dependent(514, "1," + std::to_string(face) + ",1"));
         b.add(186, std::to_string(shell) + ",1,0");
       },
       0, 1, "GIVEN UP: ITS MEMBERS AND THEIR MEMBERS CALL FOR MORE THAN"},
      {"shell whose second face pointer is 0",
       [](igestest::IgesBuilder& b) {
         const int face = igestest::brepRectangleFace(b, 100, 60);
         const int shell = b.add(igestest::dependent(514, "2," + std::to_string(face) + ",1,0,1"));
         b.add(186, std::to_string(shell) + ",1,0");
       },
       1, 0, "FACES THAT NAME IT ARE WRITTEN ON THEIR OWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("broken-solids");
    igestest::IgesBuilder b;
    c.build(b);
    b.write(dir / "s.igs");
    const auto r = igestest::translate(dir, dir / "s.igs");
    EXPECT_EQ(r.IFAIL, 0);
    EXPECT_EQ(r.summary.surfaces, c.surfaces) << r.trans;
    EXPECT_EQ(r.summary.leftOut(), c.leftOut) << r.trans;
    EXPECT_NE(r.trans.find(c.message), std::string::npos) << r.trans;
  }
}
