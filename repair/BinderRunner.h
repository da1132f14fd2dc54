// Child-program runs of the binder (mesher and solver): the services the binder
// takes from the document, whose runner starts the programs (never through a
// shell), and the binder's two runs with their result codes.
#pragma once

#include <string>
#include <vector>

class BinderRunServices {
public:
    // Which program a run starts: its progress is shown as that program's.
    enum class Program { Mesher, Solver };

    virtual ~BinderRunServices() = default;
    // The full path of a program of the program folder.
    virtual std::string ProgramPath(const std::string& name) const = 0;
    // Runs argv[0] with the arguments in the folder given (empty: the current one);
    // the exit code, or -1 when the program could not be started or did not end
    // normally. The program's standard output and error go to *output when given.
    virtual int Run(Program program, const std::vector<std::string>& argv, const std::string& folder,
                    std::string* output) = 0;
};

// The mesher on a geometry file, handed the file's name in its folder (its
// current folder, where it leaves its mesh and messages): 1 file missing, 2 program missing, 0 exit 0, 3 exit 1,
// 6 exit 13, 5 anything else.
int RunMesher(BinderRunServices& services, const std::string& geometryFile, double minimum, double maximum,
              const std::string& mesherProgram);
// The solver on a deck, handed the deck's name in the deck's folder (its current
// folder; a relative scratch folder is taken from there): 1 deck missing, 2
// program missing, 7 a solving error reported, 0 exit 0, 8 exit 100, 3 exit 1,
// 6 exit 13, 5 otherwise.
int RunSolverProgram(BinderRunServices& services, const std::string& deck, const std::string& scratchFolder,
                     const std::string& solverProgram);
