/*
 * Opens a work file through kestor's open, with reads past the end failing and MAXRECNO as limit.
 */
#include "WorkFile.h"

namespace translators {

bool RecordFile::open(const std::filesystem::path& path, int recordBytes) {
  return kestor::RecordFile::open(path, recordBytes, {kestor::RecordFile::PastEnd::Fails, MAXRECNO});
}

}  // namespace translators
