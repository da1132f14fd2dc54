// Process entities in the part model: their lines and mapping, force levels,
// the symmetry entity, section-line pairs, displays, the deck selections,
// deck materials, entities made from lines and the re-tracing of lines.

#include "EntityDisplayRecord.h"
#include "GridMesh.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "QZVDrawBead.h"
#include "QZVElement.h"
#include "QZVElementPointValues.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVPressurePad.h"
#include "QZVProcessEntityList.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"

#include "PartModelTestLines.h"

#include <gtest/gtest.h>

#include <tuple>

#include <memory>

using K = EntityDisplayRecord::Kind;

// The steps share one model, and the entity indices 0, 1 and 2 follow the order of the AddNew
// calls, so a new entity put in between shifts those after it. Each step attaches a line first,
// gives it its points and then maps it.
TEST(PartModelEntities, LinesMapOntoThePart)
{
    PartModel model;
    UseGrid(model, 6, 4);
    QZVProcessEntityList& list = *model.GetEntities();

    // A welded blank around the four cells of [1, 3] x [1, 3].
    ASSERT_TRUE(list.AddNew(QZV_ENTITY_WELDED_BLANK));
    QZVProcessEntity* blank = list.GetAt(0);
    // One call both attaches the line to the entity and appends it to m_conditionLines, the list
    // whose lines RetraceConditionLines works on further down.
    Polyline* line = model.CreateEntityPolyline(blank);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(blank->GetPolyline(), line);
    EXPECT_EQ(model.m_conditionLines.back(), line);
    EXPECT_TRUE(line->GetClosedFlag());
    EXPECT_EQ(line->GetDisplayState(), 3);
    EXPECT_EQ(line->GetEntityType(), QZV_ENTITY_WELDED_BLANK);
    // The corners lie on grid nodes, so the square covers whole unit cells, 2 x 2 = 4 elements.
    // The first corner is not repeated at the end, as the line already carries the closed flag.
    AddVertices(*model.m_fePart, *line, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    model.MapEntityToMesh(line, blank);
    EXPECT_EQ(static_cast<QZVWeldedBlank*>(blank)->GetElementList().size(), 4u);

    // An entity that is not the model's stays as it was.
    std::unique_ptr<QZVProcessEntity> stranger(CreateProcessEntity(QZV_ENTITY_WELDED_BLANK, model.m_fePart));
    model.MapEntityToMesh(line, stranger.get());
    EXPECT_TRUE(static_cast<QZVWeldedBlank*>(stranger.get())->GetElementList().empty());

    // A draw bead of one point is not mapped and not reset; of no point it is reset.
    ASSERT_TRUE(list.AddNew(QZV_ENTITY_DRAW_BEAD));
    auto* bead = static_cast<QZVDrawBead*>(list.GetAt(1));
    Polyline* beadLine = model.CreateEntityPolyline(bead);
    // The bead starts with just its two end vertices; the retrace fills in points between them
    // before the bead is mapped.
    AddVertices(*model.m_fePart, *beadLine, {{0.5, 0.5}, {5.5, 1.5}});
    model.RetraceConditionLines();
    model.MapEntityToMesh(beadLine, bead);
    ASSERT_TRUE(bead->IsValid());
    // This leaves point 0 alone. The bead keeps the valid state of the earlier mapping, and it
    // takes a line with no points at all to clear it.
    beadLine->DeleteRange(1, beadLine->GetPointCount() - 1);
    model.MapEntityToMesh(beadLine, bead);
    EXPECT_TRUE(bead->IsValid());
    beadLine->DeleteAllPoints();
    model.MapEntityToMesh(beadLine, bead);
    EXPECT_FALSE(bead->IsValid());

    // A pressure pad follows the boundary of the elements of a property.
    for (int e : {9, 10, 15, 16}) model.m_fePart->GetElement(e)->SetPropertyID(7);
    ASSERT_TRUE(list.AddNew(QZV_ENTITY_PRESSURE_PAD));
    auto* pad = static_cast<QZVPressurePad*>(list.GetAt(2));
    Polyline* padLine = model.CreateEntityPolyline(pad);
    model.SetEntityLineToBoundary(7, pad, padLine);
    EXPECT_EQ(padLine->GetPointCount(), 9);
    EXPECT_EQ(padLine->GetFirstPoint()->GetX(), padLine->GetLastPoint()->GetX());
    ASSERT_EQ(pad->GetElementValues().size(), 4u);
    for (const QZVElementPointValues* v : pad->GetElementValues()) EXPECT_EQ(v->CountInside(), 4);
    // No element has property 99. The outline found for property 7 must not survive such a call:
    // the line is emptied and the pad becomes invalid.
    model.SetEntityLineToBoundary(99, pad, padLine);
    EXPECT_EQ(padLine->GetPointCount(), 0);
    EXPECT_FALSE(pad->IsValid());
}

TEST(PartModelEntities, ForceLevelsAndSymmetry)
{
    PartModel model;
    UseGrid(model, 6, 4);
    // With no entity in the list the level is 0, the same answer as for an index past the last
    // blank holder or for a kind that is absent.
    EXPECT_EQ(model.GetBinderForceLevel(0), 0);
    std::unique_ptr<QZVMaterial> steel(QZVMaterial::Create());
    steel->m_thickness = 0.04;
    steel->m_yieldStress = 30000.0;
    model.m_fePart->SetMaterial(steel.get());
    QZVProcessEntityList& list = *model.GetEntities();
    ASSERT_TRUE(list.AddNew(QZV_ENTITY_BLANK_HOLDER));
    // The level is the percentage cut down to a whole number, not rounded: 99.9 gives 99.
    static_cast<QZVBlankHolder*>(list.GetAt(0))->SetForcePercent(99.9);
    EXPECT_EQ(model.GetBinderForceLevel(0), 99);
    EXPECT_EQ(model.GetBinderForceLevel(1), 0);
    EXPECT_EQ(model.GetDrawbeadLevel(0), 0);
    EXPECT_EQ(model.GetPressurePadLevel(0), 0);

    // The first call creates the entity together with its line and display record; the second
    // returns the same one. The blank holder came straight from AddNew and has no record, so the
    // count of 1 is the symmetry entity's alone.
    QZVProcessEntity* symmetry = model.GetSymmetryEntity();
    ASSERT_NE(symmetry, nullptr);
    EXPECT_TRUE(symmetry->IsSymmetry());
    EXPECT_EQ(model.GetSymmetryEntity(), symmetry);
    ASSERT_EQ(model.m_displayObjects.size(), 1u);
    EXPECT_TRUE(model.m_displayObjects[0]->IsFor(symmetry));
    EXPECT_NE(symmetry->GetPolyline(), nullptr);
    model.RemoveEntityDisplay(symmetry);
    EXPECT_TRUE(model.m_displayObjects.empty());
    // The part refers to steel by plain pointer, and steel is declared after the model and so
    // destroyed before it. Detaching it here keeps the model's destructor from meeting a dead
    // material.
    model.m_fePart->SetMaterial(nullptr);
}

TEST(PartModelEntities, SectionLinePairs)
{
    PartModel model;
    UseGrid(model, 6, 4);
    for (int k = 0; k < 2; ++k) {
        model.m_sectionLines.push_back(new Polyline);
        AddVertices(*model.m_fePart, *model.m_sectionLines.back(), {{0.5, 0.5 + k}, {4.5, 1.5 + k}});
    }
    // Each of the two part lines gets a partner in m_blankSectionLines, an entry in m_lineMap and
    // a display record with tag 1. In the calls below, 1 likewise stands for the blank's lines and
    // 0 for the part's.
    model.MapSectionLinesToBlank(1);
    ASSERT_EQ(model.m_displayObjects.size(), 2u);
    EXPECT_EQ(model.m_displayObjects[0]->GetTag(), 1);
    Polyline* part0 = model.m_sectionLines[0];
    Polyline* blank0 = model.m_blankSectionLines[0];
    model.RemoveSectionLineDisplay(blank0, 1);
    EXPECT_EQ(model.m_displayObjects.size(), 1u);
    // Deleting the part line also takes its blank partner and their map entry, so all three
    // containers drop from 2 to 1 together.
    model.DeleteSectionLine(part0, 0);
    EXPECT_EQ(model.m_sectionLines.size(), 1u);
    EXPECT_EQ(model.m_blankSectionLines.size(), 1u);
    EXPECT_EQ(model.m_lineMap.size(), 1u);
    // A blank line whose part line went first goes alone.
    Polyline* blank1 = model.m_blankSectionLines[0];
    Polyline* part1 = model.m_sectionLines[0];
    model.RemoveSectionLineDisplay(part1, 0);
    model.DeleteSectionLine(part1, 0);
    // This line has no partner and no map entry, so deleting it must work without finding either.
    model.m_blankSectionLines.push_back(new Polyline);
    model.DeleteSectionLine(model.m_blankSectionLines.back(), 1);
    EXPECT_TRUE(model.m_sectionLines.empty());
    // blank1 is used only as an address to compare, since the line it pointed to may already be
    // gone with its part line.
    EXPECT_TRUE(model.m_blankSectionLines.empty() || model.m_blankSectionLines[0] != blank1);
    EXPECT_TRUE(model.m_lineMap.empty());
    model.DeleteSectionLine(nullptr, 0);
    model.DeleteSectionLine(blank1, 2);

    // Free condition lines become section lines, the last first.
    for (int k = 0; k < 3; ++k) model.m_conditionLines.push_back(new Polyline);
    Polyline* a = model.m_conditionLines[0];
    Polyline* c = model.m_conditionLines[2];
    ASSERT_TRUE(model.GetEntities()->AddNew(QZV_ENTITY_DRAW_BEAD));
    // Attaching the middle line makes it the one that is not free. From [a, b, c] the call leaves
    // [b] and appends c, then a, behind the section lines already there.
    model.GetEntities()->GetAt(0)->Attach(model.m_conditionLines[1]);
    const std::size_t before = model.m_sectionLines.size();
    model.MoveFreeLinesToSectionLines();
    ASSERT_EQ(model.m_conditionLines.size(), 1u);
    ASSERT_EQ(model.m_sectionLines.size(), before + 2);
    EXPECT_EQ(model.m_sectionLines[before], c);
    EXPECT_EQ(model.m_sectionLines[before + 1], a);
}

TEST(PartModelEntities, DisplaysAndDeckSelections)
{
    PartModel model;
    UseGrid(model, 6, 4);
    QZVProcessEntityList& list = *model.GetEntities();
    // List order: draw bead, blank holder (valid), trim area, blank holder (no nodes).
    for (int type : {QZV_ENTITY_DRAW_BEAD, QZV_ENTITY_BLANK_HOLDER, QZV_ENTITY_TRIM_AREA, QZV_ENTITY_BLANK_HOLDER})
        ASSERT_TRUE(list.AddNew(type));
    // Only entries 1 and 2 are given lines and mapped, which makes them the two valid entities.
    // Entries 0 and 3 stay without a line and still get display records.
    Polyline* holder = model.CreateEntityPolyline(list.GetAt(1));
    AddVertices(*model.m_fePart, *holder, {{0, 0}, {6, 0}});
    model.MapEntityToMesh(holder, list.GetAt(1));
    Polyline* trim = model.CreateEntityPolyline(list.GetAt(2));
    AddVertices(*model.m_fePart, *trim, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    model.MapEntityToMesh(trim, list.GetAt(2));
    model.m_conditionLines.push_back(new Polyline);
    Polyline* free = model.m_conditionLines.back();
    AddVertices(*model.m_fePart, *free, {{2, 2}, {4, 2}});
    for (int k = 0; k < 3; ++k) model.m_sectionLines.push_back(new Polyline);

    model.RebuildEntityDisplays();
    // Records are grouped by kind and do not follow list order: both blank holders, the draw bead,
    // the trim area, then the three section lines. The free condition line gets no record, so the
    // total is 4 + 3 = 7.
    const std::vector<K> kinds{K::BlankHolder, K::BlankHolder, K::DrawBead, K::TrimArea, K::Line, K::Line, K::Line};
    ASSERT_EQ(model.m_displayObjects.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(model.m_displayObjects[i]->GetKind(), kinds[i]) << i;
    EXPECT_EQ(model.m_displayObjects[0]->lineColour, (EntityDisplayRecord::Colour{255, 0, 0}));
    EXPECT_EQ(model.m_displayObjects[0]->GetEntity(), list.GetAt(1));
    EXPECT_EQ(model.FindEntityDisplay(list.GetAt(2)), model.m_displayObjects[3]);
    model.AddEntityDisplay(list.GetAt(0));
    EXPECT_EQ(model.m_displayObjects.size(), kinds.size());
    EXPECT_EQ(model.FindOrAddLineDisplay(model.m_sectionLines[1], 0), model.m_displayObjects[5]);
    // A welded blank without line gets a closed, untraced one with its display.
    ASSERT_TRUE(list.AddNew(QZV_ENTITY_WELDED_BLANK));
    QZVProcessEntity* blank = list.GetAt(4);
    model.AddEntityDisplay(blank);
    ASSERT_NE(blank->GetPolyline(), nullptr);
    EXPECT_TRUE(blank->GetPolyline()->GetClosedFlag());
    EXPECT_FALSE(blank->GetPolyline()->IsTraceRequired());
    EXPECT_EQ(model.FindEntityDisplay(blank)->GetKind(), K::WeldedBlank);
    // The record refers to the entity, so it goes first. Removing both brings the list back to the
    // four entries that the counts below rely on.
    model.RemoveEntityDisplay(blank);
    list.Remove(blank);

    EXPECT_EQ(GetEntityVertexCount(list.GetAt(1)), 2);
    EXPECT_EQ(GetEntityVertexCount(list.GetAt(0)), 0);
    EXPECT_EQ(GetEntityVertexCount(nullptr), 0);
    EXPECT_EQ(model.FindEntityOfLine(trim), list.GetAt(2));
    EXPECT_TRUE(model.IsLineFree(free));

    {
        // Two entities are valid, the blank holder and the trim area, but only the holder counts
        // as writable. The copies end with this block, so the count after it shows that their
        // destruction deletes no entity.
        const SharedEntityList writable = CopyWritableEntities(&list);
        ASSERT_EQ(writable->GetCount(), 1);
        EXPECT_EQ(writable->GetAt(0), list.GetAt(1));
        EXPECT_EQ(CopySpringbackEntities(&list)->GetCount(), 1);
        EXPECT_EQ(CopyValidEntities(&list)->GetCount(), 2);
        EXPECT_EQ(CopyNonSymmetryEntities(nullptr)->GetCount(), 0);
    }
    EXPECT_EQ(list.GetCount(), 4);  // the shared lists left the entities alone
    // The blank holder's line is collected here although it has an entity; only the trim line is
    // left out, and CollectEntityLines returns exactly that one. The non-symmetry selection
    // instead needs an entity, so it drops the free line and keeps the other two.
    const std::vector<Polyline*> forming = model.CollectFreeLines(&model.m_conditionLines);
    EXPECT_EQ(forming, (std::vector<Polyline*>{holder, free}));
    EXPECT_EQ(model.CollectEntityLines(&model.m_conditionLines), std::vector<Polyline*>{trim});
    EXPECT_EQ(model.CollectNonSymmetryLines(&model.m_conditionLines), (std::vector<Polyline*>{holder, trim}));
    EXPECT_TRUE(model.CollectFreeLines(nullptr).empty());
    EXPECT_TRUE(model.HasActiveForceEntity());
}

TEST(PartModelEntities, MaterialsAndEntitiesFromLines)
{
    PartModel model;
    UseGrid(model, 6, 4);
    // Slot 0 is the part's own material. The welded blanks take the following slots in line order,
    // the first m1 and the second m2.
    for (int k = 0; k < 3; ++k) model.m_materials.push_back(QZVMaterial::Create());
    QZVMaterial* part = model.m_materials[0];
    QZVMaterial* m1 = model.m_materials[1];
    QZVMaterial* m2 = model.m_materials[2];
    // Two lines of welded blanks and one of a trim area, without entities.
    const std::vector<std::vector<std::array<double, 2>>> areas{
        {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{4, 0}, {6, 0}, {6, 2}, {4, 2}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}};
    for (std::size_t k = 0; k < areas.size(); ++k) {
        model.m_conditionLines.push_back(new Polyline);
        // The type set on the line is all that tells the two calls below which lines are theirs,
        // as no entity exists yet.
        model.m_conditionLines.back()->SetEntityType(k < 2 ? QZV_ENTITY_WELDED_BLANK : QZV_ENTITY_TRIM_AREA);
        AddVertices(*model.m_fePart, *model.m_conditionLines.back(), areas[k]);
    }
    model.AddWeldedBlanksFromLines();
    QZVProcessEntityList& list = *model.m_entities;
    ASSERT_EQ(list.Count(QZV_ENTITY_WELDED_BLANK), 2);
    auto* w1 = static_cast<QZVWeldedBlank*>(list.GetNth(QZV_ENTITY_WELDED_BLANK, 0));
    auto* w2 = static_cast<QZVWeldedBlank*>(list.GetNth(QZV_ENTITY_WELDED_BLANK, 1));
    EXPECT_EQ(w1->GetMaterial(), m1);
    EXPECT_EQ(w2->GetMaterial(), m2);
    // Creating the blanks also maps them. Element 0 lies in the first area and takes m1, while
    // element 3 spans x from 3 to 4, between the two areas, and has the part's material.
    EXPECT_EQ(model.m_fePart->GetElement(0)->GetMaterial(), m1);
    EXPECT_EQ(model.m_fePart->GetElement(3)->GetMaterial(), part);
    // Run again: the lines have their entities.
    model.AddWeldedBlanksFromLines();
    EXPECT_EQ(list.Count(QZV_ENTITY_WELDED_BLANK), 2);

    // The result 3 is not the number of trim areas added, which is one.
    EXPECT_EQ(model.AddTrimAreasFromLines(), 3);
    ASSERT_EQ(list.Count(QZV_ENTITY_TRIM_AREA), 1);
    EXPECT_EQ(static_cast<QZVTrimArea*>(list.GetNth(QZV_ENTITY_TRIM_AREA, 0))->m_trimFlag, 0);

    // The deck list: part, M1, M2 numbered 2 and 3, again the same.
    model.m_materials.resize(1);
    model.m_materials.push_back(m2);
    for (int pass = 0; pass < 2; ++pass) {
        model.CollectMaterials();
        EXPECT_EQ(model.m_materials, (std::vector<QZVMaterial*>{part, m1, m2}));
        EXPECT_EQ(m1->m_number, 2);
        EXPECT_EQ(m2->m_number, 3);
    }
    // A welded blank of a material the list holds already (the other blank's,
    // the part's own, as a deck may give it) adds no row that no element uses.
    part->m_number = 1;
    for (const auto& [first, second, listed] :
         {std::tuple{m1, m1, std::vector<QZVMaterial*>{part, m1}}, std::tuple{part, m2, std::vector<QZVMaterial*>{part, m2}},
          std::tuple{part, part, std::vector<QZVMaterial*>{part}}}) {
        // With m1 on both blanks the list is [part, m1]; with part and m2 it is [part, m2]; with
        // part on both it is [part]. Materials that drop out must stay alive, because later rounds
        // and the lines after the loop assign them again.
        w1->SetMaterial(first);
        w2->SetMaterial(second);
        model.CollectMaterials();
        EXPECT_EQ(model.m_materials, listed);
        EXPECT_EQ(part->m_number, 1);
    }
    w1->SetMaterial(m1);
    w2->SetMaterial(m2);
    model.CollectMaterials();
    // Clearing every element first means that the materials checked next can only come from
    // ApplyMaterials.
    model.m_fePart->SetMaterial(nullptr);
    model.ApplyMaterials();
    EXPECT_EQ(model.m_fePart->GetElement(0)->GetMaterial(), m1);
    EXPECT_EQ(model.m_fePart->GetElement(3)->GetMaterial(), part);
    // The reset takes the material off the welded blank's element 0 but leaves element 14, in
    // column 2 of row 2, with the part's.
    model.ResetEntityMaterials();
    EXPECT_EQ(model.m_fePart->GetElement(14)->GetMaterial(), part);  // inside the trim area
    EXPECT_EQ(model.m_fePart->GetElement(0)->GetMaterial(), nullptr);
}

TEST(PartModelEntities, RetracedLines)
{
    PartModel model;
    UseGrid(model, 6, 4);
    QZVProcessEntityList& list = *model.GetEntities();
    ASSERT_TRUE(list.AddNew(QZV_ENTITY_DRAW_BEAD));
    ASSERT_TRUE(list.AddNew(QZV_ENTITY_BLANK_HOLDER));
    ASSERT_TRUE(list.AddNew(QZV_ENTITY_PRESSURE_PAD));
    Polyline* bead = model.CreateEntityPolyline(list.GetAt(0));
    AddVertices(*model.m_fePart, *bead, {{0.5, 0.5}, {3.5, 1.5}, {5.5, 3.5}});
    Polyline* holder = model.CreateEntityPolyline(list.GetAt(1));
    AddVertices(*model.m_fePart, *holder, {{0, 0}, {3, 0}, {6, 0}});
    // Clearing the flag makes the middle point an ordinary one that a retrace would replace. That
    // it survives, still unflagged, shows that the blank holder's line is left as it is.
    holder->GetPoint(1)->SetVertexFlag(0);
    Polyline* point = model.CreateEntityPolyline(list.GetAt(2));
    AddVertices(*model.m_fePart, *point, {{2.5, 2.5}});
    // The element number is spoiled on purpose, so the value checked at the end must come from a
    // new search.
    point->GetPoint(0)->element = -1;

    model.RetraceConditionLines();
    EXPECT_EQ(holder->GetPointCount(), 3);
    EXPECT_FALSE(holder->GetPoint(1)->IsVertex());
    ASSERT_GT(bead->GetPointCount(), 3);
    std::vector<int> vertices;
    for (int i = 0; i < bead->GetPointCount(); ++i)
        if (bead->GetPoint(i)->IsVertex()) vertices.push_back(i);
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices.front(), 0);
    EXPECT_EQ(vertices.back(), bead->GetPointCount() - 1);
    // Index 1 or count - 2 would mean a leg with no point between its vertices, so these two
    // bounds require traced points on both sides of the middle vertex.
    EXPECT_GT(vertices[1], 1);
    EXPECT_LT(vertices[1], bead->GetPointCount() - 2);
    EXPECT_NEAR(bead->GetPoint(vertices[1])->GetX(), 3.5, 1e-9);
    for (int i = 0; i < bead->GetPointCount(); ++i) EXPECT_GE(bead->GetPoint(i)->element, 1) << i;
    ASSERT_EQ(point->GetPointCount(), 1);
    // The index is 2 * 6 + 2 = 14 counted from 0, and points store element numbers counted from 1,
    // hence 15. A line of one point gains no others but still has its element found.
    EXPECT_EQ(point->GetPoint(0)->element, 15);  // cell (2, 2) of the 6 x 4 grid
}
