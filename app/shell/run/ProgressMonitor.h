// The progress monitor of the document's translator, solver and springback runs and
// of the mesh panel's mesher run: it reads the pipe of a child that its caller has
// started, shows "<n>% fertig" and the bar in the status bar, and lets the user
// cancel with Esc. It says nothing in a box: the caller ends the child, clears
// what the run left and then tells the user (the document's messages), so that
// no box stands while the child runs on.
#pragma once

#include "CProgressBar.h"
#include "ChildRunner.h"
#include "EscapeCancel.h"
#include "RunChildProcess.h"

#include <chrono>
#include <optional>
#include <string>

enum class MonitorKind { Meshing, Translation, Solving };

class ProgressMonitor : public CProgressBar {
public:
    // Every caller: "Progress", 50, 100, false, pane 0.
    ProgressMonitor(const QString& text, int size, int maximum, bool smooth, int pane);

    // Read the child's output until it ends (0) or the run is cancelled (1).
    // Solving also returns 1 when the output reports "Error": the output is read
    // on until the solver has ended by itself (its summary written), or is given
    // up after a few seconds. A child still running when reading stops runs on:
    // the caller ends it.
    int MonitorMeshing(proc::ChildProcess& child);
    int MonitorTranslation(proc::ChildProcess& child);
    int MonitorSolving(proc::ChildProcess& child);
    int Monitor(proc::ChildProcess& child, MonitorKind kind);

    // The chunk parsers: update the current per cent. The mesher's bar reaches 100 with
    // the "100 %" of its second series or with the end of the output ("finished").
    void ParseMeshLine(const char* chunk);
    void ParseTranslationLine(const char* chunk);
    void ParseSolverLine(const char* chunk);

    // The child's output read from now on is appended to *output as it comes (null: not kept).
    void KeepOutput(std::string* output) { output_ = output; }

    // The monitor's reading of a child's output (ReadChildOutput): the variant's
    // parser and the bar, Esc that stops reading, and the solver's "Error" after
    // which the solver is waited for.
    class Reader : public ChildOutputReader {
    public:
        Reader(ProgressMonitor& monitor, MonitorKind kind) : monitor_(monitor), kind_(kind) {}
        // The solver's chunks are shorter (71 bytes).
        std::size_t ChunkBytes() const override { return kind_ == MonitorKind::Solving ? 71 : 80; }
        int QuietMs() const override;
        bool Begin() override;
        bool Chunk(const char* chunk, std::size_t n) override;
        bool Quiet() override;
        void Ended(int error) override;
        ChildRunner::Ending Ending() const { return ending_; }
        // 0 the output ended; 1 cancelled, or the solver reported "Error".
        int Result() const { return ending_ == ChildRunner::Ending::OutputEnded ? 0 : 1; }

    private:
        void Parse(const char* text);
        // Stops reading with the ending given; false.
        bool Stop(ChildRunner::Ending ending);
        ProgressMonitor& monitor_;
        MonitorKind kind_;
        // The end of the previous chunk, so that "Error" split between two chunks is seen.
        std::string tail_;
        // When the solver's "Error" was read: from then on the output is read
        // until the solver has ended by itself, for a while at most.
        std::optional<std::chrono::steady_clock::time_point> errorSeen_;
        ChildRunner::Ending ending_ = ChildRunner::Ending::Cancelled;
    };

    int CurrentPercent() const { return percent_; }
    int MeshPass() const { return meshPass_; }
    // The cancel check of this monitor's runs (Esc, or RequestCancel).
    proc::EscapeCancel& Cancel() { return cancel_; }

private:
    int percent_ = 5;
    int meshPass_ = 0;
    proc::EscapeCancel cancel_;
    std::string* output_ = nullptr;
};
