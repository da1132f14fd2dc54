// The mesher and solver runs of the curved-binder code through the runner: their
// argument vectors and the result codes of the runs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ProcessMessageTarget;

// Result codes of RunMesher and RunSolverProgram.
enum ChildRunResult {
    kRunDone = 0,          // exit code 0
    kRunNoInput = 1,       // the geometry file or the deck does not exist
    kRunNoProgram = 2,     // the program file does not exist
    kRunExitOne = 3,       // exit code 1
    kRunFailed = 5,        // not started, not ended normally, or another exit code
    kRunExitThirteen = 6,  // exit code 13
    kRunSolvingError = 7,  // the solver printed "Solving Error" (before the exit code)
    kRunExitHundred = 8,   // solver exit code 100
};

// mesher -l geometry -u size (equal sizes) or mesher -q -l geometry -v min,max,0.05;
// numbers in "%g".
std::vector<std::string> MesherArguments(const std::filesystem::path& geometryFile, double minSize,
                                         double maxSize, const std::filesystem::path& mesherProgram);
// solver -pzvi deck -sd scratch
std::vector<std::string> SolverArguments(const std::filesystem::path& deckFile,
                                         const std::filesystem::path& scratchFolder,
                                         const std::filesystem::path& solverProgram);
// The deck's folder: the text before the later of the last "/" and the last "\",
// empty when there is neither.
std::string DeckFolder(const std::string& deckPath);

int RunMesher(const std::filesystem::path& geometryFile, const double* minSize, const double* maxSize,
              const std::filesystem::path& mesherProgram, ProcessMessageTarget* target);
// The solver runs in the deck's folder (the program's own current folder stays).
int RunSolverProgram(const std::filesystem::path& deckFile, const std::filesystem::path& scratchFolder,
                     const std::filesystem::path& solverProgram, ProcessMessageTarget* target);
