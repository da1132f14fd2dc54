// The command lines of the child programs, each built in this one place: the
// mesher's (pellum) and the forming solver's (kolvex). An argument vector, the
// program first, for a runner that starts it without a shell.
#pragma once

#include <string>
#include <vector>

// The mesher on a LIN file: "-q" (its quality pass) when asked, "-l" and the
// file, then the size range "-v minimum,maximum,0.05" or the one size "-u
// minimum" (numbers as "%g"), then "-s unit" when a unit is given (1 inch, 2
// millimetre; 0 leaves the mesher's own).
std::vector<std::string> MesherCommandLine(const std::string& mesher, const std::string& linFile, double minimum,
                                           double maximum, bool range, bool quality, int unit);

// The forming solver on a deck ("-pzvi") with its scratch folder ("-sd").
std::vector<std::string> SolverCommandLine(const std::string& solver, const std::string& deck,
                                           const std::string& scratchFolder);
