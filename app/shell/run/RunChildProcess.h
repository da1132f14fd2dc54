// The runner: starts a child from an argument vector with its standard output and
// error on one pipe, cuts the output into lines, turns each into a per cent with a
// line parser and posts the three process messages to a target; the user interface
// keeps running between chunks. No cancel: the run ends when the child ends.
//
// Under it, the one start and the one read loop of every child run of the desktop
// program (the runner's and the progress monitor's): RunChildWithOutput starts the
// child and hands its output to a reader, ReadChildOutput reads a started child.
#pragma once

#include "ChildProcess.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ProcessMessageTarget;

// What a run does with its child's output as it comes: the runner cuts it into
// lines and posts them, the progress monitor shows its per cent and watches Esc.
class ChildOutputReader {
public:
    // The most bytes a read takes at a time.
    static constexpr std::size_t kLargestChunk = 80;

    virtual ~ChildOutputReader() = default;
    // Bytes read at a time (at most kLargestChunk).
    virtual std::size_t ChunkBytes() const { return kLargestChunk; }
    // How long a read waits for output before Quiet runs (< 0: until output or the end).
    virtual int QuietMs() const = 0;
    // The child has started.
    virtual void Started(const proc::ChildProcess&) {}
    // Before the first read; false: do not read at all.
    virtual bool Begin() { return true; }
    // A chunk of the output (n bytes, a zero byte behind them); false stops reading.
    virtual bool Chunk(const char* chunk, std::size_t n) = 0;
    // The child wrote nothing for QuietMs; false stops reading.
    virtual bool Quiet() = 0;
    // The output ended: error 0 when the child closed it, else the error of the failed read.
    virtual void Ended(int error) = 0;
};

// Reads a started child's output into the reader until it ends (true; the reading
// end is closed then, so that a child still writing gets a broken pipe instead of
// a hang) or the reader stops reading (false).
bool ReadChildOutput(proc::ChildProcess& child, ChildOutputReader& reader);

struct ChildRunEnd {
    bool started = false;    // false: the program could not be started
    std::string startError;  // why not ("cannot start <program>: <reason>")
    bool stopped = false;    // the reader stopped reading: the child was terminated
    proc::ExitStatus exit;   // how the child ended
};

// Starts arguments[0] with the arguments in workDir (empty: the current folder),
// hands its output to the reader until the output ends or the reader stops (then
// the child is terminated) and waits for the child's end.
ChildRunEnd RunChildWithOutput(const std::vector<std::string>& arguments, const std::filesystem::path& workDir,
                               ChildOutputReader& reader);

// One line (without its line end) and the run's context value to a per cent.
using LineParser = std::function<int(const char* line, const int* context)>;

// arguments[0] is the program. The context value is copied at the start and sent
// with every message. workDir: the child's current folder (empty: the program's).
// Returns 1 when the child was started, its output read to the end and its exit
// code obtained (in exitCode; a child ended by a signal gives 256 + signal), else 0
// with no message posted when the start failed. Sets the parsers' maximum and the
// exit code to 0 first.
int RunChildProcess(const std::vector<std::string>& arguments, const int* context,
                    ProcessMessageTarget* target, const LineParser& parser, std::uint32_t* exitCode,
                    const std::filesystem::path& workDir = {});
