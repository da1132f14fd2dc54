#include "WorkFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace translators {

RecordFile::~RecordFile() { closeDelete(); }

bool RecordFile::open(const std::filesystem::path& path, int recordBytes) {
  closeDelete();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  size_ = recordBytes;
  path_ = path;
  return true;
}

void RecordFile::closeDelete() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

bool RecordFile::read(int rec, void* data) const {
  if (fd_ < 0 || rec < 1 || rec > MAXRECNO) return false;
  const off_t at = static_cast<off_t>(rec - 1) * size_;
  return ::pread(fd_, data, static_cast<size_t>(size_), at) == size_;
}

bool RecordFile::write(int rec, const void* data) {
  if (fd_ < 0 || rec < 1 || rec > MAXRECNO) return false;
  const off_t at = static_cast<off_t>(rec - 1) * size_;
  return ::pwrite(fd_, data, static_cast<size_t>(size_), at) == size_;
}

}  // namespace translators
