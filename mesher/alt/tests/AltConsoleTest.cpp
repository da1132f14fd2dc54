// The pipeline's console lines: without a sink on standard output as they stand, with
// one bound line by line (feeds taken off, a line written in pieces handed over whole),
// and the sink before restored when the binding ends.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "alt/AltConsole.h"

using namespace pellum::alt;

namespace {

TEST(AltConsole, LinesGoToTheBoundSinkWhole) {
  std::vector<std::string> lines;
  {
    const ConsoleBinding bound([&lines](std::string_view l) { lines.emplace_back(l); });
    altFputs("split_surf_domain ...: input tree ptr = NULL\n");
    altPuts("triangulate_region: node table full");
    altPrintf("filter_trimming_lines: %d points, more than %d\n", 5001, 5000);
    altFputs("two\nlines\n");
    altFputs("begun ");
    altPrintf("%s", "and ");
    altFputs("ended\n");
    altFputs("\n");
    altPrintf("%s\n", std::string(600, 'x').c_str());  // past the small buffer
    altFputs("not ended");
  }  // the binding ends: the line begun goes to its sink
  const std::vector<std::string> want = {"split_surf_domain ...: input tree ptr = NULL",
                                         "triangulate_region: node table full",
                                         "filter_trimming_lines: 5001 points, more than 5000",
                                         "two",
                                         "lines",
                                         "begun and ended",
                                         "",
                                         std::string(600, 'x'),
                                         "not ended"};
  EXPECT_EQ(lines, want);
}

TEST(AltConsole, WithoutASinkStandardOutputAsBefore) {
  std::vector<std::string> outer;
  testing::internal::CaptureStdout();
  altFputs("creat_data_point: not enough menory\n");
  altPrintf("ns,kpt,kln %d %d %d\n", 3, 40, 2);
  {
    const ConsoleBinding bound([&outer](std::string_view l) { outer.emplace_back(l); });
    altPuts("to the sink");
  }
  altPuts("generate_bdy_nodes: points exceeds limit");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "creat_data_point: not enough menory\nns,kpt,kln 3 40 2\n"
            "generate_bdy_nodes: points exceeds limit\n");
  EXPECT_EQ(outer, std::vector<std::string>{"to the sink"});
}

}  // namespace
