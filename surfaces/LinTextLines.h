#pragma once

#include <cstdio>

// Line-by-line reading of LIN text through one shared line buffer: the current
// line of whichever LIN file is being read (one at a time; not reentrant).

// Capacity of the shared line buffer: 254 characters and the terminator.
constexpr int kLinLineCapacity = 255;

// The shared line buffer (NUL-terminated, without its line end).
const char* lin_text_line();
// Reads the next line of the file into the shared buffer, without its line end
// (LF or CR LF). A longer line keeps its first 254 characters; the rest of it is
// passed over, not taken for the next line. 1 at the end of the file (the buffer
// then empty), else 0.
int read_text_line(std::FILE* file);
// While the shared buffer holds a line beginning with "LINE", reads lines until
// one begins with 'L', 'P' or 'S' (the next LINE, PART or SURF record): passes
// over LINE blocks and their point records. 1 when the file ended, else 0.
int skip_lin_lines(std::FILE* file);
