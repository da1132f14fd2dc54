#include "ProjectLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kMarkTitle = "drevanto project in use";
// A mark is a few short lines; more is no mark of the program's.
const std::size_t kLargestMark = 4096;
// Takes after the mark was deleted or replaced under the taking run.
const int kTakes = 5;
// The renewals a mark may say it has: at least every second, at most every hour.
const long kLongestRenewal = 3600;

// A mark found beside the project, as the rules judge it.
struct MarkAtHand {
    ProjectLock::Found found = ProjectLock::Found::Foreign;
    RunOwner owner;                  // no host, pid 0 where the mark does not name them whole
    std::string boot;                // the running system that wrote it; empty where not named
    std::chrono::seconds every{0};   // how often its holder renews it; 0: never (an earlier version's)
    std::chrono::seconds age{0};     // since it was written or last renewed
    bool lockFree = false;           // no process holds its lock (false also where the file system keeps no locks)
};

// Names this machine, and no process holds its lock (its holder's process
// ended with it); where the file system keeps no locks, its process has ended.
bool EndedHere(const MarkAtHand& m)
{
    return m.owner.OnThisHost() && (m.lockFree || (m.owner.pid > 0 && !m.owner.ProcessRuns()));
}

// Names this running system, whatever the machine's name was then (a
// container renamed at its restart), and no process holds its lock: every
// process of one system sees the locks of the others.
bool EndedOnThisSystem(const MarkAtHand& m)
{
    return m.lockFree && !m.boot.empty() && m.boot == ThisBootId();
}

// Judged by its time, and not renewed for kRenewalsMissed of its renewals:
// whatever machine wrote it, no run holds it any more.
bool NotRenewed(const MarkAtHand& m)
{
    return m.every.count() > 0 && m.age > m.every * ProjectLock::kRenewalsMissed;
}

struct StaleRule {
    const char* name;
    bool (*holds)(const MarkAtHand&);
};

// A mark of this program's that one of these holds is taken over; any other stands.
constexpr StaleRule kStaleMarks[] = {
    {"ended here", EndedHere},
    {"ended on this system", EndedOnThisSystem},
    {"not renewed", NotRenewed},
};

bool Stale(const MarkAtHand& m)
{
    if (m.found == ProjectLock::Found::Foreign) return false;
    for (const StaleRule& rule : kStaleMarks)
        if (rule.holds(m)) return true;
    return false;
}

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

// The lines of a mark, in their order, each as it begins.
std::vector<std::string> MarkHeads(const std::string& stem)
{
    return {kMarkTitle, "stem " + stem, "host ", "pid ", "boot ", "renewed every "};
}

// "renewed every <seconds> s".
bool ReadRenewal(const std::string& line, std::chrono::seconds& every)
{
    const std::string head = "renewed every ";
    if (line.size() < head.size() + 3 || line.compare(0, head.size(), head) != 0 ||
        line.compare(line.size() - 2, 2, " s") != 0)
        return false;
    const std::string digits = line.substr(head.size(), line.size() - head.size() - 2);
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long seconds = std::stol(digits);
    if (seconds < 1 || seconds > kLongestRenewal) return false;
    every = std::chrono::seconds(seconds);
    return true;
}

// The mark's text for the stem as the rules see it (its age and lock are the
// caller's to set). A mark of this program's is its lines in their order,
// each whole; one cut short is the beginning of one; anything else is Foreign.
MarkAtHand ReadMarkText(const std::string& text, const std::string& stem, std::chrono::seconds ownRenewal)
{
    MarkAtHand m;
    if (text.size() > kLargestMark) return m;
    std::vector<std::string> whole;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        whole.push_back(text.substr(at, end - at));
    const std::string rest = text.substr(at);
    const std::vector<std::string> heads = MarkHeads(stem);
    if (whole.size() > heads.size() || (whole.size() == heads.size() && !rest.empty())) return m;
    MarkAtHand read;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const std::string& line = whole[i];
        bool fits = false;
        switch (i) {
        case 0:
        case 1: fits = line == heads[i]; break;
        // "host " alone: a machine that had no name.
        case 2: fits = line == heads[2] || RunOwner::ReadHostLine(line, read.owner.host); break;
        case 3: fits = RunOwner::ReadPidLine(line, read.owner.pid); break;
        case 4:
            fits = line.compare(0, heads[4].size(), heads[4]) == 0;
            if (fits) read.boot = line.substr(heads[4].size());
            break;
        case 5: fits = ReadRenewal(line, read.every); break;
        }
        if (!fits) return m;
    }
    // A line cut short: the beginning of the line of its place.
    if (!rest.empty()) {
        const std::string& head = heads[whole.size()];
        const bool fits = whole.size() <= 1 || rest.size() < head.size()
                              ? head.compare(0, rest.size(), rest) == 0
                              : rest.compare(0, head.size(), head) == 0;
        if (!fits) return m;
    }
    if (whole.size() == heads.size())
        read.found = ProjectLock::Found::Renewed;
    else if (whole.size() == 4 && rest.empty())
        read.found = ProjectLock::Found::Earlier;
    else {
        read.found = ProjectLock::Found::CutShort;
        read.every = ownRenewal;
    }
    return read;
}

// Whether the file open at fd is still the one the path names (it was not
// deleted or replaced while this run waited for it).
bool StillThere(int fd, const fs::path& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// How long ago the file open at fd was last written or renewed, by the clock given.
std::chrono::seconds AgeOf(int fd, const ProjectLock::Renewal& renewal)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::chrono::seconds(0);
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                                         std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    const auto now = renewal.now ? renewal.now() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now - written);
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

ProjectLock::ProjectLock(const fs::path& folder, const std::string& stem) : ProjectLock(folder, stem, Renewal{}) {}

ProjectLock::ProjectLock(const fs::path& folder, const std::string& stem, Renewal renewal)
    : m_path((folder.empty() ? fs::path(".") : folder) / MarkName(stem)), m_stem(stem), m_renewal(std::move(renewal))
{
    if (m_renewal.every.count() < 1) m_renewal.every = std::chrono::seconds(1);
    if (m_renewal.every.count() > kLongestRenewal) m_renewal.every = std::chrono::seconds(kLongestRenewal);
    m_state = Take();
    if (m_state == State::Held) m_renewer = std::thread([this] { RenewWhileHeld(); });
}

ProjectLock::~ProjectLock()
{
    if (m_renewer.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_renewMutex);
            m_lettingGo = true;
        }
        m_letGo.notify_all();
        m_renewer.join();
    }
    if (m_fd < 0) return;
    // The mark goes while it is still locked, so that no run takes it between.
    if (StillThere(m_fd, m_path)) ::unlink(m_path.c_str());
    ::close(m_fd);
}

void ProjectLock::RenewWhileHeld()
{
    std::unique_lock<std::mutex> lock(m_renewMutex);
    // Its time set to now: the mark's holder still runs. (Where the file system
    // refuses, the mark ages, and a run of another system may take it over once
    // it looks stale; the lock still keeps out those that see it.)
    while (!m_letGo.wait_for(lock, m_renewal.every, [this] { return m_lettingGo; })) ::futimens(m_fd, nullptr);
}

ProjectLock::State ProjectLock::Take()
{
    const std::string mine = std::string(kMarkTitle) + "\nstem " + m_stem + "\n" + RunOwner::Current().Lines() +
                             "boot " + ThisBootId() + "\nrenewed every " + std::to_string(m_renewal.every.count()) +
                             " s\n";
    // What stood in the way, for the caller to tell.
    auto inUse = [this](const MarkAtHand& m) {
        m_found = m.found;
        m_holder = m.owner;
        m_sinceRenewed = m.age;
        m_takenOverAfter = m.every * kRenewalsMissed;
        return State::InUse;
    };
    for (int take = 0; take < kTakes; ++take) {
        // Readable and writable by whoever may write the project's files (the umask says).
        int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        const bool writable = fd >= 0;
        // Another user's mark: read, and locked to be judged, all the same.
        if (fd < 0 && errno == EACCES) fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // A link of that name is no mark to write through: whoever put it there, it stands.
            if (errno == ELOOP) return inUse(MarkAtHand{});
            m_error = m_path.string() + ": " + std::strerror(errno);
            return State::Unmarked;
        }
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const int lockError = locked ? 0 : errno;
        const std::string text = ReadMark(fd);
        MarkAtHand found = ReadMarkText(text, m_stem, m_renewal.every);
        found.age = AgeOf(fd, m_renewal);
        found.lockFree = locked;
        if (!locked && lockError == EWOULDBLOCK) {
            // A running holder: on this machine certainly, on another where the
            // file system locks across machines.
            ::close(fd);
            return inUse(found);
        }
        // Deleted or replaced by its holder letting go while this run opened it: take the new one.
        if (!StillThere(fd, m_path)) {
            ::close(fd);
            continue;
        }
        // Empty: made just now by this run (or left so by a run killed as it
        // began to write it, which no process holds).
        if (!text.empty() && !Stale(found)) {
            // A file of that name the program did not write, or one being
            // written on another machine, is left as it is; so is a mark of a
            // run that may still be running.
            ::close(fd);
            return inUse(found);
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
