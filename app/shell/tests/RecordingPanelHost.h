// A panel host for the panel tests: installed while it lives, it gives the
// test's document and records what the panels ask of the frame.
#pragma once

#include "PanelHost.h"

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

// Answers the panels' calls from public fields that a test sets beforehand and reads afterwards.
// Calls that carry a panel, quantity or kind are appended to vectors in call order, and calls
// without an argument only raise a counter. Flags set through the host are read back by later
// calls, so panels share them as they would in the frame.
class RecordingPanelHost : public PanelHost {
public:
    explicit RecordingPanelHost(std::function<CDrevantoDoc*()> document) : document_(std::move(document))
    {
        InstallPanelHost(this);
    }
    ~RecordingPanelHost() override { InstallPanelHost(nullptr); }
    // The installed pointer is this object's address, and a copy's destructor would uninstall the
    // host while the original still lives.
    RecordingPanelHost(const RecordingPanelHost&) = delete;
    RecordingPanelHost& operator=(const RecordingPanelHost&) = delete;

    // Asked anew at each call, so a test can change its document midway; an empty function gives
    // null.
    CDrevantoDoc* Document() override { return document_ ? document_() : nullptr; }
    void ShowPanel(int panel) override { panels.push_back(panel); }
    void GoBack() override { ++back; }
    // A command never set reads 0, and reading it adds that entry to the map.
    int CommandFlag(int command) override { return flags[command]; }
    void SetCommandFlag(int command, int value) override { flags[command] = value; }
    void EnableResultCommands() override { ++resultCommands; }
    int OffsetFlag() override { return offsetFlag; }
    void SetOffsetFlag(int value) override { offsetFlag = value; }
    void ActivateView() override { ++viewActivations; }
    void ResetPicking() override { ++pickingResets; }
    std::filesystem::path MaterialFolder() override { return materialFolder; }
    int ShowResult(int quantity) override
    {
        shown.push_back(quantity);
        return 0;
    }
    void ShowMaterialType() override { ++materialType; }
    void ShowVectors(int kind) override { vectors.push_back(kind); }
    int EnsureSpringbackResults() override
    {
        // Counted before the outcome is chosen, so failed runs count too.
        ++springbackRuns;
        return springbackFails ? 1 : 0;
    }
    void ShowSpringbackResultsPanel() override { ++springbackPanel; }

    std::vector<int> panels, shown, vectors;
    std::map<int, int> flags;
    std::filesystem::path materialFolder;
    int back = 0, resultCommands = 0, viewActivations = 0, pickingResets = 0;
    int materialType = 0, springbackRuns = 0, springbackPanel = 0, offsetFlag = 0;
    bool springbackFails = false;

private:
    std::function<CDrevantoDoc*()> document_;
};
