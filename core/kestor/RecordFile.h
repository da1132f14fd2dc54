// Direct-access work files: fixed-length records numbered from 1, each value in
// the machine's byte order (4-byte integers, 8-byte reals). A record may be read
// or written whole or in its leading part. The file is a scratch file of one
// run: it is created empty and removed when its owner is done with it.
#pragma once

#include <filesystem>

namespace kestor {

class RecordFile {
public:
    // What a read of a record part behind the end of the file gives.
    enum class PastEnd {
        Zeros,  // zeros, as for a record part never written
        Fails,  // the read fails
    };
    struct Options {
        PastEnd pastEnd = PastEnd::Zeros;
        long lastRecord = 0;  // highest record number taken; 0 for no limit
    };

    RecordFile() = default;
    explicit RecordFile(Options options) : m_options(options) {}
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    // Closes and removes the file.
    ~RecordFile();

    // Creates (or empties) the file with records of recordBytes bytes, under the
    // options the file was made with.
    bool open(const std::filesystem::path& path, long recordBytes);
    // Closes the file and removes it.
    void closeDelete();
    bool isOpen() const { return m_fd >= 0; }
    const std::filesystem::path& path() const { return m_path; }
    long recordBytes() const { return m_recordBytes; }

    // The whole record r.
    bool read(long r, void* data) const { return read(r, data, m_recordBytes); }
    bool write(long r, const void* data) { return write(r, data, m_recordBytes); }
    // The first bytes of record r (at most a record); a part never written reads as zeros.
    bool read(long r, void* data, long bytes) const;
    bool write(long r, const void* data, long bytes);
    // The first n values of record r.
    bool readReals(long r, double* list, long n) const;
    bool writeReals(long r, const double* list, long n);
    bool readInts(long r, int* list, long n) const;
    bool writeInts(long r, const int* list, long n);
    // The whole records r0 .. r0 + count - 1 in one transfer (count 0 moves nothing).
    bool readRun(long r0, long count, void* data) const;
    bool writeRun(long r0, long count, const void* data);

private:
    bool takes(long r, long bytes) const;
    bool takesRun(long r0, long count) const;
    bool readAt(long at, void* data, long bytes) const;
    bool writeAt(long at, const void* data, long bytes);

    int m_fd = -1;
    long m_recordBytes = 0;
    Options m_options;
    std::filesystem::path m_path;
};

}  // namespace kestor
