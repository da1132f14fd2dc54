// The binder code's child runs (repair/BinderRunner) through the document's
// runner: the mesher and the solver of the program folder, each shown as the
// program it is.
#pragma once

#include "BinderRunner.h"

#include <filesystem>
#include <string>
#include <vector>

class ChildRunner;

class DocBinderServices : public BinderRunServices {
public:
    // runner may be null: then no program starts.
    DocBinderServices(std::filesystem::path programFolder, ChildRunner* runner)
        : m_folder(std::move(programFolder)), m_runner(runner)
    {
    }
    std::string ProgramPath(const std::string& name) const override;
    // The exit code; -1 when the program could not be started, was cancelled
    // (or the solver reported an error on its console) or ended by a signal.
    int Run(Program program, const std::vector<std::string>& argv, const std::string& folder,
            std::string* output) override;
    // A run the user cancelled (Esc): nothing of it is a failure to report.
    bool Cancelled() const { return m_cancelled; }
    // The signal that ended the last run, 0 when none did.
    int Signal() const { return m_signal; }

private:
    std::filesystem::path m_folder;
    ChildRunner* m_runner;
    bool m_cancelled = false;
    int m_signal = 0;
};
