#include "ProjectLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kMarkTitle = "drevanto project in use";
// A mark is a few short lines; more is no mark of the program's.
const std::size_t kLargestMark = 4096;
// Takes after the mark was deleted, replaced or rewritten under the taking run.
const int kTakes = 5;
// The renewals a mark may say it has: at least every second, at most every hour.
const long kLongestRenewal = 3600;
// How often the user is told of a watch that goes on, and may end it.
const std::chrono::milliseconds kWatchSlice{100};
// Watches of one take: a mark that changes at each is being written.
const int kWatches = 3;
// How often a watched mark is looked at while the watch lasts.
const std::chrono::milliseconds kLookEvery{1000};
// How soon a mark cut short is looked at again before it is watched.
const std::chrono::milliseconds kGlance{200};

// What the file system's lock on the mark says.
enum class LockSays {
    Free,     // taken by this run: no other process holds it
    NotKept,  // the file system keeps no locks there (flock fails other than "would block")
};

// A mark found beside the project, as the rules judge it.
struct MarkAtHand {
    ProjectLock::Found found = ProjectLock::Found::Foreign;
    RunOwner owner;                  // no host, pid 0 where the mark does not name them whole
    std::string boot;                // the running system that wrote it; empty where not named
    std::chrono::seconds every{0};   // how often its holder renews it; 0: never (an earlier version's)
    LockSays lock = LockSays::Free;
    dev_t dev = 0;                   // the mark's file
    ino_t ino = 0;
};

// Whether the mark names this running system (a container of it under
// whatever name, this machine before a change of its name).
bool OfThisSystem(const MarkAtHand& m) { return !m.boot.empty() && m.boot == ThisBootId(); }

// Whether the mark names this machine and, where it names a running system at
// all, this one: its process id is one of this system's.
bool OfThisMachineNow(const MarkAtHand& m)
{
    return m.owner.OnThisHost() && (m.boot.empty() || OfThisSystem(m));
}

// Whether the process the mark names runs on this system and holds the mark's
// file open, as its holder does while it holds it, stopped or not; where it
// runs but its open files cannot be looked into, it may.
bool HeldOpenByItsProcess(const MarkAtHand& m)
{
    if (m.owner.pid <= 0 || !m.owner.ProcessRuns()) return false;
    const std::string fds = "/proc/" + std::to_string(m.owner.pid) + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (!dir) return errno != ENOENT;
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && st.st_dev == m.dev && st.st_ino == m.ino) {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

// What a mark is to the run that finds it.
enum class Verdict {
    Stands,  // its holder runs, or nothing here can tell that it does not
    Ended,   // its holder runs no more: the mark is taken over
    Watch,   // judged by whether its holder renews it while this run watches it
};

struct MarkRule {
    const char* name;
    bool (*holds)(const MarkAtHand&);
    Verdict verdict;
};

// The first of these that holds for a mark judges it; a lock another process
// holds has said already that its holder runs.
constexpr MarkRule kMarkRules[] = {
    {"not this program's", [](const MarkAtHand& m) { return m.found == ProjectLock::Found::Foreign; },
     Verdict::Stands},
    // Every process of one system sees the others' locks, whatever the machine was called.
    {"no process of this system holds its lock",
     [](const MarkAtHand& m) { return m.lock == LockSays::Free && OfThisSystem(m); }, Verdict::Ended},
    // A run of this machine before its restart, or of an earlier version here.
    {"no process of this machine holds its lock",
     [](const MarkAtHand& m) { return m.lock == LockSays::Free && m.owner.OnThisHost(); }, Verdict::Ended},
    // Cut short before it named anyone, and nobody holds it.
    {"no process holds a mark naming none",
     [](const MarkAtHand& m) {
         return m.lock == LockSays::Free && m.found == ProjectLock::Found::CutShort && m.owner.host.empty();
     },
     Verdict::Ended},
    // Without locks: its process, stopped or not, holds it open.
    {"its process here holds it open",
     [](const MarkAtHand& m) {
         return m.lock == LockSays::NotKept && (OfThisSystem(m) || OfThisMachineNow(m)) && HeldOpenByItsProcess(m);
     },
     Verdict::Stands},
    {"its process here has ended",
     [](const MarkAtHand& m) {
         return m.lock == LockSays::NotKept && OfThisMachineNow(m) && m.owner.pid > 0 && !HeldOpenByItsProcess(m);
     },
     Verdict::Ended},
    // Never renewed: nothing here tells whether its run goes on there.
    {"an earlier version's of another machine",
     [](const MarkAtHand& m) { return m.found == ProjectLock::Found::Earlier; }, Verdict::Stands},
    // Another system's, an earlier boot's without locks, one cut short: its holder renews it, or it is over.
    {"renewed by its holder, if it runs", [](const MarkAtHand&) { return true; }, Verdict::Watch},
};

Verdict Judge(const MarkAtHand& m)
{
    for (const MarkRule& rule : kMarkRules)
        if (rule.holds(m)) return rule.verdict;
    return Verdict::Stands;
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

// The mark's text for the stem as the rules see it (its lock and file are the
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

// The mark as this run looked at it: the file and what it holds.
struct Look {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    std::string text;

    bool SameFile(const Look& other) const { return dev == other.dev && ino == other.ino; }
    bool Unchanged(const Look& other) const
    {
        return SameFile(other) && text == other.text && mtime.tv_sec == other.mtime.tv_sec &&
               mtime.tv_nsec == other.mtime.tv_nsec;
    }
};

bool LookAt(int fd, Look& look)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    look.dev = st.st_dev;
    look.ino = st.st_ino;
    look.mtime = st.st_mtim;
    look.text = ReadMark(fd);
    return true;
}

// The mark at the path, opened anew (so that a file system caching what it
// last read of it reads it again); false where no file can be read there.
bool LookAgain(const fs::path& path, Look& look)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool read = LookAt(fd, look);
    ::close(fd);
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

// What stands in the mark's place that is no file.
ProjectLock::NotAFile NotAFileOf(mode_t mode)
{
    if (S_ISDIR(mode)) return ProjectLock::NotAFile::Folder;
    if (S_ISFIFO(mode)) return ProjectLock::NotAFile::Pipe;
    if (S_ISSOCK(mode)) return ProjectLock::NotAFile::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return ProjectLock::NotAFile::Device;
    return ProjectLock::NotAFile::Other;
}

}  // namespace

std::string ProjectLock::MarkName(const std::string& stem) { return "." + stem + ".drevanto-in-use"; }

ProjectLock::ProjectLock(const fs::path& folder, const std::string& stem) : ProjectLock(folder, stem, Renewal{}) {}

ProjectLock::ProjectLock(const fs::path& folder, const std::string& stem, Renewal renewal)
    : m_path((folder.empty() ? fs::path(".") : folder) / MarkName(stem)), m_stem(stem), m_renewal(std::move(renewal))
{
    if (m_renewal.every.count() < 1) m_renewal.every = std::chrono::seconds(1);
    if (m_renewal.every.count() > kLongestRenewal) m_renewal.every = std::chrono::seconds(kLongestRenewal);
    m_mine = std::string(kMarkTitle) + "\nstem " + m_stem + "\n" + RunOwner::Current().Lines() + "boot " +
             ThisBootId() + "\nrenewed every " + std::to_string(m_renewal.every.count()) + " s\n";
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
    const std::lock_guard<std::mutex> lock(m_markMutex);
    if (m_fd < 0) return;
    // The mark goes while it is still locked, so that no run takes it between;
    // one that is no longer this run's (another run took it over) stays.
    Look now;
    if (!m_lost && LookAgain(m_path, now) && now.text == m_mine && StillThere(m_fd, m_path)) ::unlink(m_path.c_str());
    ::close(m_fd);
}

bool ProjectLock::StillHeld()
{
    if (m_state != State::Held) return false;
    const std::lock_guard<std::mutex> lock(m_markMutex);
    if (!m_lost && !CheckHeld()) m_lost = true;
    return !m_lost;
}

bool ProjectLock::CheckHeld()
{
    Look now;
    for (int take = 0; take < kTakes; ++take) {
        if (LookAgain(m_path, now)) {
            struct stat held {};
            const bool same = ::fstat(m_fd, &held) == 0 && held.st_dev == now.dev && held.st_ino == now.ino;
            if (same && now.text == m_mine) return true;
            m_holder = ReadMarkText(now.text, m_stem, m_renewal.every).owner;
            return false;
        }
        // Not readable just now: nothing says another run has it.
        if (errno != ENOENT) return true;
        // Deleted under the run (by hand, or a clean-up): made again, unless
        // another run made its own meanwhile.
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return true;  // the folder takes no file just now: nothing says another run has it
        }
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || !WriteAll(fd, m_mine)) {
            ::close(fd);
            continue;
        }
        ::close(m_fd);
        m_fd = fd;
        return true;
    }
    return true;
}

void ProjectLock::RenewWhileHeld()
{
    std::unique_lock<std::mutex> lock(m_renewMutex);
    while (!m_letGo.wait_for(lock, m_renewal.every, [this] { return m_lettingGo; })) {
        const std::lock_guard<std::mutex> mark(m_markMutex);
        // Another run's mark in its place is neither renewed nor touched.
        if (m_lost || !CheckHeld()) {
            m_lost = true;
            return;
        }
        // Its time set to now: the mark's holder still runs. Where the file
        // system does not set a file's time, the mark is written again.
        if (::futimens(m_fd, nullptr) != 0) WriteAll(m_fd, m_mine);
    }
}

ProjectLock::State ProjectLock::Take()
{
    // What stood in the way, for the caller to tell.
    auto inUse = [this](const MarkAtHand& m) {
        m_found = m.found;
        m_holder = m.owner;
        return State::InUse;
    };
    auto obstructed = [this](mode_t mode) {
        m_notAFile = NotAFileOf(mode);
        m_error = m_path.string() + ": not a regular file";
        return State::Obstructed;
    };
    // The mark as it was when this run began to watch it.
    std::optional<Look> watched;
    int watches = 0;
    bool glanced = false;
    for (int take = 0; take < kTakes; ++take) {
        struct stat named {};
        if (::lstat(m_path.c_str(), &named) == 0) {
            // A link of that name is no mark to write through: whoever put it there, it stands.
            if (S_ISLNK(named.st_mode)) return inUse(MarkAtHand{});
            if (!S_ISREG(named.st_mode)) return obstructed(named.st_mode);
        }
        // Readable and writable by whoever may write the project's files (the
        // umask says). Never opened so that a pipe put there meanwhile blocks.
        const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
        int fd = ::open(m_path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        const bool made = fd >= 0;
        int openError = made ? 0 : errno;
        bool writable = made;
        if (openError == EEXIST) {
            fd = ::open(m_path.c_str(), flags);
            openError = fd >= 0 ? 0 : errno;
            writable = fd >= 0;
            // Another user's mark: read, and locked to be judged, all the same.
            if (openError == EACCES) {
                fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
                openError = fd >= 0 ? 0 : errno;
            }
            if (openError == ENOENT) continue;  // gone between: taken anew
        }
        if (fd < 0) {
            if (openError == ELOOP) return inUse(MarkAtHand{});
            m_error = m_path.string() + ": " + std::strerror(openError);
            return State::Unmarked;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return obstructed(opened.st_mode);
        }
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const int lockError = locked ? 0 : errno;
        Look look;
        if (!LookAt(fd, look)) {
            m_error = m_path.string() + ": " + std::strerror(errno);
            ::close(fd);
            return State::Unmarked;
        }
        if (!locked && lockError == EWOULDBLOCK) {
            // A running holder: on this system certainly, on another where the
            // file system locks across machines.
            ::close(fd);
            return inUse(ReadMarkText(look.text, m_stem, m_renewal.every));
        }
        // Deleted or replaced by its holder letting go while this run opened it: take the new one.
        if (!StillThere(fd, m_path)) {
            ::close(fd);
            continue;
        }
        MarkAtHand m;
        if (!made) {
            m = ReadMarkText(look.text, m_stem, m_renewal.every);
            m.lock = locked ? LockSays::Free : LockSays::NotKept;
            m.dev = look.dev;
            m.ino = look.ino;
            Verdict verdict = Judge(m);
            if (verdict == Verdict::Watch && watched && watched->SameFile(look) && watched->text == look.text) {
                // Watched for a renewal and more: renewed meanwhile, its holder runs.
                if (!watched->Unchanged(look)) {
                    ::close(fd);
                    return inUse(m);
                }
                verdict = Verdict::Ended;
            }
            if (verdict == Verdict::Stands) {
                ::close(fd);
                return inUse(m);
            }
            if (verdict == Verdict::Watch) {
                ::close(fd);
                // A mark cut short may be one being written this moment (two runs
                // started at once): looked at again a moment later first.
                if (m.found == Found::CutShort && !glanced) {
                    glanced = true;
                    std::this_thread::sleep_for(kGlance);
                    --take;
                    continue;
                }
                // A mark rewritten at each look is one being written: its run goes on.
                if (++watches > kWatches) return inUse(m);
                const std::chrono::milliseconds every = m.every;
                const std::chrono::milliseconds margin =
                    m_renewal.margin.count() >= 0 ? m_renewal.margin
                                                  : std::max<std::chrono::milliseconds>(every / 2, std::chrono::seconds(1));
                Watch watch{m_path, m.owner, every + margin, std::chrono::milliseconds(0)};
                const auto start = std::chrono::steady_clock::now();
                // Looked at every second or so meanwhile: a mark renewed ends the watch at once.
                const std::chrono::milliseconds everyLook = std::min<std::chrono::milliseconds>(
                    kLookEvery, std::max<std::chrono::milliseconds>(watch.lasts / 4, kWatchSlice));
                std::chrono::milliseconds looked{0};
                for (;;) {
                    watch.waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start);
                    if (m_renewal.waiting && !m_renewal.waiting(watch)) return State::Cancelled;
                    if (watch.waited >= watch.lasts) break;
                    if (watch.waited - looked >= everyLook) {
                        looked = watch.waited;
                        Look now;
                        if (!LookAgain(m_path, now) || !now.Unchanged(look)) break;
                    }
                    std::this_thread::sleep_for(std::min(kWatchSlice, watch.lasts - watch.waited));
                }
                m_watched = std::max<std::chrono::seconds>(
                    std::chrono::seconds(1),
                    std::chrono::duration_cast<std::chrono::seconds>(watch.waited + std::chrono::milliseconds(500)));
                watched = look;
                --take;  // a watch is no take of a mark that moved under this run
                continue;
            }
            if (!writable) {
                // Another user's mark of a run that ended: it goes (still locked
                // here, so that no run takes it meanwhile), and a mark of this
                // run's is made in its place.
                const bool gone = ::unlink(m_path.c_str()) == 0;
                if (!gone) m_error = m_path.string() + ": " + std::strerror(errno);
                ::close(fd);
                if (!gone) return State::Unmarked;
                m_tookOverFrom = m.owner;
                continue;
            }
        }
        if (!WriteAll(fd, m_mine)) {
            m_error = m_path.string() + ": " + std::strerror(errno ? errno : EIO);
            ::close(fd);
            if (made) ::unlink(m_path.c_str());
            return State::Unmarked;
        }
        m_fd = fd;
        if (!made) m_tookOverFrom = m.owner;
        // Without locks two runs that watched one mark may take it together: the
        // one whose mark does not stand a moment later leaves it to the other.
        if (!locked && watched) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::lock_guard<std::mutex> lock(m_markMutex);
            Look now;
            if (!CheckHeld() && LookAgain(m_path, now)) {
                ::close(m_fd);
                m_fd = -1;
                m_tookOverFrom = RunOwner{};
                return inUse(ReadMarkText(now.text, m_stem, m_renewal.every));
            }
        }
        return State::Held;
    }
    m_error = m_path.string() + ": replaced again and again while it was taken";
    return State::InUse;
}
