// What a solver run's summary says of a failure: the solver writes "merror="
// into its summary when it stopped on an error, after the lines that say why.
#pragma once

#include <filesystem>
#include <string>

// Empty when the summary reports no error (or cannot be read); otherwise
// "Kolvex: <message> (merror <code>)".
std::string SolverFailureReason(const std::filesystem::path& summary);
