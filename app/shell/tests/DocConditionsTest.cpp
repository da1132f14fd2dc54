#include "SmallResultPart.h"
#include "ShellTestSupport.h"
#include "DocTestAccess.h"

#include "EntityDisplayRecord.h"
#include "GridMesh.h"
#include "PartModel.h"
#include "Polyline.h"
#include "PolylinePoint.h"
#include "QZVBlankHolder.h"
#include "QZVDrawBead.h"
#include "QZVMaterial.h"
#include "QZVPressurePad.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "ResultData.h"
#include "SelectionSet.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

class UndoUi : public RecordingUi {
public:
    void SetUndoAvailable(bool on) override { undo = on; }
    bool undo = false;
};

// A 4 x 3 plate of unit squares with the cell (2, 1) cut out, seen from the
// top: model (x, y) lies at window (100 x, 100 y).
struct PlateFixture {
    explicit PlateFixture(bool hole = true)
    {
        doc.m_partModel = std::make_unique<PartModel>();
        PartModel& m = *doc.m_partModel;
        m.m_mesh = GridMesh(4, 3, UnitSquares, [hole](int i, int j) { return hole && i == 2 && j == 1; }).release();
        BuildFEModel(*m.m_mesh, *m.GetFePart());
        ViewState& v = doc.m_viewState;
        const double ortho[16] = {0.5, 0, 0, 0, 0, 2.0 / 3.0, 0, 0, 0, 0, -0.1, 0, -1, -1, 0, 1};
        std::copy(ortho, ortho + 16, v.projection);
        v.viewport[2] = 400;
        v.viewport[3] = 300;
    }
    QZVProcessEntity* AddEntity(int type)
    {
        doc.m_partModel->GetEntities()->AddNew(type);
        return doc.m_partModel->GetEntities()->FindLast(type);
    }

    ShellFolders f;
    UndoUi ui;
    CDrevantoDoc doc{f.Paths(), &ui};
};

TEST(DocConditions, BlankHolderOnTheWholeOuterBoundary)
{
    PlateFixture x;
    x.ui.panel = 5;
    QZVProcessEntity* holder = x.AddEntity(QZV_ENTITY_BLANK_HOLDER);
    x.doc.SetActiveBlankHolder(holder, 4);
    EXPECT_EQ(x.doc.m_pickMode, 5);
    const Polyline* line = holder->GetPolyline();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPointCount(), 15);  // 14 outer nodes, the first once more
    EXPECT_EQ(dynamic_cast<QZVBlankHolder*>(holder)->GetNodes().size(), 15u);  // one a line point
    EXPECT_TRUE(holder->IsValid());
    EXPECT_TRUE(x.doc.IsSet(CDrevantoDoc::kConditionsChanged));
    EXPECT_TRUE(x.ui.undo);
    // The line of the active entity is highlighted while its panel is shown.
    EXPECT_EQ(line->GetDisplayState(), 3);
    x.ui.panel = -1;
    x.doc.RefreshEntityHighlights();
    EXPECT_EQ(line->GetDisplayState(), 1);
}

// A closed box has no free edge: the holder gets no line, and the message says why.
TEST(DocConditions, BlankHolderOnAClosedPartSaysWhy)
{
    PlateFixture x;
    x.doc.m_partModel = std::make_unique<PartModel>();
    PartModel& m = *x.doc.m_partModel;
    const double xyz[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The six faces, each turned outward.
    const int conn[] = {0, 0, 0, 0, 1, 4, 3, 2, 5, 6, 7, 8, 1, 2, 6, 5, 2, 3, 7, 6, 3, 4, 8, 7, 4, 1, 5, 8};
    int attr[28], eids[7], props[7];
    for (int k = 0; k < 28; ++k) attr[k] = k % 4 == 2 ? 0 : 1;
    for (int e = 0; e < 7; ++e) eids[e] = e, props[e] = e == 0 ? 0 : 1;
    m.m_mesh = new DisplayMesh(8, 6, 8, 6, ids, eids, props, xyz, conn, attr);
    BuildFEModel(*m.m_mesh, *m.GetFePart());
    ASSERT_EQ(m.GetFePart()->GetElementCount(), 6);
    QZVProcessEntity* holder = x.AddEntity(QZV_ENTITY_BLANK_HOLDER);
    x.doc.SetActiveBlankHolder(holder, 4);
    EXPECT_FALSE(holder->IsValid());
    ASSERT_EQ(x.ui.messages.size(), 1u);
    EXPECT_NE(x.ui.messages[0].find("keinen offenen Rand"), std::string::npos) << x.ui.messages[0];

    // An open plate says nothing.
    PlateFixture open;
    open.doc.SetActiveBlankHolder(open.AddEntity(QZV_ENTITY_BLANK_HOLDER), 4);
    EXPECT_TRUE(open.ui.messages.empty());
}

// A ring of 8 x 1 quadrilaterals cut open along one radius: each side of the
// slit has nodes of its own on one place, and the outer boundary runs out along
// one side and back along the other. The holder laid along it holds the loop's
// own nodes, each pair on an element's side, as the deck needs them.
TEST(DocConditions, BlankHolderAlongASlitHoldsEachSidesNodes)
{
    PlateFixture x;
    x.doc.m_partModel = std::make_unique<PartModel>();
    PartModel& m = *x.doc.m_partModel;
    m.m_mesh = GridMesh(8, 1, [](int i, int j) {
                   const double a = i % 8 * 3.14159265358979 / 4, r = 1.0 + j;
                   return std::array<double, 3>{r * std::cos(a), r * std::sin(a), 0.0};
               }).release();
    BuildFEModel(*m.m_mesh, *m.GetFePart());
    QZVProcessEntity* holder = x.AddEntity(QZV_ENTITY_BLANK_HOLDER);
    x.doc.SetActiveBlankHolder(holder, 4);
    const std::vector<QZVNode*>& nodes = dynamic_cast<QZVBlankHolder*>(holder)->GetNodes();
    ASSERT_EQ(nodes.size(), 19u);  // 18 boundary nodes, the first once more
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
        bool side = false;
        for (const QZVElement* e : m.GetFePart()->GetElements())
            side = side || (e->IndexOfNode(nodes[k]) >= 0 && e->IndexOfNode(nodes[k + 1]) >= 0);
        EXPECT_TRUE(side) << "nodes " << nodes[k]->GetLabel() << " and " << nodes[k + 1]->GetLabel();
    }
}

TEST(DocConditions, BlankHolderPickedAlongBoundaryLoop0)
{
    PlateFixture x;
    QZVProcessEntity* holder = x.AddEntity(QZV_ENTITY_BLANK_HOLDER);
    x.doc.SetActiveEntity(holder, 7);
    x.doc.EditEntityLineAt(5, 5);      // node (0, 0)
    x.doc.EditEntityLineAt(395, 5);    // node (4, 0)
    x.doc.EditEntityLineAt(395, 295);  // node (4, 3)
    const Polyline* line = holder->GetPolyline();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetPointCount(), 8);
    // The boundary path (0, 0) .. (4, 0) .. (4, 3), in either direction.
    const bool reversed = line->GetPoint(0)->GetY() > 0.0;
    for (int i = 0; i < 8; ++i) {
        const PolylinePoint* p = line->GetPoint(reversed ? 7 - i : i);
        const double ex = i <= 4 ? i : 4.0, ey = i <= 4 ? 0.0 : i - 4.0;
        EXPECT_NEAR(p->GetX(), ex, 1e-12) << i;
        EXPECT_NEAR(p->GetY(), ey, 1e-12) << i;
    }
    EXPECT_EQ(dynamic_cast<QZVBlankHolder*>(holder)->GetNodes().size(), 8u);
    EXPECT_TRUE(x.doc.IsSet(CDrevantoDoc::kBlankHolderChanged));
    EXPECT_TRUE(x.doc.IsSet(CDrevantoDoc::kSpringbackOutdated));
    EXPECT_TRUE(x.doc.IsSet(CDrevantoDoc::kEntityChanged));
    EXPECT_TRUE(x.ui.messages.empty());
    // A node inside the part is refused with its message, the line unchanged.
    DocTestAccess::Set(x.doc, CDrevantoDoc::kEntityChanged, false);
    x.doc.EditEntityLineAt(105, 105);
    EXPECT_FALSE(x.doc.IsSet(CDrevantoDoc::kEntityChanged));
    ASSERT_EQ(x.ui.messages.size(), 1u);
    EXPECT_EQ(x.ui.messages[0], "Bitte selektieren Sie einen Punkt am Rand!");
    EXPECT_EQ(holder->GetPolyline()->GetPointCount(), 8);
}

TEST(DocConditions, DeleteAnEntityThenUndo)
{
    PlateFixture x;
    QZVProcessEntity* holder = x.AddEntity(QZV_ENTITY_BLANK_HOLDER);
    x.doc.SetActiveBlankHolder(holder, 4);
    x.AddEntity(QZV_ENTITY_DRAW_BEAD);
    QZVProcessEntityList* list = x.doc.m_partModel->GetEntities();
    ASSERT_EQ(list->GetCount(), 2);
    x.doc.DeleteEntity(holder);
    EXPECT_EQ(x.doc.m_activeEntity, nullptr);
    EXPECT_EQ(x.doc.m_partModel->GetEntities()->GetCount(), 1);
    EXPECT_TRUE(x.ui.undo);
    x.doc.Undo();
    QZVProcessEntityList* restored = x.doc.m_partModel->GetEntities();
    ASSERT_EQ(restored->GetCount(), 2);
    const QZVProcessEntity* back = restored->GetNth(QZV_ENTITY_BLANK_HOLDER, 0);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetPolyline(), nullptr);
    EXPECT_EQ(back->GetPolyline()->GetPointCount(), 15);
    EXPECT_EQ(x.doc.m_undoKind, 0);
    // Switching a kind the model lacks changes nothing.
    x.doc.SetPressurePadsActive(true);
    EXPECT_EQ(restored->Count(QZV_ENTITY_PRESSURE_PAD), 0);
}

TEST(DocConditions, CloseHolesThenUndo)
{
    PlateFixture x;
    PartModel& m = *x.doc.m_partModel;
    ASSERT_EQ(m.m_selection->FindHoles(*m.m_mesh), 0);  // 0: holes found
    ASSERT_EQ(m.m_selection->GetHoleCount(), 1);
    const int elements = m.m_mesh->GetElementCount();
    ASSERT_EQ(x.doc.CloseHoles(false), 0);
    EXPECT_EQ(x.doc.m_undoKind, 2);
    EXPECT_GT(m.m_mesh->GetElementCount(), elements);
    EXPECT_EQ(m.m_fePart->GetElementCount(), m.m_mesh->GetElementCount());
    EXPECT_EQ(m.m_selection->FindHoles(*m.m_mesh), 1);  // none left
    x.doc.Undo();
    EXPECT_EQ(m.m_mesh->GetElementCount(), elements);
    EXPECT_EQ(m.m_fePart->GetElementCount(), elements);
    EXPECT_EQ(m.m_selection->GetHoleCount(), 1);
    EXPECT_EQ(x.doc.m_undoKind, 0);
}

TEST(DocConditions, EveryKindIsMappedAfterAClick)
{
    PlateFixture x;
    // A draw bead across the plate: its line points go to the entity.
    auto* bead = static_cast<QZVDrawBead*>(x.AddEntity(QZV_ENTITY_DRAW_BEAD));
    x.doc.SetActiveEntity(bead, 0);
    x.doc.EditEntityLineAt(50, 150);
    x.doc.EditEntityLineAt(150, 150);
    ASSERT_NE(bead->GetPolyline(), nullptr);
    EXPECT_GE(bead->GetPolyline()->GetPointCount(), 2);
    EXPECT_FALSE(bead->GetLinePoints().empty());
    EXPECT_TRUE(x.doc.IsSet(CDrevantoDoc::kConditionsChanged));
    // A pressure pad picked at a boundary node follows its region's boundary:
    // the whole plate, every element inside.
    auto* pad = static_cast<QZVPressurePad*>(x.AddEntity(QZV_ENTITY_PRESSURE_PAD));
    x.doc.SetActiveEntity(pad, 8);
    x.doc.EditEntityLineAt(5, 5);
    ASSERT_NE(pad->GetPolyline(), nullptr);
    EXPECT_EQ(pad->GetPolyline()->GetPointCount(), 15);
    EXPECT_TRUE(pad->GetPolyline()->GetClosedFlag());
    EXPECT_TRUE(pad->IsValid());
    EXPECT_TRUE(x.doc.IsSet(CDrevantoDoc::kPressurePadChanged));
    EXPECT_TRUE(x.ui.messages.empty());
}

TEST(DocConditions, WeldedBlankBeyondTheMaterialsRebuildsTheColourLegend)
{
    PlateFixture x;
    PartModel& m = *x.doc.m_partModel;
    m.m_materials.push_back(QZVMaterial::Create());
    m.m_materials.back()->m_thickness = 1.0;
    QZVProcessEntity* blank = x.AddEntity(QZV_ENTITY_WELDED_BLANK);
    x.doc.SetActiveEntity(blank, 0);
    ASSERT_EQ(m.m_materialLegend, nullptr);
    x.doc.EditEntityLineAt(50, 50);
    EXPECT_NE(m.m_materialLegend, nullptr);
    EXPECT_TRUE(x.doc.IsSet(CDrevantoDoc::kDeckConditions));
}

TEST(DocConditions, SectionLinesEditDeleteAndUndo)
{
    PlateFixture x;
    PartModel& m = *x.doc.m_partModel;
    auto* line = new Polyline;
    m.EnsureSectionLines().push_back(line);
    x.ui.panel = 8;
    x.doc.SetActiveSectionLine(line, 0);
    x.doc.EditSectionLineAt(50, 50);
    x.doc.EditSectionLineAt(350, 50);
    EXPECT_GE(line->GetPointCount(), 2);
    EXPECT_EQ(line->GetDisplayState(), 3);  // the active line, its panel shown
    EXPECT_TRUE(x.doc.IsSet(CDrevantoDoc::kSectionLinesChanged));
    // The deck holds the section lines: the closing compares it with its file.
    EXPECT_TRUE(x.doc.m_deckState.DiffersFromFile());
    EXPECT_TRUE(x.ui.undo);
    const int points = line->GetPointCount();

    // Deleting the only line can be taken back.
    x.doc.DeleteSectionLine(line);
    EXPECT_TRUE(m.m_sectionLines.empty());
    EXPECT_EQ(x.doc.m_activeSectionLine, nullptr);
    EXPECT_TRUE(x.ui.undo);
    x.doc.Undo();
    ASSERT_EQ(m.m_sectionLines.size(), 1u);
    EXPECT_EQ(m.m_sectionLines[0]->GetPointCount(), points);

    // A backup with no section lines leaves nothing to take back.
    m.DeleteSectionLines();
    x.doc.BackupSectionLines();
    EXPECT_FALSE(x.ui.undo);
}

// On the developed blank (side 1) a section line is picked on the blank as
// the view draws it, traced over the blank's elements at the blank display
// level, moved and taken back like one on the part.
TEST(DocConditions, SectionLineOnTheBlankEditMoveAndUndo)
{
    PlateFixture x(false);
    PartModel& m = *x.doc.m_partModel;
    // The blank: the plate shrunk to 0.9 in x and y, drawn half a unit below it.
    MakeShrunkBlank(m, 0.9f);
    const double level = m.GetBlankDisplayLevel();
    ASSERT_EQ(level, -0.5);
    auto* line = new Polyline;
    m.EnsureBlankSectionLines().push_back(line);
    x.doc.m_sectionLineSide = 1;
    x.ui.panel = 8;
    x.doc.SetActiveSectionLine(line, 0);
    x.doc.EditSectionLineAt(50, 50);   // blank (0.5, 0.5)
    x.doc.EditSectionLineAt(350, 50);  // blank (3.5, 0.5)
    EXPECT_TRUE(x.ui.messages.empty());
    const int points = line->GetPointCount();
    ASSERT_GE(points, 5);
    EXPECT_NEAR(line->GetFirstPoint()->GetX(), 0.5, 1e-6);
    EXPECT_NEAR(line->GetLastPoint()->GetX(), 3.5, 1e-6);
    // Traced across the blank's element edges (x = 0.9, 1.8, 2.7), not the part's.
    std::vector<double> crossings;
    for (int i = 0; i < line->GetPointCount(); ++i) {
        const PolylinePoint* p = line->GetPoint(i);
        EXPECT_NEAR(p->GetZ(), level, 1e-6) << i;
        EXPECT_NEAR(p->GetY(), 0.5, 1e-6) << i;
        if (p->GetX() > 0.5 + 1e-6 && p->GetX() < 3.5 - 1e-6) crossings.push_back(p->GetX());
    }
    ASSERT_EQ(crossings.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(crossings[k], 0.9 * static_cast<double>(k + 1), 1e-5) << k;
    EXPECT_EQ(line->GetDisplayState(), 3);
    EXPECT_TRUE(x.doc.TakeSectionLinesChanged());
    EXPECT_TRUE(x.ui.undo);
    EXPECT_TRUE(m.m_sectionLines.empty());  // the part's lines follow only when the page switches sides

    // Moved: the end vertex goes to the pick near it, on the blank.
    x.doc.m_pickMode = 2;
    x.doc.EditSectionLineAt(370, 60);
    Polyline* moved = m.m_blankSectionLines.at(0);
    EXPECT_NEAR(moved->GetLastPoint()->GetX(), 3.7, 1e-6);
    EXPECT_NEAR(moved->GetLastPoint()->GetY(), 0.6, 1e-6);
    EXPECT_NEAR(moved->GetLastPoint()->GetZ(), level, 1e-6);
    EXPECT_TRUE(x.doc.TakeSectionLinesChanged());

    // Undo takes the move back: the blank's line as before it, still the active one.
    x.doc.Undo();
    ASSERT_EQ(m.m_blankSectionLines.size(), 1u);
    EXPECT_TRUE(m.m_sectionLines.empty());
    Polyline* restored = m.m_blankSectionLines[0];
    EXPECT_EQ(x.doc.m_activeSectionLine, restored);
    EXPECT_NEAR(restored->GetLastPoint()->GetX(), 3.5, 1e-6);
    EXPECT_NEAR(restored->GetLastPoint()->GetY(), 0.5, 1e-6);
    EXPECT_EQ(restored->GetPointCount(), points);
    // Its display stays on the blank's side.
    int shown = 0;
    for (const EntityDisplayRecord* d : m.m_displayObjects)
        if (d->GetPolyline() == restored) shown += d->GetTag() == 1 ? 1 : 100;
    EXPECT_EQ(shown, 1);

    // Deleted on the blank, and back with the undo.
    x.doc.DeleteSectionLine(restored);
    EXPECT_TRUE(m.m_blankSectionLines.empty());
    EXPECT_TRUE(x.ui.undo);
    x.doc.Undo();
    ASSERT_EQ(m.m_blankSectionLines.size(), 1u);
    EXPECT_EQ(m.m_blankSectionLines[0]->GetPointCount(), points);
}

TEST(DocConditions, AMeshChangeDropsTheEntitiesOfTheOldPart)
{
    PlateFixture x;
    QZVProcessEntity* holder = x.AddEntity(QZV_ENTITY_BLANK_HOLDER);
    x.doc.SetActiveBlankHolder(holder, 4);
    ASSERT_EQ(x.doc.CloseHoles(false), 0);
    const PartModel& m = *x.doc.m_partModel;
    EXPECT_EQ(x.doc.m_activeEntity, nullptr);
    EXPECT_TRUE(m.m_entities == nullptr || m.m_entities->GetCount() == 0);
    EXPECT_TRUE(m.m_conditionLines.empty());
    ASSERT_NE(m.m_fePart, nullptr);
    EXPECT_EQ(m.m_fePart->GetElementCount(), m.m_mesh->GetElementCount());
}

}  // namespace
