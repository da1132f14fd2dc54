// The curved-binder code's child runs through the runner: the mesher's and the
// solver's progress reaches the main frame as the three process messages.
#pragma once

#include "BinderRunner.h"

#include <filesystem>
#include <string>
#include <vector>

class ProcessMessageTarget;

class RunnerBinderServices : public BinderRunServices {
public:
    // target may be null (no messages).
    RunnerBinderServices(std::filesystem::path programFolder, ProcessMessageTarget* target)
        : folder_(std::move(programFolder)), target_(target)
    {
    }

    std::string ProgramPath(const std::string& name) const override;
    // Runs argv through RunChildProcess in folder: the mesher with the mesher's
    // line parser (context 100), the solver with the solver's (context 200), each
    // after resetting the parser state as their command builders do. The exit
    // code; -1 when the program could not be started or was ended by a signal.
    int Run(Program program, const std::vector<std::string>& argv, const std::string& folder,
            std::string* output) override;

private:
    std::filesystem::path folder_;
    ProcessMessageTarget* target_;
};
