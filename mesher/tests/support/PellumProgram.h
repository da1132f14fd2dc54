// The pellum program run on one LIN file in a private folder of its own, with
// what it leaves there: the mesh of "velt.dat" and the text of "velt.msg".
#pragma once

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
};

// Writes lin as "<name>.lin" and runs "pellum -q -l <name>.lin <args>" there.
PellumOutput runPellumOnLin(const std::string& name, const std::string& lin,
                            const std::vector<std::string>& args);

}  // namespace pellum::testing
