// The end state of a development judged element by element, and a part that
// folds back on itself refused: whole runs on small plates whose outcome the
// geometry fixes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlateDeck.h"
#include "results/BlankCheck.h"
#include "results/EndState.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

std::string lineHolding(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return l;
  }
  return {};
}

ElementEnd elementEnd(bool turned, double thinnest, double thickest) {
  ElementEnd e;
  e.turned = turned;
  e.thinnest = thinnest;
  e.thickest = thickest;
  return e;
}

// The flat plate of n x n square cells of the side h, node `moved` (1-based,
// row by row from the corner at the origin) put at (x, y).
DeckMesh squarePlate(int n, double h, int moved = 0, double x = 0.0, double y = 0.0) {
  DeckMesh m;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) m.nodes.push_back({i * h, j * h, 0.0});
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1;
      m.elements.push_back({a, a + 1, a + n + 2, a + n + 1});
    }
  }
  if (moved > 0) m.nodes[static_cast<std::size_t>(moved - 1)] = {x, y, 0.0};
  return m;
}

}  // namespace

TEST(EndState, EachElementIsNamedByItsRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    ElementEnd end;
    const char* rule;  // nullptr: sound
  } cases[] = {
      {"the sheet as it was", elementEnd(false, 1.0, 1.0), nullptr},
      {"a fifth of the sheet", elementEnd(false, 0.2, 1.0), nullptr},
      {"just below a fifth", elementEnd(false, 0.1999, 1.0), "thinned below a fifth of the sheet"},
      {"twice the sheet", elementEnd(false, 1.0, 2.0), nullptr},
      {"just above twice", elementEnd(false, 1.0, 2.0001), "thickened above twice the sheet"},
      {"turned over, its thickness in bounds", elementEnd(true, 0.9, 1.1), "turned over in the blank"},
      {"turned over and collapsed", elementEnd(true, 0.001, 0.5), "turned over in the blank"},
      {"thinned and thickened", elementEnd(false, 0.1, 3.0), "thinned below a fifth of the sheet"},
      {"no number", elementEnd(false, nan, nan), "thinned below a fifth of the sheet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EndRule* rule = unsound_rule(c.end);
    EXPECT_EQ(std::string(rule ? rule->name : "sound"), std::string(c.rule ? c.rule : "sound"));
  }
  // The summary names the first elements one by one and counts the others.
  UnsoundElements u;
  EXPECT_TRUE(unsound_lines(u).empty());
  for (int label = 1; label <= 100; ++label) u.take(label, label % 4 == 0 ? elementEnd(true, 0.01, 1.0) : elementEnd(false, 1.0, 1.0));
  const std::vector<std::string> lines = unsound_lines(u);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMostNamedElements) + 2);
  EXPECT_EQ(lines.front().rfind(std::string(kUnsoundMark) + "25 of the 100 elements come out beyond what the sheet can "
                                "take (", 0),
            0u)
      << lines.front();
  EXPECT_EQ(lines[1], "element 4: turned over in the blank; thickness 0.01 to 1 of the sheet");
  EXPECT_EQ(lines.back(), "and 5 more elements, not named here (the summary names the first 20)");
}

// A plate of 8 x 8 cells (4 x 4 in.) with a node of its edge moved across it:
// the elements about the node fold back over the plate, their normals cancel
// out there, and the development came out 17.9504 sq. in. with two elements
// turned over in the blank, exit 0. It is refused, node and elements named, in
// either strain measure and unit; a node moved short of its neighbour leaves a
// plate that develops.
TEST(EndState, APlateFoldedBackOnItselfIsRefused) {
  const auto linear = [](DeckMesh m) {
    m.ctl25 = 1;
    return m;
  };
  const auto scaled = [](DeckMesh m, double f) {
    for (auto& p : m.nodes) p = {p[0] * f, p[1] * f, p[2] * f};
    return m;
  };
  const std::string at14 = "the part folds back on itself at node 14: the normals of its elements there "
                           "(elements 4, 5, 12 and 13) cancel out";
  const struct {
    const char* what;
    DeckMesh mesh;
    const char* said;  // nullptr: develops
  } cases[] = {
      {"across the plate, to y 6", squarePlate(8, 0.5, 5, 2.0, 6.0), at14.c_str()},
      {"just past its neighbour", squarePlate(8, 0.5, 5, 2.0, 0.51), at14.c_str()},
      {"just short of its neighbour", squarePlate(8, 0.5, 5, 2.0, 0.49), nullptr},
      // Its blank folded over itself, which the outline's check names first.
      {"across along the edge", squarePlate(8, 0.5, 5, 6.0, 0.0), "its outer outline crosses itself near node 18"},
      {"across, linear strains", linear(squarePlate(8, 0.5, 5, 2.0, 6.0)), at14.c_str()},
      {"across, in mm", scaled(squarePlate(8, 0.5, 5, 2.0, 6.0), 25.4), at14.c_str()},
      {"across, a thousandth", scaled(squarePlate(8, 0.5, 5, 2.0, 6.0), 1e-3), at14.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = test_folder("folded_plate");
    const int merror = run_deck(dir, "plate", mesh_deck(c.mesh));
    const std::string summary = read_text(dir / "plate.sum");
    const auto sum = read_lines(dir / "plate.sum");
    if (c.said == nullptr) {
      EXPECT_EQ(merror, 0) << summary;
      EXPECT_NE(lineHolding(sum, "blank  size"), "") << summary;
      continue;
    }
    EXPECT_EQ(merror, kErrUnsoundBlank) << summary;
    EXPECT_NE(summary.find(std::string("The developed blank is wrong: ") + c.said), std::string::npos) << summary;
    EXPECT_EQ(lineHolding(sum, "blank  size"), "") << summary;
    EXPECT_FALSE(fs::exists(dir / "plate.zvo") && fs::file_size(dir / "plate.zvo") > 0);
  }
}

// A plate of 4 x 4 cells whose corner node is held at a place towards its
// diagonal neighbour, itself held where it is: the corner element is drawn
// together to next to no area, or turned over, in a blank that keeps its volume
// and outline. The results are written and marked, the element named; held
// less far, the plate develops unmarked.
TEST(EndState, ElementsBeyondTheSheetAreNamedAndTheResultsMarked) {
  const auto held = [](double d, double f) {
    DeckMesh m = squarePlate(4, f);
    m.entries.push_back({1, 110000, d * f, d * f});
    m.entries.push_back({7, 110000, 0.0, 0.0});
    return m;
  };
  const struct {
    const char* what;
    DeckMesh mesh;
    const char* said;  // the element's line; nullptr: unmarked
  } cases[] = {
      {"held half way", held(0.5, 1.0), nullptr},
      {"held at 0.7 of the way", held(0.7, 1.0), "element 1: thinned below a fifth of the sheet; thickness 0.103 to "},
      {"held at 0.85 of the way", held(0.85, 1.0), "element 1: turned over in the blank; thickness 0.0038 to "},
      {"held at 0.7 of the way, in mm", held(0.7, 25.4), "element 1: thinned below a fifth of the sheet; thickness "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = test_folder("held_plate");
    testing::internal::CaptureStdout();
    const int merror = run_deck(dir, "plate", mesh_deck(c.mesh));
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string summary = read_text(dir / "plate.sum");
    const auto sum = read_lines(dir / "plate.sum");
    EXPECT_EQ(merror, 0) << summary;
    EXPECT_NE(lineHolding(sum, "blank  size"), "") << summary;
    const std::string mark = lineHolding(sum, kUnsoundMark);
    if (c.said == nullptr) {
      EXPECT_EQ(mark, "") << summary;
      EXPECT_EQ(console.find("Results to confirm"), std::string::npos) << console;
      continue;
    }
    EXPECT_EQ(mark, std::string(" ") + kUnsoundMark +
                        "1 of the 16 elements comes out beyond what the sheet can take (turned over in the blank, or "
                        "thinned below a fifth or thickened above twice the sheet): its thickness and strains are not "
                        "a formed part's, and the blank beside it is to be confirmed")
        << summary;
    EXPECT_EQ(lineHolding(sum, " element 1: ").rfind(std::string(" ") + c.said, 0), 0u) << summary;
    EXPECT_NE(console.find(" Results to confirm: 1 of the 16 elements comes out beyond what the sheet can take"),
              std::string::npos)
        << console;
    // The marks stand after the figures, before the run's closing lines.
    EXPECT_LT(summary.find("blank  size"), summary.find(kUnsoundMark));
    EXPECT_LT(summary.find(kUnsoundMark), summary.find("Kolv_3D Output File"));
  }
}

}  // namespace kolvex::test
