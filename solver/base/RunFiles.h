// Run files beside the deck, status lines with their console copies, the
// progress line and the elapsed time.
#pragma once

#include <initializer_list>
#include <string>

#include "base/Solver.h"

namespace kolvex {

constexpr int kErrReadOnlyResult = 2713;
// A run file could not be written (a full disk, say).
constexpr int kErrWriteFile = 2714;

// Run-file names derived from the deck path.
std::string summary_path(const std::string& deckPath);
std::string replace_ending(const std::string& deckPath, const char* ending);
std::string deck_stem(const std::string& deckPath);  // the deck path without its last four characters

void open_run_files(Solver& s, int& merror);
// A file the run cannot open: "Error: " what, then why (the file in full and the
// reason), in the summary when it stands and on the console.
void open_failure(Solver& s, const std::string& what, const std::string& why);
void open_binder_files(Solver& s, int& merror, const std::string& deckPath);
// Writes and closes the deck, the result and Step files and the debug file;
// a failure is reported and sets merror.
void close_run_files(Solver& s, int& merror);
// A run file that could not be written: the reason in the summary, the console
// line, and kErrWriteFile unless merror holds a failure already.
void write_failure(Solver& s, const RunFile& file, int& merror);

// A status line "L CCCC text" with, when asked, its console copy.
void status_line(Solver& s, int level, int code, const std::string& text, bool consoleCopy);
// The console line that sends the user to the summary file.
void stop_console(Solver& s);
// A failure in the summary: an empty line, the lines, the code label with the
// code, an empty line; then the console line.
void report_failure(Solver& s, std::initializer_list<std::string> lines, const char* codeLabel, int code);

DateTime now_datetime();
// The run stamp of the summary and the result file: the date line, and a line
// of a clock time behind its label.
std::string date_line(const DateTime& t);
std::string clock_line(const char* label, const DateTime& t);
// Whole seconds from start to current; overwrites the current record's hour,
// minute and second with the difference.
void elapsed_time(const DateTime& start, DateTime& current, int& seconds);
// Percentage of the progress line (normal mode and step convergence mode).
int progress_percent(int counter, int total, int step, int steps, bool convergenceMode);
void report_progress(Solver& s, int counter, int total, int step, int steps);

}  // namespace kolvex
