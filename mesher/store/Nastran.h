// The NASTRAN bulk-data writer of the finished mesh ("velt.dat").
#pragma once

#include <string>

namespace pellum {

struct Mesher;

// Writes "velt.dat" into `folder` (the current folder when empty) through
// kestor::AtomicFile: a failed write leaves an older file as it was and no partial one.
// Sets m.meshWritten when the file is in place.
void WRITE_NASTRAN(Mesher& m, const std::string& folder);

// The corners under which WRITE_NASTRAN writes element e (a shell element of a meshed
// part, one repeated neighbouring corner dropped) into `corners`; their count, 3 or 4, or
// 0 when the element is not written.
int WRITTEN_CORNERS(const Mesher& m, int e, int corners[4]);

}  // namespace pellum
