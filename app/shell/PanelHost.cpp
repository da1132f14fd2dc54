#include "PanelHost.h"

#include "ActiveDocument.h"
#include "CDrevantoDoc.h"

namespace {

// The host while no frame is installed: a document from its source and nothing else.
class FramelessHost : public PanelHost {
public:
    CDrevantoDoc* Document() override { return source ? source() : nullptr; }
    void ShowPanel(int) override {}
    void GoBack() override {}
    int CommandFlag(int) override { return 0; }
    void SetCommandFlag(int, int) override {}
    void EnableResultCommands() override {}
    void ActivateView() override {}
    void ResetPicking() override {}
    std::filesystem::path MaterialFolder() override
    {
        const CDrevantoDoc* doc = Document();
        return doc ? doc->GetProgramPaths().materialDatabaseFolder : std::filesystem::path();
    }
    int ShowResult(int) override { return 1; }
    void ShowMaterialType() override {}
    void ShowVectors(int) override {}
    int EnsureSpringbackResults() override { return 1; }
    void ShowSpringbackResultsPanel() override {}

    std::function<CDrevantoDoc*()> source;
};

FramelessHost& Frameless()
{
    static FramelessHost host;
    return host;
}

PanelHost*& Installed()
{
    static PanelHost* host = nullptr;
    return host;
}

}  // namespace

PanelHost& CurrentPanelHost() { return Installed() ? *Installed() : Frameless(); }

void InstallPanelHost(PanelHost* host) { Installed() = host; }

CDrevantoDoc* ActiveDocument() { return CurrentPanelHost().Document(); }

void SetActiveDocumentSource(std::function<CDrevantoDoc*()> source) { Frameless().source = std::move(source); }
