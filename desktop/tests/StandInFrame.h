// The frame with the document's runs and displays stood in for, the fixture
// that starts the application with it, and a command's state as a menu asks
// for it.
#pragma once

#include "FrameFixture.h"

#include "UiRuntimeClass.h"

#include <stdexcept>
#include <utility>
#include <vector>

class StandInFrame : public CMainFrame {
public:
    static inline int solverResult = 0;
    static inline int solverRuns = 0;
    static inline std::vector<int> shown;
    static inline int springbackResult = 0;
    static inline int springbackRuns = 0;
    static inline int springbackLoads = 0;
    static inline int partAndBlankResult = 0;
    static inline int loadResult = 0;

    static void Reset()
    {
        solverResult = solverRuns = 0;
        shown.clear();
        springbackResult = springbackRuns = springbackLoads = 0;
        partAndBlankResult = loadResult = 0;
    }

protected:
    int DocRunSolver() override
    {
        ++solverRuns;
        if (solverResult < 0) throw std::runtime_error("the stand-in solver threw");
        return solverResult;
    }
    int DocShowResult(int quantity) override
    {
        shown.push_back(quantity);
        return 0;
    }
    int DocShowBlank() override { return 0; }
    int DocShowPartAndBlank() override { return partAndBlankResult; }
    int DocLoadResults() override { return loadResult; }
    int DocRunSpringbackSolver() override
    {
        ++springbackRuns;
        return springbackResult;
    }
    int DocLoadSpringbackResults() override
    {
        ++springbackLoads;
        return 0;
    }
};

class StandInFrameTest : public FrameFixture {
protected:
    bool StartWithStandIns()
    {
        StandInFrame::Reset();
        app = std::make_unique<CDrevantoApp>(QStringList{}, ProgramPaths(dir.path() / "bin", dir.path() / "bin"));
        ui::RuntimeClass::Register("CMainFrame", "CFrameWnd", [] { return static_cast<QObject*>(new StandInFrame); });
        return app->InitInstance();
    }
};

// The enabled state (0 or 1) and the check mark of a command after its update handler ran.
inline std::pair<int, int> CommandState(CMainFrame& frame, int id)
{
    struct Probe : ui::CmdUI {
        using ui::CmdUI::CmdUI;
        int enabled = -1, checked = -1;
        void Enable(bool on) override { enabled = on ? 1 : 0; }
        void SetCheck(int check) override { checked = check; }
    } probe(id);
    probe.DoUpdate(&frame, true);
    return {probe.enabled, probe.checked};
}
