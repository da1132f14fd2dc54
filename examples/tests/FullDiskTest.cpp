// A full disk while a file the user keeps is written: every program and file
// writer fails with a message and a failure status, leaves the older file exactly
// as it was, and leaves no half-written or temporary file behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DxfWriter.h"
#include "FileSizeLimit.h"
#include "GeomTestUtil.h"
#include "LinGeometry.h"
#include "QZVException.h"
#include "QZVZviWriter.h"
#include "RunProgram.h"
#include "SurfaceModel.h"
#include "TempDir.h"
#include "ZviTestDecks.h"

namespace fs = std::filesystem;

namespace {

using geomtest::ReadText;
using geomtest::WriteText;

std::string older(const std::string& name) { return "older " + name + "\n"; }

// Hidden temporary files of the atomic-file writer left in the folder.
std::vector<std::string> leftTemporaries(const fs::path& dir) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 1 && name[0] == '.') left.push_back(name);
  }
  return left;
}

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

struct ProgramCase {
  const char* what;
  std::vector<std::string> argv;   // program name, then its arguments (run in the work folder)
  std::vector<std::string> kept;   // files the user keeps: they must stay as they were
  std::vector<std::string> gone;   // older files the run removes by design: no trace of them
  std::string reportFile;          // where the failure is said ("" = the console)
  std::string report;              // what is said there
  std::int64_t limit;              // the disk is full after this many bytes of one file
};

class FullDiskProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FullDiskProgram, KeepsTheOlderFilesAndFails) {
  const ProgramCase& c = GetParam();
  testsupport::TempDir dir("full-disk");
  for (const char* name : {"square_cup.igs", "square_cup.zvi"}) fs::copy_file(kExamples / name, dir / name);
  testsupport::RunOptions inFolder;
  inFolder.workDir = dir.path();
  // The mesher reads the translator's LIN file, made on a disk with room.
  const testsupport::RunResult lin = testsupport::runProgram(
      {testsupport::programPath("VELQUOR").string(), "-i", "square_cup.igs"}, inFolder);
  ASSERT_TRUE(lin.ok()) << lin.describe();
  fs::rename(dir / "square_cup.lin", dir / "input.lin");

  for (const std::string& name : c.kept) WriteText(dir / name, older(name));
  for (const std::string& name : c.gone) WriteText(dir / name, older(name));
  std::vector<std::string> argv = c.argv;
  argv[0] = testsupport::programPath(argv[0]).string();
  testsupport::RunOptions onFullDisk = inFolder;
  onFullDisk.fileSizeLimit = c.limit;
  const testsupport::RunResult r = testsupport::runProgram(argv, onFullDisk);

  ASSERT_TRUE(r.started) << r.describe();
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.signal, 0) << r.describe();
  EXPECT_NE(r.exitCode, 0) << r.describe();
  const std::string said = c.reportFile.empty() ? r.out + r.err : ReadText(dir / c.reportFile);
  EXPECT_NE(said.find(c.report), std::string::npos) << said;
  for (const std::string& name : c.kept) EXPECT_EQ(ReadText(dir / name), older(name)) << name;
  for (const std::string& name : c.gone) EXPECT_FALSE(fs::exists(dir / name)) << name;
  const std::vector<std::string> left = leftTemporaries(dir.path());
  EXPECT_TRUE(left.empty()) << left.front();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FullDiskProgram,
    ::testing::Values(
        ProgramCase{"translator", {"VELQUOR", "-i", "square_cup.igs"}, {"square_cup.lin"}, {}, "", "VELQUOR failed:",
                    32 * 1024},
        // A status-3 run writes its incomplete mesh, so a run never keeps an older
        // velt.dat that could be taken for its own: it goes, and no partial one comes.
        ProgramCase{"mesher", {"pellum", "-q", "-l", "input.lin", "-u", "5"}, {}, {"velt.dat"}, "",
                    " WRITE FILE velt.dat FAILED: ", 64 * 1024},
        // The least -ram keeps the element records on file: the disk fills in the first step.
        ProgramCase{"solver",
                    {"kolvex", "-pzvi", "square_cup.zvi", "-sd", "./", "-ram", "1"},
                    {"square_cup.zvo"}, {}, "square_cup.sum", "merror=", 1024 * 1024}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.what); });

// Limits the size of the files this process writes, as a full disk would; writes
// past the limit fail with EFBIG instead of raising SIGXFSZ.
struct WriterCase {
  const char* what;
  const char* file;
  // Writes the file; false (or an exception) when the writer reports the failure.
  std::function<bool(const fs::path&)> write;
};

TEST(FullDisk, ModelFileWritersKeepTheOlderFileAndReportTheFailure) {
  std::unique_ptr<SurfaceModel> surfaces(geomtest::MakeSampleModel());
  std::vector<DxfLineRecord> lines(2000);
  for (int i = 0; i < 2000; ++i) lines[i] = {double(i), 0.0, double(i) + 0.5, 1.0};
  const WriterCase cases[] = {
      {"solver deck", "part.zvi",
       [](const fs::path& p) {
         try {
           QZVZviWriter(ziv_test::FullDeck()).Write(p);
           return true;
         } catch (const QZVException&) {
           return false;
         }
       }},
      {"LIN geometry", "part.lin", [&](const fs::path& p) { return write_lin_file(p, 2, 1, surfaces.get()) == 0; }},
      {"DXF outline", "blank.dxf", [&](const fs::path& p) { return dxf_write_segments(lines, {}, p); }},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir("full-disk-writer");
    const fs::path target = dir / c.file;
    ASSERT_TRUE(c.write(target));  // the file is larger than the limit below
    ASSERT_GT(fs::file_size(target), 1024u);
    WriteText(target, older(c.file));
    bool written = true;
    {
      testsupport::FileSizeLimit full(1024);
      written = c.write(target);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadText(target), older(c.file));
    const std::vector<std::string> left = leftTemporaries(dir.path());
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

}  // namespace
