#include "MonitoredRun.h"

#include "RunChildProcess.h"

#include <optional>

namespace {

// The monitor of one run: its bar shows from the child's start, and its reader
// reads the child's output.
class MonitoredOutput : public ChildOutputReader {
public:
    MonitoredOutput(MonitorKind kind, std::string* output) : kind_(kind), output_(output) {}

    void Started(const proc::ChildProcess&) override
    {
        monitor_.emplace("Progress", 50, 100, false, 0);
        monitor_->SetBkColour(ui::RGB(220, 220, 220));
        // The translator tells on its console what it left out; the solver
        // why it stopped, where it wrote no summary.
        if (kind_ == MonitorKind::Translation || kind_ == MonitorKind::Solving)
            monitor_->KeepOutput(output_);
        reader_.emplace(*monitor_, kind_);
    }
    std::size_t ChunkBytes() const override { return reader_->ChunkBytes(); }
    int QuietMs() const override { return reader_->QuietMs(); }
    bool Begin() override { return reader_->Begin(); }
    bool Chunk(const char* chunk, std::size_t n) override { return reader_->Chunk(chunk, n); }
    bool Quiet() override { return reader_->Quiet(); }
    void Ended(int error) override { reader_->Ended(error); }

    ChildRunner::Ending Ending() const { return reader_ ? reader_->Ending() : ChildRunner::Ending::OutputEnded; }
    int Percent() const { return monitor_ ? monitor_->CurrentPercent() : 0; }

private:
    MonitorKind kind_;
    std::string* output_;
    std::optional<ProgressMonitor> monitor_;
    std::optional<ProgressMonitor::Reader> reader_;
};

}  // namespace

MonitoredRun RunMonitoredChild(const std::vector<std::string>& arguments, MonitorKind kind,
                               const std::filesystem::path& workDir)
{
    MonitoredRun run;
    MonitoredOutput output(kind, &run.output);
    ChildRunEnd end = RunChildWithOutput(arguments, workDir, output);
    run.started = end.started;
    run.startError = std::move(end.startError);
    run.ending = output.Ending();
    run.percent = output.Percent();
    run.exit = end.exit;
    return run;
}
