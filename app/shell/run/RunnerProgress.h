// The line parsers of the runner: one output line of the mesher or the solver to
// the per cent the bar shows, never less than the run's highest so far. Their
// state is shared by both and reset by the command builders and the runner.
#pragma once

// Context values that name the run to the parsers.
inline constexpr int kMesherRunContext = 100;
inline constexpr int kSolverRunContext = 200;

struct RunnerParserState {
    int maximum = 0;           // highest per cent returned in the current run
    int mesherPass = 0;        // 0 first series, 1 second series, 2 completed
    bool solverError = false;  // a solver line held "Solving Error"
};

RunnerParserState& RunnerParsers();

int ParseMesherProgress(const char* line, const int* context);
int ParseSolverProgress(const char* line, const int* context);
