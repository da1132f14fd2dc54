// A document with a plate part for the view tests, and pixel helpers.
#pragma once

#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "DocumentUi.h"
#include "HeadlessView.h"
#include "GridMesh.h"
#include "PartModel.h"
#include "ProgramPaths.h"
#include "ResultData.h"

#include "TempDir.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records the status panes and messages of the document.
class StatusUi : public DocumentUi {
public:
    void SetPromptText(int pane, const std::string& text) override { prompts[pane == 0 ? 0 : 1] = text; }
    void UpdateAllViews(long) override {}
    int MessageBox(const std::string& text, int) override
    {
        messages.push_back(text);
        return kOk;
    }
    void RunUnitsDialog(int&) override {}
    bool PromptSaveFile(std::string&, const std::string&) override { return false; }
    int ShownPanel() const override { return panel; }
    void ReopenMeshPanel() override {}
    void ReopenMaterialPanel() override {}
    void CancelViewMode() override {}

    std::string prompts[2];
    std::vector<std::string> messages;
    int panel = -1;
};

// A program folder of one test and a document on it, showing an n x n plate
// of quadrilaterals of the given side in z = 0 (one colour background unless
// gradient is set: top dark blue, bottom light grey).
class PlateDocument {
public:
    // skip(i, j): cells left out.
    explicit PlateDocument(int cells = 10, double side = 100.0, const std::function<bool(int, int)>& skip = {})
    {
        std::filesystem::create_directories(dir.path() / "bin");
        std::filesystem::create_directories(dir.path() / "registry");
        setenv("QZV_REGISTRY_DIR", (dir.path() / "registry").c_str(), 1);
        doc = std::make_unique<CDrevantoDoc>(ProgramPaths(dir.path() / "bin"), &ui);
        doc->m_partModel = std::make_unique<PartModel>();
        const double step = side / cells;
        doc->m_partModel->m_mesh =
            GridMesh(cells, cells, [step](int i, int j) { return std::array<double, 3>{i * step, j * step, 0.0}; },
                     skip)
                .release();
        doc->m_gradientBackground = 1;
        doc->m_animationOff = 1;
        const float top[3] = {0.0f, 0.0f, 0.5f}, bottom[3] = {0.5f, 0.5f, 1.0f};
        std::copy(top, top + 3, doc->m_backgroundTop);
        std::copy(bottom, bottom + 3, doc->m_backgroundBottom);
    }
    ~PlateDocument()
    {
        doc.reset();
        unsetenv("QZV_REGISTRY_DIR");
    }

    testsupport::TempDir dir{"view"};
    StatusUi ui;
    std::unique_ptr<CDrevantoDoc> doc;
};

using Pixels = std::vector<std::uint8_t>;

inline std::array<int, 3> PixelAt(const Pixels& rgb, int width, int x, int row)
{
    const std::size_t i = (static_cast<std::size_t>(row) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The headless pictures of the view tests.
inline constexpr int kW = 800, kH = 600;

// Colours equal within tol in each channel.
inline bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tol = 8)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tol) return false;
    return true;
}

inline const std::array<int, 3> kRed{255, 0, 0}, kMagenta{255, 0, 255}, kWhite{255, 255, 255};

// Is the colour within 3 pixels of (x, row)?
inline bool ColourNear(const Pixels& rgb, int x, int row, const std::array<int, 3>& colour)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (Near(PixelAt(rgb, kW, x + dx, row + dy), colour)) return true;
    return false;
}

// The 100 x 100 plate as wireframe from the top: model (x, y) at column
// 150 + 5 x, row 550 - 5 y.
struct Scene {
    explicit Scene(const std::function<bool(int, int)>& skip = {}) : plate(10, 100.0, skip)
    {
        view.Core().Settings().displayStyle = kStyleWireframe;
        view.Core().ShowStandardView(4);
        view.Paint();
    }
    void Click(int x, int y)
    {
        view.Core().OnLButtonDown(x, y, false);
        view.Core().OnLButtonUp(x, y);
        view.Paint();
    }
    // Results of the plate, the blank lying where the part is, shown with the
    // display type and the result item.
    ResultData& ShowResults(int displayType, int resultItem)
    {
        PartModel& model = *plate.doc->m_partModel;
        model.m_results = new ResultData;
        model.m_results->Build(*model.m_mesh);
        for (auto& node : model.m_results->nodes)
            for (int k = 0; k < 3; ++k) node->blank[k] = node->part[k];
        plate.doc->m_displaySettings->displayType = displayType;
        plate.doc->m_displaySettings->resultQuantity = resultItem;
        return *model.m_results;
    }
    PlateDocument plate;
    view::HeadlessView view{*plate.doc, kW, kH};
};
