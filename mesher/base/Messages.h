// The mesher's message facility: the message file "velt.msg", the console echo and the
// progress lines "<n> % WORK COMPLETE " that the desktop program's progress bar reads.
// Every line to standard output is flushed at once (the desktop program reads a pipe).
#pragma once

#include <string>
#include <string_view>

namespace pellum {

struct Mesher;

// MSGOUT: one message line, first to standard output while the echo flag is 1, then to
// the message file (when it is open).  The text is written as it stands, trailing
// blanks included.
void MSGOUT(Mesher& m, std::string_view text);
// MSGOUT with a length: the first len characters, blank padded when the text is shorter.
void MSGOUT(Mesher& m, std::string_view text, int len);
// MSGHOOK: the empty hook called right before every limit message.
int MSGHOOK();

// WORK_PROGRESS: at most one progress line; `next` advances by one per printed line.
void WORK_PROGRESS(Mesher& m, int total, int done, int& next, int kind);

// A console line written as it stands (the caller adds the leading blank of a
// list-directed line) and flushed.
void conLine(Mesher& m, std::string_view text);

// List-directed fields: an integer right-aligned in 12 columns, a real in the
// run-time's default form (a blank and up to 7 significant digits).
std::string ldInt(long v);
std::string ldReal(float v);
// Blank padding to a length.
std::string padTo(std::string s, std::size_t len);

}  // namespace pellum
