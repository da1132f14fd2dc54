// Tests of the utility library: options, user configuration, log, epilogue, units.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "kestor.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary, so line ends arrive as they were written. A file that cannot be opened gives an
// empty text, which then fails the caller's comparison.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The tests name the user's configuration file after this result, "<user>.cfg". The password entry
// of the effective user goes before USER; with neither, the name is empty.
std::string loginUser() {
  if (struct passwd* pw = getpwuid(geteuid())) return pw->pw_name;
  return std::getenv("USER") ? std::getenv("USER") : "";
}

// Gives each test a home folder of its own and points the library at it before the test calls
// start(). A test that changes the home's folders or the environment does so before start(),
// because the library picks its log and configuration there.
class Kestor : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_ = std::make_unique<testsupport::TempDir>(
        std::string("kestor_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    home_ = tmp_->path();
    fs::create_directories(home_ / "log");
    // A level set in the developer's shell would change the "Debug Option=0" lines and the silence
    // that the tests expect.
    unsetenv("QZVDEBUG");
    gfResetForTesting(home_.c_str());
  }
  void TearDown() override {
    // The library is reset while the fixture still owns the folder it was pointed at.
    gfResetForTesting(nullptr);
    tmp_.reset();
  }
  // Builds an argv as main() would get it. The strings are kept in args_ because argv_ only points
  // into them; a second call replaces both, so pointers from the first are then dead.
  int start(std::vector<std::string> args) {
    args_ = std::move(args);
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    // The count comes from args_, so the closing null pointer in argv_ is not counted.
    return gfInitialize("kolvex", "5.0", static_cast<int>(args_.size()), argv_.data());
  }
  void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  std::unique_ptr<testsupport::TempDir> tmp_;
  fs::path home_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

TEST_F(Kestor, OptionsMatchByPrefixAndTakeTheNextArgument) {
  ASSERT_EQ(start({"kolvex", "-pzvi", "part", "-ramx", "512", "-q", "-sd"}), 0);
  // A "+" after a name marks an option that takes the next argument as its value; "-q" and "-z"
  // stand without one.
  ASSERT_EQ(gfSetOptions("-pzvi+-pzvo+-ram+-sd+ -q -z"), 0);
  struct Case {
    const char* name;
    const char* value;  // null: not given
  } cases[] = {
      {"-pzvi", "part"}, {"-pzvo", nullptr}, {"-ram", "512"},  // "-ramx" begins with "-ram"
      {"-sd", ""},                                             // last argument: empty value
      {"-q", ""},                                              // takes no value
      {"-z", nullptr},
  };
  // Null and "" mean different things: "-z" was not given, while "-q" was given but has no value.
  for (const Case& c : cases) {
    const char* got = gfGetOption(c.name);
    if (c.value == nullptr) {
      EXPECT_EQ(got, nullptr) << c.name;
    } else {
      ASSERT_NE(got, nullptr) << c.name;
      EXPECT_STREQ(got, c.value) << c.name;
    }
  }
  EXPECT_EQ(gfSetOptions(nullptr), 1);
}

TEST_F(Kestor, FirstMatchingArgumentWinsAndProgramNameIsNotMatched) {
  // The program name is itself "-sd" here. Were it matched, the value would be the following
  // "-sd"; the match at index 1 gives "one", and the later "two" is ignored.
  ASSERT_EQ(start({"-sd", "-sd", "one", "-sd", "two"}), 0);
  gfSetOptions("-sd+");
  ASSERT_NE(gfGetOption("-sd"), nullptr);
  EXPECT_STREQ(gfGetOption("-sd"), "one");
}

TEST_F(Kestor, LogCarriesExactHeaderAndFooter) {
  ASSERT_EQ(start({"kolvex"}), 0);
  EXPECT_EQ(fs::path(gfLogPath()), home_ / "log" / "kolvex.log");
  testing::internal::CaptureStderr();
  EXPECT_EQ(gfEpilogCore(0, ""), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // success at debug level 0 is silent
  std::string log = readAll(home_ / "log" / "kolvex.log");
  // The day needs two digits, so 5 must be written 05; the blank-padded day of asctime would not
  // match.
  const std::string date = "[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9:]{8} [0-9]{4}";
  EXPECT_TRUE(std::regex_search(log, std::regex("^ZUREZAV start Log from 'kolvex' - Debug Option=0 - " + date + "\n")))
      << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("\nZUREZAV end of Log from 'kolvex' - Debug Option=0 - " + date + "\n$")))
      << log;
}

TEST_F(Kestor, LogFallsBackToTheCurrentFolder) {
  fs::remove_all(home_ / "log");
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  fs::path cwd = fs::current_path();
  fs::create_directories(home_ / "run");
  fs::current_path(home_ / "run");
  ASSERT_EQ(start({"kolvex"}), 0);
  // The path is relative: it leads to the log only while home_/run is the current folder.
  EXPECT_EQ(gfLogPath(), "kolvex.log");
  gfEpilogCore(0, "");
  EXPECT_TRUE(fs::exists(home_ / "run" / "kolvex.log"));
  fs::current_path(cwd);
}

TEST_F(Kestor, LogInTheTemporaryFolderGoesIntoAPrivateFolder) {
  // Neither the program's log folder nor the current folder (removed under our feet) works.
  fs::remove_all(home_ / "log");
  const fs::path cwd = fs::current_path();
  fs::create_directories(home_ / "gone");
  fs::current_path(home_ / "gone");
  // The process stays in a folder that has no entry any more, so no file can be created under a
  // relative name.
  fs::remove_all(home_ / "gone");
  const fs::path tmp = home_ / "tmp";
  fs::create_directories(tmp);
  // A planted link under the predictable name must not be followed.
  writeFile(home_ / "victim", "keep");
  fs::create_symlink(home_ / "victim", tmp / "kolvex.log");
  const char* oldTmp = std::getenv("TMP");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("TMP", tmp.c_str(), 1);
  // The result is only stored here. Asserting at once would leave the test on failure before the
  // current folder and TMP are restored.
  const int started = start({"kolvex"});
  fs::current_path(cwd);
  if (oldTmp) setenv("TMP", savedTmp.c_str(), 1); else unsetenv("TMP");
  ASSERT_EQ(started, 0);
  const fs::path log = gfLogPath();
  EXPECT_EQ(log.filename(), "kolvex.log");
  // The log lies two levels down, as <tmp>/kolvex.log.<suffix>/kolvex.log.
  EXPECT_EQ(log.parent_path().parent_path(), tmp);
  EXPECT_EQ(log.parent_path().filename().string().rfind("kolvex.log.", 0), 0u) << log;
  // Mode 0700: nobody but the owner may list, enter or write the folder.
  EXPECT_EQ(fs::status(log.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  gfEpilogCore(0, "");
  EXPECT_NE(readAll(log).find("ZUREZAV end of Log from 'kolvex'"), std::string::npos);
  EXPECT_EQ(readAll(home_ / "victim"), "keep");
}

TEST_F(Kestor, DebugLevelAboveTenEchoesAndIsReduced) {
  setenv("QZVDEBUG", "12", 1);
  // Capturing starts before start(), since the opening log line is already echoed during
  // initialisation.
  testing::internal::CaptureStderr();
  ASSERT_EQ(start({"kolvex"}), 0);
  // 12 turns the echo on and leaves 2 as the level, which the echoed header shows too.
  EXPECT_EQ(gfDebugLevel(), 2);
  gfEpilogCore(0, "done");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ZUREZAV start Log from 'kolvex' - Debug Option=2"), std::string::npos);
  EXPECT_NE(err.find("0, 'done'.\n"), std::string::npos);  // debug level set: the code is shown
  unsetenv("QZVDEBUG");
}

TEST_F(Kestor, EpilogReportsPositiveCodesAndEndsTheProcess) {
  ASSERT_EQ(start({"kolvex"}), 0);
  testing::internal::CaptureStderr();
  // The core part returns the code and lets the process live; an empty text is reported as 'exit'.
  EXPECT_EQ(gfEpilogCore(2713, ""), 2713);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "2713, 'exit'.\n");
  // This style runs the test program anew for the child, so SetUp and the lines above run there
  // again.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A POSIX exit status keeps only 8 bits: 2713 would arrive as 153 (2713 - 10 * 256), so a small
  // code is used.
  EXPECT_EXIT(gfEpilog(7, "stopped"), ::testing::ExitedWithCode(7), "7, 'stopped'\\.");
}

TEST_F(Kestor, UserConfigurationIsReadFromTheUsersFile) {
  std::string longKey(40, 'k');
  std::string longValue(300, 'v');
  // Each line tests a rule: blanks around "=" and the carriage return are dropped, a "#" line
  // gives no key even with "=", and a line without "=" is passed over.
  writeFile(home_ / (loginUser() + ".cfg"),
            "solver-ram = 4096\r\n# comment=1\nsolver-directory=/tmp/x\nnot a pair\n" + longKey + "=long\n"
            "big=" + longValue + "\nunits-length=mm\n");
  // A different value for the same key shows which file was read: 1 would mean default.cfg.
  writeFile(home_ / "default.cfg", "solver-ram=1\n");
  ASSERT_EQ(start({"kolvex"}), 0);
  ASSERT_NE(gfGetUserConfig("solver-ram"), nullptr);
  EXPECT_STREQ(gfGetUserConfig("solver-ram"), "4096");
  EXPECT_STREQ(gfGetUserConfig("solver-directory"), "/tmp/x");
  EXPECT_EQ(gfGetUserConfig("# comment"), nullptr);
  EXPECT_EQ(gfGetUserConfig("missing"), nullptr);
  // Keys are compared over their first 31 characters.
  ASSERT_NE(gfGetUserConfig((std::string(31, 'k') + "zzz").c_str()), nullptr);
  EXPECT_STREQ(gfGetUserConfig(longKey.c_str()), "long");
  // Of the 300 characters the first 255 are kept; the rest is cut off without an error.
  EXPECT_EQ(std::string(gfGetUserConfig("big")), std::string(255, 'v'));
  EXPECT_STREQ(gfUnitName(GF_UNITS_LENGTH), "mm");
}

TEST_F(Kestor, MissingOrUnreadableUserFileFallsBackToDefault) {
  // Linux lets a folder be opened for reading and fails only at the read, so a successful open
  // does not prove the file usable.
  fs::create_directories(home_ / (loginUser() + ".cfg"));  // a folder: cannot be read as a file
  writeFile(home_ / "default.cfg", "solver-ram=8\n");
  ASSERT_EQ(start({"kolvex"}), 0);
  EXPECT_EQ(fs::path(gfUserConfigPath()), home_ / "default.cfg");
  EXPECT_STREQ(gfGetUserConfig("solver-ram"), "8");

  fs::remove(home_ / "default.cfg");
  // Forgets the first start, so that the next one searches again, now with default.cfg gone.
  gfResetForTesting(home_.c_str());
  ASSERT_EQ(start({"kolvex"}), 0);  // no file at all: no keys, no failure
  EXPECT_EQ(gfGetUserConfig("solver-ram"), nullptr);
  EXPECT_EQ(gfUserConfigPath(), "");
}

TEST_F(Kestor, FileExistsOpensForReading) {
  ASSERT_EQ(start({"kolvex"}), 0);
  writeFile(home_ / "a.zvi", "x");
  EXPECT_EQ(gfFileExists((home_ / "a.zvi").c_str()), 1);
  EXPECT_EQ(gfFileExists((home_ / "b.zvi").c_str()), 0);
  EXPECT_EQ(gfFileExists(home_.c_str()), 0);  // a folder is no file
  gfEpilogCore(0, "");
  std::string log = readAll(home_ / "log" / "kolvex.log");
  // The failed open of b.zvi is also noted in the log, with its name and mode.
  EXPECT_NE(log.find("b.zvi', 'r') failed"), std::string::npos);
}

TEST_F(Kestor, UnitsConvertWithTheExactFactors) {
  ASSERT_EQ(start({"kolvex"}), 0);
  struct Case {
    int row;
    const char* unit;
    double display;   // value in the unit
    double internal;  // the same in inch, psi, lbf, in.lb or true strain
  } cases[] = {
      {GF_UNITS_LENGTH, "mm", 25.4, 1.0},
      {GF_UNITS_LENGTH, "in", 3.0, 3.0},
      {GF_UNITS_STRESS, "MPa", 6.894757293168361, 1000.0},
      {GF_UNITS_STRESS, "psi", 12.0, 12.0},
      {GF_UNITS_FORCE, "N", 4.4482216152605, 1.0},
      {GF_UNITS_FORCE, "lbf", 2.0, 2.0},
      {GF_UNITS_ENERGY, "J", 0.1129848290276167, 1.0},
      {GF_UNITS_STRAIN, "%", 10.0, std::log(1.1)},
      {GF_UNITS_STRAIN, "true", 0.2, 0.2},
  };
  for (const Case& c : cases) {
    // The choice is kept in the units table and not passed to the conversions, so each case
    // selects its unit before converting.
    ASSERT_EQ(gfSelectUnit(c.row, c.unit), 0) << c.unit;
    // The tolerance is relative, with 1e-15 added as an absolute floor.
    EXPECT_NEAR(gfConvertToInternal(c.display, c.row), c.internal, 1e-12 * std::fabs(c.internal) + 1e-15) << c.unit;
    EXPECT_NEAR(gfConvertFromInternal(c.internal, c.row), c.display, 1e-12 * std::fabs(c.display) + 1e-15) << c.unit;
    EXPECT_NEAR(gfConvertFromInternal(gfConvertToInternal(c.display, c.row), c.row), c.display, 1e-12 * std::fabs(c.display))
        << c.unit;
  }
  ASSERT_EQ(gfSelectUnit(GF_UNITS_STRAIN, "%"), 0);
  // From -99 per cent downwards a fixed -5 replaces the logarithm, which would be about -4.6 at
  // -99 and minus infinity at -100.
  EXPECT_EQ(gfConvertToInternal(-99.0, GF_UNITS_STRAIN), -5.0);
  EXPECT_EQ(gfSelectUnit(GF_UNITS_LENGTH, "furlong"), 1);
  // Rows count from 1 to GF_UNITS_ROWS; outside them selecting fails with 1, and converting hands
  // the value back.
  EXPECT_EQ(gfSelectUnit(9, "mm"), 1);
  EXPECT_EQ(gfConvertToInternal(5.0, 9), 5.0);  // no such row: unchanged
  EXPECT_STREQ(gfUnitRowName(GF_UNITS_STRESS), "stress");
}

}  // namespace
