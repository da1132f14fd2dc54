// What a solver run's summary says of a failure: the solver writes "merror="
// into its summary when it stopped on an error, after the lines that say why.
#pragma once

#include <filesystem>
#include <string>

// Empty when the summary reports no error (or cannot be read); otherwise
// "Kolvex: <message> (merror <code>)".
std::string SolverFailureReason(const std::filesystem::path& summary);

// What a solver that wrote no summary said last on its console: its last
// non-blank lines (at most three), trimmed and joined by blanks; empty when it
// said nothing.
std::string SolverConsoleReason(const std::string& console);

// What the summary of a run that ended well says of its results.
struct SolverRunNotes {
    // The solver solved no step (the deck asked for none): the blank it wrote
    // is the start of the development, not a developed blank. Its line, or empty.
    std::string noStepSolved;
    // The punch force could not be computed: its line, with the reason, or empty.
    std::string punchForceMissing;
    // The blank was laid onto the curved binder ("Curved binder analysis").
    bool curvedBinder = false;
};
SolverRunNotes ReadSolverRunNotes(const std::filesystem::path& summary);
