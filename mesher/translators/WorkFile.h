// Direct-access work files of the translators ("iges.sc2" and the like) are
// kestor's record files whose records are numbered up to MAXRECNO and whose reads
// behind the end of the file fail, as the record walks expect.
#pragma once

#include "RecordFile.h"

namespace translators {

// Highest record number a work file takes: sequence numbers of IGES lines
// have seven digits.
constexpr int MAXRECNO = 9999999;

inline constexpr kestor::RecordFile::Options kWorkFileOptions{kestor::RecordFile::PastEnd::Fails, MAXRECNO};

}  // namespace translators
