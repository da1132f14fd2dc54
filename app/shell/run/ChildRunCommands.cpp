/*
 * Builds the command lines of the mesher and the solver, runs them as child processes and reduces
 * each outcome to one ChildRunResult code. Both runs first reset the RunnerParsers state they
 * share, then look for the input file and after it the program, and only then start the child with
 * the parser that follows its output. The solver's error mark is read after the run, because the
 * parser sets it.
 */
#include "ChildRunCommands.h"

#include "RunChildProcess.h"
#include "RunnerProgress.h"

#include <unistd.h>

#include <charconv>
#include <exception>
#include <cstdint>

namespace {

// "%g" in the "C" locale: six significant digits, no trailing zeros.
std::string FormatG(double value)
{
    // to_chars ignores the locale, so the decimal sign is always a point: 0.5 gives "0.5" and
    // 1234567 gives "1.23457e+06". Six digits with sign and exponent fit the buffer easily.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

// Any error, such as a parent folder that cannot be searched, counts as not existing.
bool Exists(const std::filesystem::path& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

std::vector<std::string> MesherArguments(const std::filesystem::path& geometryFile, double minSize,
                                         double maxSize, const std::filesystem::path& mesherProgram)
{
    // Sizes 2 and 5 give "2,5,0.05" after -v, while 3 and 3 give "3" after -u.
    if (minSize != maxSize)
        return {mesherProgram.string(), "-q", "-l", geometryFile.string(), "-v",
                FormatG(minSize) + "," + FormatG(maxSize) + ",0.05"};
    return {mesherProgram.string(), "-l", geometryFile.string(), "-u", FormatG(minSize)};
}

std::vector<std::string> SolverArguments(const std::filesystem::path& deckFile,
                                         const std::filesystem::path& scratchFolder,
                                         const std::filesystem::path& solverProgram)
{
    return {solverProgram.string(), "-pzvi", deckFile.string(), "-sd", scratchFolder.string()};
}

std::string DeckFolder(const std::string& deckPath)
{
    // "/a/b/deck.zvi" gives "/a/b"; both "deck.zvi" and "/deck.zvi" give an empty text.
    const std::size_t slash = deckPath.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : deckPath.substr(0, slash);
}

int RunMesher(const std::filesystem::path& geometryFile, const double* minSize, const double* maxSize,
              const std::filesystem::path& mesherProgram, ProcessMessageTarget* target)
{
    // Reset before the early returns, so nothing from an earlier run remains even when no child
    // starts.
    RunnerParsers().maximum = 0;
    RunnerParsers().mesherPass = 0;
    if (!Exists(geometryFile))
        return kRunNoInput;
    if (!Exists(mesherProgram))
        return kRunNoProgram;
    const double lo = minSize ? *minSize : 0.0;
    // A missing maximum repeats the minimum, which makes MesherArguments choose the single-size
    // form.
    const double hi = maxSize ? *maxSize : lo;
    const int context = kMesherRunContext;
    std::uint32_t code = 0;
    if (!RunChildProcess(MesherArguments(geometryFile, lo, hi, mesherProgram), &context, target,
                         ParseMesherProgress, &code))
        return kRunFailed;
    switch (code) {
    case 0: return kRunDone;
    case 1: return kRunExitOne;
    case 13: return kRunExitThirteen;
    default: return kRunFailed;
    }
}

int RunSolverProgram(const std::filesystem::path& deckFile, const std::filesystem::path& scratchFolder,
                     const std::filesystem::path& solverProgram, ProcessMessageTarget* target)
{
    RunnerParsers().maximum = 0;
    RunnerParsers().solverError = false;
    if (!Exists(deckFile))
        return kRunNoInput;
    if (!Exists(solverProgram))
        return kRunNoProgram;
    const int context = kSolverRunContext;
    std::uint32_t code = 0;
    int started = 0;
    try {
        started = RunChildProcess(SolverArguments(deckFile, scratchFolder, solverProgram), &context, target,
                                  ParseSolverProgress, &code, DeckFolder(deckFile.string()));
    } catch (const std::exception&) {
        // An exception from the run becomes an ordinary failure code for the caller.
        return kRunFailed;
    }
    if (!started)
        return kRunFailed;
    // Comes before the exit code, so a solver that printed the error but ended with 0 is not
    // reported as done.
    if (RunnerParsers().solverError)
        return kRunSolvingError;
    switch (code) {
    case 0: return kRunDone;
    case 1: return kRunExitOne;
    case 13: return kRunExitThirteen;
    case 100: return kRunExitHundred;
    default: return kRunFailed;
    }
}
