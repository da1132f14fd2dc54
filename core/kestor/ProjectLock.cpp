#include "ProjectLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kMarkTitle = "drevanto project in use";
// A mark is a few short lines; more is no mark of the program's.
const std::size_t kLargestMark = 4096;
// Takes after the mark was deleted or replaced under the taking run.
const int kTakes = 5;

// What the mark's file holds, up to kLargestMark + 1 bytes.
std::string ReadMark(int fd)
{
    std::string text;
    char buffer[1024];
    off_t at = 0;
    while (text.size() <= kLargestMark) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// The holder a mark names; false when the text is no mark of this program's
// for the stem.
bool MarkOwner(const std::string& text, const std::string& stem, RunOwner& owner)
{
    if (text.size() > kLargestMark) return false;
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; lines.size() < 5 && std::getline(in, line);) lines.push_back(line);
    return lines.size() == 4 && lines[0] == kMarkTitle && lines[1] == "stem " + stem &&
           RunOwner::Parse(lines[2], lines[3], owner);
}

// Whether the file open at fd is still the one the path names (it was not
// deleted or replaced while this run waited for it).
bool StillThere(int fd, const fs::path& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool WriteAll(int fd, const std::string& text)
{
    if (::ftruncate(fd, 0) != 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ProjectLock::MarkName(const std::string& stem) { return "." + stem + ".drevanto-in-use"; }

ProjectLock::ProjectLock(const fs::path& folder, const std::string& stem)
    : m_path((folder.empty() ? fs::path(".") : folder) / MarkName(stem)), m_stem(stem)
{
    m_state = Take();
}

ProjectLock::~ProjectLock()
{
    if (m_fd < 0) return;
    // The mark goes while it is still locked, so that no run takes it between.
    if (StillThere(m_fd, m_path)) ::unlink(m_path.c_str());
    ::close(m_fd);
}

ProjectLock::State ProjectLock::Take()
{
    const std::string mine = std::string(kMarkTitle) + "\nstem " + m_stem + "\n" + RunOwner::Current().Lines();
    for (int take = 0; take < kTakes; ++take) {
        // Readable and writable by whoever may write the project's files (the umask says).
        int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        const bool writable = fd >= 0;
        // Another user's mark: read, and locked to be judged, all the same.
        if (fd < 0 && errno == EACCES) fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A link of that name is no mark to write through: whoever put it there, it stands.
            if (errno == ELOOP) return State::InUse;
            m_error = m_path.string() + ": " + std::strerror(errno);
            return State::Unmarked;
        }
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const int lockError = locked ? 0 : errno;
        if (!locked && lockError == EWOULDBLOCK) {
            // A running holder: on this machine certainly, on another where the
            // file system locks across machines.
            MarkOwner(ReadMark(fd), m_stem, m_holder);
            ::close(fd);
            return State::InUse;
        }
        // Deleted or replaced by its holder letting go while this run opened it: take the new one.
        if (!StillThere(fd, m_path)) {
            ::close(fd);
            continue;
        }
        const std::string text = ReadMark(fd);
        RunOwner owner;
        bool free = text.empty();  // made just now by this run
        if (!free) {
            if (!MarkOwner(text, m_stem, owner)) {
                // A file of that name the program did not write (or one being
                // written on another machine): it is left as it is.
                ::close(fd);
                return State::InUse;
            }
            // Left by a run of this machine that has ended: its lock went with
            // its process. Where the file system has no locks, by its process.
            free = owner.OnThisHost() && (locked || !owner.ProcessRuns());
        }
        if (!free) {
            m_holder = owner;
            ::close(fd);
            return State::InUse;
        }
        if (!writable) {
            // Another user's mark of a run that ended: it goes (still locked
            // here, so that no run takes it meanwhile), and a mark of this run's
            // is made in its place.
            const bool gone = ::unlink(m_path.c_str()) == 0;
            if (!gone) m_error = m_path.string() + ": " + std::strerror(errno);
            ::close(fd);
            if (!gone) return State::Unmarked;
            continue;
        }
        if (!WriteAll(fd, mine)) {
            m_error = m_path.string() + ": " + std::strerror(errno ? errno : EIO);
            ::close(fd);
            if (text.empty()) ::unlink(m_path.c_str());
            return State::Unmarked;
        }
        m_fd = fd;
        return State::Held;
    }
    m_error = m_path.string() + ": replaced again and again while it was taken";
    return State::InUse;
}
