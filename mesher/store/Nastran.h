// The NASTRAN bulk-data writer of the finished mesh ("velt.dat").
#pragma once

#include <string>

namespace pellum {

struct Mesher;

// Writes "velt.dat" into `folder` (the current folder when empty) through
// kestor::AtomicFile: a failed write leaves an older file as it was and no partial one.
// Sets m.meshWritten when the file is in place.
void WRITE_NASTRAN(Mesher& m, const std::string& folder);

// Field forms of the bulk data: F8.3, E16.9 with scale factor 1, I8.
std::string fmtF83(float v);
std::string fmtE169(float v);

}  // namespace pellum
