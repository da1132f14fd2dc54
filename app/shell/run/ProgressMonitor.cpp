#include "ProgressMonitor.h"

#include "ChildProcess.h"
#include "ProgressTexts.h"
#include "RunStrings.h"

#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UiTypes.h"

#include <cstring>
#include <string>

namespace {

// Waiting for output this long, the monitor looks for Esc: a quiet child can be
// cancelled too.
constexpr int kEscCheckMs = 100;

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
    // The solver's chunks are shorter (71 bytes).
    const std::size_t chunkBytes = kind == MonitorKind::Solving ? 71 : 80;
    auto parse = [this, kind](const char* text) {
        switch (kind) {
        case MonitorKind::Meshing: ParseMeshLine(text); break;
        case MonitorKind::Translation: ParseTranslationLine(text); break;
        case MonitorKind::Solving: ParseSolverLine(text); break;
        }
    };
    StepIt();
    bool cancelled = cancel_.Pump();
    // The end of the previous chunk, so that "Error" split between two chunks is seen.
    std::string tail;
    char buffer[81];
    while (!cancelled) {
        std::memset(buffer, 0, sizeof buffer);
        const auto r = child.Read(buffer, chunkBytes, kEscCheckMs);
        using State = proc::ChildProcess::ReadState;
        if (r.state == State::Timeout) {
            cancelled = cancel_.Pump();
            continue;
        }
        if (r.state == State::End || r.state == State::Failed) {
            // A failed read ends the output too: nobody would read it again. The child
            // then gets a broken pipe instead of waiting on a full one.
            if (r.state == State::Failed)
                child.CloseOutput();
            parse("finished");
            // Lines read together with the end show on the bar too.
            SetText(ui::FormatId(IDS_PERCENT_DONE, percent_));
            SetPos(percent_);
            return 0;
        }
        if (output_)
            output_->append(buffer, r.bytes);
        parse(buffer);
        if (kind == MonitorKind::Solving) {
            const std::string seen = tail + buffer;
            if (seen.find("Error") != std::string::npos) {
                ui::AfxMessageBox(IDS_SOLVING_FAILED, ui::MB_ICONERROR);
                return 1;
            }
            tail = seen.substr(seen.size() > 4 ? seen.size() - 4 : 0);
        }
        SetText(ui::FormatId(IDS_PERCENT_DONE, percent_));
        SetPos(percent_);
        cancelled = cancel_.Pump();
    }
    switch (kind) {
    case MonitorKind::Meshing: ui::AfxMessageBox(IDS_MESHING_CANCELLED, ui::MB_ICONERROR); break;
    case MonitorKind::Translation: ui::AfxMessageBox(IDS_TRANSLATION_CANCELLED, ui::MB_ICONERROR); break;
    case MonitorKind::Solving: ui::AfxMessageBox(IDS_SOLVING_CANCELLED, ui::MB_ICONERROR); break;
    }
    return 1;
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
