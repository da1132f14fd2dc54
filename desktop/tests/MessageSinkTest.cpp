// What the core libraries tell the user reaches a box once the program runs:
// the geometry panel's "Anwenden" with nothing picked, and the part model's and
// the file readers' reports; the program's end gives the messages back to
// standard error.
#include "FrameFixture.h"

#include "CDrevantoDoc.h"
#include "EditGeometryForm.h"
#include "GeometryEdit.h"
#include "GridMesh.h"
#include "MaterialList.h"
#include "MessageSink.h"
#include "PartModel.h"
#include "PlateSolid.h"
#include "QZVFileErrorReport.h"
#include "SkinButton.h"
#include "SurfaceModel.h"

#include <fstream>
#include <functional>

TEST_F(FrameFixture, CoreMessagesReachABox)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    PartModel& m = *doc.m_partModel;
    m.m_geometry = new SurfaceModel;
    fixtures::append_plate_solid(*m.m_geometry);
    m.m_mesh = GridMesh(2, 2, UnitSquares).release();
    BuildFEModel(*m.m_mesh, *m.GetFePart());

    // The geometry panel's tool with nothing picked, through its buttons.
    frame.ShowPanel(2);
    QApplication::processEvents();
    auto* panel = dynamic_cast<EditGeometryForm*>(frame.PaneForm());
    ASSERT_NE(panel, nullptr);
    const auto click = [panel](int id) { panel->GetDlgItemAs<SkinButton>(id)->click(); };

    const std::filesystem::path garbled = dir.path() / "garbled.zvo";
    std::ofstream(garbled) << "no result file\n";
    const struct {
        const char* what;
        std::function<void()> run;
        const char* text;
    } cases[] = {
        {"nothing to edit", [&] { click(1238); click(1212); }, QZV_TEXT_NOTHING_SELECTED},
        {"results unreadable", [&] { m.LoadResults(garbled); }, kTextResultsUnreadable},
        {"binder lines", [&] { m.BuildBinderLines(); }, kTextBinderLinesInvalid},
        {"no material", [] { CheckMaterialSelected(nullptr); }, QZV_TEXT_NO_MATERIAL},
        {"file error", [] { QZVFileErrorReport(101).ShowMessage(); }, "ZVI Datei fehlerhaft!"},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        c.run();
        ASSERT_EQ(boxes.Count(), 1) << c.what;
        EXPECT_EQ(boxes.Last().text.toStdString(), c.text) << c.what;
    }
    // "Anwenden" that edited nothing leaves the undo off.
    EXPECT_EQ(frame.m_undoEnabled, 0);
    EXPECT_FALSE(doc.m_geometryState.DiffersFromFile());

    app.reset();
    EXPECT_NE(dynamic_cast<StderrMessageSink*>(&GetMessageSink()), nullptr);
}
