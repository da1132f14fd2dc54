// Whole runs of the solver on hand-written decks: the run files of a
// successful run, the model checks on one-line edits of the deck, bad input,
// and the command line of the program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CupMesh.h"
#include "FileSizeLimit.h"
#include "PlateDeck.h"
#include "RunProgram.h"
#include "run/Driver.h"
#include "run/Entry.h"

namespace fs = std::filesystem;
using namespace kolvex::test;

namespace {

// A plain, case-sensitive substring search. A part that ends in a newline also pins the end of its
// line, which several expected texts below rely on.
bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The number of steps is the sixth value of its deck line plus three. The plain deck holds -3
// there, so it runs 0 steps, and a deck with 0 there runs three. The run files must still be
// complete when the step loop has nothing to do.
TEST(SolverRun, FlatPlateWithZeroStepsRunsToCompletion) {
  fs::path dir = test_folder("plate");
  ASSERT_EQ(run_deck(dir, "plate", plate_deck()), 0);

  std::vector<std::string> status = read_lines(dir / "plate.jad");
  const std::vector<std::string> expected = {
      "0 1788 Welcome to Kolvex",
      "0 1789 Version 8.2 for TORSANE",
      "0 1804 The number of Elements for this problem  =        4",
      "0 1805 The number of Nodes used in this problem =        9",
      "0 1811 The current computation time is    0 seconds -  0% complete",
      "0 1806 The number of steps is   0 and the number of stages is 1.",
  };
  // Asserted, not just expected: the loop reads the first six lines and the checks after it count
  // back from the end. With fewer than three lines, size() - 3 would wrap round, as it is
  // unsigned. Nine lines are the least that hold both ends without overlap.
  ASSERT_GE(status.size(), expected.size() + 3);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(status[i], expected[i]);
  // The seconds between the two texts depend on the machine, so the line is checked by its start
  // and its end and not as a whole.
  EXPECT_TRUE(holds(status[status.size() - 3], "0 1811 The current computation time is "));
  EXPECT_TRUE(holds(status[status.size() - 3], " seconds - 100% complete"));
  EXPECT_EQ(status[status.size() - 2], "0 1808 ***** Completed Analysis on plate *****");
  EXPECT_EQ(status.back(), "9 9999 ##### Completion of Status File. #####");

  std::string summary = read_text(dir / "plate.sum");
  EXPECT_TRUE(holds(summary, " Kolv_3D version number:  8.2 for TORSANE - November 2000\n"));
  EXPECT_TRUE(holds(summary, " Maximum number of nodes:           9\n"));
  EXPECT_TRUE(holds(summary, " Maximum number of elements:        4\n"));
  EXPECT_TRUE(holds(summary, " Maximum front width:                10\n"));
  EXPECT_TRUE(holds(summary, " Auto bending is OFF\n"));
  EXPECT_FALSE(holds(summary, "merror="));
  // The debug file belongs to failed runs (ModelCheck expects it there), so a sound run must leave
  // none.
  EXPECT_FALSE(fs::exists(dir / "plate.dbg"));
  EXPECT_TRUE(fs::exists(dir / "plate.zvo"));
}

// Checks the first and the last of three steps, and that no fourth is announced. The step number
// is padded to three places, so the searched texts need their exact blanks.
TEST(SolverRun, StepsRunThroughTheStepLoop) {
  fs::path dir = test_folder("steps");
  PlateOptions o;
  o.extraSteps = 0;  // three steps
  ASSERT_EQ(run_deck(dir, "plate", plate_deck(o)), 0);
  std::string status = read_text(dir / "plate.jad");
  EXPECT_TRUE(holds(status, "0 1806 The number of steps is   3 and the number of stages is 1.\n"));
  EXPECT_TRUE(holds(status, "0 1803 *** Now Starting step   1 of stage 1\n"));
  EXPECT_TRUE(holds(status, "0 1803 *** Now Starting step   3 of stage 1\n"));
  EXPECT_FALSE(holds(status, "step   4"));
}

// The status messages still go to the status file in this mode, while the console shows the line
// of norm and tolerance instead. The deck asks for three steps, but the run stops after the first
// one that converges.
TEST(SolverRun, ConvergenceModeWritesStepLinesInPlaceOfStatusCopies) {
  fs::path dir = test_folder("convergence");
  std::string d = replace_line(plate_deck(), "0 0 0 0 0 0 0 0 0 0", "0 0 1 0 0 0 0 0 0 0");  // slot 13
  d = replace_line(d, "0 0 0 0 0 -3 0 0 0 1", "0 0 0 0 0 0 0 0 0 1");                      // three steps
  testing::internal::CaptureStdout();
  ASSERT_EQ(run_deck(dir, "plate", d), 0);
  std::string console = testing::internal::GetCapturedStdout();
  // Without displacements the norm stays 0 and the first step converges (tolerance 0.01 x 2 inch).
  EXPECT_TRUE(holds(console, "step:  1  Dsip. Norm:  0.0000000E+00  Tol.:  0.2000000E-01\n")) << console;
  EXPECT_FALSE(holds(console, "Now Starting step"));
  EXPECT_FALSE(holds(console, "The number of steps is"));
  std::string status = read_text(dir / "plate.jad");
  EXPECT_TRUE(holds(status, "0 1806 The number of steps is   3 and the number of stages is 1.\n"));
  EXPECT_TRUE(holds(status, "0 1803 *** Now Starting step   1 of stage 1\n"));
  // Norm 0 is below the tolerance 0.02 in step 1, so step 2 must never be announced although the
  // deck counts three steps.
  EXPECT_FALSE(holds(status, "step   2"));
  // The summary prints the tolerance with nine digits: 0.02 held in single precision is
  // 0.0199999996. The console line rounds it to 0.2000000E-01.
  EXPECT_TRUE(holds(read_text(dir / "plate.sum"), " Step  1  displ norm: 0  tolerance: 0.0199999996\n"));
}

// One way to break the sound deck, with the code and the text that the run must then give. The
// rows are the parameters of ModelCheck.
struct CheckCase {
  // Serves as the test's name and as part of its folder's name, so it must be unique in the table
  // and hold letters, digits and underscores alone, as gtest demands of parameter names.
  const char* name;
  int merror;
  const char* summaryText;
  // A plain function pointer: a lambda in the table converts to it only while it captures nothing.
  std::string (*edit)(const std::string&);
};

// The argument is ignored and the plate deck is built afresh; the parameter is there to match the
// type of CheckCase::edit. The two table lines give node 1 the values 0.0 1.0 and then 1.0 0.0,
// which makes two sliding directions at one node.
std::string slidingDeck(const std::string&) {
  PlateOptions o;
  std::string d = plate_deck(o);
  // Two entries, one table of kind 1 with sliding direction 6, both lines on node 1.
  d = replace_line(d, "9 4 2 1 0 0 0 0 0 0", "9 4 2 1 0 2 0 0 0 0");
  d = replace_line(d, "0 0 0 0 0 1", "0 0 0 1 0 1");  // continuation line 2: ntabd = 1
  d = replace_line(d, "block VIII - Nodal Displacement Tables",
                   "block VIII - Nodal Displacement Tables\n1 2 6 0 1 0\n1 0 0.0 1.0 0 0 0 0.0 0.0\n"
                   "1 0 1.0 0.0 0 0 0 0.0 0.0");
  return d;
}

// Each row starts from the same sound deck, so the failure comes from its own edit. Some texts end
// in a newline to pin a limit: "must not be above 1" would also match "above 10". The step count
// 2147483644 becomes 2147483647 once three is added, the largest 32-bit int, so the limit is
// tested without an overflow in the sum.
const CheckCase kChecks[] = {
    {"OldDeckVersion", 711, "Please update input file with Vistane, version 5.1.1",
     [](const std::string& d) { return replace_line(d, "5 0 0 0 0 1", "3 0 0 0 0 1"); }},
    {"WrongMaterialCount", 20, "wrong no of materials lists",
     [](const std::string& d) { return replace_line(d, "9 4 2 1 0 0 0 0 0 0", "9 4 1 1 0 0 0 0 0 0"); }},
    {"RepeatedNodeInElement", 24, "repeated node number         2 in element:     1",
     [](const std::string& d) { return replace_line(d, "1 1 1 0 1 1 2 5 4", "1 1 1 0 1 1 2 2 4"); }},
    {"EmptyFrictionTable", 705, "Fatal error: Friction table should not be empty",
     [](const std::string& d) { return replace_line(d, "0.12", ""); }},
    {"TwoSlidingDirections", 123, "TWO OR MORE SLIDING DIRECTIONS SPECIFIED AT A NODE     1", slidingDeck},
    // A table of block VIII with one line, the line given twice: one record beyond its count.
    {"DisplacementLineBeyondItsCount", 91,
     "a record of the nodal displacement tables (block VIII) beyond what its counts give: \"1 0 0.0 1.0 0 0 0 0.0 0.0\"",
     [](const std::string& d) {
       // The counts promise one table of one line: the control line's sixth value is 1, and so is
       // the second value of the table's head "1 1 6 0 1 0". The second copy of the line is then
       // the record too many, and the message quotes it as it stands in the deck.
       std::string out = replace_line(d, "9 4 2 1 0 0 0 0 0 0", "9 4 2 1 0 1 0 0 0 0");
       out = replace_line(out, "0 0 0 0 0 1", "0 0 0 1 0 1");
       const std::string line = "1 0 0.0 1.0 0 0 0 0.0 0.0";
       return replace_line(out, "block VIII - Nodal Displacement Tables",
                           "block VIII - Nodal Displacement Tables\n1 1 6 0 1 0\n" + line + "\n" + line);
     }},
    {"NodeNumberOutOfRange", 53, "Wrong element data: node number 10 of element 4",
     [](const std::string& d) { return replace_line(d, "4 1 1 0 1 5 6 9 8", "4 1 1 0 1 5 6 10 8"); }},
    {"ElementSetOutOfRange", 53, "Wrong element data: material set 5 of element 4 is not between 1 and 2",
     [](const std::string& d) { return replace_line(d, "4 1 1 0 1 5 6 9 8", "4 5 1 0 1 5 6 9 8"); }},
    {"MaterialNumberOutOfRange", 55, "Wrong material data: material number 7",
     [](const std::string& d) { return replace_line(d, "2 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0", "7 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0"); }},
    {"PadElementOutOfRange", 57, "Wrong pressure pad data: element number 5",
     [](const std::string& d) {
       // The plate has four elements, so element 5 is the first number out of range. It is the
       // first value of the last record added here.
       return replace_line(d, "block IX - PRESSURE PAD", "block IX PRESSURE PAD\n0 1\n0 1 10.0 0 0\n5 1 10.0 1 1 1 1");
     }},
    {"NotANumber", 91, "'x1.0' is no number",
     [](const std::string& d) { return replace_line(d, "5 1.0 1.0 0.0", "5 x1.0 1.0 0.0"); }},
    {"TruncatedNodeBlock", 713, "but the deck holds only 5 more records",
     [](const std::string& d) { return d.substr(0, d.find("5 1.0 1.0 0.0")); }},
    {"NodeCountBeyondTheDeck", 713, "The control line counts 20000000 nodes, 4 elements,",
     [](const std::string& d) { return replace_line(d, "9 4 2 1 0 0 0 0 0 0", "20000000 4 2 1 0 0 0 0 0 0"); }},
    {"StepCountBeyondTheLimit", 713, "The number of steps 2147483647 is above the largest number of steps, 1000",
     [](const std::string& d) { return replace_line(d, "0 0 0 0 0 -3 0 0 0 1", "0 0 0 0 0 2147483644 0 0 0 1"); }},
    {"TruncatedAfterElements", 90, "the deck ends before the materials (block V)",
     [](const std::string& d) { return d.substr(0, d.find("**********\nblock V -")); }},
    {"NegativeThickness", 55, "Wrong material data: material 1 has the sheet thickness -0.039; it must not be negative",
     [](const std::string& d) { return replace_line(d, "0 0.0 0.0 0.0 0.0 0.039 0.0 0.0", "0 0.0 0.0 0.0 0.0 -0.039 0.0 0.0"); }},
    {"ZeroAnisotropy", 55, "Wrong material data: material 1 has the anisotropy r 0; it must be above 0",
     [](const std::string& d) { return replace_line(d, "1 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0", "1 0.0 0.0 0.0 30000.0 0.22 0 80000.0"); }},
    {"ThicknessTooSmallForTheResult", 55,
     "Wrong material data: material 1 has the sheet thickness 1E-09, too small for the result file, which writes "
     "thicknesses with 4 decimals: it must be at least 0.001 inch (or 0 for 1 inch)",
     [](const std::string& d) { return replace_line(d, "0 0.0 0.0 0.0 0.0 0.039 0.0 0.0", "0 0.0 0.0 0.0 0.0 1e-9 0.0 0.0"); }},
    {"StrengthCoefficientOutOfRange", 55,
     "Wrong material data: material 1 has the strength coefficient K 1E+308, out of range: it must not be above "
     "10000000 psi",
     [](const std::string& d) { return replace_line(d, "1 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0", "1 0.0 0.0 0.0 30000.0 0.22 1.6 1e308"); }},
    {"HardeningExponentOutOfRange", 55,
     "Wrong material data: material 1 has the hardening exponent n 1E+300, out of range: it must not be above 1\n",
     [](const std::string& d) { return replace_line(d, "1 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0", "1 0.0 0.0 0.0 30000.0 1e300 1.6 80000.0"); }},
    {"AnisotropyOutOfRange", 55,
     "Wrong material data: material 1 has the anisotropy r 1E+300, out of range: it must not be above 10\n",
     [](const std::string& d) { return replace_line(d, "1 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0", "1 0.0 0.0 0.0 30000.0 0.22 1e300 80000.0"); }},
    {"NodeGivenTwice", 51, "Wrong node data: node 4 is given twice, on node lines 4 and 5\n",
     [](const std::string& d) { return replace_line(d, "5 1.0 1.0 0.0", "4 0.0 1.0 0.0"); }},
    // An element line given twice in place of another, and two elements over one set of nodes.
    {"ElementGivenTwice", 53, "Wrong element data: element 1 is given twice, on element lines 1 and 2\n",
     [](const std::string& d) { return replace_line(d, "2 1 1 0 1 2 3 6 5", "1 1 1 0 1 1 2 5 4"); }},
    {"ElementsOverTheSameNodes", 53, "Wrong element data: elements 3 and 4 have the same nodes (8 7 4 5)\n",
     [](const std::string& d) { return replace_line(d, "4 1 1 0 1 5 6 9 8", "4 1 1 0 1 8 7 4 5"); }},
    {"TwistedElement", 712,
     "Error: element 1 is twisted or degenerate in the part: its area at an integration point is zero or negative "
     "(step 1).",
     [](const std::string& d) {
       // Element 1 runs round its nodes as 1 2 5 4. With the last two swapped, its sides 2-4 and
       // 5-1 cross. The message names step 1, so the edit also turns the -3 into 0, which gives
       // the deck three steps.
       return replace_line(replace_line(d, "0 0 0 0 0 -3 0 0 0 1", "0 0 0 0 0 0 0 0 0 1"), "1 1 1 0 1 1 2 5 4",
                           "1 1 1 0 1 1 2 4 5");
     }},
    {"ElementKindWithoutNodes", 916,
     "Error: element 4 is of kind 3, which has no nodes: the solver develops elements of kind 1 (four-node "
     "quadrilateral), 2 (three-node triangle), 4 (nine-node quadrilateral) and 5 (six-node triangle)\n",
     [](const std::string& d) {
       // The fifth value of an element line is its kind, followed by its nodes. Kind 3 has none,
       // so the line ends there. The deck gets three steps here as well.
       return replace_line(replace_line(d, "0 0 0 0 0 -3 0 0 0 1", "0 0 0 0 0 0 0 0 0 1"), "4 1 1 0 1 5 6 9 8",
                           "4 1 1 0 3");
     }},
    {"NegativeFriction", 704, "Wrong friction data: the friction coefficient -0.12 must not be negative",
     [](const std::string& d) { return replace_line(d, "0.12", "-0.12"); }},
    {"NegativePadPressure", 57, "Wrong pressure pad data: element 2 has the pressure -10; it must not be negative",
     [](const std::string& d) {
       // The record is well formed and names an existing element, number 2, so the sign of the
       // pressure is all that is wrong with it.
       return replace_line(d, "block IX - PRESSURE PAD", "block IX PRESSURE PAD\n0 1\n0 1 10.0 0 0\n2 1 -10.0 1 1 1 1");
     }},
    {"NegativeBeadForce", 63, "Wrong drawbead data: the bead on element 1 has the restraining force -5; it must not be negative",
     [](const std::string& d) {
       // The restraining force is the seventh value of the bead's record, -5.0; the element and
       // the end points before it are sound.
       return replace_line(d, "block XVII - Drawbead Tables", "block XVII - Drawbead Tables\n0 1 1\n1 1 -1.0 0.0 1.0 0.0 -5.0 0.0");
     }},
    {"NegativeBendFriction", 69,
     "Wrong bendline data: the bend line on element 1 has the friction coefficient -0.1; it must not be negative",
     [](const std::string& d) {
       // The friction coefficient is the eighth value of the bend line's record, -0.1, between 0.2
       // and the angle-like 90.0, which both stay as a sound record may have them.
       return replace_line(d, "block XV - Bendline Tables", "block XV - Bendline Tables\n0 1 1\n1 1 -1.0 0.0 1.0 0.0 0.2 -0.1 90.0");
     }},
};

// gtest finds this by the type of its argument and prints the row's name in its messages; without
// it the row would show as a dump of its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ModelCheck : public ::testing::TestWithParam<CheckCase> {};

// Runs one edited deck and checks the four places a failure shows: the returned code, the summary,
// the last line of the status file and the debug file. Each row has a folder of its own, so no
// file of another row can satisfy a check.
TEST_P(ModelCheck, FailsWithItsCodeTextAndStatus) {
  const CheckCase& c = GetParam();
  fs::path dir = test_folder(std::string("check_") + c.name);
  // The one-second bound matters for rows with huge counts, such as 20000000 nodes or 2147483647
  // steps: they must be refused from the counts, before memory is filled or steps are run for
  // them.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run_deck(dir, "plate", c.edit(plate_deck())), c.merror);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  std::string summary = read_text(dir / "plate.sum");
  EXPECT_TRUE(holds(summary, c.summaryText)) << summary;
  // The newline closes the number, so that a longer code beginning with the same digits does not
  // match.
  EXPECT_TRUE(holds(summary, " merror= " + std::to_string(c.merror) + "\n")) << summary;
  std::vector<std::string> status = read_lines(dir / "plate.jad");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), " 3 3001 Error");
  EXPECT_TRUE(fs::exists(dir / "plate.dbg"));
}

// The last argument names each test after its row in place of a running number, so one check can
// be picked by name with a filter.
INSTANTIATE_TEST_SUITE_P(Deck, ModelCheck, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(SolverRun, MaterialValuesAreCheckedWhereTheLawTakesThem) {
  // A material no element uses, and the power law of a material that a
  // stress-strain curve replaces, may hold anything.
  fs::path dir = test_folder("materials");
  // The elements of the plate use material 1. Material 2 gets a hardening exponent of -1 and a
  // strength coefficient of 0, values that would stop the run if they were checked for a material
  // in use.
  std::string d = replace_line(plate_deck(), "2 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0", "2 0.0 0.0 0.0 30000.0 -1.0 1.6 0.0");
  EXPECT_EQ(run_deck(dir, "plate", d), 0) << read_text(dir / "plate.sum");
  // Material 1 with exponent and strength coefficient 0: the base of the next two runs, one with a
  // curve and one without.
  const std::string noPowerLaw =
      replace_line(plate_deck(), "1 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0", "1 0.0 0.0 0.0 30000.0 0.0 1.6 0.0");
  // The second value of the material's head line counts the curve's points. It goes from 0 to 3,
  // and three lines of strain and stress follow, so count and lines agree.
  d = replace_line(noPowerLaw, "1 0 0 0 0 0.0 0.0 'steel'",
                   "1 3 0 0 0 0.0 0.0 'steel'\n0.0 30000.0\n0.2 60000.0\n1.0 90000.0");
  EXPECT_EQ(run_deck(dir, "plate", d), 0) << read_text(dir / "plate.sum");
  // The counterpart of the run before: without the curve the same zeros are an error. This shows
  // that the curve is what excused them, not a check that is absent.
  EXPECT_EQ(run_deck(dir, "plate", noPowerLaw), 55);
  EXPECT_TRUE(holds(read_text(dir / "plate.sum"), "material 1 has the hardening exponent n 0; it must be above 0"));
}

// Uses the deck of the row RepeatedNodeInElement, whose code is checked there, so the returned
// value is not looked at here.
TEST(SolverRun, RepeatedNodeListsTheRemainingDeckInTheDebugFile) {
  fs::path dir = test_folder("listing");
  run_deck(dir, "plate", replace_line(plate_deck(), "1 1 1 0 1 1 2 5 4", "1 1 1 0 1 1 2 2 4"));
  std::string debug = read_text(dir / "plate.dbg");
  EXPECT_TRUE(holds(debug, " listing of data cards after the error "));
  // The error number 17 belongs to the check that found the fault and differs from the run's code,
  // which is 24 for this deck. The associated number is the element.
  EXPECT_TRUE(holds(debug, " diagnosis by check4, error 17      associated number    1"));
  // This block comes late in the deck, far behind the elements where the fault lies, so finding
  // its heading shows that the listing went on past the point of the error.
  EXPECT_TRUE(holds(debug, " block XXIX - Friction Table"));
}

TEST(SolverRun, ReadOnlyResultFileStopsTheRun) {
  fs::path dir = test_folder("readonly");
  // The file has to be written before its write permission is taken away. Its short text is
  // compared again at the end, to show that the run left it alone.
  write_text(dir / "plate.zvo", "old result\n");
  fs::permissions(dir / "plate.zvo", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(run_deck(dir, "plate", plate_deck()), 2713);
  std::string summary = read_text(dir / "plate.sum");
  EXPECT_TRUE(holds(summary, " Error: output file already exists as READ-ONLY.\n"));
  EXPECT_TRUE(holds(summary, " Please rename the file or change file properties.\n"));
  EXPECT_TRUE(holds(summary, " merror= 2713\n"));
  EXPECT_EQ(read_text(dir / "plate.zvo"), "old result\n");
  EXPECT_EQ(read_lines(dir / "plate.jad").back(), " 3 3001 Error");
}

// A run file that cannot be made (here a folder in its place; a read-only folder
// goes the same way) stops the run naming the file in full and the reason: in the
// summary's failure lines, which the desktop shows, and on the console; without a
// summary, on the console alone.
TEST(SolverRun, RunFileThatCannotBeMadeIsNamedWithItsReason) {
  // Pairs the name of each run file with the words the message uses for it.
  const struct {
    const char* file;
    const char* what;
  } cases[] = {{"plate.sum", "the summary file"},
               {"plate.jad", "the status file"},
               {"plate.zvo", "the result file"},
               {"plate.dbg", "the debug file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each pass needs an empty folder: a directory left from the pass before would stop the run at
    // the wrong file.
    const fs::path dir = test_folder("unmade");
    fs::create_directory(dir / c.file);
    Solver s;
    testing::internal::CaptureStdout();
    // The deck is sound and would write no debug file, yet a folder named plate.dbg must stop the
    // run too: the file's place is tested before there is a need for it.
    const int merror = run_deck(dir, "plate", plate_deck(), s);
    const std::string console = testing::internal::GetCapturedStdout();
    // The run returns the system's own error number. On Linux EISDIR is 21, the number the summary
    // shows after "merror=".
    EXPECT_EQ(merror, EISDIR);
    const std::string why = (dir / c.file).string() + ": a folder of that name stands in its place";
    EXPECT_TRUE(holds(console, " Error: " + std::string(c.what) + " cannot be written: " + why + "\n")) << console;
    // With a folder in place of the summary there is no text to read, so the console is the sole
    // witness and the summary checks are skipped.
    if (std::string(c.file) == "plate.sum") {
      EXPECT_TRUE(holds(console, "Kolvex was stopped: there is no summary file")) << console;
      continue;
    }
    const std::string summary = read_text(dir / "plate.sum");
    EXPECT_TRUE(holds(summary, "\n Error: " + std::string(c.what) + " cannot be written:\n " + why + "\n\n merror= 21\n"))
        << summary;
  }
}

// The solver's work files go to its folder (the working folder, or the one the
// option -sd names); one it cannot make them in is named with the reason.
TEST(SolverRun, WorkFileThatCannotBeMadeIsNamedWithItsReason) {
  // The solver's own main is called here with filled-in arguments in place of run_deck, because
  // the folder for the work files has to be set.
  const fs::path dir = test_folder("workfiles");
  write_text(dir / "plate.zvi", plate_deck(PlateOptions{2, 0}));
  RunArguments args;
  args.deckPath = (dir / "plate.zvi").string();
  args.baseName = "plate";
  args.resultPath = (dir / "plate.zvo").string();
  // This folder is never created. The path ends in a slash because the names of the work files
  // follow it directly, as in "none/zz_plate_".
  args.solverFolder = (dir / "none").string() + "/";
  args.version = "8.2 for TORSANE";
  // Starts at a value outside the expected range, so a main that left it unset would fail the
  // checks below.
  int merror = 1;
  {
    Solver s;
    testing::internal::CaptureStdout();
    main(s, merror, args);
    testing::internal::GetCapturedStdout();
  }
  // The code depends on which work file fails, and the test does not pin that: 811 to 822 are
  // accepted.
  EXPECT_GE(merror, 811);
  EXPECT_LE(merror, 822);
  const std::string summary = read_text(dir / "plate.sum");
  EXPECT_TRUE(holds(summary, " Error: a work file of the solver cannot be made:\n " + (dir / "none").string() +
                                 "/zz_plate_"))
      << summary;
  EXPECT_TRUE(holds(summary, ": its folder does not exist; the solver makes its work files in the folder it runs in, "
                             "or in the one its option -sd names\n"))
      << summary;
}

// A first run gives the true size of the result; later runs get too little room. The file size
// limit stands in for a full disk, as it makes writes beyond it fail in the same process.
TEST(SolverRun, ResultThatCannotBeWrittenEndsTheRunAsAFailure) {
  fs::path dir = test_folder("full");
  PlateOptions o;
  o.extraSteps = 0;
  const std::string deck = plate_deck(o);
  ASSERT_EQ(run_deck(dir, "plate", deck), 0);
  const std::string whole = read_text(dir / "plate.zvo");
  const std::uintmax_t summarySize = fs::file_size(dir / "plate.sum");
  // Room for the summary, the status file and the results between steps, not for the whole result.
  const rlim_t room = static_cast<rlim_t>(whole.size() - 1);
  // If the summary itself did not fit, the run would fail for another reason. The 200 bytes leave
  // space for the failure lines, which the sound run's summary does not have.
  ASSERT_LT(summarySize + 200, room);
  int merror = 0;
  {
    // Lives in its own block, so it is gone before the checks and the later writes.
    testsupport::FileSizeLimit full(room);
    merror = run_deck(dir, "plate", deck);
  }
  EXPECT_EQ(merror, 2714);
  EXPECT_TRUE(holds(read_text(dir / "plate.sum"), " merror= 2714\n"));
  EXPECT_TRUE(holds(read_text(dir / "plate.sum"), "plate.zvo: write failed"));
  EXPECT_EQ(read_lines(dir / "plate.jad").back(), " 3 3001 Error");
  // The older result file stays as it was: nothing between steps replaced it.
  EXPECT_EQ(read_text(dir / "plate.zvo"), whole);
  // No file whose name starts with a dot may stay behind: a result begun under a hidden name has
  // to be cleared away when writing it fails.
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }

  // No room even for the summary: the reason on the error stream, still a failure, and
  // the older summary as it was.
  const std::string olderSummary = read_text(dir / "plate.sum");
  testing::internal::CaptureStderr();
  {
    // Declared before the limit, so it is destroyed after it: objects of a block go in reverse
    // order.
    kolvex::Solver s;
    testsupport::FileSizeLimit full(64);
    // Runs the deck already in the folder. Writing the deck again under a limit of 64 bytes would
    // fail before the solver got to its summary.
    merror = run_deck_file(dir, "plate", s);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(merror, 0);
  EXPECT_TRUE(holds(err, "plate.sum: write failed")) << err;
  EXPECT_EQ(read_text(dir / "plate.sum"), olderSummary);
}

// The first run fails on purpose and leaves a debug file and a summary with an error code. The
// sound run after it must rewrite the one and remove the other, or the user would see an old
// failure beside a new result.
TEST(SolverRun, SecondRunOverwritesTheRunFiles) {
  fs::path dir = test_folder("twice");
  run_deck(dir, "plate", replace_line(plate_deck(), "1 1 1 0 1 1 2 5 4", "1 1 1 0 1 1 2 2 4"));
  ASSERT_EQ(run_deck(dir, "plate", plate_deck()), 0);
  EXPECT_FALSE(holds(read_text(dir / "plate.sum"), "merror="));
  EXPECT_FALSE(fs::exists(dir / "plate.dbg"));
}

TEST(SolverRun, WeldedBlankDeckReadsItsIntegrationPointBlock) {
  fs::path dir = test_folder("welded");
  // The material set of element 1 becomes -1, and the set of each integration point comes from
  // block XXVIII instead: "1 4 1 1 2 2" gives element 1 four points with sets 1, 1, 2 and 2.
  std::string d = replace_line(plate_deck(), "1 1 1 0 1 1 2 5 4", "1 -1 1 0 1 1 2 5 4");
  d = replace_line(d, "block XXVIII - Integration Point Information",
                   "block XXVIII - Integration Point Information\n1 0 0 0.0 0.0\n1 4 1 1 2 2");
  EXPECT_EQ(run_deck(dir, "plate", d), 0);
  // Set 9 does not exist, as the deck has two. The edit changes nothing else, so code 59 comes
  // from that one number.
  std::string bad = replace_line(d, "1 4 1 1 2 2", "1 4 1 1 2 9");
  EXPECT_EQ(run_deck(dir, "plate", bad), 59);
}

// The fuzzers' seed decks are sound, so that the fuzzers start from runs that
// reach the steps and the results; a regression seed keeps its own failure.
TEST(SolverRun, FuzzSeedDecksRunToTheEnd) {
  const fs::path corpus = fs::path(DREVANTO_SOURCE_DIR) / "fuzz" / "corpus";
  int seeds = 0;
  for (const char* fuzzer : {"kolvex_deck_fuzzer", "kolvex_steps_fuzzer"}) {
    for (const auto& entry : fs::directory_iterator(corpus / fuzzer)) {
      const std::string name = entry.path().stem().string();
      // rfind with position 0 matches at the start of the name alone, so this skips names that
      // begin with "regression" and keeps those that merely contain it.
      if (name.rfind("regression", 0) == 0) continue;
      // The fuzzer's name is part of the folder's, so seeds of the same name in the two corpora do
      // not share run files.
      const fs::path dir = test_folder(std::string("seed_") + fuzzer + "_" + name);
      EXPECT_EQ(run_deck(dir, name, read_text(entry.path())), 0) << entry.path() << "\n"
                                                                  << read_text(dir / (name + ".sum"));
      ++seeds;
    }
  }
  // Without this the test would pass with no deck run at all, for example when the corpus folders
  // are empty.
  EXPECT_GE(seeds, 2);
}

// The program itself, started as a child process in dir; the arguments are
// words apart.
using ProgramRun = testsupport::RunResult;

// The arguments are split at white space, so one that contains a blank cannot be passed this way.
// A start that fails or a time-out is recorded as a failure, but the result is still returned and
// the caller goes on.
ProgramRun runKolvex(const fs::path& dir, const std::string& arguments) {
  std::vector<std::string> argv{testsupport::programPath("kolvex")};
  std::istringstream words(arguments);
  for (std::string w; words >> w;) argv.push_back(w);
  testsupport::RunOptions in;
  in.workDir = dir;
  ProgramRun r = testsupport::runProgram(argv, in);
  EXPECT_TRUE(r.started && !r.timedOut) << r.describe();
  return r;
}

// The runs share one folder and build on its files: the deck is written once at the top, and each
// summary is read before the next run of the same name replaces it.
TEST(SolverProgram, CommandLineCases) {
  fs::path dir = test_folder("program");
  write_text(dir / "plate.zvi", plate_deck());

  ProgramRun none = runKolvex(dir, "");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(holds(none.out, "Kolv-3D  version 8.2 for TORSANE\n")) << none.out;
  EXPECT_EQ(none.err, "1, 'exit'.\n");

  ProgramRun missing = runKolvex(dir, "-pzvi missing");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(holds(missing.out, "Could not find file missing.zvi\n"
                                    "If you are running Kolv-3D from a UNIX system please ensure that\n"
                                    "the ZVI file extension is in all lowercase characters.\n"))
      << missing.out;

  // The extension is recognised in lower case alone. "plate.ZVI" counts as a bare name and gets
  // ".zvi" added, whereas "plate.zvi" further down is taken as it is.
  ProgramRun upper = runKolvex(dir, "-pzvi plate.ZVI");
  EXPECT_TRUE(holds(upper.out, "Could not find file plate.ZVI.zvi\n")) << upper.out;

  // Two bad options at once: 0 for the memory and a folder that was never made. Both are reported,
  // yet the run goes on without them and ends with exit code 0.
  ProgramRun badRam = runKolvex(dir, "-pzvi plate -ram 0 -sd scratch/");
  EXPECT_EQ(badRam.exitCode, 0) << badRam.out;
  EXPECT_TRUE(holds(badRam.out, "invalid command line value for ram\n"));
  EXPECT_TRUE(holds(badRam.out, "invalid command line value for solver directory\n"));
  EXPECT_TRUE(holds(badRam.out, " Welcome to Kolvex\n"));
  EXPECT_TRUE(holds(badRam.out, " ***** Completed Analysis on plate *****\n"));
  EXPECT_EQ(badRam.err, "");
  EXPECT_TRUE(fs::exists(dir / "plate.zvo"));
  // The counterpart of the timed run below: without the debug level the summary has no stage
  // times.
  EXPECT_FALSE(holds(read_text(dir / "plate.sum"), "Seconds by stage"));

  // At a debug level the summary ends with the seconds of each stage.
  testsupport::RunOptions debug;
  debug.workDir = dir;
  debug.env = {{"QZVDEBUG", "1"}};
  const ProgramRun timed =
      testsupport::runProgram({testsupport::programPath("kolvex").string(), "-pzvi", "plate", "-sd", "."}, debug);
  EXPECT_EQ(timed.exitCode, 0) << timed.describe();
  const std::string timedSummary = read_text(dir / "plate.sum");
  const std::size_t stages = timedSummary.find("\n Seconds by stage:\n");
  ASSERT_NE(stages, std::string::npos) << timedSummary;
  // 20 is the length of the heading searched for, with both its newlines, so reading starts at the
  // first stage's line.
  std::istringstream stageLines(timedSummary.substr(stages + 20));
  std::string line;
  for (const char* name : {"input and checks", "element loop", "elimination", "back-substitution", "results",
                           "output", "all stages"}) {
    ASSERT_TRUE(std::getline(stageLines, line)) << timedSummary;
    EXPECT_EQ(line.substr(0, 3 + std::strlen(name)), std::string("   ") + name) << line;
    // Each line is 35 characters wide: three blanks, the name, and the seconds in the last 12
    // places from column 23 on. The longest name, "back-substitution", ends at column 20 and so
    // never runs into the number.
    EXPECT_EQ(line.size(), 35u) << line;
    EXPECT_GE(std::stod(line.substr(23)), 0.0) << line;
  }

  // A memory value that is no number is reported like a 0 and does not stop the run. The result
  // goes to the name given with -pzvo.
  ProgramRun text = runKolvex(dir, "-pzvi plate.zvi -pzvo other -ram many");
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_TRUE(holds(text.out, "invalid command line value for ram\n"));
  EXPECT_TRUE(fs::exists(dir / "other.zvo"));

  // A failed run: the summary's code is the authority; a code above 127 exits with
  // the status that sends the user there, and the console names the code.
  write_text(dir / "old.zvi", replace_line(plate_deck(), "5 0 0 0 0 1", "3 0 0 0 0 1"));
  ProgramRun old = runKolvex(dir, "-pzvi old");
  EXPECT_EQ(old.exitCode, kolvex::kStatusCodeInSummary);
  EXPECT_TRUE(holds(old.out, " merror= 711\n Error\n"));
  EXPECT_EQ(old.err, "711, 'exit'.\n");
  EXPECT_TRUE(holds(read_text(dir / "old.sum"), " merror= 711\n"));
}

// The program on decks whose wrong results were once reported as a success.
// Every failing run names its code in the summary, exits non-zero, never says
// "Completed Analysis", writes no field of asterisks and leaves the older
// result file as it was; the sound run replaces it with a whole result.
struct ProgramCase {
  const char* name;
  // Makes the whole deck, unlike CheckCase::edit, as some rows start from a cup and not from the
  // plate.
  std::string (*deck)();
  int merror;
  const char* summaryText;
  // The largest file the program may write, in bytes; -1 in the rows that run without a limit.
  std::int64_t fileSizeLimit;
};

// The steps matter here: the rows are about results, and a flat plate with no step would not put
// the step loop to work.
std::string plateOfThreeSteps() {
  PlateOptions o;
  o.extraSteps = 0;
  return plate_deck(o);
}

// The count of -3 leaves no step, as in the plain plate deck. The flat plate ends well that way,
// but the cup is not flat, and its strains come out too large for their fields in the result file.
std::string cupOfNoStep(bool round) {
  DeckMesh m = cup_mesh(CupShape{4, 10.0, round});
  m.extraSteps = -3;
  return mesh_deck(m);
}

const ProgramCase kProgramCases[] = {
    {"SoundPlate", plateOfThreeSteps, 0, " --->Estimated Punch Force:      0.000 lb\n", -1},
    {"HardeningExponentMinusOne",
     [] {
       // The same edit passes for material 2 in the test of the material values; here it is
       // material 1, which the elements use.
       return replace_line(plateOfThreeSteps(), "1 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0",
                           "1 0.0 0.0 0.0 30000.0 -1.0 1.6 80000.0");
     },
     55, " Wrong material data: material 1 has the hardening exponent n -1; it must be above 0\n", -1},
    {"HydroformingControlAtItsLargest",
     [] { return replace_line(plateOfThreeSteps(), "9 4 2 1 0 0 0 0 0 0", "9 4 2 1 0 0 0 0 0 2147483647"); }, 2716,
     " The developed blank is wrong: its size comes out at -7.539e+09 sq. in., as 4 of its elements lie turned over "
     "in it; the result is not written\n", -1},
    {"NoElements",
     [] {
       // The count goes to 0 and the four element lines go with it. With the lines left in, the
       // deck would hold records beyond its count, and the run could stop for that reason instead.
       std::string d = replace_line(plateOfThreeSteps(), "9 4 2 1 0 0 0 0 0 0", "9 0 2 1 0 0 0 0 0 0");
       for (const char* line : {"1 1 1 0 1 1 2 5 4", "2 1 1 0 1 2 3 6 5", "3 1 1 0 1 4 5 8 7", "4 1 1 0 1 5 6 9 8"}) {
         d = replace_line(d, line, "");
       }
       return d;
     },
     53, " Wrong element data: the deck holds no element, so there is no blank to develop\n", -1},
    {"SquareCupWithNoStep", [] { return cupOfNoStep(false); }, 2715,
     " Error: a result value cannot be written in its field:\n the major strain of element ", -1},
    {"RoundCupWithNoStep", [] { return cupOfNoStep(true); }, 2715,
     " Error: a result value cannot be written in its field:\n the major strain of element ", -1},
    // Eight blocks of 512 bytes: room for the summary and the results between
    // steps, not for the whole result.
    {"NearlyFullDisk", plateOfThreeSteps, 2714, " plate.zvo: write failed (File too large)\n", 8 * 512},
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ProgramRunCase : public ::testing::TestWithParam<ProgramCase> {};

// Runs the real program on one row's deck, with an older result already in the folder. A failing
// row must leave that file unchanged byte for byte, and the sound row must replace it.
TEST_P(ProgramRunCase, EndsWithItsCodeAndLeavesNoWrongResult) {
  const ProgramCase& c = GetParam();
  const fs::path dir = test_folder(std::string("program_") + c.name);
  write_text(dir / "plate.zvi", c.deck());
  const std::string older = "an older result\n";
  write_text(dir / "plate.zvo", older);
  testsupport::RunOptions options;
  options.workDir = dir;
  options.fileSizeLimit = c.fileSizeLimit;
  const ProgramRun r =
      testsupport::runProgram({testsupport::programPath("kolvex").string(), "-pzvi", "plate.zvi", "-sd", "."}, options);
  ASSERT_TRUE(r.started && !r.timedOut && r.signal == 0) << r.describe();
  // Below 128 for every code, so that no shell reads a failure as a death by a signal.
  EXPECT_EQ(r.exitCode, c.merror < 128 ? c.merror : kolvex::kStatusCodeInSummary) << r.out;

  const std::string summary = read_text(dir / "plate.sum");
  EXPECT_TRUE(holds(summary, c.summaryText)) << summary;
  const std::string zvo = read_text(dir / "plate.zvo");
  if (c.merror == 0) {
    EXPECT_FALSE(holds(summary, "merror="));
    EXPECT_TRUE(holds(r.out, " ***** Completed Analysis on plate *****\n"));
    // One heading of the energies and one of the element data: together they show that the new
    // result holds more than its first block.
    EXPECT_TRUE(holds(zvo, "**********Total Energy & Punch Force********\n"));
    EXPECT_TRUE(holds(zvo, "**********elem"));
  } else {
    EXPECT_TRUE(holds(summary, " merror= " + std::to_string(c.merror) + "\n")) << summary;
    EXPECT_FALSE(holds(r.out, "Completed Analysis"));
    EXPECT_TRUE(holds(r.out, " merror= " + std::to_string(c.merror) + "\n Error\n")) << r.out;
    EXPECT_EQ(read_lines(dir / "plate.jad").back(), " 3 3001 Error");
    EXPECT_EQ(zvo, older);
  }
  // A field of asterisks: five or more within a line of other text.
  std::vector<std::string> lines = read_lines(dir / "plate.sum");
  for (const std::string& l : read_lines(dir / "plate.jad")) lines.push_back(l);
  std::istringstream console(r.out);
  for (std::string l; std::getline(console, l);) lines.push_back(l);
  for (const std::string& l : lines) {
    // Empty lines, ruled lines made of asterisks and the completion message are legitimate, so
    // they are passed over before the search.
    if (l.find_first_not_of('*') == std::string::npos || holds(l, "***** Completed Analysis on plate *****")) continue;
    EXPECT_FALSE(holds(l, "*****")) << l;
  }
}

// Names the tests after the rows, as for the model checks, so the rules for CheckCase::name hold
// for these names too.
INSTANTIATE_TEST_SUITE_P(Solver, ProgramRunCase, ::testing::ValuesIn(kProgramCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

}  // namespace
