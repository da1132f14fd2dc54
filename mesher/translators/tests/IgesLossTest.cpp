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
  int matrixForm = 0;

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
    if (!matrix.empty()) c.xform = b.add(124, matrix, matrixForm);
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

// Radius of the hole as written: the mean distance of its model-space loop's
// points (the line after the plate's outline) from their middle.
double holeRadius(const igestest::LinFile& lin) {
  if (lin.lines.size() < 2 || lin.lines[1].pts.empty()) return 0;
  const auto& pts = lin.lines[1].pts;
  double cx = 0, cy = 0, sum = 0;
  for (const auto& p : pts) cx += p[0], cy += p[1];
  cx /= static_cast<double>(pts.size());
  cy /= static_cast<double>(pts.size());
  for (const auto& p : pts) sum += std::hypot(p[0] - cx, p[1] - cy);
  return sum / static_cast<double>(pts.size());
}

// The plate's outline as one composite curve of four lines in model space,
// in (u, v), or both, the last line ending short of the first's start by gap.
std::string openPlate(const char* space, double gap) {
  igestest::IgesBuilder b;
  igestest::Entity srf;
  srf.type = 128;
  srf.params = Plate().square;
  srf.subord = 1;
  const int sde = b.add(srf);
  auto outline = [&](double scale) {
    const double P[5][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, gap}};
    std::string members = "4";
    for (int i = 0; i < 4; ++i) {
      char l[128];
      std::snprintf(l, sizeof l, "%g,%g,0.,%g,%g,0.", P[i][0] * scale, P[i][1] * scale, P[i + 1][0] * scale,
                    P[i + 1][1] * scale);
      members += "," + std::to_string(b.add(igestest::dependent(110, l)));
    }
    return b.add(igestest::dependent(102, members));
  };
  const std::string s(space);
  const int model = s != "uv" ? outline(1) : 0, uv = s != "model" ? outline(0.01) : 0;
  const int on = b.add(igestest::dependent(142, "1," + std::to_string(sde) + "," + std::to_string(uv) + "," +
                                                    std::to_string(model) + ",1"));
  b.add(144, std::to_string(sde) + ",1,0," + std::to_string(on));
  return b.text();
}

}  // namespace

// A file that says one thing where its output cannot: a matrix of form 0 or 1
// that is no rotation (the standard requires one) places the hole as written,
// the matrix named, nothing counted as lost; a loop the file leaves open is
// written closed straight across its gap, named with its loop where the gap is
// wider than a share of the loop's length or than the boundaries' tolerance.
// Sound matrices and loops are not named.
TEST(IgesLosses, DamageWrittenAsTheFileGivesItIsNamed) {
  struct Case {
    const char* name;
    std::function<std::string()> file;
    int matrices, loopsClosed;
    double holeRadius;       // 0: not checked
    const char* message;     // in "trans.msg", nullptr: none of the two
  };
  auto plate = [](const char* matrix, int form) {
    return [=] {
      Plate p;
      p.matrix = matrix;
      p.matrixForm = form;
      return p.text();
    };
  };
  const Case cases[] = {
      {"hole placed by a rotation", plate("0.,-1.,0.,100.,1.,0.,0.,0.,0.,0.,1.,0.", 0), 0, 0, 10, nullptr},
      {"hole placed by a mirror of form 1", plate("-1.,0.,0.,100.,0.,1.,0.,0.,0.,0.,1.,0.", 1), 0, 0, 10, nullptr},
      {"hole scaled by 2 about its middle, form 0", plate("2.,0.,0.,-50.,0.,2.,0.,-50.,0.,0.,2.,0.", 0), 1, 0, 20,
       "(FORM 0) IS NOT A ROTATION: IT SCALES ITS AXES BY 2; WHAT IT PLACES"},
      {"hole mirrored by a matrix of form 0", plate("-1.,0.,0.,100.,0.,1.,0.,0.,0.,0.,1.,0.", 0), 1, 0, 10,
       "IS NOT A ROTATION: IT MIRRORS"},
      {"outline closed in model space", [] { return openPlate("model", 0); }, 0, 0, 0, nullptr},
      {"outline open by 0.1 in model space", [] { return openPlate("model", 0.1); }, 0, 0, 0, nullptr},
      {"outline open by 10 in model space", [] { return openPlate("model", 10); }, 0, 1, 0,
       "LOOP 1 OF P RECORD"},
      // Within a hundredth of the plate's size, but a gap no boundary is drawn across.
      {"outline open by 1 in model space", [] { return openPlate("model", 1); }, 0, 1, 0,
       "A GAP OF 1 AT (0, 1, 0) IS CLOSED BY A STRAIGHT LINE (BEYOND 0.3 ON A LOOP 400 LONG)"},
      {"outline open by 10 in (u, v)", [] { return openPlate("uv", 10); }, 0, 1, 0, "IS OPEN IN THE FILE: A GAP OF 10 AT (0, 10, 0)"},
      {"outline open by 10 in both", [] { return openPlate("both", 10); }, 0, 1, 0, "IS OPEN IN THE FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::ScratchDir dir("damage");
    std::ofstream(dir / "part.igs", std::ios::binary) << c.file();
    const auto r = igestest::translate(dir, dir / "part.igs");
    EXPECT_EQ(r.IFAIL, 0);
    EXPECT_EQ(r.summary.surfaces, 1) << r.trans;
    EXPECT_EQ(r.summary.leftOut(), 0) << r.trans;
    EXPECT_EQ(r.summary.matricesNotRotations, c.matrices) << r.trans;
    EXPECT_EQ(r.summary.loopsClosed, c.loopsClosed) << r.trans;
    if (c.holeRadius > 0) EXPECT_NEAR(holeRadius(r.lin), c.holeRadius, 0.1);
    if (c.message != nullptr) EXPECT_NE(r.trans.find(c.message), std::string::npos) << r.trans;
    else EXPECT_TRUE(r.trans.find("NOT A ROTATION") == std::string::npos && r.trans.find("IS OPEN") == std::string::npos)
        << r.trans;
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

namespace {

// A square of 100 bounded by copious data (106 form 12, interpretation flag ip)
// as a bounded plane (108 form 1) or standing alone, in millimetres or inches.
std::string copiousSquare(const std::string& ip, bool bounded, bool inch) {
  const std::string points = ip == "1" ? "0.,0.,0.,100.,0.,100.,100.,0.,100.,0.,0."
                                       : "0.,0.,0.,100.,0.,0.,100.,100.,0.,0.,100.,0.,0.,0.,0.";
  igestest::IgesBuilder b;
  igestest::Entity c;
  c.type = 106;
  c.form = 12;
  c.subord = bounded ? 1 : 0;
  c.params = ip + ",5," + points;
  const int cde = b.add(c);
  if (bounded) b.add(108, "0.,0.,1.,0.," + std::to_string(cde) + ",50.,50.,0.,10.", 1);
  std::string t = b.text();
  if (inch) t.replace(t.find("1.,2,2HMM"), 9, "1.,1,2HIN");
  return t;
}

// A group (402 form 7) of two plates, one of them made the null entity or not.
std::string groupOfPlates(bool nulled) {
  igestest::IgesBuilder b;
  const int first = b.add(128, Plate().square);
  const int second = nulled ? b.add(0, "") : b.add(128, Plate().square);
  b.add(402, "2," + std::to_string(first) + "," + std::to_string(second), 7);
  return b.text();
}

}  // namespace

// Copious data is read by its interpretation flag: 1 (pairs), 2 (triples); 3
// (sextuples) is not read, and any other flag is out of range. A curve not read
// is not taken from the points held before: the plane it bounds is left out and
// named, as is a curve standing alone; a group's member made the null entity is
// named as what the group lost. In millimetres and inches alike.
TEST(IgesLosses, CopiousDataByItsFlagAndNullMembers) {
  struct Case {
    const char* name;
    std::function<std::string(bool inch)> file;
    int surfaces, lines, leftOut;
    const char* message;  // in "trans.msg"
  };
  auto plane = [](const char* ip) { return [=](bool inch) { return copiousSquare(ip, true, inch); }; };
  auto alone = [](const char* ip) { return [=](bool inch) { return copiousSquare(ip, false, inch); }; };
  const Case cases[] = {
      {"plane bounded by pairs", plane("1"), 1, 2, 0, nullptr},
      {"plane bounded by triples", plane("2"), 1, 2, 0, nullptr},
      {"plane bounded by sextuples", plane("3"), 0, 0, 1, "LEFT OUT: ENTITY OF TYPE 108"},
      {"plane bounded by flag 0", plane("0"), 0, 0, 1, "INTERPRETATION FLAG 0 IS NOT 1, 2 OR 3"},
      {"plane bounded by flag -2", plane("-2"), 0, 0, 1, "INTERPRETATION FLAG -2 IS NOT 1, 2 OR 3"},
      {"plane bounded by flag 4", plane("4"), 0, 0, 1, "INTERPRETATION FLAG 4 IS NOT 1, 2 OR 3"},
      {"curve of triples alone", alone("2"), 0, 1, 0, nullptr},
      {"curve of flag -2 alone", alone("-2"), 0, 0, 1, "LEFT OUT: ENTITY OF TYPE 106"},
      {"curve of sextuples alone", alone("3"), 0, 0, 1, "LEFT OUT: ENTITY OF TYPE 106"},
      {"group of two plates", [](bool) { return groupOfPlates(false); }, 2, 2, 0, nullptr},
      {"group of a plate and the null entity", [](bool) { return groupOfPlates(true); }, 1, 1, 1,
       "IT IS THE NULL ENTITY"},
  };
  for (const Case& c : cases)
    for (const bool inch : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inch ? " in inches" : " in millimetres"));
      igestest::ScratchDir dir("copious");
      std::ofstream(dir / "part.igs", std::ios::binary) << c.file(inch);
      const auto r = igestest::translate(dir, dir / "part.igs");
      EXPECT_EQ(r.summary.surfaces, c.surfaces) << r.trans;
      EXPECT_EQ(r.summary.leftOut(), c.leftOut) << r.trans;
      if (c.leftOut > 0) EXPECT_NE(r.trans.find("LEFT OUT"), std::string::npos) << r.trans;
      if (c.message != nullptr) EXPECT_NE(r.trans.find(c.message), std::string::npos) << r.trans;
      if (c.leftOut == 0) EXPECT_EQ(r.lin.lines.size(), static_cast<size_t>(c.lines)) << r.trans;
    }
}
