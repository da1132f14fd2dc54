#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

testsupport::RunResult RunDrevanto(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{std::string(DREVANTO_BIN_DIR) + "/drevanto"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testsupport::TempDir registry("drevanto-registry");
    testsupport::RunOptions options;
    options.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"DREVANTO_SCRIPTED_UI", "1"},
                   {"QZV_REGISTRY_DIR", registry.path().string()}};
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
