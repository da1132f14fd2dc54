// The NASTRAN bulk-data writer of the finished mesh ("velt.dat").
#pragma once

#include <string>

namespace pellum {

struct Mesher;

// Writes "velt.dat" into `folder` (the current folder when empty).  The file is written
// beside its final name and renamed over it, so a failed write leaves no partial file.
// Sets m.meshWritten when the file is in place.
void WRITE_NASTRAN(Mesher& m, const std::string& folder);

// Field forms of the bulk data: F8.3, E16.9 with scale factor 1, I8.
std::string fmtF83(float v);
std::string fmtE169(float v);

}  // namespace pellum
