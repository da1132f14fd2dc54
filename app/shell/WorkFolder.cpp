/*
 * Creates a uniquely named folder, brings files into it by link or copy, and deletes it with the
 * object. An empty m_path means there is no folder, and Remove and Link then do nothing.
 */
#include "WorkFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

WorkFolder::WorkFolder(const fs::path& parent, const std::string& stem, const std::string& purpose)
{
    const fs::path folder = parent.empty() ? fs::path(".") : parent;
    const std::string pattern = (folder / ("." + stem + "-" + purpose + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        m_reason = std::strerror(errno);
        m_error = folder.string() + ": " + m_reason;
        return;
    }
    m_path = name.data();
}

WorkFolder::~WorkFolder()
{
    if (!m_kept) Remove();
}

void WorkFolder::Remove()
{
    if (m_path.empty()) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
    // Makes the destructor's later call do nothing.
    m_path.clear();
}

fs::path WorkFolder::Link(const fs::path& file)
{
    if (m_path.empty()) return fs::path();
    std::error_code ec;
    // A relative link target would be resolved from the work folder, not from the current
    // directory.
    const fs::path target = fs::absolute(file, ec);
    const fs::path here = m_path / file.filename();
    if (!ec) {
        fs::create_symlink(target, here, ec);
        if (!ec) return here;
    }
    ec.clear();
    fs::copy_file(file, here, fs::copy_options::overwrite_existing, ec);
    if (!ec) return here;
    m_reason = ec.message();
    m_error = file.string() + ": " + m_reason;
    return fs::path();
}
