#include "RunnerBinderServices.h"

#include "RunChildProcess.h"
#include "RunnerProgress.h"

#include <cstdint>

std::string RunnerBinderServices::ProgramPath(const std::string& name) const { return (folder_ / name).string(); }

int RunnerBinderServices::Run(Program program, const std::vector<std::string>& argv, const std::string& folder,
                              std::string* output)
{
    if (argv.empty())
        return -1;
    RunnerParserState& state = RunnerParsers();
    int context = 0;
    int (*parse)(const char*, const int*) = nullptr;
    if (program == Program::Mesher) {
        state.mesherPass = 0;
        context = kMesherRunContext;
        parse = ParseMesherProgress;
    } else {
        state.solverError = false;
        context = kSolverRunContext;
        parse = ParseSolverProgress;
    }
    // The caller may want the output itself (the binder looks for "Solving Error").
    const LineParser parser = [output, parse](const char* line, const int* ctx) {
        if (output) {
            output->append(line);
            output->push_back('\n');
        }
        return parse ? parse(line, ctx) : 0;
    };
    std::uint32_t code = 0;
    if (!RunChildProcess(argv, &context, target_, parser, &code, folder))
        return -1;
    // A child ended by a signal reports 256 + signal, beyond any exit code.
    return code > 255 ? -1 : static_cast<int>(code);
}
