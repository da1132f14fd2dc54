/*
 * Starts an Xvfb process and waits until it names its display. The parent forks, learns through a
 * status pipe whether exec worked, then reads the display number from a second pipe until a
 * deadline. When a step fails, the process is ended and its error output joins the error text, so
 * that either the display or the error is set afterwards. Ending the server goes through one
 * function, shared by the constructor's failure path and the destructor.
 */
#include "PrivateXServer.h"

#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

// The descriptor on which the server writes its display number when it is ready.
constexpr int kDisplayFd = 3;

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Child side, between fork and exec: only async-signal-safe calls; errno of a
// failure goes back through the status pipe.
[[noreturn]] void child(const char* file, char* const* argv, int devNull, int errFile, int ready, int status) {
  ::setpgid(0, 0);
  // A test that dies leaves no server behind.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A blocked signal mask is inherited across exec, so it is emptied lest SIGTERM stay blocked in
  // the server.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  bool ok = ::dup2(devNull, 0) >= 0 && ::dup2(devNull, 1) >= 0 && ::dup2(errFile, 2) >= 0;
  // dup2 gives a copy without close-on-exec, but does nothing when both numbers are equal; in that
  // case the flag has to be cleared by hand.
  if (ok) ok = ready == kDisplayFd ? ::fcntl(kDisplayFd, F_SETFD, 0) == 0 : ::dup2(ready, kDisplayFd) >= 0;
  if (ok) ::execv(file, argv);
  const int e = errno;
  (void)!::write(status, &e, sizeof e);
  ::_exit(127);
}

std::string readAll(int fd) {
  std::string text;
  // The server wrote through a duplicate that shares this file offset, so reading has to start
  // again from the beginning.
  if (fd < 0 || ::lseek(fd, 0, SEEK_SET) < 0) return text;
  char buf[4096];
  ssize_t n;
  while (text.size() < 16384 && (n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

}  // namespace

PrivateXServer::PrivateXServer(int width, int height, std::chrono::milliseconds timeout) {
  const std::string file = findOnPath("Xvfb");
  if (file.empty()) {
    error_ = "Xvfb is not installed";
    return;
  }
  std::vector<std::string> args = {"Xvfb",     "-displayfd", std::to_string(kDisplayFd), "-screen",
                                   "0",        std::to_string(width) + "x" + std::to_string(height) + "x24",
                                   "-nolisten", "tcp"};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the child has
  // called exec.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // The server's messages go to a file of no name, read when it fails.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/xvfb-err-XXXXXX";
  int errFile = ::mkostemp(pattern.data(), O_CLOEXEC);
  // The name goes at once, while the open descriptor keeps the contents readable.
  if (errFile >= 0) ::unlink(pattern.c_str());
  int ready[2] = {-1, -1}, status[2] = {-1, -1};
  if (devNull < 0 || errFile < 0 || ::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(status, O_CLOEXEC) != 0) {
    error_ = std::string("cannot prepare the X server's files: ") + std::strerror(errno);
  } else if ((pid_ = ::fork()) < 0) {
    error_ = std::string("fork: ") + std::strerror(errno);
  } else if (pid_ == 0) {
    child(file.c_str(), argv.data(), devNull, errFile, ready[1], status[1]);
  }
  closeFd(devNull);
  // With the parent's write ends closed, the server's end shows up as end of file on the ready
  // pipe, and a successful exec as end of file on the status pipe.
  closeFd(ready[1]);
  closeFd(status[1]);
  if (pid_ > 0) {
    ::setpgid(pid_, pid_);
    int childErrno = 0;
    // Blocks until exec closes the child's end, which gives 0 bytes, or until the child sends its
    // errno. In the second case the child is reaped here and pid_ reset, so stop() has nothing
    // left to do.
    if (::read(status[0], &childErrno, sizeof childErrno) == sizeof childErrno) {
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      error_ = "cannot start " + file + ": " + std::strerror(childErrno);
    }
  }
  // The display number comes on one line once the server takes connections.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0 && line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error_ = "the X server did not start within " + std::to_string(timeout.count()) + " ms";
      break;
    }
    pollfd fd = {ready[0], POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      error_ = std::string("poll: ") + std::strerror(errno);
      break;
    }
    char buf[32];
    // Without an event, after a poll timeout or an interruption, n is -1 and neither branch below
    // applies; the loop then checks the deadline again.
    const ssize_t n = fd.revents ? ::read(ready[0], buf, sizeof buf) : -1;
    if (n > 0) {
      line.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || (fd.revents && errno != EINTR)) {
      error_ = "the X server ended before it took connections";
      break;
    }
    if (line.size() > 16) {
      error_ = "the X server named no display";
      break;
    }
  }
  closeFd(ready[0]);
  closeFd(status[0]);
  char* end = nullptr;
  const long number = error_.empty() ? std::strtol(line.c_str(), &end, 10) : -1;
  // The number must run right up to the line end: "12\n" gives display ":12", while "12x\n" or a
  // bare line end is refused.
  if (error_.empty() && (end == line.c_str() || *end != '\n' || number < 0))
    error_ = "the X server named no display";
  if (error_.empty()) {
    display_ = ":" + std::to_string(number);
  } else {
    // The server is ended before its messages are read, so what it writes while shutting down is
    // included.
    stop();
    const std::string messages = readAll(errFile);
    if (!messages.empty()) error_ += "; it wrote:\n" + messages;
  }
  closeFd(errFile);
}

PrivateXServer::~PrivateXServer() { stop(); }

void PrivateXServer::stop() {
  // Makes a second call harmless, and keeps -pid_ below from addressing a group that is not the
  // server's.
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  // The group gets five seconds to end after SIGTERM, then SIGKILL. waitpid with WNOHANG returns 0
  // as long as the server still runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  display_.clear();
}

}  // namespace testsupport
