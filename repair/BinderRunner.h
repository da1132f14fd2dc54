// Child-program runs of the binder (mesher and solver): the services the binder takes
// from the document, and a stand-in that starts the programs of the program folder
// from an argument vector (never through a shell).
#pragma once

#include <string>
#include <vector>

class BinderRunServices {
public:
    virtual ~BinderRunServices() = default;
    // The full path of a program of the program folder.
    virtual std::string ProgramPath(const std::string& name) const = 0;
    // Runs argv[0] with the arguments in the folder given (empty: the current one);
    // the exit code, or -1 when the program could not be started or did not end
    // normally. The program's standard output and error go to *output when given.
    virtual int Run(const std::vector<std::string>& argv, const std::string& folder, std::string* output) = 0;
};

// Starts the programs of one folder directly (fork and execv).
class DirectBinderRunner : public BinderRunServices {
public:
    explicit DirectBinderRunner(std::string programFolder) : m_folder(std::move(programFolder)) {}
    std::string ProgramPath(const std::string& name) const override;
    int Run(const std::vector<std::string>& argv, const std::string& folder, std::string* output) override;

private:
    std::string m_folder;
};

// The mesher on a geometry file: 1 file missing, 2 program missing, 0 exit 0, 3 exit 1,
// 6 exit 13, 5 anything else.
int RunMesher(BinderRunServices& services, const std::string& geometryFile, double minimum, double maximum,
              const std::string& mesherProgram);
// The solver on a deck in the deck's folder: 1 deck missing, 2 program missing, 7 a
// solving error reported, 0 exit 0, 8 exit 100, 3 exit 1, 6 exit 13, 5 otherwise.
int RunSolverProgram(BinderRunServices& services, const std::string& deck, const std::string& scratchFolder,
                     const std::string& solverProgram);
