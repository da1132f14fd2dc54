#include "WorkFolder.h"

#include "RunOwner.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kMarkerTitle = "drevanto work folder";
const std::size_t kSuffixLength = 6;  // mkdtemp's "XXXXXX"

// The work folders this process holds (made and not yet removed or let go).
std::mutex& HeldMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& Held()
{
    static std::set<std::string> held;
    return held;
}

void Hold(const fs::path& folder, bool held)
{
    const std::lock_guard<std::mutex> lock(HeldMutex());
    if (held)
        Held().insert(folder.lexically_normal().string());
    else
        Held().erase(folder.lexically_normal().string());
}

bool IsHeld(const fs::path& folder)
{
    const std::lock_guard<std::mutex> lock(HeldMutex());
    return Held().count(folder.lexically_normal().string()) > 0;
}

std::string MarkerText(const std::string& stem)
{
    return std::string(kMarkerTitle) + "\nstem " + stem + "\n" + RunOwner::Current().Lines();
}

// Who made the folder, when its marker is this program's for the stem: the
// machine and process, or the process alone in a marker of an earlier version,
// which named no machine. False otherwise (no marker, a link, another stem,
// another content).
bool MarkerOwner(const fs::path& folder, const std::string& stem, RunOwner& owner)
{
    const fs::path marker = folder / WorkFolder::kMarker;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(marker, ec)) || fs::file_size(marker, ec) > 4096 || ec) return false;
    std::ifstream in(marker, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; lines.size() < 5 && std::getline(in, line);) lines.push_back(line);
    if ((lines.size() != 3 && lines.size() != 4) || lines[0] != kMarkerTitle || lines[1] != "stem " + stem)
        return false;
    return lines.size() == 4 ? RunOwner::Parse(lines[2], lines[3], owner) : RunOwner::Parse("", lines[2], owner);
}

// Whether the name is ".<stem>-<purpose>-XXXXXX": a purpose of lower-case
// letters and hyphens, the suffix of six letters and digits.
bool HasWorkFolderName(const std::string& name, const std::string& stem)
{
    const std::string head = "." + stem + "-";
    if (name.size() < head.size() + 2 + kSuffixLength || name.compare(0, head.size(), head) != 0) return false;
    const std::size_t dash = name.size() - kSuffixLength - 1;
    if (name[dash] != '-') return false;
    for (std::size_t i = dash + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    const std::string purpose = name.substr(head.size(), dash - head.size());
    return !purpose.empty() && std::all_of(purpose.begin(), purpose.end(), [](unsigned char c) {
        return std::islower(c) || c == '-';
    });
}

}  // namespace

WorkFolder::WorkFolder(const fs::path& parent, const std::string& stem, const std::string& purpose)
{
    const fs::path folder = parent.empty() ? fs::path(".") : parent;
    ClearLeftBehind(folder, stem);
    const std::string pattern = (folder / ("." + stem + "-" + purpose + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        m_reason = std::strerror(errno);
        m_error = folder.string() + ": " + m_reason;
        return;
    }
    const fs::path made = name.data();
    // The marker says whose the folder is; a folder without it is never cleared.
    std::ofstream marker(made / kMarker, std::ios::binary);
    marker << MarkerText(stem);
    marker.close();
    if (!marker) {
        m_reason = std::strerror(errno ? errno : EIO);
        m_error = made.string() + ": " + m_reason;
        std::error_code ec;
        fs::remove_all(made, ec);
        return;
    }
    m_path = made;
    Hold(m_path, true);
}

WorkFolder::~WorkFolder()
{
    if (!m_kept) {
        Remove();
    } else if (!m_path.empty()) {
        // Kept past its owner: the next open or run of the project clears it.
        Hold(m_path, false);
    }
}

void WorkFolder::Remove()
{
    if (m_path.empty()) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
    Hold(m_path, false);
    m_path.clear();
}

fs::path WorkFolder::Link(const fs::path& file, const std::string& name)
{
    if (m_path.empty()) return fs::path();
    std::error_code ec;
    const fs::path target = fs::absolute(file, ec);
    const fs::path here = m_path / (name.empty() ? file.filename() : fs::path(name));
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

namespace {

// Removes the work folders of the stem's runs in the folder whose marker names
// an owner the predicate gives up, but none this process holds; the number removed.
template <class Ended>
int ClearFolders(const fs::path& parent, const std::string& stem, Ended ended)
{
    if (stem.empty()) return 0;
    const fs::path folder = parent.empty() ? fs::path(".") : parent;
    std::vector<fs::path> left;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError) || it->is_symlink(typeError)) continue;
        if (!HasWorkFolderName(it->path().filename().string(), stem)) continue;
        RunOwner owner;
        if (!MarkerOwner(it->path(), stem, owner) || IsHeld(it->path())) continue;
        if (ended(owner)) left.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& path : left) {
        std::error_code removeError;
        if (fs::remove_all(path, removeError) > 0 && !removeError) ++removed;
    }
    return removed;
}

}  // namespace

int WorkFolder::ClearLeftBehind(const fs::path& parent, const std::string& stem)
{
    return ClearFolders(parent, stem, [](const RunOwner& owner) {
        // Only this machine can tell whether a process it names has ended: a
        // folder of another machine sharing the project's folder stays. A
        // marker of an earlier version names no machine and is judged by its
        // process here, as that version judged it. This process's own folders
        // that it no longer holds go.
        if (!owner.host.empty() && !owner.OnThisHost()) return false;
        return owner.pid == static_cast<long>(::getpid()) || !owner.ProcessRuns();
    });
}

int WorkFolder::ClearLeftBy(const fs::path& parent, const std::string& stem, const RunOwner& ended)
{
    if (ended.pid <= 0) return 0;
    return ClearFolders(parent, stem, [&ended](const RunOwner& owner) {
        return owner.pid == ended.pid && owner.host == ended.host;
    });
}
