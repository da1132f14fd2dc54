#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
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

// The program file a name stands for: itself where it holds a "/", else the
// first executable file of that name in a folder of PATH (an empty entry is
// the current folder). Empty with the reason in error where there is none.
std::string ProgramFile(const std::string& name, int& error)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/bin:/usr/bin";
    error = ENOENT;
    for (std::size_t at = 0; at <= folders.size();) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(at, end - at);
        const std::string file = (folder.empty() ? std::string(".") : folder) + "/" + name;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (::access(file.c_str(), X_OK) == 0)
                return file;
            error = EACCES;
        }
        at = end + 1;
    }
    return std::string();
}

// In the child between fork and exec (only calls safe there): its own process
// group, ended with the run that started it, an empty signal mask and the
// default action for the signals a desktop program may have ignored or caught,
// standard input /dev/null, standard output and error the pipe, the folder
// given. Ends with 127 after writing errno to report where any step fails.
[[noreturn]] void BecomeChild(pid_t parent, int writeFd, int report, const char* dir, const char* file,
                              char* const* argv)
{
    auto fail = [report]() {
        const int error = errno;
        ssize_t ignored = ::write(report, &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    };
    ::setpgid(0, 0);
    // A run killed (kill -9, a crash) takes its child with it: the next run of
    // the project finds no solver or mesher of the old one still writing.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        fail();
    if (::getppid() != parent)
        ::_exit(127);  // the run ended before the line above
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGXFSZ})
        ::sigaction(sig, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int input = ::open("/dev/null", O_RDONLY);
    const int output = ::fcntl(writeFd, F_DUPFD, 3);
    if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0)
        fail();
    if (dir[0] != '\0' && ::chdir(dir) != 0)
        fail();
    ::execve(file, argv, environ);
    fail();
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

    int error = 0;
    const std::string file = ProgramFile(arguments.front(), error);
    if (file.empty())
        return fail(error, "cannot start " + arguments.front());
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail(errno, "cannot create the output pipe");
    int readFd = fds[0], writeFd = fds[1];
    // The child tells through this pipe why it could not start; closed on its exec.
    int reports[2] = {-1, -1};
    if (::pipe2(reports, O_CLOEXEC) != 0) {
        const int e = errno;
        CloseFd(readFd);
        CloseFd(writeFd);
        return fail(e, "cannot prepare the start of " + arguments.front());
    }

    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string dir = workDir.string();

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        BecomeChild(parent, writeFd, reports[1], dir.c_str(), file.c_str(), argv.data());
    const int forkError = errno;
    CloseFd(writeFd);
    CloseFd(reports[1]);
    if (pid < 0) {
        CloseFd(readFd);
        CloseFd(reports[0]);
        return fail(forkError, "cannot start " + arguments.front());
    }
    // A program that cannot be executed, a working folder that cannot be
    // entered: the child's own reason, and nothing started.
    int childError = 0;
    ssize_t n;
    while ((n = ::read(reports[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    CloseFd(reports[0]);
    if (n == static_cast<ssize_t>(sizeof childError)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        CloseFd(readFd);
        return fail(childError, "cannot start " + arguments.front());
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
