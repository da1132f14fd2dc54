/*
 * Turns record numbers into byte offsets in a scratch file and moves data there with positioned
 * reads and writes, so no call depends on where the last one ended. Each transfer passes a range
 * check first, then loops until its whole length has moved. Without a successful open(), or after
 * closeDelete(), the check refuses it. Failures come back as false.
 */
#include "RecordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace kestor {

static_assert(sizeof(int) == 4 && sizeof(double) == 8, "records hold 4-byte integers and 8-byte reals");

RecordFile::~RecordFile() { closeDelete(); }

bool RecordFile::open(const std::filesystem::path& path, long recordBytes) {
    // The earlier file is removed even when the new open is then refused or fails.
    closeDelete();
    if (recordBytes < 0) return false;
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_fd < 0) return false;
    m_path = path;
    m_recordBytes = recordBytes;
    return true;
}

void RecordFile::closeDelete() {
    if (m_fd < 0) return;
    ::close(m_fd);
    // Makes a second call do nothing, so open() and the destructor can both call this freely.
    m_fd = -1;
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    m_path.clear();
}

// With 80-byte records, record 3 covers bytes 160 to 239: 80 bytes pass, 81 are refused.
bool RecordFile::takes(long r, long bytes) const {
    if (m_fd < 0 || r < 1 || bytes < 0 || bytes > m_recordBytes) return false;
    if (m_options.lastRecord > 0 && r > m_options.lastRecord) return false;
    // The record's end must lie within the file offsets the system takes.
    return m_recordBytes == 0 || r - 1 <= (INT64_MAX - m_recordBytes) / m_recordBytes;
}

bool RecordFile::readAt(long at, void* data, long bytes) const {
    char* p = static_cast<char*>(data);
    long done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(m_fd, p + done, static_cast<size_t>(bytes - done), static_cast<off_t>(at + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // End of file: with 80-byte records and a 200-byte file, record 3 yields 40 bytes, and the
        // other 40 are zeroed or the read fails.
        if (n == 0) {
            if (m_options.pastEnd == PastEnd::Fails) return false;
            std::memset(p + done, 0, static_cast<size_t>(bytes - done));
            break;
        }
        done += n;
    }
    return true;
}

bool RecordFile::writeAt(long at, const void* data, long bytes) {
    const char* p = static_cast<const char*>(data);
    long done = 0;
    while (done < bytes) {
        const ssize_t n = ::pwrite(m_fd, p + done, static_cast<size_t>(bytes - done), static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool RecordFile::read(long r, void* data, long bytes) const {
    if (!takes(r, bytes)) return false;
    return readAt((r - 1) * m_recordBytes, data, bytes);
}

// Writing past the end leaves a gap that reads as zeros, even under PastEnd::Fails.
bool RecordFile::write(long r, const void* data, long bytes) {
    if (!takes(r, bytes)) return false;
    return writeAt((r - 1) * m_recordBytes, data, bytes);
}

bool RecordFile::takesRun(long r0, long count) const {
    // An empty run still needs an open file and a valid r0.
    if (count < 0 || !takes(r0, m_recordBytes)) return false;
    if (count == 0) return true;
    const long last = r0 + count - 1;
    return last >= r0 && takes(last, m_recordBytes) && (m_recordBytes == 0 || count <= INT64_MAX / m_recordBytes);
}

bool RecordFile::readRun(long r0, long count, void* data) const {
    if (!takesRun(r0, count)) return false;
    return readAt((r0 - 1) * m_recordBytes, data, count * m_recordBytes);
}

bool RecordFile::writeRun(long r0, long count, const void* data) {
    if (!takesRun(r0, count)) return false;
    return writeAt((r0 - 1) * m_recordBytes, data, count * m_recordBytes);
}

// A negative n counts as 0, moving nothing, but r is still checked.
bool RecordFile::readReals(long r, double* list, long n) const {
    return read(r, list, n < 0 ? 0 : n * static_cast<long>(sizeof(double)));
}
bool RecordFile::writeReals(long r, const double* list, long n) {
    return write(r, list, n < 0 ? 0 : n * static_cast<long>(sizeof(double)));
}
bool RecordFile::readInts(long r, int* list, long n) const {
    return read(r, list, n < 0 ? 0 : n * static_cast<long>(sizeof(int)));
}
bool RecordFile::writeInts(long r, const int* list, long n) {
    return write(r, list, n < 0 ? 0 : n * static_cast<long>(sizeof(int)));
}

}  // namespace kestor
