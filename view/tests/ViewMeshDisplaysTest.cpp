// What the view draws from the mesh buffers besides the part: the binder mesh
// while the binder is shown, checked on the pixels of the headless picture.
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::array<int, 3> kMeshEdge{225, 225, 225}, kBlack{0, 0, 0};

// The colour within 2 pixels along the row.
bool OnRow(const Pixels& rgb, int x, int row, const std::array<int, 3>& colour)
{
    for (int d = -2; d <= 2; ++d)
        if (Near(PixelAt(rgb, kW, x + d, row), colour, 2)) return true;
    return false;
}

}  // namespace

// The binder mesh under the part while the binder is shown: with the mesh,
// dark on a white print, with results of the part but not with the blank's.
TEST(ViewMeshDisplays, BinderMeshWhileTheBinderIsShown)
{
    Scene s;
    ASSERT_TRUE(s.view.Valid()) << s.view.Error();
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    DisplaySettings& settings = *doc.m_displaySettings;
    // The binder 3 units to the right of the part: column 265 is its line x = 23 (row 325 is y = 45).
    model.m_binderMesh = new DisplayMesh(*model.m_mesh);
    for (int i = 1; i <= model.m_binderMesh->GetNodeCount(); ++i) model.m_binderMesh->NodeCoords(i)[0] += 3.0;
    auto binderLine = [&](const std::array<int, 3>& colour) {
        s.view.Paint();
        return OnRow(s.view.Pixels(), 265, 325, colour);
    };
    EXPECT_FALSE(binderLine(kMeshEdge));
    settings.binderShown = 1;
    EXPECT_TRUE(binderLine(kMeshEdge));
    settings.printing = 1;
    EXPECT_TRUE(binderLine(kBlack));
    EXPECT_FALSE(binderLine(kMeshEdge));
    settings.printing = 0;
    s.ShowResults(kTypePart, 40);
    EXPECT_TRUE(binderLine(kMeshEdge));
    settings.binderShown = 0;
    EXPECT_FALSE(binderLine(kMeshEdge));
    settings.binderShown = 1;
    doc.m_renderer.reset();
    settings.displayType = kTypeBlank;
    EXPECT_FALSE(binderLine(kMeshEdge));
}
