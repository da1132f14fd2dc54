// The document's child runs (translator, solver, springback program) through
// the installed runner, each in its work folder: Esc cancels, and a cancelled
// run leaves nothing (its work folder goes). The runner has ended the child
// when it returns; what the run left goes before the user is told.
#include "CDrevantoDoc.h"

#include "ChildRunner.h"
#include "DocMessages.h"
#include "WorkFolder.h"

#include <csignal>
#include <string>

int CDrevantoDoc::RunChildProgram(const std::vector<std::string>& argv, ChildRun run, int* exitCode, WorkFolder* work)
{
    // No runner (a document without the desktop side): no child program is
    // started, and the callers report the program as missing.
    if (!m_childRunner) return -1;
    SetStatusText(ShellString(kMsgPressEsc.id), 0);
    const ChildRunner::Kind kind = run == ChildRun::Translation ? ChildRunner::Kind::Translation
                                                                : ChildRunner::Kind::Solving;
    ChildRunner::Result result =
        m_childRunner->RunChild(argv, kind, work ? work->Path() : std::filesystem::path());
    if (run == ChildRun::Translation)
        m_translatorOutput = std::move(result.output);
    else
        m_solverOutput = std::move(result.output);
    ClearStatusText();
    if (!result.started) return -1;
    if (exitCode) *exitCode = result.exitCode;
    if (result.ending == ChildRunner::Ending::OutputEnded) return 0;
    // A run ended from outside leaves nothing; one that reported an error keeps
    // its folder until its reason has been read from the summary there.
    if (result.ending == ChildRunner::Ending::Cancelled && work) work->Remove();
    UpdateAllViews(0);
    if (result.ending == ChildRunner::Ending::ErrorReported) return kRunErrorReported;
    ShowRunCancelled(kind);
    return 1;
}

void CDrevantoDoc::ShowRunCancelled(ChildRunner::Kind kind) const
{
    switch (kind) {
    case ChildRunner::Kind::Meshing: ShowDocMessage(*this, kMsgMeshingCancelled); break;
    case ChildRunner::Kind::Translation: ShowDocMessage(*this, kMsgTranslationCancelled); break;
    case ChildRunner::Kind::Solving: ShowDocMessage(*this, kMsgSolvingCancelled); break;
    }
}

std::string CDrevantoDoc::EndedBySignalText(const std::string& program, int signal)
{
    static const struct {
        int number;
        const char* name;
    } kNames[] = {{SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},
                  {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
                  {SIGKILL, "SIGKILL"}, {SIGSEGV, "SIGSEGV"}, {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"},
                  {SIGTERM, "SIGTERM"}, {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"}, {SIGSYS, "SIGSYS"}};
    std::string name = std::to_string(signal);
    for (const auto& known : kNames)
        if (known.number == signal) name = std::string(known.name) + " (" + name + ")";
    return FormatDocMessage(kMsgKilledBySignal, program.c_str(), name.c_str());
}
