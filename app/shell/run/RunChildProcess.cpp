#include "RunChildProcess.h"

#include "ChildProcess.h"
#include "ProcessMessageTarget.h"
#include "RunnerProgress.h"

#include <QCoreApplication>

#include <cstring>

namespace {

constexpr std::size_t kChunkBytes = 80;
// Waiting for output this long, the runner lets the user interface run.
constexpr int kQuietMs = 100;
// Text without a line end is handed over as a line once it reaches this length.
constexpr std::size_t kLongestLine = 4096;

// The state of one run: the child, its messages and the text waiting for its line end.
class PipedChildProcess {
public:
    PipedChildProcess(ProcessMessageTarget* target, const LineParser& parser, int context)
        : target_(target), parser_(parser), context_(context)
    {
    }

    bool Run(const std::vector<std::string>& arguments, const std::filesystem::path& workDir,
             std::uint32_t* exitCode);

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
    void Chunk(const char* chunk, std::size_t n);
    static void Pump()
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    ProcessMessageTarget* target_;
    const LineParser& parser_;
    int context_;
    std::string waiting_;
    proc::ChildProcess child_;
};

void PipedChildProcess::Chunk(const char* chunk, std::size_t n)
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

bool PipedChildProcess::Run(const std::vector<std::string>& arguments, const std::filesystem::path& workDir,
                            std::uint32_t* exitCode)
{
    if (!child_.Start(arguments, workDir))
        return false;
    if (target_)
        target_->PostHandle(child_.Pid(), context_);

    int error = 0;
    char buffer[kChunkBytes + 1];
    for (;;) {
        const auto r = child_.Read(buffer, kChunkBytes, Showing() ? kQuietMs : -1);
        if (r.state == proc::ChildProcess::ReadState::Timeout) {
            Pump();
            continue;
        }
        if (r.state == proc::ChildProcess::ReadState::End)
            break;
        if (r.state == proc::ChildProcess::ReadState::Failed) {
            error = r.error;
            break;
        }
        buffer[r.bytes] = '\0';
        if (Splitting())
            Chunk(buffer, r.bytes);
        if (Showing())
            Pump();
    }
    // Nobody reads any more: a child still writing gets a broken pipe, not a hang.
    child_.CloseOutput();
    if (Splitting() && !waiting_.empty())
        Line(waiting_);
    waiting_.clear();
    if (target_)
        target_->PostFinished(error, context_);

    const proc::ExitStatus status = child_.Wait();
    if (status.Code() < 0)
        return false;
    if (exitCode)
        *exitCode = static_cast<std::uint32_t>(status.Code());
    return true;
}

}  // namespace

int RunChildProcess(const std::vector<std::string>& arguments, const int* context,
                    ProcessMessageTarget* target, const LineParser& parser, std::uint32_t* exitCode,
                    const std::filesystem::path& workDir)
{
    RunnerParsers().maximum = 0;
    if (exitCode)
        *exitCode = 0;
    PipedChildProcess run(target, parser, context ? *context : 0);
    return run.Run(arguments, workDir, exitCode) ? 1 : 0;
}
