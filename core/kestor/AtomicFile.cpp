/*
 * Writes a file by filling a temporary one and renaming it over the target at the end. The
 * constructor opens the temporary, write appends to it and commit finishes it; discard, also run
 * by the destructor, removes what was not committed. The first failure is recorded by fail and
 * blocks later writes and the rename.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace kestor {

namespace {

// The process's file-creation mask, read without changing it.
mode_t currentUmask() {
    // umask() can report the mask only by setting a new one, which would briefly affect other
    // threads, so it is read from /proc; a mask of 0022 turns 0666 into 0644.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// A replaced file keeps its permissions; a new one gets those fopen would give it.
mode_t modeFor(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0666 & ~currentUmask();
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)) {
    if (m_target.empty() || !m_target.has_filename()) {
        fail("no file name", 0);
        return;
    }
    std::filesystem::path dir = m_target.parent_path();
    if (dir.empty()) dir = ".";
    // The temporary sits in the target's own folder because rename cannot cross file systems; for
    // a.txt the pattern is .a.txt.XXXXXX.
    const std::string pattern = (dir / ("." + m_target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        fail("cannot create a temporary file", errno);
        return;
    }
    m_temp = name.data();
    // mkstemp creates the file for its owner alone, so the wanted permissions are set afterwards.
    if (::fchmod(fd, modeFor(m_target)) != 0) {
        // The file stays private to its owner; that loses nothing.
    }
    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
        // Saved because close may change errno. Until fdopen succeeds, the descriptor has to be
        // closed by hand.
        const int err = errno;
        ::close(fd);
        std::error_code ec;
        std::filesystem::remove(m_temp, ec);
        m_temp.clear();
        fail("cannot create a temporary file", err);
    }
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::ok() const { return m_file != nullptr && !m_failed && std::ferror(m_file) == 0; }

bool AtomicFile::write(std::string_view text) {
    if (m_file == nullptr || m_failed) return false;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), m_file) != text.size()) {
        fail("write failed", errno);
        return false;
    }
    return true;
}

bool AtomicFile::commit() {
    if (m_file == nullptr) {
        if (m_error.empty()) fail("the file is not open", 0);
        return false;
    }
    if (!m_failed && std::ferror(m_file) != 0) fail("write failed", errno);
    if (!m_failed && std::fflush(m_file) != 0) fail("write failed", errno);
    if (!m_failed && ::fsync(::fileno(m_file)) != 0) fail("cannot be synced to disk", errno);
    // Closes even after a failure, since the stream must be freed; closing can itself report an
    // error, so its result counts too.
    const bool closed = std::fclose(m_file) == 0;
    const int closeErr = errno;
    m_file = nullptr;
    if (!m_failed && !closed) fail("cannot be closed", closeErr);
    std::error_code ec;
    if (!m_failed) {
        std::filesystem::rename(m_temp, m_target, ec);
        if (ec) fail("cannot replace the file", ec.value());
    }
    if (m_failed) {
        std::filesystem::remove(m_temp, ec);
        m_temp.clear();
        return false;
    }
    // The temporary name no longer exists after the rename; clearing it leaves discard nothing to
    // remove.
    m_temp.clear();
    return true;
}

void AtomicFile::discard() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_temp, ec);
        m_temp.clear();
    }
}

void AtomicFile::fail(const char* what, int err) {
    // Later errors are often consequences of the first, so the first reason is kept.
    if (m_failed) return;
    m_failed = true;
    m_error = m_target.string() + ": " + what;
    if (err != 0) m_error += std::string(" (") + std::strerror(err) + ")";
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view text, std::string* error) {
    AtomicFile file(target);
    const bool done = file.write(text) && file.commit();
    if (!done && error != nullptr) *error = file.error();
    return done;
}

}  // namespace kestor
