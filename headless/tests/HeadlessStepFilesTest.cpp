// The example cup's deck with the step-file option on (control slot 29) through
// the document as drevanto_headless runs it: the solver writes the figures of
// every step to the summary, and the blank the program gives is the final step's,
// as with the option off.
#include "ShellTestSupport.h"

#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The blank's area on the program's line "blank size: ... area <area> mm2", -1 when absent.
double ProgramsBlankArea(const std::string& out)
{
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(R"(blank size: [^\n]*, area ([0-9.]+) mm2)"))) return -1;
    return std::stod(m[1]);
}

// The figures of the summary's "blank  size" lines, in their order.
std::vector<double> SummaryBlanks(const std::string& summary)
{
    std::vector<double> blanks;
    const std::regex line(R"(blank  size  is: \.+ +([-0-9.]+) sq\. in\.)");
    for (auto it = std::sregex_iterator(summary.begin(), summary.end(), line); it != std::sregex_iterator(); ++it)
        blanks.push_back(std::stod((*it)[1]));
    return blanks;
}

}  // namespace

TEST(HeadlessStepFiles, TheBlankIsTheFinalStepsWithTheStepFilesOnOrOff)
{
    const std::string deck = ReadText(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi");
    const std::string control = "0 0 0 0 0 2 0 0 0 1\n";
    ASSERT_NE(deck.find(control), std::string::npos);
    double areas[2] = {0.0, 0.0};
    for (int stepFiles = 0; stepFiles < 2; ++stepFiles) {
        SCOPED_TRACE(stepFiles ? "step files" : "no step files");
        testsupport::TempDir dir("headless-step-files");
        std::string text = deck;
        if (stepFiles) text.replace(text.find(control), control.size(), "0 0 0 0 0 2 0 0 1 1\n");
        WriteText(dir / "cup.zvi", text);
        testsupport::RunOptions in;
        in.workDir = dir.path();
        in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
        const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "cup.zvi"}, in);
        ASSERT_EQ(run.exitCode, 0) << run.describe() << run.out << run.err;
        const std::vector<double> blanks = SummaryBlanks(ReadText(dir / "cup.sum"));
        ASSERT_EQ(blanks.size(), stepFiles ? 5u : 1u);
        areas[stepFiles] = ProgramsBlankArea(run.out);
        EXPECT_NEAR(areas[stepFiles], blanks.back() * 25.4 * 25.4, 0.05) << run.out;
        if (stepFiles) EXPECT_GT(std::fabs(blanks.front() - blanks.back()), 0.5);
    }
    EXPECT_EQ(areas[1], areas[0]);
}
