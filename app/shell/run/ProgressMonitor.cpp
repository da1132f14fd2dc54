#include "ProgressMonitor.h"

#include "ChildProcess.h"
#include "ProgressTexts.h"
#include "RunStrings.h"

#include "UiStringTable.h"
#include "UiTypes.h"

#include <chrono>
#include <string>

namespace {

// Waiting for output this long, the monitor looks for Esc: a quiet child can be
// cancelled too.
constexpr int kEscCheckMs = 100;
// After the solver's "Error" its output is read on, without progress, until it
// ends: the solver stops by itself and writes its summary, where the reason
// stands, as it ends. One that has not ended this long after is ended.
constexpr std::chrono::seconds kErrorEndWait{3};

}  // namespace

ProgressMonitor::ProgressMonitor(const QString& text, int size, int maximum, bool smooth, int pane)
    : CProgressBar(text, size, maximum, smooth, pane)
{
    RegisterRunStrings();
}

int ProgressMonitor::MonitorMeshing(proc::ChildProcess& child) { return Monitor(child, MonitorKind::Meshing); }

int ProgressMonitor::MonitorTranslation(proc::ChildProcess& child)
{
    return Monitor(child, MonitorKind::Translation);
}

int ProgressMonitor::MonitorSolving(proc::ChildProcess& child) { return Monitor(child, MonitorKind::Solving); }

int ProgressMonitor::Monitor(proc::ChildProcess& child, MonitorKind kind)
{
    Reader reader(*this, kind);
    ReadChildOutput(child, reader);
    return reader.Result();
}

int ProgressMonitor::Reader::QuietMs() const { return kEscCheckMs; }

void ProgressMonitor::Reader::Parse(const char* text)
{
    // A busy machine reads several lines at once: each is taken in its turn, so
    // that the last figure read is the one shown, as when they come one by one.
    const std::string all(text);
    std::size_t from = 0;
    while (from < all.size() || from == 0) {
        std::size_t to = all.find('\n', from);
        if (to == std::string::npos)
            to = all.size();
        const std::string line = all.substr(from, to - from);
        switch (kind_) {
        case MonitorKind::Meshing: monitor_.ParseMeshLine(line.c_str()); break;
        case MonitorKind::Translation: monitor_.ParseTranslationLine(line.c_str()); break;
        case MonitorKind::Solving: monitor_.ParseSolverLine(line.c_str()); break;
        }
        from = to + 1;
    }
}

bool ProgressMonitor::Reader::Begin()
{
    monitor_.StepIt();
    return !monitor_.cancel_.Pump() || Stop(ChildRunner::Ending::Cancelled);
}

bool ProgressMonitor::Reader::Chunk(const char* chunk, std::size_t n)
{
    if (monitor_.output_) {
        monitor_.output_->append(chunk, n);
        // A solver's console runs long; its last part says how it ended.
        constexpr std::size_t kKept = 64 * 1024;
        if (kind_ == MonitorKind::Solving && monitor_.output_->size() > 4 * kKept)
            monitor_.output_->erase(0, monitor_.output_->size() - kKept);
    }
    if (errorSeen_)
        return Quiet();
    Parse(chunk);
    if (kind_ == MonitorKind::Solving) {
        const std::string seen = tail_ + chunk;
        if (seen.find("Error") != std::string::npos) {
            errorSeen_ = std::chrono::steady_clock::now();
            return Quiet();
        }
        tail_ = seen.substr(seen.size() > 4 ? seen.size() - 4 : 0);
    }
    monitor_.SetText(ui::FormatId(IDS_PERCENT_DONE, monitor_.percent_));
    monitor_.SetPos(monitor_.percent_);
    return Quiet();
}

bool ProgressMonitor::Reader::Quiet()
{
    const bool cancelled = monitor_.cancel_.Pump();
    if (!errorSeen_)
        return !cancelled || Stop(ChildRunner::Ending::Cancelled);
    // The error stands whatever follows: Esc only ends the wait for the solver's end.
    if (cancelled || std::chrono::steady_clock::now() - *errorSeen_ >= kErrorEndWait)
        return Stop(ChildRunner::Ending::ErrorReported);
    return true;
}

void ProgressMonitor::Reader::Ended(int)
{
    if (errorSeen_) {
        ending_ = ChildRunner::Ending::ErrorReported;
        return;
    }
    // A failed read ends the output too: nobody would read it again.
    Parse("finished");
    // Lines read together with the end show on the bar too.
    monitor_.SetText(ui::FormatId(IDS_PERCENT_DONE, monitor_.percent_));
    monitor_.SetPos(monitor_.percent_);
    ending_ = ChildRunner::Ending::OutputEnded;
}

bool ProgressMonitor::Reader::Stop(ChildRunner::Ending ending)
{
    ending_ = ending;
    return false;
}

void ProgressMonitor::ParseMeshLine(const char* chunk)
{
    const MeshSeriesMatch m = MeshSeriesPercent(chunk, meshPass_);
    if (m.percent < 0)
        return;
    // The first series fills the first half of the bar, every later one the second
    // half; the second series' "100 %" fills the bar.
    percent_ = m.percent;
    if (m.seriesEnd)
        meshPass_ = 1;
}

void ProgressMonitor::ParseTranslationLine(const char* chunk)
{
    const int v = TranslationPercent(chunk);
    if (v >= 0)
        percent_ = v;
}

void ProgressMonitor::ParseSolverLine(const char* chunk)
{
    bool errorSeen = false;  // the monitor stops on the word "Error" itself
    const int v = SolverPercent(chunk, errorSeen);
    if (v >= 0)
        percent_ = v;
}
