// The pellum program run on one LIN file in a private folder of its own, with
// what it leaves there: the mesh of "velt.dat" and the text of "velt.msg".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "meshcheck.h"

namespace pellum::testing {

struct PellumOutput {
    testsupport::RunResult run;  // its console in run.out and run.err
    bool read = false;           // "velt.dat" read
    MeshData mesh;               // empty when not read
    std::string error;           // why "velt.dat" could not be read
    std::string msg;             // "velt.msg"
    testsupport::RunResult translation;  // VELQUOR's run, for an IGES part
};

// Writes lin as "<name>.lin" and runs "pellum -q -l <name>.lin <args>" there.
PellumOutput runPellumOnLin(const std::string& name, const std::string& lin,
                            const std::vector<std::string>& args);

// Copies the IGES part igs into a private folder, translates it there with
// "VELQUOR -i" and runs "pellum -q -l <stem>.lin <args>" on the result.
PellumOutput runPellumOnIges(const std::string& name, const std::filesystem::path& igs,
                             const std::vector<std::string>& args);

}  // namespace pellum::testing
