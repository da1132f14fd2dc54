#include "RunChildProcess.h"

#include "ProcessMessageTarget.h"
#include "RunnerProgress.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

bool ReadChildOutput(proc::ChildProcess& child, ChildOutputReader& reader)
{
    if (!reader.Begin())
        return false;
    const std::size_t chunkBytes = std::min(reader.ChunkBytes(), ChildOutputReader::kLargestChunk);
    char buffer[ChildOutputReader::kLargestChunk + 1];
    for (;;) {
        std::memset(buffer, 0, sizeof buffer);
        const auto r = child.Read(buffer, chunkBytes, reader.QuietMs());
        using State = proc::ChildProcess::ReadState;
        if (r.state == State::Timeout) {
            if (!reader.Quiet())
                return false;
            continue;
        }
        if (r.state == State::End || r.state == State::Failed) {
            // Nobody reads any more: a child still writing gets a broken pipe, not a hang.
            child.CloseOutput();
            reader.Ended(r.state == State::Failed ? r.error : 0);
            return true;
        }
        if (!reader.Chunk(buffer, r.bytes))
            return false;
    }
}

ChildRunEnd RunChildWithOutput(const std::vector<std::string>& arguments, const std::filesystem::path& workDir,
                               ChildOutputReader& reader)
{
    ChildRunEnd run;
    proc::ChildProcess child;
    run.started = child.Start(arguments, workDir);
    if (!run.started) {
        run.startError = child.ErrorText();
        return run;
    }
    reader.Started(child);
    run.stopped = !ReadChildOutput(child, reader);
    if (run.stopped)
        child.Terminate();
    run.exit = child.Wait();
    return run;
}

namespace {

// Waiting for output this long, the runner lets the user interface run.
constexpr int kRunnerQuietMs = 100;
// Text without a line end is handed over as a line once it reaches this length.
constexpr std::size_t kLongestLine = 4096;

// The runner's reading of one run: the output cut into lines, their per cents and
// the three messages.
class PipedChildProcess : public ChildOutputReader {
public:
    PipedChildProcess(ProcessMessageTarget* target, const LineParser& parser, int context)
        : target_(target), parser_(parser), context_(context)
    {
    }

    int QuietMs() const override { return Showing() ? kRunnerQuietMs : -1; }
    void Started(const proc::ChildProcess& child) override
    {
        if (target_)
            target_->PostHandle(child.Pid(), context_);
    }
    bool Chunk(const char* chunk, std::size_t n) override
    {
        if (Splitting())
            Split(chunk, n);
        if (Showing())
            Pump();
        return true;
    }
    bool Quiet() override
    {
        Pump();
        return true;
    }
    void Ended(int error) override
    {
        if (Splitting() && !waiting_.empty())
            Line(waiting_);
        waiting_.clear();
        if (target_)
            target_->PostFinished(error, context_);
    }

private:
    // Lines are parsed whenever there is a parser (the solver's error flag depends
    // on it); the user interface runs when somebody shows the progress.
    bool Splitting() const { return static_cast<bool>(parser_); }
    bool Showing() const { return target_ != nullptr && parser_; }
    void Line(const std::string& line)
    {
        const int percent = parser_(line.c_str(), &context_);
        if (target_)
            target_->PostLine(percent, context_);
    }
    void Split(const char* chunk, std::size_t n);
    static void Pump()
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    ProcessMessageTarget* target_;
    const LineParser& parser_;
    int context_;
    std::string waiting_;
};

void PipedChildProcess::Split(const char* chunk, std::size_t n)
{
    std::size_t at = 0;
    for (const char* end; at < n && (end = static_cast<const char*>(std::memchr(chunk + at, '\n', n - at)));) {
        std::size_t stop = static_cast<std::size_t>(end - chunk);
        const std::size_t next = stop + 1;
        // A carriage return ends the line only when it stands in this chunk.
        if (stop > at && chunk[stop - 1] == '\r')
            --stop;
        waiting_.append(chunk + at, stop - at);
        Line(waiting_);
        waiting_.clear();
        at = next;
    }
    // The rest waits for its line end; a line longer than a chunk is kept whole.
    waiting_.append(chunk + at, n - at);
    if (waiting_.size() >= kLongestLine) {
        Line(waiting_);
        waiting_.clear();
    }
}

}  // namespace

int RunChildProcess(const std::vector<std::string>& arguments, const int* context,
                    ProcessMessageTarget* target, const LineParser& parser, std::uint32_t* exitCode,
                    const std::filesystem::path& workDir)
{
    RunnerParsers().maximum = 0;
    if (exitCode)
        *exitCode = 0;
    PipedChildProcess reader(target, parser, context ? *context : 0);
    const ChildRunEnd run = RunChildWithOutput(arguments, workDir, reader);
    if (!run.started || run.exit.Code() < 0)
        return 0;
    if (exitCode)
        *exitCode = static_cast<std::uint32_t>(run.exit.Code());
    return 1;
}
