// Direct-access work files of the translators ("iges.sc2" and the like):
// kestor's record files whose records are numbered up to MAXRECNO and whose
// reads behind the end of the file fail, as the record walks expect.
#pragma once

#include <filesystem>

#include "RecordFile.h"

namespace translators {

// Highest record number a work file takes: sequence numbers of IGES lines
// have seven digits.
constexpr int MAXRECNO = 9999999;

class RecordFile : public kestor::RecordFile {
 public:
  // Creates (or empties) the file with the given record length in bytes.
  bool open(const std::filesystem::path& path, int recordBytes);
};

}  // namespace translators
