#include "frontal/Scratch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kolvex {

bool DirectFile::create(const std::string& path, long recordBytes) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  path_ = path;
  reclen_ = recordBytes;
  return true;
}

void DirectFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void DirectFile::remove() {
  close();
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

bool DirectFile::io(bool write, long r, void* data, long bytes) {
  if (fd_ < 0 || r < 1 || bytes < 0 || bytes > reclen_) return false;
  const off_t at = static_cast<off_t>(r - 1) * reclen_;
  char* p = static_cast<char*>(data);
  long done = 0;
  while (done < bytes) {
    ssize_t n = write ? ::pwrite(fd_, p + done, static_cast<size_t>(bytes - done), at + done)
                      : ::pread(fd_, p + done, static_cast<size_t>(bytes - done), at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      if (write) return false;
      std::memset(p + done, 0, static_cast<size_t>(bytes - done));  // beyond the end: never written
      break;
    }
    done += n;
  }
  return true;
}

bool DirectFile::readReals(long r, double* list, long n) {
  return io(false, r, list, n < 0 ? 0 : n * static_cast<long>(sizeof(double)));
}
bool DirectFile::writeReals(long r, const double* list, long n) {
  return io(true, r, const_cast<double*>(list), n < 0 ? 0 : n * static_cast<long>(sizeof(double)));
}
bool DirectFile::readInts(long r, int* list, long n) {
  return io(false, r, list, n < 0 ? 0 : n * static_cast<long>(sizeof(int)));
}
bool DirectFile::writeInts(long r, const int* list, long n) {
  return io(true, r, const_cast<int*>(list), n < 0 ? 0 : n * static_cast<long>(sizeof(int)));
}

bool DirectFile::pages(int mode, long r0, long m, double* buffer) {
  for (long j = 0; j < m; ++j) {
    const bool ok = mode == 1 ? readReals(r0 + j, buffer + kPage * j, kPage) : writeReals(r0 + j, buffer + kPage * j, kPage);
    if (!ok) return false;
  }
  return true;
}

namespace {

void split(int digits[], int& code, int count) {
  int place = 1;
  for (int i = 1; i < count; ++i) place *= 10;
  for (int i = 0; i < count; ++i, place /= 10) {
    digits[i] = 0;
    if (code >= place) {
      code -= place;
      digits[i] = 1;
      if (code >= place) {
        code -= place;
        digits[i] = 2;
      }
    }
  }
}

}  // namespace

void dof_digits(int digits[], int& code, int ndofn) { split(digits, code, ndofn); }
void six_digits(int digits[6], int& code) { split(digits, code, 6); }

}  // namespace kolvex
