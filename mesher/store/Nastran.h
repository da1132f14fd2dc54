// The NASTRAN bulk-data writer of the finished mesh ("velt.dat").
#pragma once

#include <string>

namespace pellum {

struct Mesher;

// Writes "velt.dat" into `folder` (the current folder when empty) through
// kestor::AtomicFile: a failed write leaves an older file as it was and no partial one.
// Sets m.meshWritten when the file is in place.
void WRITE_NASTRAN(Mesher& m, const std::string& folder);

}  // namespace pellum
