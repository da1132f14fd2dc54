// The mesher's LIN geometry reader: parts, model lines and trimmed B-spline surfaces
// into the geometry tables, with every limit and its message.
#pragma once

#include <cstdio>
#include <string>

namespace pellum {

struct Mesher;

// READ_LIN: reads the LIN file at `path`.  Source flag 0: the input file of "-l";
// 1: "velt.lin" left by a translator (changes the progress texts).  Status -1 when the
// file cannot be opened (source flag 1 only; a missing "-l" file reads as empty), else 1.
void READ_LIN(Mesher& m, const std::string& path, int& status, int source);
// The same on an open stream, read from its current position to its end.
void READ_LIN_STREAM(Mesher& m, std::FILE* f, int& status, int source);

// Fixed-field input as the LIN format has it: blanks are ignored, a blank field reads
// as 0.  False when the field is no number.
bool readRealField(const char* s, int w, float& out);
bool readRealField(const char* s, int w, double& out);

// The origin a surface's parameter is read from: its first knot where a float
// there steps by more than a hundred-thousandth of the knots' span, else 0.  A float keeps
// a parameter to about 1e-7 of its size, so a span of 6.5 at 1.4e6 would be held
// to a fiftieth of itself; read from its first knot it keeps its own precision.
double parameterOrigin(const double* knots, int n);
bool readIntField(const char* s, int w, int& out);

}  // namespace pellum
