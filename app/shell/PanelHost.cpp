#include "PanelHost.h"

#include "ActiveDocument.h"

namespace {

// The host while none is installed: no document, nothing shown.
class FramelessHost : public PanelHost {
public:
    CDrevantoDoc* Document() override { return nullptr; }
    void ShowPanel(int) override {}
    void GoBack() override {}
    int CommandFlag(int) override { return 0; }
    void SetCommandFlag(int, int) override {}
    void EnableResultCommands() override {}
    int OffsetFlag() override { return 0; }
    void SetOffsetFlag(int) override {}
    void ActivateView() override {}
    void ResetPicking() override {}
    std::filesystem::path MaterialFolder() override { return {}; }
    // Nonzero, because 0 would tell the caller that the result is on display.
    int ShowResult(int) override { return 1; }
    void ShowMaterialType() override {}
    void ShowVectors(int) override {}
    int EnsureSpringbackResults() override { return 1; }
    void ShowSpringbackResultsPanel() override {}
};

FramelessHost& Frameless()
{
    static FramelessHost host;
    return host;
}

// Returned by reference so that InstallPanelHost can assign through it; the pointer is not owned
// and is never deleted here.
PanelHost*& Installed()
{
    static PanelHost* host = nullptr;
    return host;
}

}  // namespace

PanelHost& CurrentPanelHost() { return Installed() ? *Installed() : Frameless(); }

void InstallPanelHost(PanelHost* host) { Installed() = host; }

CDrevantoDoc* ActiveDocument() { return CurrentPanelHost().Document(); }

