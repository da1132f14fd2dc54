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

// parvis copied into a program folder of its own, with a stand-in for the
// geometry translator that gives the LIN file the fixture wrote beside the
// blank's IGES file as its translation (none where the fixture wrote none); or
// with the translator, which writes the LIN file from the blank's IGES file.
// Either writes it beside its input, the link in parvis's work folder.
struct Part {
    testsupport::TempDir dir{"parvis"};
    fs::path program = dir / "bin" / "parvis";
    fs::path sheet = dir / "part" / "plate_sheet.stp";

    explicit Part(bool withTranslator = false)
    {
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "part");
        fs::copy_file(testsupport::programPath("parvis"), program);
        const fs::path translator = dir / "bin" / "VELQUOR";
        if (withTranslator) {
            fs::copy_file(testsupport::programPath("VELQUOR"), translator);
        } else {
            WriteText(translator, "#!/bin/sh\nblank=$(readlink -f \"$2\")\nexec cp \"${blank%.igs}.lin\" \"${2%.igs}.lin\"\n");
            fs::permissions(translator, fs::perms::owner_all);
        }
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
