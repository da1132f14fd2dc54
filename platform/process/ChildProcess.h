// A child program started from an argument vector (no shell between), its
// standard output and standard error merged into one pipe that the caller reads
// in chunks, its termination and its exit status. A child never outlives the
// run that started it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace proc {

// How a child ended.
struct ExitStatus {
    bool exited = false;  // ended through exit; false: ended by a signal
    int code = -1;        // exit code when exited
    int signal = 0;       // the signal that ended it

    // The exit code, or 256 + signal for a child ended by a signal (beyond any exit
    // code, so that a crash never reads as success or as an exit code); -1 when unknown.
    int Code() const { return exited ? code : signal != 0 ? 256 + signal : -1; }
};

class ChildProcess {
public:
    enum class ReadState { Data, Timeout, End, Failed };
    struct ReadResult {
        ReadState state = ReadState::Failed;
        std::size_t bytes = 0;  // with Data
        int error = 0;          // errno with Failed
    };

    ChildProcess() = default;
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] with the whole vector as its argument list, in its own
    // process group; a program name without "/" is looked up on PATH. Standard
    // input is /dev/null. An empty workDir keeps the caller's current folder.
    // The child ends with the thread that started it: killed when that ends
    // without ending it (the run killed, crashed), never left running after
    // its run. False (nothing started) with StartError and ErrorText telling why.
    bool Start(const std::vector<std::string>& arguments, const std::filesystem::path& workDir = {});
    bool IsStarted() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    int StartError() const { return startError_; }
    const std::string& ErrorText() const { return errorText_; }

    // Reads at most maxBytes of the merged output. Waits at most timeoutMs
    // (< 0: until data or the end). End: the child and everything it started
    // have closed the pipe.
    ReadResult Read(char* buffer, std::size_t maxBytes, int timeoutMs = -1);
    // Closes the reading end (later reads report End).
    void CloseOutput();

    // Ends the child's process group: SIGTERM, then SIGKILL when it has not ended
    // within graceMs. Does nothing when the child has already been reaped.
    void Terminate(int graceMs = 2000);
    // Waits for the child's end and reaps it; the status of an earlier wait is
    // kept. A child never started gives the default status.
    ExitStatus Wait();
    bool HasEnded() const { return reaped_; }

private:
    bool Reap(int options);

    pid_t pid_ = -1;
    int readFd_ = -1;
    bool reaped_ = false;
    ExitStatus status_;
    int startError_ = 0;
    std::string errorText_;
};

}  // namespace proc
