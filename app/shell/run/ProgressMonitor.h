// The progress monitor of the document's translator, solver and springback runs and
// of the mesh panel's mesher run: it reads the pipe of a child that its caller has
// started, shows "<n>% fertig" and the bar in the status bar, and lets the user
// cancel with Esc. The caller terminates the child on a cancel.
#pragma once

#include "CProgressBar.h"
#include "EscapeCancel.h"
#include "RunChildProcess.h"

#include <string>

enum class MonitorKind { Meshing, Translation, Solving };

class ProgressMonitor : public CProgressBar {
public:
    // Every caller: "Progress", 50, 100, false, pane 0.
    ProgressMonitor(const QString& text, int size, int maximum, bool smooth, int pane);

    // Read the child's output until it ends (0) or the run is cancelled (1, after
    // the variant's message). Solving also returns 1, with "Fehler beim Berechnen
    // des Teils!", when the output reports "Error".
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
    // parser and the bar, the solver's "Error" and Esc with their messages.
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
        // 0 the output ended; 1 cancelled, or the solver reported "Error".
        int Result() const { return result_; }

    private:
        void Parse(const char* text);
        bool Cancelled();
        ProgressMonitor& monitor_;
        MonitorKind kind_;
        // The end of the previous chunk, so that "Error" split between two chunks is seen.
        std::string tail_;
        int result_ = 1;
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
