// The solver's record and field rules: deck records, free-format reads,
// formatted fields, run-file names, progress and elapsed time.
#include <gtest/gtest.h>
#include <unistd.h>

#include "PlateDeck.h"
#include "base/DeckRecords.h"
#include "base/RunFiles.h"
#include "run/Entry.h"

namespace fs = std::filesystem;
using namespace kolvex;

namespace {

// Gives a test a Solver whose summary and debug files lie in a folder named after the running
// test, while the deck itself comes from a string. open() has to run first, because it sets dir
// and creates both files; summary() and debug() then close their file and hand back its text for
// comparison.
struct DeckFixture : ::testing::Test {
  void open(const std::string& text) {
    dir = test::test_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    s.sum.create((dir / "t.sum").string());
    s.dbg.create((dir / "t.dbg").string());
    s.deck.openText(text, "t.zvi");
  }
  std::string summary() {
    s.sum.close();
    return test::read_text(dir / "t.sum");
  }
  std::string debug() {
    s.dbg.close();
    return test::read_text(dir / "t.dbg");
  }
  Solver s;
  fs::path dir;
};

TEST_F(DeckFixture, SkippingConsumesUpToTheSeparator) {
  open("a\nb\nc\nd\n**********elem\nnext\n");
  std::string record;
  // The 1 as fourth argument makes the call read on to a separator: it passes a, b, c and d and
  // stops on the stars, which are record 5 and come back in record. The later call with 0 takes
  // just the next record.
  read_deck_line(s, s.deck, s.dbg, 1, record, 1);
  EXPECT_EQ(s.deckReadStatus, 0);
  EXPECT_EQ(s.deck.recordNumber(), 5);
  EXPECT_EQ(record, record80("**********elem"));
  read_deck_line(s, s.deck, s.dbg, 0, record, 1);
  EXPECT_EQ(record, record80("next"));
  // Skipped records are expected in the debug file too, in reading order and padded to 80
  // characters.
  EXPECT_EQ(debug(), record80("a") + "\n" + record80("b") + "\n" + record80("c") + "\n" + record80("d") + "\n" +
                         record80("**********elem") + "\n" + record80("next") + "\n");
}

TEST_F(DeckFixture, RecordsAreEightyCharactersAndNineStarsAreNoSeparator) {
  open(std::string(120, 'x') + "\r\n\n********* \nlast");
  std::string record;
  read_deck_line(s, s.deck, s.dbg, 0, record, 0);
  EXPECT_EQ(record, std::string(80, 'x'));
  // The 40 characters beyond column 80 are cut off and do not form a record of their own: the
  // second read already gets the empty line, as 80 blanks.
  read_deck_line(s, s.deck, s.dbg, 0, record, 0);
  EXPECT_EQ(record, std::string(80, ' '));
  EXPECT_FALSE(isSeparator(record80("********* ")));
  EXPECT_TRUE(isSeparator(record80("**********")));
  // No separator up to the end: the four lines and a non-zero status; the record stays.
  read_deck_line(s, s.deck, s.dbg, 1, record, 0);
  EXPECT_NE(s.deckReadStatus, 0);
  EXPECT_EQ(record, record80("last"));
  std::string dbg = debug();
  EXPECT_NE(dbg.find(" The format of this file may not be up to date\n"), std::string::npos);
  EXPECT_NE(dbg.find(" Please load it through the Graphic Interface to update it.\n"), std::string::npos);
  EXPECT_NE(dbg.find(" However, if it persists, please send the \n"), std::string::npos);
  EXPECT_NE(dbg.find("t.zvi"), std::string::npos);
}

TEST_F(DeckFixture, FreeFormatReadsRunOverRecordsAndDropTheRest) {
  open("1, 2.5\n  -3 4D2 'a, b/c' dropped\n7\n,,9 / 10\n");
  int a = 0, c = 0, g = 0;
  double b = 0, d = 0;
  std::string text;
  {
    FreeRead r(s, s.deck, "test");
    // The first record ends after two values, so the read goes on into the second. There 4D2 is
    // taken as 4 x 10^2 = 400, and the quotes keep the comma, blank and slash inside one text
    // value.
    r >> a >> b >> c >> d >> text;
    EXPECT_TRUE(r);
  }
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2.5);
  EXPECT_EQ(c, -3);
  EXPECT_EQ(d, 400.0);
  EXPECT_EQ(text, "a, b/c");
  {
    FreeRead r(s, s.deck, "test");
    // A new reader begins on a fresh record, so the leftover word behind the quoted text does not
    // get in the way of the 7.
    r >> g;
    EXPECT_EQ(g, 7);
  }
  int n1 = 5, n2 = 6, n3 = 0, n4 = 11;
  {
    FreeRead r(s, s.deck, "test");
    r >> n1 >> n2 >> n3 >> n4;  // two empty values keep their variables; '/' ends the read
    EXPECT_TRUE(r);
  }
  EXPECT_EQ(n1, 5);
  EXPECT_EQ(n2, 6);
  EXPECT_EQ(n3, 9);
  // The 10 stands behind the slash and is not read, so n4 keeps its starting value and the read
  // still counts as good.
  EXPECT_EQ(n4, 11);
  EXPECT_EQ(s.merror, 0);
}

TEST_F(DeckFixture, FreeFormatFailuresSetTheirCodes) {
  open("12 1.5\n3\n");
  int i = 0, j = 0, k = 0;
  FreeRead r(s, s.deck, "the test block");
  r >> i >> j >> k;
  EXPECT_FALSE(r);
  EXPECT_EQ(s.merror, kErrDeckValue);  // 1.5 is no integer
  // After the failed value nothing more is stored, although a readable 3 waits in the next record.
  EXPECT_EQ(k, 0);
  std::string sum = summary();
  EXPECT_NE(sum.find("'1.5' is no integer (the test block)"), std::string::npos) << sum;

  // Two values for three variables: the search for the third runs into the end of the deck, which
  // has its own code. The test does not reset merror itself, so this code has to take the place of
  // the earlier one.
  open("1 2\n");
  FreeRead e(s, s.deck, "the test block");
  e >> i >> j >> k;
  EXPECT_FALSE(e);
  EXPECT_EQ(s.merror, kErrDeckEnd);
}

// Fields are right-aligned. A number too wide for fmtI or fmtF fills the field with stars, whereas
// wideI lets the field grow: 12345 in width 4 stays whole. fmtF gives up the leading zero when
// room is short (0.25 in width 3 is .25), and fmtE puts the first digit behind the point, so
// 1234.5 becomes 0.12345 times 10^4.
TEST(SolverIo, FieldNotation) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {fmtI(42, 5), "   42"},          {fmtI(100000, 5), "*****"},     {fmtI(-7, 3), " -7"},
      {fmtF(3.14159, 11, 4), "     3.1416"}, {fmtF(-0.5, 6, 2), " -0.50"}, {fmtF(1e9, 6, 2), "******"},
      {fmtF(0.25, 3, 2), ".25"}, {fmtF(0.25, 5, 2), " 0.25"},       {fmtE(1234.5, 15, 7), "  0.1234500E+04"},
      {fmtE(-0.000123, 12, 3), "  -0.123E-03"}, {fmtE(0.0, 10, 3), " 0.000E+00"},
      {fmtE(2.5, 11, 4, 'D'), " 0.2500D+01"},   {fmtX(3), "   "},
      {wideI(42, 4), "  42"},           {wideI(12345, 4), "12345"},     {wideI(-1000, 3), "-1000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SolverIo, TextFieldsAndPaths) {
  EXPECT_EQ(copy_text_field("abc   ", 6, 6), "abc   ");
  // With a limit of 4, three characters are taken and blanks fill the field back up to its width
  // of 6.
  EXPECT_EQ(copy_text_field("abcdef", 6, 4), "abc   ");  // at most n - 1 characters
  EXPECT_EQ(copy_text_field("      ", 4, 4), "    ");
  char field[12] = "ab";
  blank_pad(field, 8);
  // The explicit length compares exactly the eight padded characters, wherever a terminator may
  // stand.
  EXPECT_EQ(std::string(field, 8), "ab      ");

  // Both kinds of slash end the folder part, and just the last extension is removed, so the inner
  // dot survives.
  EXPECT_EQ(path_base_name("C:\\jobs\\door.v2.zvi"), "door.v2");
  EXPECT_EQ(path_base_name("/jobs/door.zvi"), "door");
  EXPECT_EQ(path_base_name("door"), "door");
  struct Ext {
    const char* path;
    const char* want;
  } ext[] = {{"part", "part.zvi"}, {"part.zvi", "part.zvi"}, {"part.ZVI", "part.ZVI.zvi"}, {"zvi", "zvi.zvi"}};
  for (const Ext& e : ext) {
    std::string p = e.path;
    // The comparison is case-sensitive and includes the dot: .ZVI gets a second ending, and a bare
    // zvi counts as a name.
    add_extension(p, ".zvi");
    EXPECT_EQ(p, e.want);
  }
  EXPECT_EQ(summary_path("C:\\jobs\\door.zvi"), "C:\\jobs\\door.sum");
  EXPECT_EQ(deck_stem("C:\\jobs\\door.zvi") + "-binder.zvi", "C:\\jobs\\door-binder.zvi");
  // A name shorter than the ending is replaced as a whole.
  EXPECT_EQ(replace_ending("ab", "sum"), "sum");
}

TEST(SolverIo, ProgressAndElapsedTime) {
  EXPECT_EQ(progress_percent(5, 5, 1, 1, false), 60);
  EXPECT_EQ(progress_percent(7, 7, 10, 10, false), 94);
  EXPECT_EQ(progress_percent(50, 100, 3, 3, true), 40);
  DateTime start, now;
  start.hour = 23;
  start.minute = 59;
  start.second = 50;
  now.second = 10;
  int seconds = 0;
  // The clock passes midnight between the two times: 10 seconds before it and 10 after make 20.
  // The call also overwrites now with the elapsed time, so it no longer holds a time of day
  // afterwards.
  elapsed_time(start, now, seconds);
  EXPECT_EQ(seconds, 20);
  EXPECT_EQ(now.second, 20);
  EXPECT_EQ(now.minute, 0);

  fs::path dir = test::test_folder("progress");
  Solver s;
  s.jad.create((dir / "t.jad").string());
  s.start = now_datetime();
  // Four calls are to leave three lines. 0, 200 and 400 are whole fifths of the 1000, while 199
  // falls one short; the check counts the lines and does not look at which call stayed silent.
  for (int i : {0, 199, 200, 400}) report_progress(s, i, 1000, 1, 3);
  s.jad.close();
  EXPECT_EQ(test::read_lines(dir / "t.jad").size(), 3u);
}

}  // namespace

namespace {

TEST_F(DeckFixture, CopyDeckLinesCopiesTheTailBehindTheModelBlocks) {
  open(test::plate_deck());
  RunFile target;
  target.create((dir / "tail.txt").string());
  copy_deck_lines(s, s.deck, target);
  target.close();
  std::vector<std::string> lines = test::read_lines(dir / "tail.txt");
  // Stops the test here on an empty copy, since front() and back() need at least one line.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), record80("block V - Material Properties"));
  EXPECT_EQ(lines.back(), record80("**********"));
}

}  // namespace

namespace {

// A run file on disk is always a whole text: the older file (or a new empty one)
// after create(), then the text of the last commit; restart() leaves the file alone
// until the next one.
TEST(SolverIo, RunFileShowsOnlyCommittedText) {
  const fs::path dir = test::test_folder("runfile");
  const fs::path path = dir / "r.zvo";
  // A name not yet in use gets its empty file at once, and that file stays after the temporary
  // RunFile is gone.
  ASSERT_EQ(RunFile().create((dir / "new.sum").string()), 0);
  EXPECT_TRUE(fs::exists(dir / "new.sum"));
  test::write_text(path, "older run\n");
  RunFile file;
  ASSERT_EQ(file.create(path.string()), 0);
  EXPECT_EQ(test::read_text(path), "older run\n");
  file.line("step 1");
  EXPECT_EQ(test::read_text(path), "older run\n");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(test::read_text(path), "step 1\n");
  // The text starts over: the final file holds step 2 alone, not both steps, and close() commits
  // it without a separate commit().
  file.restart();
  file.line("step 2");
  EXPECT_EQ(test::read_text(path), "step 1\n");
  ASSERT_TRUE(file.close());
  EXPECT_EQ(test::read_text(path), "step 2\n");

  // What create() refuses, with the file in full and the reason: a read-only file
  // or folder, a folder, a device, a missing folder.
  test::write_text(dir / "ro.sum", "kept\n");
  fs::permissions(dir / "ro.sum", fs::perms::owner_read);
  fs::create_directory(dir / "ro");
  // Read and execute still let the folder be entered, so what fails is the writing and not the
  // lookup.
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const bool superuser = ::access((dir / "ro.sum").c_str(), W_OK) == 0;  // writes anyway
  const struct {
    fs::path path;
    std::string said;
    bool asSuperuser;
  } refused[] = {
      {dir / "ro.sum", (dir / "ro.sum").string() + ": the file cannot be written over (no permission to write there)",
       false},
      {dir / "ro" / "r.sum",
       (dir / "ro" / "r.sum").string() + ": its folder " + (dir / "ro").string() +
           " cannot be written in (no permission to write there)",
       false},
      {dir / "sub", (dir / "sub").string() + ": a folder of that name stands in its place", true},
      {"/dev/null", "/dev/null: it is no plain file (a device or a pipe)", true},
      {dir / "none" / "r.sum", (dir / "none" / "r.sum").string() + ": its folder " + (dir / "none").string() +
                                   " does not exist", true},
  };
  // The table above holds just paths and texts, so this folder may be made after it, as long as it
  // exists before the loop.
  fs::create_directory(dir / "sub");
  for (const auto& c : refused) {
    // Permission bits do not stop a superuser, so the cases that rest on them are left out there;
    // the others must fail for any user.
    if (superuser && !c.asSuperuser) continue;
    // One RunFile serves all cases, so a refused create() must leave it closed and ready for
    // another try.
    EXPECT_NE(file.create(c.path.string()), 0) << c.path;
    EXPECT_EQ(file.error(), c.said);
    EXPECT_FALSE(file.isOpen());
  }
  // Holds on both paths: the file was either refused or, for a superuser, not tried.
  EXPECT_EQ(test::read_text(dir / "ro.sum"), "kept\n");
  fs::permissions(dir / "ro", fs::perms::owner_all);
}

}  // namespace
