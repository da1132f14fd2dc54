// The command line, the run driver's outcomes and the message file.
#include <gtest/gtest.h>

#include <cmath>

#include "MesherFixture.h"
#include "base/MesherState.h"
#include "run/PellumParts.h"
#include "run/RunMesher.h"
#include "store/NodeStore.h"

using namespace pellum;
using namespace pellum::test;

TEST(CommandLine, OptionTable) {
  struct Case {
    std::vector<std::string> args;
    int mode;
    float size, minsize, chord;
    int unit;
    std::string folder;
  };
  const Case cases[] = {
      {{"-q", "-l", "part.lin", "-u", "10", "-s", "0"}, 0, 10, 0, 0, 0, ""},
      {{"-q", "-l", "part.lin", "-v", "2,40,0.05", "-s", "0"}, 1, 40, 2, 0.05f, 0, ""},
      {{"-l", "part.lin", "-v", "0,40,0.05"}, 0, 40, 0, 0.05f, 0, ""},
      {{"-l", "part.lin", "-s", "1", "-u", "1"}, 0, 25.4f, 0, 0, 1, ""},
      {{"-q", "-l", "part.lin"}, -1, 0, 0, 0, 0, ""},
      {{"-t", "-l", "part.lin", "-u", "5"}, 0, 5, 0, 0, 0, ""},
      {{"-t", "-l", "part.lin", "-u", "-5"}, 2, -5, 0, 0, 0, ""},
      {{"-l", "part.lin", "-v", "2,40,0.05", "-u", "10"}, 1, 10, 2, 0.05f, 0, ""},
      {{"-lin", "C:\\jobs\\part.lin", "-u", "3"}, 0, 3, 0, 0, 0, "C:\\jobs\\"},
      {{"-i", "/tmp/x/part.igs", "-u", " 7.5abc"}, 0, 7.5f, 0, 0, 0, "/tmp/x/"},
      {{"-d", "\\part.vda", "-u", "x"}, -1, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    Options o = parse_options(c.args);
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    EXPECT_FALSE(o.usage);
    EXPECT_EQ(o.mode, c.mode);
    EXPECT_FLOAT_EQ(o.size, c.size);
    EXPECT_FLOAT_EQ(o.minsize, c.minsize);
    EXPECT_FLOAT_EQ(o.chord, c.chord);
    EXPECT_EQ(o.unit, c.unit);
    EXPECT_EQ(o.folder, c.folder);
  }
  EXPECT_EQ(parse_options({"-i", "a.igs"}).kind, 'i');
  EXPECT_EQ(parse_options({"-d", "a.vda"}).kind, 'v');
  EXPECT_EQ(parse_options({"-l", "a.lin", "-i", "b.igs"}).file, "b.igs");
}

TEST(CommandLine, RejectedLinesShowTheUsage) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"-l"}, {"-l", "a.lin", "-v", "2,40"}, {"-l", std::string(256, 'a')}, {"-u"}}) {
    EXPECT_TRUE(parse_options(args).usage);
    std::string out;
    EXPECT_NE(runPellum(args, out), 0);
    // A name too long for its field is named with its length and the limit.
    const std::string said = args.size() == 2 && args[1].size() == 256
                                 ? "pellum: the input file name has 256 characters; the mesher takes at most 255 "
                                   "(give it the file's name in its folder)\n"
                                 : "";
    EXPECT_EQ(out, said + kUsage);
  }
  EXPECT_FALSE(parse_options({"-l", std::string(255, 'a')}).usage);
}

TEST(CommandLine, UsageWithoutArguments) {
  std::string out;
  int rc = runPellum({}, out);
  EXPECT_EQ(out,
            "usage: pellum -i filename.igs\n"
            "                -d filename.vad\n"
            "                -l filename.lin\n"
            "                -u size\n"
            "                -v minsize, maxsize, chord\n");
  EXPECT_EQ(rc, static_cast<int>(out.size()));
}

TEST(CommandLine, LeadingNumber) {
  EXPECT_FLOAT_EQ(leadingNumber("  12.5mm"), 12.5f);
  EXPECT_FLOAT_EQ(leadingNumber("-3e2x"), -300.0f);
  EXPECT_FLOAT_EQ(leadingNumber("1e"), 1.0f);
  EXPECT_FLOAT_EQ(leadingNumber("abc"), 0.0f);
  EXPECT_FLOAT_EQ(leadingNumber("inf"), 0.0f);
}

TEST(RunDriver, QualityCriteria) {
  Mesher m;
  m.ctl.MODE = 0;
  m.ctl.SIZEMIN = 2.4f;
  m.ctl.ESIZEMAX = 18;
  SET_QCRIT(m);
  EXPECT_FLOAT_EQ(m.nod.QCRIT[7], 2.4f);
  EXPECT_FLOAT_EQ(m.nod.QCRIT[8], 18.0f);
  EXPECT_NEAR(m.nod.QCRIT[10], std::cos(5 * M_PI / 180), 1e-6);
  EXPECT_EQ(m.nod.QCRIT[9], 0.0f);
  m.ctl.MODE = 1;
  m.ctl.SIZEMIN = 2;
  m.ctl.ESIZEMAX = 40;
  SET_QCRIT(m);
  EXPECT_FLOAT_EQ(m.nod.QCRIT[7], 1.0f);
  EXPECT_FLOAT_EQ(m.nod.QCRIT[8], 52.0f);
  EXPECT_NEAR(m.nod.QCRIT[3], std::cos(5 * M_PI / 180), 1e-6);
  EXPECT_NEAR(m.nod.QCRIT[10], std::cos(2 * M_PI / 180), 1e-6);
}

namespace {

// A stand-in per-surface mesher that meshes no surface.
class MeshesNothing : public PellumParts {
 public:
  void meshSurface(Mesher&, int, int*, int*, int, float*, float*, const float*, int, int, int&,
                   int, int& status) override {
    status = 1;
  }
};

}  // namespace

// Outcomes of whole runs: the console line, the message file and the exit status; the
// per-surface mesher meshes nothing.
TEST(RunDriver, Outcomes) {
  ScratchDir dir("outcomes");
  const std::string lin = (dir / "part.lin").string();
  writeFile(dir / "part.lin", "VELT DATA\nPART P1\n" + linSurface(plate(1, 0, 100, 0, 50, 0, true)));
  writeFile(dir / "bad.vda", "TOOLONGNAME = POINT / 1., 2., 3.\n");
  struct Case {
    std::vector<std::string> args;
    std::string console;  // expected console line
    std::string msg;      // expected message-file line
  };
  const Case cases[] = {
      // The input named, and why it is not read: not as an empty database.
      {{"-l", (dir / "missing.lin").string(), "-u", "5"}, " INPUT FILE " + (dir / "missing.lin").string() +
       " NOT READ: NO SUCH FILE", "NO SUCH FILE"},
      {{"-i", dir.path().string() + "/", "-u", "5"}, " INPUT FILE " + dir.path().string() +
       "/ NOT READ: IT IS A FOLDER, NOT A FILE", "IT IS A FOLDER"},
      {{"-u", "5"}, " NO SURFACE IN DATABASE", ""},
      {{"-d", (dir / "bad.vda").string(), "-u", "5"}, "INVALID VDA FILE", "INVALID VDA FILE"},
      {{"-q", "-l", lin, "-v", "50,40,0.05"}, " SIZEMIN > SIZEMAX",
       "minimal size > maximal size, aborted"},
      {{"-q", "-l", lin}, ">>> MESH WILL NOT BE GENERATED <<<", ""},
      {{"-t", "-l", lin, "-u", "-5"}, " NO ELEMENTS GENERATED BY AUTO-MESH MODULE", ""},
      {{"-l", lin, "-u", "10"}, " NO ELEMENTS GENERATED BY AUTO-MESH MODULE",
       "FINDING COMMON EDGE NODES OF SELECTED SURFACES..."},
  };
  MeshesNothing parts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console);
    // An older mesh in the folder must not survive a run that writes none.
    writeFile(dir / "velt.dat", "old\n");
    writeFile(dir / "velt.msg", "old message\n");
    std::string out;
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    int rc = runPellum(c.args, out, &parts);
    std::filesystem::current_path(cwd);
    EXPECT_NE(rc, 0);
    EXPECT_NE(out.find(c.console), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "velt.dat"));
    std::string msg = readFile(dir / "velt.msg");
    EXPECT_EQ(msg.find("old message"), std::string::npos);
    if (!c.msg.empty()) {
      EXPECT_NE(msg.find(c.msg), std::string::npos) << msg;
    }
  }
}

TEST(RunDriver, StepLinesInTheMessageFile) {
  ScratchDir dir("steps");
  writeFile(dir / "part.lin", "VELT DATA\nPART P1\n" + linSurface(plate(1, 0, 100, 0, 50, 0, true)));
  std::string out;
  std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  runPellum({"-q", "-l", (dir / "part.lin").string(), "-u", "10"}, out);
  std::filesystem::current_path(cwd);
  std::string msg = readFile(dir / "velt.msg");
  std::size_t a = msg.find("SORTING SURFACES AND CHECKING BOUNDARY ORIENTATION...\n");
  std::size_t b = msg.find("FINDING COMMON EDGE NODES OF SELECTED SURFACES...\n");
  std::size_t c = msg.find("CREATING MESH ON SELECTED SURFACES...\n");
  ASSERT_NE(a, std::string::npos) << msg;
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(msg.find("   100 % WORK COMPLETE "), std::string::npos);
  EXPECT_NE(msg.find(" NUMBER OF SURFACES SELECTED :           1"), std::string::npos) << msg;
  // Console lines are the same lines, echoed.
  EXPECT_NE(out.find("FINDING COMMON EDGE NODES OF SELECTED SURFACES..."), std::string::npos);
}

namespace {

// A stand-in per-surface mesher: every surface gets one triangle on its boundary nodes,
// and one of them then ends with a failing status.
class OneTriangleThenFull : public PellumParts {
 public:
  OneTriangleThenFull(int failing, int failStatus) : failing_(failing), failStatus_(failStatus) {}
  int surfacesSeen = 0;
  void meshSurface(Mesher& m, int, int* ids, int* loopEnd, int, float*, float*, const float*,
                   int, int part, int&, int, int& status) override {
    const int nodes[3] = {ids[1], ids[2], ids[loopEnd[1] - 1]};
    ADD_ELM(m, nodes, 4, part, 3, 0);
    status = ++surfacesSeen == failing_ ? failStatus_ : 0;
  }
  void smoothRange(Mesher&, int, int, int, int) override {}
  bool surfaceCovered(Mesher&, int, int) override { return true; }
  // The lone triangles stay as they are.
  void improveQuality(Mesher&, int, int, int, int) override {}

 private:
  int failing_, failStatus_;
};

}  // namespace

TEST(RunDriver, IncompleteMeshIsWrittenButFailsTheRun) {
  ScratchDir dir("incomplete");
  writeFile(dir / "part.lin", "VELT DATA\nPART P1\n" + linSurface(plate(1, 0, 100, 0, 50, 0, true)) +
                                  linSurface(plate(2, 100, 200, 0, 50, 0, true)));
  // Which surface fails (in meshing order) with which status: a work list full on
  // the second; the node or element table full on the first, after which the
  // second is still meshed.
  const struct {
    int failing, status;
  } cases[] = {{2, 4}, {1, 2}, {1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("surface " + std::to_string(c.failing) + " status " + std::to_string(c.status));
    OneTriangleThenFull parts(c.failing, c.status);
    std::string out;
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    int rc = runPellum({"-q", "-l", (dir / "part.lin").string(), "-u", "10"}, out, &parts);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(parts.surfacesSeen, 2);
    // The mesh of the surface that meshed is there, and the run says it is incomplete.
    EXPECT_EQ(rc, 3) << out;
    ASSERT_TRUE(std::filesystem::exists(dir / "velt.dat"));
    // The surface not meshed left nothing behind: one triangle, of the other surface.
    const std::string dat = readFile(dir / "velt.dat");
    int triangles = 0;
    for (std::size_t at = dat.find("CTRIA3"); at != std::string::npos; at = dat.find("CTRIA3", at + 1))
      ++triangles;
    EXPECT_EQ(triangles, 1) << dat;
    EXPECT_NE(out.find(" SURFACES NOT MESHED:"), std::string::npos) << out;
    const std::string msg = readFile(dir / "velt.msg");
    EXPECT_NE(msg.find(" SURFACES NOT MESHED:"), std::string::npos) << msg;
    EXPECT_NE(msg.find("SKIP SURFACE     " + std::to_string(c.failing) + " NOT MESHED"), std::string::npos) << msg;
  }
}

namespace {

// A stand-in per-surface mesher whose rows go round without end on the first surface:
// it adds new nodes until the surface's node table is full and ends with that status.
// The second surface gets one triangle (short of its boundary, not meshed either).
class RowsRunTheNodeTableFull : public PellumParts {
 public:
  void meshSurface(Mesher& m, int ns, int* ids, int* loopEnd, int, float*, float*, const float*,
                   int, int part, int&, int, int& status) override {
    status = 0;
    if (++surfacesSeen == 1) {
      const float at[3] = {1, 1, 0};
      for (int id = 0; status == 0;) ADD_NODE(m, ns, at, id, 0.5f, 0.5f, 0, status);
      return;
    }
    const int nodes[3] = {ids[1], ids[2], ids[loopEnd[1] - 1]};
    ADD_ELM(m, nodes, 4, part, 3, 0);
  }
  void smoothRange(Mesher&, int, int, int, int) override {}
  bool surfaceCovered(Mesher&, int, int) override { return true; }
  void improveQuality(Mesher&, int, int, int, int) override {}
  int surfacesSeen = 0;
};

}  // namespace

// A surface that runs its node table full is named. Only where its area needs more new
// nodes than the table holds at the size asked is a size named, and that size fits
// (rounded up, never down: 14.14 is named 14.2); a small plate whose rows ran the table
// full would not mesh at any size named from its area.
TEST(RunDriver, NodeTableRunFullNamesOnlyASizeThatFits) {
  const struct {
    double side;
    const char* named;
  } cases[] = {{1000, "SURFACE     1 TOO LARGE FOR THE NODE TABLE AT SIZE 10; SIZE 14.2 WOULD FIT"},
               {50, "SKIP SURFACE     1 NOT MESHED"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    ScratchDir dir("node-table-full");
    writeFile(dir / "part.lin", "VELT DATA\nPART P1\n" + linSurface(plate(1, 0, c.side, 0, c.side, 0, true)) +
                                    linSurface(plate(2, c.side, c.side + 100, 0, 50, 0, true)));
    RowsRunTheNodeTableFull parts;
    std::string out;
    const int rc = runPellum({"-q", "-l", (dir / "part.lin").string(), "-u", "10"}, out, &parts);
    EXPECT_EQ(parts.surfacesSeen, 2);
    EXPECT_EQ(rc, 3) << out;
    const std::string msg = readFile(dir / "velt.msg");
    EXPECT_NE(msg.find(c.named), std::string::npos) << msg;
    if (c.side < 100) {
      EXPECT_EQ(msg.find("WOULD FIT"), std::string::npos) << msg;
    }
  }
}
