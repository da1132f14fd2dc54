/*
 * Runs a program without a shell and collects its output, error output and exit state. The
 * arguments and environment are made ready before the fork; the child then only rewires
 * descriptors, applies the options and calls exec. The parent first learns whether exec worked,
 * then feeds input and drains both outputs in one poll loop, so that neither side stalls on a full
 * pipe. Past the deadline the whole process group is killed, and the child is reaped in either
 * case.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern char** environ;

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// Copies this process's environment without the names that the options set, then appends those.
// The "=" belongs to the comparison: setting PATH drops "PATH=/bin" but keeps "PATHS=1".
std::vector<std::string> environment(const RunOptions& o) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& [k, v] : o.env) replaced = replaced || entry.rfind(k + "=", 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [k, v] : o.env) env.push_back(k + "=" + v);
  return env;
}

// The result points into the strings of v, so v must outlive it and stay unchanged. The closing
// null is what execve needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& v) {
  std::vector<char*> p;
  for (auto& s : v) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Both ends are close-on-exec, so the started program keeps only the copies made by dup2. The
// destructor closes whatever is still open, which covers the early returns.
struct Pipe {
  int fd[2] = {-1, -1};
  bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
  ~Pipe() {
    closeFd(fd[0]);
    closeFd(fd[1]);
  }
};

// Child side, between fork and exec: only async-signal-safe calls.  Errors
// go back to the parent as errno through the status pipe.
[[noreturn]] void child(const char* file, char* const* argv, char* const* envp, const char* dir,
                        std::int64_t fileSizeLimit, int in, int out, int err, int status) {
  ::setpgid(0, 0);
  ::signal(SIGPIPE, SIG_DFL);
  // The signal mask and ignored signals pass through exec, so the program would otherwise start
  // with those of the calling thread.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
    const int e = errno;
    (void)!::write(status, &e, sizeof e);
    ::_exit(127);
  }
  if (dir != nullptr && ::chdir(dir) != 0) {
    const int e = errno;
    (void)!::write(status, &e, sizeof e);
    ::_exit(127);
  }
  // A negative limit means none, while 0 is a real limit that lets no byte be written to a file.
  if (fileSizeLimit >= 0) {
    // Ignored, SIGXFSZ stays ignored across exec: the write fails with EFBIG.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ::execve(file, argv, envp);
  const int e = errno;
  (void)!::write(status, &e, sizeof e);
  ::_exit(127);
}

}  // namespace

RunResult runProgram(const std::vector<std::string>& argv, const RunOptions& o) {
  RunResult r;
  if (argv.empty()) {
    r.error = "no program given";
    return r;
  }
  // A program that stops reading its input must not end the test with SIGPIPE.
  static std::once_flag ignorePipe;
  std::call_once(ignorePipe, [] { ::signal(SIGPIPE, SIG_IGN); });

  // A name without a slash is looked up on PATH; not found, exec reports it.
  std::string file = argv[0].find('/') == std::string::npos ? findOnPath(argv[0]) : argv[0];
  if (file.empty()) file = argv[0];
  // Built before the fork, because allocating memory in the child is not async-signal-safe when
  // other threads may hold the allocator's lock.
  std::vector<std::string> args = argv, env = environment(o);
  const std::vector<char*> argp = pointers(args), envp = pointers(env);
  const std::string dir = o.workDir.string();

  Pipe in, out, err, status;
  if (!in.open() || !out.open() || !err.open() || !status.open()) {
    r.error = std::string("pipe: ") + std::strerror(errno);
    return r;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    r.error = std::string("fork: ") + std::strerror(errno);
    return r;
  }
  if (pid == 0)
    child(file.c_str(), argp.data(), envp.data(), dir.empty() ? nullptr : dir.c_str(),
          o.fileSizeLimit, in.fd[0], out.fd[1], err.fd[1], status.fd[1]);
  ::setpgid(pid, pid);  // also here, so that a kill at once reaches the group
  // Were the parent to keep these write ends, the reads below would not see end of file when the
  // program closes its own.
  closeFd(in.fd[0]);
  closeFd(out.fd[1]);
  closeFd(err.fd[1]);
  closeFd(status.fd[1]);

  int childErrno = 0;
  // A successful exec closes the child's end, so the read returns 0 bytes; a full int means that a
  // step before or in exec failed.
  if (::read(status.fd[0], &childErrno, sizeof childErrno) == sizeof childErrno) {
    ::waitpid(pid, nullptr, 0);
    r.error = "cannot start " + argv[0] + ": " + std::strerror(childErrno);
    return r;
  }
  r.started = true;

  ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  // With nothing to send, the program sees the end of its input at once.
  if (o.input.empty()) closeFd(in.fd[1]);
  const auto deadline = std::chrono::steady_clock::now() + o.timeout;
  // Runs until both outputs have reached end of file, whether or not all input was taken. Output
  // that arrived before a timeout stays in the result.
  while (out.fd[0] >= 0 || err.fd[0] >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timedOut = true;
      ::kill(-pid, SIGKILL);
      break;
    }
    // A closed descriptor is -1 here, and poll skips negative entries and sets their revents to 0,
    // so finished streams need no special case.
    pollfd fds[3] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
    if (::poll(fds, 3, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    std::string* sinks[2] = {&r.out, &r.err};
    int* fdsOf[2] = {&out.fd[0], &err.fd[0]};
    for (int k = 0; k < 2; ++k) {
      // Hang-ups and errors count as events too, so that the read can reach end of file and close
      // the stream.
      if (fds[k].revents == 0) continue;
      char buf[8192];
      const ssize_t n = ::read(*fdsOf[k], buf, sizeof buf);
      if (n > 0)
        sinks[k]->append(buf, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR)
        closeFd(*fdsOf[k]);
    }
    if (fds[2].revents != 0) {
      // The pipe is non-blocking and may take only part: with 100000 bytes to send and 65536
      // accepted, the next round goes on at offset 65536. EAGAIN and EINTR just wait for another
      // round.
      const ssize_t n = ::write(in.fd[1], o.input.data() + written, o.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == o.input.size())
        closeFd(in.fd[1]);
    }
  }
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(st)) r.exitCode = WEXITSTATUS(st);
  if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  return r;
}

// The order of the tests matters: a timed-out program was also sent SIGKILL, so the timeout is
// named before the signal.
std::string RunResult::describe() const {
  std::string s;
  if (!started)
    s = error;
  else if (timedOut)
    s = "timed out";
  else if (signal != 0)
    s = std::string("ended by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
  else
    s = "exit status " + std::to_string(exitCode);
  if (!err.empty()) s += "; standard error:\n" + err;
  return s;
}

std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at < dirs.size();) {
    std::size_t end = dirs.find(':', at);
    // The last entry has no colon after it, so it ends with the string.
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(at, end - at) + "/" + name;
    // An empty entry, as in "/usr/bin::/bin", is skipped and not taken as the current directory.
    // The first match in PATH order wins.
    if (end > at && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

fs::path programPath(const std::string& name) { return fs::path(DREVANTO_BIN_DIR) / name; }

}  // namespace testsupport
