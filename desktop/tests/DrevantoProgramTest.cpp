/*
 * Runs the built drevanto program as a child process, with no display and a registry folder of its
 * own, and judges it from outside by its exit code, its error output and the picture file it
 * leaves.
 */
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

testsupport::RunResult RunDrevanto(const std::vector<std::string>& arguments,
                                   const std::vector<std::pair<std::string, std::string>>& env = {})
{
    std::vector<std::string> argv{std::string(DREVANTO_BIN_DIR) + "/drevanto"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Lives until the function returns, so the folder stays in place for the whole run, and no
    // settings pass from one run to the next.
    testsupport::TempDir registry("drevanto-registry");
    testsupport::RunOptions options;
    options.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"DREVANTO_SCRIPTED_UI", "1"},
                   {"QZV_REGISTRY_DIR", registry.path().string()}};
    // The caller's variables go after the three defaults, which every run gets.
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.timeout = std::chrono::seconds(60);
    return testsupport::runProgram(argv, options);
}

}  // namespace

TEST(DrevantoProgramTest, MissingCommandLineFileEndsTheProgram)
{
    const auto run = RunDrevanto({"/nonexistent/folder/part.igs"});
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.describe();
    EXPECT_NE(run.err.find("Diese Datei existiert nicht! \nStellen Sie sicher, dass der Pfadname in Anführungszeichen "
                           "ist und die Laufwerksbezeichnung enthält."),
              std::string::npos)
        << run.err;
}

// The screenshot hook runs a menu command first; a value that is no command
// number ends the program before the window opens, without a picture.
TEST(DrevantoProgramTest, ScreenshotAfterAMenuCommand)
{
    testsupport::TempDir dir("drevanto-shot");
    // "fit" is no number at all, while "0" is one and must still be refused with the same message.
    const struct {
        const char* command;
        int exitCode;
        const char* message;
    } cases[] = {{"32774", 0, ""}, {"fit", 1, "is no command number"}, {"0", 1, "is no command number"}};
    for (const auto& c : cases) {
        // Each case has its own file name, such as fit.png, so the picture from the 32774 run
        // cannot be taken for one made by a refused run.
        const std::filesystem::path shot = dir.path() / (std::string(c.command) + ".png");
        const auto run = RunDrevanto({}, {{"DREVANTO_SCREENSHOT", shot.string()},
                                                      {"DREVANTO_SCREENSHOT_COMMAND", c.command}});
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.command << run.describe();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Checked both ways: exit code 0 needs the picture, exit code 1 needs its absence.
        EXPECT_EQ(std::filesystem::exists(shot), c.exitCode == 0) << c.command;
        EXPECT_EQ(run.err.find("was not run"), std::string::npos) << run.err;
    }
}
