/*
 * Writes to a temporary file beside the target, which Commit() renames into place; a non-null
 * m_file tells the destructor that Commit() has not run and the temporary must go.
 */
#include "GeomAtomicFile.h"

#include <system_error>

#include <unistd.h>

namespace geomfile {

AtomicFile::AtomicFile(const std::filesystem::path& target) : m_target(target) {
    if (target.empty()) return;
    m_temp = target;
    m_temp += ".tmp";
    m_file = std::fopen(m_temp.c_str(), "wb");
}

AtomicFile::~AtomicFile() {
    if (m_file) {
        std::fclose(m_file);
        std::error_code ec;
        std::filesystem::remove(m_temp, ec);
    }
}

bool AtomicFile::Commit() {
    if (!m_file) return false;
    bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
    // Data must reach the disk before the rename puts it under the target's name.
    if (ok) ok = ::fsync(fileno(m_file)) == 0;
    ok = (std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(m_temp, m_target, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(m_temp, ec);
    return ok;
}

}  // namespace geomfile
