// Program entry of the solver: options, user configuration, run paths.
#pragma once

#include <string>

namespace kolvex {

constexpr int kPathField = 256;
constexpr int kVersionField = 80;

// The text after the last path separator ('\' or '/'), cut at its last '.'.
std::string path_base_name(const std::string& path);
// Appends the extension unless the path is longer than three characters and
// ends in it exactly (case included).
void add_extension(std::string& path, const char* extension);
// Fills the field from the text's terminating zero up to length with blanks.
void blank_pad(char* text, int length);

// The exit status of a run that ended with merror: the code itself from 1 to
// 127; a larger code (or a negative one) gives kStatusCodeInSummary, since a
// status above 128 reads as a death by a signal and statuses wrap at 256. The
// code itself stands in the summary ("merror=") and on the console.
constexpr int kStatusCodeInSummary = 125;
int exit_status(int merror);

// The whole program: ends the process through the utility library.
[[noreturn]] void solver_start(int argc, char** argv);

}  // namespace kolvex
