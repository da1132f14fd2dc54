#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace proc {

namespace {

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The spawn attributes and file actions, released in every case.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    bool haveActions = false;
    bool haveAttr = false;
    ~SpawnSetup()
    {
        if (haveActions)
            posix_spawn_file_actions_destroy(&actions);
        if (haveAttr)
            posix_spawnattr_destroy(&attr);
    }
};

// The child starts with an empty signal mask and the default action for the
// signals a desktop program may have ignored or caught.
int PrepareAttributes(posix_spawnattr_t& attr)
{
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGXFSZ})
        sigaddset(&defaults, sig);
    if (int e = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                    POSIX_SPAWN_SETSIGDEF))
        return e;
    if (int e = posix_spawnattr_setpgroup(&attr, 0))
        return e;
    if (int e = posix_spawnattr_setsigmask(&attr, &none))
        return e;
    return posix_spawnattr_setsigdefault(&attr, &defaults);
}

int PrepareActions(posix_spawn_file_actions_t& actions, int writeFd, const std::string& dir)
{
    if (int e = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0))
        return e;
    if (int e = posix_spawn_file_actions_adddup2(&actions, writeFd, 1))
        return e;
    if (int e = posix_spawn_file_actions_adddup2(&actions, writeFd, 2))
        return e;
    if (!dir.empty())
        return posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    return 0;
}

}  // namespace

ChildProcess::~ChildProcess()
{
    if (IsStarted() && !reaped_) {
        ::kill(-pid_, SIGKILL);
        Reap(0);
    }
    CloseFd(readFd_);
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const std::filesystem::path& workDir)
{
    startError_ = 0;
    errorText_.clear();
    auto fail = [this](int error, const std::string& what) {
        startError_ = error;
        errorText_ = what + ": " + std::strerror(error);
        return false;
    };
    if (IsStarted())
        return fail(EBUSY, "a child is already running");
    if (arguments.empty() || arguments.front().empty())
        return fail(EINVAL, "no program given");

    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail(errno, "cannot create the output pipe");
    int readFd = fds[0], writeFd = fds[1];

    SpawnSetup setup;
    int e = posix_spawn_file_actions_init(&setup.actions);
    setup.haveActions = e == 0;
    if (e == 0) {
        e = posix_spawnattr_init(&setup.attr);
        setup.haveAttr = e == 0;
    }
    if (e == 0)
        e = PrepareAttributes(setup.attr);
    if (e == 0)
        e = PrepareActions(setup.actions, writeFd, workDir.string());
    if (e != 0) {
        CloseFd(readFd);
        CloseFd(writeFd);
        return fail(e, "cannot prepare the start of " + arguments.front());
    }

    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // glibc reports a program that cannot be executed (and a working folder that
    // cannot be entered) as the spawn's own error.
    e = posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), environ);
    CloseFd(writeFd);
    if (e != 0) {
        CloseFd(readFd);
        return fail(e, "cannot start " + arguments.front());
    }
    pid_ = pid;
    readFd_ = readFd;
    reaped_ = false;
    status_ = ExitStatus{};
    return true;
}

ChildProcess::ReadResult ChildProcess::Read(char* buffer, std::size_t maxBytes, int timeoutMs)
{
    ReadResult r;
    if (readFd_ < 0) {
        r.state = ReadState::End;
        return r;
    }
    for (;;) {
        pollfd pfd{readFd_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            r.error = errno;
            return r;
        }
        if (ready == 0) {
            r.state = ReadState::Timeout;
            return r;
        }
        const ssize_t n = ::read(readFd_, buffer, maxBytes);
        if (n > 0) {
            r.state = ReadState::Data;
            r.bytes = static_cast<std::size_t>(n);
            return r;
        }
        if (n == 0) {
            r.state = ReadState::End;
            return r;
        }
        if (errno == EINTR || errno == EAGAIN)
            continue;
        r.error = errno;
        return r;
    }
}

void ChildProcess::CloseOutput() { CloseFd(readFd_); }

bool ChildProcess::Reap(int options)
{
    int st = 0;
    pid_t got;
    while ((got = ::waitpid(pid_, &st, options)) < 0 && errno == EINTR) {
    }
    if (got < 0 && errno == ECHILD) {
        reaped_ = true;  // reaped elsewhere: the status is unknown
        return true;
    }
    if (got != pid_)
        return false;
    reaped_ = true;
    status_.exited = WIFEXITED(st);
    status_.code = status_.exited ? WEXITSTATUS(st) : -1;
    status_.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    return true;
}

void ChildProcess::Terminate(int graceMs)
{
    if (!IsStarted() || reaped_)
        return;
    ::kill(-pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (!Reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid_, SIGKILL);
            Reap(0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ExitStatus ChildProcess::Wait()
{
    if (IsStarted() && !reaped_)
        Reap(0);
    return status_;
}

}  // namespace proc
