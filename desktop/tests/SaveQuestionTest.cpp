// The question to save the geometry, asked before another part is opened: only
// while the part's geometry differs from its file.
#include "FrameFixture.h"

#include "CDrevantoDoc.h"
#include "CUnitsDialog.h"
#include "FrameIds.h"
#include "LinGeometry.h"
#include "LinRecords.h"
#include "PartModel.h"
#include "SurfaceModel.h"

#include <algorithm>
#include <fstream>

using namespace frameid;

TEST_F(FrameFixture, OpeningAnotherPartAsksToSaveOnlyGeometryThatDiffersFromItsFile)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    const std::filesystem::path part = dir.path() / "part.lin", other = dir.path() / "other.lin";
    std::ofstream(part, std::ios::binary) << PlatesLin(3);
    std::ofstream(other, std::ios::binary) << PlatesLin(2);
    const QString question =
        QString::fromUtf8("Wollen Sie die Änderungen in %1 speichern?").arg(QString::fromStdString(part.string()));
    const auto open = [&](const std::filesystem::path& path) {
        bool shown = false;
        WhenShown<CUnitsDialog>(shown, [](CUnitsDialog& d) { d.SendCommand(ui::IDOK); });
        dialogs.AnswerFile(QString::fromStdString(path.string()));
        Frame().SendCommand(kFileOpen);
        ASSERT_TRUE(doc.m_partModel && doc.m_partModel->m_geometry);
        ASSERT_EQ(doc.m_linPath, path);
    };
    // Every surface taken by a polygon round the middle pixel, where the view
    // draws the whole part, and deleted.
    const auto deleteEverySurface = [&] {
        doc.SetEditTool(4);
        ViewState& view = doc.m_viewState;
        std::fill(std::begin(view.projection), std::end(view.projection), 0.0);
        view.projection[15] = 1.0;
        view.viewport[2] = 400;
        view.viewport[3] = 300;
        doc.SelectInPolygon({190, 140, 210, 140, 210, 160, 190, 160});
        ASSERT_EQ(doc.GetSelectedSurfaceCount(), 3);
        ASSERT_TRUE(doc.ApplyEditTool());
        ASSERT_EQ(doc.m_partModel->m_geometry->surfaceCount, 0);
    };
    const auto questionsAsked = [&] {
        return static_cast<int>(std::count_if(boxes.Boxes().begin(), boxes.Boxes().end(),
                                              [&](const auto& box) { return box.text == question; }));
    };

    // Edited and undone: the geometry is the file's again, nothing is asked.
    open(part);
    deleteEverySurface();
    Frame().SendCommand(kUndo);
    ASSERT_EQ(doc.m_partModel->m_geometry->surfaceCount, 3);
    EXPECT_FALSE(doc.m_geometryState.DiffersFromFile());
    boxes.Clear();
    open(other);
    EXPECT_EQ(questionsAsked(), 0);

    // Edited: asked (No), and the file stays as it was.
    open(part);
    deleteEverySurface();
    boxes.Clear();
    boxes.Answer(ui::IDNO);
    open(other);
    EXPECT_EQ(questionsAsked(), 1);
    SurfaceModel kept;
    ASSERT_EQ(read_lin_file(part, 1, 2, &kept), 0);
    EXPECT_EQ(kept.surfaceCount, 3);

    // Edited, saved, then undone: the file holds the edit, so the geometry as it
    // was before differs from it.
    open(part);
    deleteEverySurface();
    ASSERT_EQ(doc.SaveGeometry(), 0);
    EXPECT_FALSE(doc.m_geometryState.DiffersFromFile());
    Frame().SendCommand(kUndo);
    EXPECT_TRUE(doc.m_geometryState.DiffersFromFile());
    boxes.Clear();
    boxes.Answer(ui::IDNO);
    open(other);
    EXPECT_EQ(questionsAsked(), 1);
}
