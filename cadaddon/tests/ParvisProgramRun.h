#pragma once

// parvis with the Open CASCADE layer, run as a program on a part folder.

#include "BlankFixture.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace parvis_test {

namespace fs = std::filesystem;

// parvis copied into a program folder of its own: no geometry translator beside
// it, so the LIN file of the fixture stays as written; or with the translator,
// which writes the LIN file from the blank's IGES file.
struct Part {
    testsupport::TempDir dir{"parvis"};
    fs::path program = dir / "bin" / "parvis";
    fs::path sheet = dir / "part" / "plate_sheet.stp";

    explicit Part(bool withTranslator = false)
    {
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "part");
        fs::copy_file(testsupport::programPath("parvis"), program);
        if (withTranslator) fs::copy_file(testsupport::programPath("VELQUOR"), dir / "bin" / "VELQUOR");
    }
    fs::path Folder() const { return dir / "part"; }
    // A running CAD session whose active document is the part.
    void Session(const std::string& variables = "") const
    {
        parvis_test::WriteText(dir / "session.ini",
                               "ActiveDocument=" + (Folder() / "plate.par").string() + "\n" + variables);
    }
    testsupport::RunResult Run(bool session = true) const
    {
        testsupport::RunOptions o;
        o.workDir = dir.path();
        o.timeout = std::chrono::seconds(300);
        o.env = {{"PARVIS_CAD_SESSION", session ? (dir / "session.ini").string() : ""}};
        return testsupport::runProgram({program.string()}, o);
    }
};

}  // namespace parvis_test
