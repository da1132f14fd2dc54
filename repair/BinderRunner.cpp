#include "BinderRunner.h"

#include "ChildCommandLines.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}
}  // namespace

int RunMesher(BinderRunServices& services, const std::string& geometryFile, double minimum, double maximum,
              const std::string& mesherProgram)
{
    if (!IsFile(geometryFile)) return 1;
    if (!IsFile(mesherProgram)) return 2;
    // A range of sizes in the mesher's quality pass, one size without it; the
    // mesher's own unit.
    const bool range = minimum != maximum;
    // Handed by its name in its folder, the mesher's current folder, as the
    // solver is its deck: the mesher refuses a path of 256 characters or more.
    const fs::path path(geometryFile);
    const std::vector<std::string> argv =
        MesherCommandLine(mesherProgram, path.filename().string(), minimum, maximum, range, range, 0);
    switch (services.Run(BinderRunServices::Program::Mesher, argv, path.parent_path().string(), nullptr)) {
    case 0: return 0;
    case 1: return 3;
    case 13: return 6;
    default: return 5;
    }
}

int RunSolverProgram(BinderRunServices& services, const std::string& deck, const std::string& scratchFolder,
                     const std::string& solverProgram)
{
    if (!IsFile(deck)) return 1;
    if (!IsFile(solverProgram)) return 2;
    // Handed by its name in its folder, the solver's current folder: the path it
    // takes is the deck's name however deep the folder (it refuses a path of
    // more than 255 characters).
    const fs::path path(deck);
    const std::vector<std::string> argv = SolverCommandLine(solverProgram, path.filename().string(), scratchFolder);
    std::string output;
    const int code = services.Run(BinderRunServices::Program::Solver, argv, path.parent_path().string(), &output);
    if (output.find("Solving Error") != std::string::npos) return 7;
    switch (code) {
    case 0: return 0;
    case 100: return 8;
    case 1: return 3;
    case 13: return 6;
    default: return 5;
    }
}
