#include "PrivateScreen.h"

#include "Peers.h"
#include "PrivateXServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {
std::string g_error = "no X server was started for the program";
}

const std::string& xwdtest::PrivateScreenError() { return g_error; }

bool xwdtest::NoScreen()
{
    if (g_error.empty()) return false;
    if (testsupport::underCi()) ADD_FAILURE() << g_error << " (CI installs Xvfb)";
    return true;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no screen.
    std::unique_ptr<testsupport::PrivateXServer> server;
    if (!GTEST_FLAG_GET(list_tests)) {
        server = std::make_unique<testsupport::PrivateXServer>(1280, 1024);
        if (server->display().empty()) {
            // The tests skip; the application they make needs no screen.
            g_error = server->error();
            unsetenv("DISPLAY");
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            g_error.clear();
            setenv("DISPLAY", server->display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
    }
    const int result = RUN_ALL_TESTS();
    // The application of the tests stays connected to the server to the end: the
    // program ends without tearing it down once the server is gone.
    std::fflush(nullptr);
    server.reset();
    _exit(result);
}
