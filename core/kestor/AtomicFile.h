// The one way a file the user keeps is written: under a unique temporary name in
// the target's folder, every write checked, flushed and synced, then renamed over
// the target. On any failure the temporary file is removed, an older target stays
// exactly as it was and the caller gets the reason.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestor {

class AtomicFile {
public:
    // Creates the temporary file beside the target; ok() tells whether that worked.
    explicit AtomicFile(std::filesystem::path target);
    // Without a successful commit() the temporary file is removed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The open temporary file for writing; null when it could not be created or
    // after commit() or discard().
    std::FILE* file() const { return m_file; }
    // True while no step has failed so far (a failed stream write counts).
    bool ok() const;
    // Appends text; false (and the file is marked failed) when the write fails.
    bool write(std::string_view text);
    // Flushes, syncs, closes and renames over the target. False on any failure,
    // with error() saying why; the target is then untouched.
    bool commit();
    // Drops what was written; the target stays as it was.
    void discard();

    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& tempPath() const { return m_temp; }
    // "<target>: <reason>" after a failure, empty otherwise.
    const std::string& error() const { return m_error; }

private:
    void fail(const char* what, int err);

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    std::string m_error;
};

// Writes the whole text to the target through an AtomicFile. False on failure,
// with the reason in *error when given.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view text, std::string* error = nullptr);

}  // namespace kestor
