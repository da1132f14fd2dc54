// The geometry translator program as the desktop program runs it: the LIN
// file beside the input, the per-cent progress lines, the exit status.
#include "IgesTestUtil.h"
#include "RunProgram.h"
#include "VdaFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

struct Exit {
  int status = -1;
  std::string out;
};

// Runs VELQUOR with the arguments as given; both its streams in out.
Exit velquor(const std::vector<std::string>& args) {
  std::vector<std::string> argv{testsupport::programPath("VELQUOR")};
  argv.insert(argv.end(), args.begin(), args.end());
  const testsupport::RunResult r = testsupport::runProgram(argv);
  EXPECT_TRUE(r.started) << r.describe();
  return {r.exitCode, r.out + r.err};
}

}  // namespace

TEST(Velquor, TranslatesBesideTheInput) {
  igestest::ScratchDir dir("velquor ok");  // a blank in the folder name
  const auto part = dir / "square cup.igs";
  std::filesystem::copy_file(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs", part);
  const Exit e = velquor({"-i", part.string()});
  EXPECT_EQ(e.status, 0) << e.out;
  const std::string lin = igestest::slurp(dir / "square cup.lin");
  EXPECT_EQ(lin.rfind("VELT DATA (LARGE FORMAT)", 0), 0u);
  int surfaces = 0;
  for (size_t at = lin.find("\nSURF"); at != std::string::npos; at = lin.find("\nSURF", at + 1)) ++surfaces;
  EXPECT_EQ(surfaces, 18);
  // The desktop program's progress parser reads the per-cent figures.
  for (const char* p : {"10 %", "40 %", "70 %", "95 %", "100 %"}) EXPECT_NE(e.out.find(p), std::string::npos) << p;
  EXPECT_EQ(e.out.find("Error"), std::string::npos);
  EXPECT_NE(e.out.find("18 surface(s) and 38 line(s) written"), std::string::npos) << e.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "iges.sc8"));
}

TEST(Velquor, FailuresExitNonZero) {
  igestest::ScratchDir dir("velquor-bad");
  std::ofstream(dir / "binary.igs") << std::string(72, ' ') << "B0000001\n";
  // A file whose only surface cannot be translated (a knot range of 1e-7).
  igestest::IgesBuilder b;
  b.add(128, "1,1,1,1,0,0,1,0,0,0.,0.,1.E-7,1.E-7,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,"
             "0.,1.E-7,0.,1.");
  b.write(dir / "empty.igs");
  std::ofstream(dir / "invalid.vda") << "TOOLONGNAME = POINT / 1., 2., 3.\n";
  // A surface of order 22 only: nothing can be translated.
  std::ofstream(dir / "nothing.vda") << "S1 = SURF / 1, 1, 0., 1., 0., 1., 22, 1, 1.\n";
  // An older LIN file beside a part whose translation fails stays as it was.
  const std::string older = "VELT DATA (LARGE FORMAT)\nPART OLDER\n";
  std::ofstream(dir / "empty.lin") << older;
  struct Case {
    std::vector<std::string> args;
    const char* text;
  };
  const Case cases[] = {
      {{"-i", (dir / "missing.igs").string()}, "no such IGES file"},
      {{"-i", (dir / "binary.igs").string()}, "binary"},
      {{"-i", (dir / "empty.igs").string()}, "no surface or curve could be translated"},
      {{"-d", (dir / "missing.vda").string()}, "no such VDA-FS file"},
      {{"-d", (dir / "invalid.vda").string()}, "no valid VDA-FS file"},
      {{"-d", (dir / "nothing.vda").string()}, "no surface or curve could be translated"},
      {{"-x", "part.igs"}, "usage"},
      {{"-i"}, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Exit e = velquor(c.args);
    EXPECT_NE(e.status, 0);
    EXPECT_NE(e.out.find(c.text), std::string::npos) << e.out;
  }
  // Its lost surface is counted on the console too, and named with why: the
  // reason stood only in trans.msg, which the desktop program's work folder takes.
  const Exit lost = velquor({"-i", (dir / "empty.igs").string()});
  EXPECT_NE(lost.out.find("1 entity left out in all"), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find("LEFT OUT: ENTITY OF TYPE 128, D RECORD 1: "), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find("KNOT INTERVAL OF TYPE 128 TOO SMALL"), std::string::npos) << lost.out;
  // A failed translation writes no LIN file, keeps an older one and leaves no temporary file.
  EXPECT_FALSE(std::filesystem::exists(dir / "binary.lin"));
  EXPECT_FALSE(std::filesystem::exists(dir / "invalid.lin"));
  EXPECT_FALSE(std::filesystem::exists(dir / "nothing.lin"));
  EXPECT_EQ(igestest::slurp(dir / "empty.lin"), older);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << entry.path();
}

TEST(Velquor, TranslatesVdaBesideTheInput) {
  igestest::ScratchDir dir("velquor vda");
  std::ofstream(dir / "sheet part.vda") << vdatest::trimmedSheet() << "P1 = POINT / 1., 2, 3.\nP2 = / 4., 5., 6.\n";
  const Exit e = velquor({"-d", (dir / "sheet part.vda").string()});
  EXPECT_EQ(e.status, 0) << e.out;
  const auto lin = igestest::readLin(dir / "sheet part.lin");
  ASSERT_TRUE(lin.ok);
  EXPECT_EQ(lin.header, "VELT DATA (LARGE FORMAT)");
  EXPECT_EQ(lin.parts, std::vector<std::string>{"VDA00001"});
  for (const char* p : {"10 %", "25 %", "40 %", "60 %", "80 %", "100 %"}) EXPECT_NE(e.out.find(p), std::string::npos) << p;
  EXPECT_NE(e.out.find("1 surface(s) and 3 line(s) written"), std::string::npos) << e.out;
  EXPECT_NE(e.out.find("1 entity left out in all"), std::string::npos) << e.out;  // P2, no command word
  EXPECT_TRUE(std::filesystem::exists(dir / "trans.msg"));
}

// The example cup without its first three directory entries (six lines, the
// terminate record still counting them): the trimmed surface and the surface
// whose entries are gone are named on the console and counted on the count
// lines the desktop program reads; the group that named the part loses no
// geometry and is not counted.
TEST(Velquor, NamesTheSurfaceWhoseDirectoryEntryIsMissing) {
  igestest::ScratchDir dir("velquor-directory");
  std::string cup = igestest::slurp(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs");
  const size_t first = cup.find("D0000001"), from = cup.rfind('\n', first) + 1;
  const size_t to = cup.find('\n', cup.find("D0000006")) + 1;
  ASSERT_NE(first, std::string::npos);
  cup.erase(from, to - from);
  std::ofstream(dir / "cup.igs", std::ios::binary) << cup;
  const Exit e = velquor({"-i", (dir / "cup.igs").string()});
  EXPECT_EQ(e.status, 0) << e.out;
  EXPECT_NE(e.out.find("17 surface(s) and"), std::string::npos) << e.out;
  EXPECT_NE(e.out.find("(ITS DIRECTORY ENTRY IS MISSING FROM THE FILE)"), std::string::npos) << e.out;
  EXPECT_NE(e.out.find("2 other entities were left out"), std::string::npos) << e.out;
  EXPECT_NE(e.out.find("2 entities left out in all"), std::string::npos) << e.out;
}

TEST(Velquor, CountsHiddenSurfacesOnTheConsoleAndInTransMsg) {
  igestest::ScratchDir dir("velquor-hidden");
  const std::string plate = "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,100.,0.,0.,0.,100.,0.,"
                            "100.,100.,0.,0.,1.,0.,1.";
  struct Case {
    const char* name;
    int blank[2];   // blank status of the two plates
    int hidden;     // surfaces written into the blank outline
  };
  const Case cases[] = {{"all hidden", {1, 1}, 2}, {"one hidden", {0, 1}, 1}, {"none hidden", {0, 0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    igestest::IgesBuilder b;
    for (int blank : c.blank) {
      igestest::Entity e;
      e.type = 128;
      e.params = plate;
      e.blank = blank;
      b.add(e);
    }
    b.write(dir / "plates.igs");
    const Exit e = velquor({"-i", (dir / "plates.igs").string()});
    EXPECT_EQ(e.status, 0) << e.out;
    EXPECT_NE(e.out.find("2 surface(s) and"), std::string::npos) << e.out;
    const std::string line = std::to_string(c.hidden) + " hidden surface(s) written into the blank outline BLANKPAR";
    EXPECT_EQ(e.out.find(line) != std::string::npos, c.hidden > 0) << e.out;
    EXPECT_NE(igestest::slurp(dir / "trans.msg").find(" Hidden surfaces    : " + std::to_string(c.hidden)),
              std::string::npos);
  }
}

// A byte-order mark before the first record is read as nothing, in records with
// line ends and without, and in a VDA-FS file whose first name fills its eight
// characters: the translation is the one of the file without it.
TEST(Velquor, ByteOrderMarkIsReadAsNothing) {
  igestest::ScratchDir dir("velquor-mark");
  const std::string cup = igestest::slurp(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/round_cup.igs");
  std::string packed;
  for (char c : cup)
    if (c != '\n') packed += c;
  const std::string sheet = "SURFACE1 = SURF / 1, 1, 0., 1., 0., 1., 2, 2,\n"
                            " 0., 100., 0., 0., 0., 0., 100., 0., 0., 0., 0., 0.\n";
  const struct {
    const char* name;
    const char* option;
    std::string text;
  } cases[] = {{"igs", "-i", cup}, {"igs", "-i", packed}, {"vda", "-d", sheet}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lin[2];
    for (int marked = 0; marked < 2; ++marked) {
      const auto part = dir / ((marked ? "marked." : "plain.") + std::string(c.name));
      std::ofstream(part, std::ios::binary) << (marked ? "\xEF\xBB\xBF" : "") << c.text;
      const Exit e = velquor({c.option, part.string()});
      EXPECT_EQ(e.status, 0) << e.out;
      lin[marked] = igestest::slurp(std::filesystem::path(part).replace_extension(".lin"));
    }
    EXPECT_FALSE(lin[0].empty());
    EXPECT_EQ(lin[1], lin[0]);
  }
}

// The example cup with the end of its first trimming curve drawn back by `back`, in a file
// whose global section gives the unit flag and name `unit` ("2,2HMM"): the gap the
// translator closes is judged in millimetres, the unit taken from the file as the desktop
// program's open takes it. The cap of 0.3 mm lies between 0.011 and 0.0125 inches.
TEST(Velquor, JudgesALoopsGapInTheFilesUnit) {
  igestest::ScratchDir dir("velquor-units");
  const std::string cup = igestest::slurp(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs");
  auto drawnBack = [&](const char* unit, const char* end) {
    std::string text = cup;
    auto setLine = [&](const std::string& tail, const std::string& data, std::size_t width) {
      const std::size_t at = text.find(tail), from = text.rfind('\n', at) + 1;
      EXPECT_NE(at, std::string::npos) << tail;
      std::string line = data;
      line.resize(width, ' ');
      text.replace(from, at - from, line);
    };
    const std::size_t global = text.find(",1.,2,2HMM,1,0.01,");
    EXPECT_NE(global, std::string::npos);
    setLine("G0000003", ",1.," + std::string(unit) + ",1,0.01,15H20261213.082027,1E-07,70.,4Hroot,,11,0,", 72);
    setLine("0000011P0000009", "126,1,1,1,0,1,0,6.,6.,30.,30.,1.,1.,6.,-68.,-0.," + std::string(end) + ",-68.,", 65);
    setLine("0000011P0000010", "-0.,6.,30.,0.,0.,1.;", 65);
    return text;
  };
  struct Case {
    const char* name;
    const char* unit;
    const char* end;
    bool named;
  };
  const Case cases[] = {
      {"millimetres, closed", "2,2HMM", "30.", false},
      {"millimetres, drawn back by 0.28", "2,2HMM", "29.72", false},
      {"millimetres, drawn back by 0.32", "2,2HMM", "29.68", true},
      {"inches, closed", "1,2HIN", "30.", false},
      {"inches, drawn back by 0.011 (0.28 mm)", "1,2HIN", "29.989", false},
      {"inches, drawn back by 0.0125 (0.32 mm)", "1,2HIN", "29.9875", true},
      {"inches, drawn back by 0.1", "1,2HIN", "29.9", true},
      {"inches, drawn back by 0.2", "1,2HIN", "29.8", true},
      {"inches by the name alone, drawn back by 0.1", "3,4HINCH", "29.9", true},
      {"metres, drawn back by 0.00028", "6,1HM", "29.99972", false},
      {"metres, drawn back by 0.002", "6,1HM", "29.998", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir / "cup.igs", std::ios::binary) << drawnBack(c.unit, c.end);
    const Exit e = velquor({"-i", (dir / "cup.igs").string()});
    EXPECT_EQ(e.status, 0) << e.out;
    EXPECT_EQ(e.out.find("1 loop(s) open in the file written closed") != std::string::npos, c.named) << e.out;
    EXPECT_NE(e.out.find("18 surface(s) and"), std::string::npos) << e.out;
  }
}
