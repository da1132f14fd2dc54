#pragma once

#include <cstdio>
#include <filesystem>

namespace geomfile {

// A text file written under a temporary name beside the target and renamed over
// it by Commit(); without a successful Commit() the temporary file is removed and
// any older target stays as it was.
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The open temporary file, null when it could not be created.
    std::FILE* File() const { return m_file; }
    // Flushes, closes and renames; false on any failure (the target is untouched).
    bool Commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    std::FILE* m_file = nullptr;
};

}  // namespace geomfile
