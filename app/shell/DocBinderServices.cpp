/*
 * Runs the mesher or solver through the document's runner and reduces how it ended to one number,
 * keeping a cancel and a signal apart for the caller to ask about.
 */
#include "DocBinderServices.h"

#include "ChildRunner.h"

#include <utility>

std::string DocBinderServices::ProgramPath(const std::string& name) const { return (m_folder / name).string(); }

int DocBinderServices::Run(Program program, const std::vector<std::string>& argv, const std::string& folder,
                           std::string* output)
{
    if (!m_runner || argv.empty()) return -1;
    const ChildRunner::Kind kind = program == Program::Solver ? ChildRunner::Kind::Solving : ChildRunner::Kind::Meshing;
    ChildRunner::Result run = m_runner->RunChild(argv, kind, folder);
    if (output) *output = std::move(run.output);
    // Once set this stays set for the object's life, whereas m_signal is worked out anew.
    if (run.started && run.ending == ChildRunner::Ending::Cancelled) m_cancelled = true;
    m_signal = run.started && run.ending == ChildRunner::Ending::OutputEnded ? ChildRunner::SignalOf(run.exitCode) : 0;
    // An exit code of 255 is passed on, 256 becomes -1.
    if (!run.started || run.ending != ChildRunner::Ending::OutputEnded || run.exitCode > 255) return -1;
    return run.exitCode;
}
