/*
 * Turns typed settings into argument vectors, one argument per element, so a path with spaces
 * needs no quoting.
 */
#include "ChildCommandLines.h"

#include <cstdio>

namespace {

std::string Number(double v)
{
    char text[32];
    // "%g" keeps six significant digits, so 0.1234567 is passed as 0.123457.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

std::vector<std::string> MesherCommandLine(const std::string& mesher, const std::string& linFile, double minimum,
                                           double maximum, bool range, bool quality, int unit)
{
    std::vector<std::string> argv = {mesher};
    if (quality) argv.push_back("-q");
    argv.insert(argv.end(), {"-l", linFile});
    // With a range, 0.5 and 2 become the single argument "0.5,2,0.05"; without one, maximum is not
    // used.
    if (range)
        argv.insert(argv.end(), {"-v", Number(minimum) + "," + Number(maximum) + ",0.05"});
    else
        argv.insert(argv.end(), {"-u", Number(minimum)});
    if (unit != 0) argv.insert(argv.end(), {"-s", std::to_string(unit)});
    return argv;
}

std::vector<std::string> SolverCommandLine(const std::string& solver, const std::string& deck,
                                           const std::string& scratchFolder)
{
    return {solver, "-pzvi", deck, "-sd", scratchFolder};
}
