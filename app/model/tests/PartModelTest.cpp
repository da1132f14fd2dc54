// The part model from and into solver decks and from the solver's results:
// a deck with blank holders, draw beads, a trim line and a welded blank loads,
// writes and loads again into the same model; kolvex solves the written deck
// and its results load with the blank; bad decks and results leave the model as it was.

#include "DiagramData.h"
#include "DisplayMesh.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "QZVDrawBead.h"
#include "QZVElement.h"
#include "QZVElementLinePoint.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"
#include "QZVZviBasicBCWriter.h"
#include "QZVZvoData.h"
#include "PolylineDeckAdapter.h"
#include "QZVZviReader.h"
#include "QZVZviWriter.h"
#include "ResultData.h"
#include "ZviTestDecks.h"

#include "PartModelFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The bundled full deck as the solver of this build runs it, on another mesh.
QZVZviData SolverDeck()
{
    // Only the bad-input test runs this deck: kolvex must finish it normally, yet its result must
    // not fit the mesh built by WriteKernelDeck. The entries dropped below have to exist, since
    // pop_back on an empty list is undefined.
    QZVZviData d = ziv_test::FullDeck();
    for (ZviMaterial& m : d.materials) ziv_test::MakeMildSteel(m);
    d.dispTables.resize(1);
    d.lines.pop_back();
    d.control.Set(8, 0);
    return d;
}

// A 4 x 4-node part (nine quadrilaterals, the last cut into two triangles)
// with two mild-steel materials, a blank holder along the first row, a draw
// bead, a welded blank on the triangles, a trim area with its line, written
// as a forming deck.
void WriteKernelDeck(const fs::path& path)
{
    // Node labels run from 101 to 116 and differ on purpose from the positions 0 to 15, so a
    // mix-up of label and position shows in the tests. The height 0.2 * i * j warps the sheet: the
    // corner i = j = 3 lies at (30, 30, 1.8).
    std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) part->CreateNode(101 + 4 * j + i, 10.0 * i, 10.0 * j, 0.2 * i * j);
    int label = 11;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Elements name their nodes by one-based position, not by label, whereas GetNode
            // counts from zero. For i = j = 2, a is 11, the node labelled 111 at (20, 20), and the
            // triangles become 11-12-16 and 11-16-15.
            const int a = 4 * j + i + 1;
            // The cut cell comes last in the loops, so the triangles are the last two elements,
            // positions 8 and 9 with labels 19 and 20. The material and weld steps further down
            // rely on that.
            if (i == 2 && j == 2) {
                const int t1[3] = {a, a + 1, a + 5}, t2[3] = {a, a + 5, a + 4};
                part->CreateElement(2, label++, t1);
                part->CreateElement(2, label++, t2);
            } else {
                const int q[4] = {a, a + 1, a + 5, a + 4};
                part->CreateElement(1, label++, q);
            }
        }
    std::vector<QZVMaterial*> materials;
    for (int k = 0; k < 2; ++k) {
        ZviMaterial z = ziv_test::Material(k + 1, k == 0 ? 0.03937 : 0.059055, 0);
        ziv_test::MakeMildSteel(z);
        materials.push_back(QZVMaterial::Create());
        ZviMaterialToKernel(z, *materials.back());
    }
    // The whole part gets the first material, then the two triangles get the second. Keep this
    // order, so that the part-wide call cannot replace the special case.
    part->SetMaterial(materials[0]);
    const int last = part->GetElementCount() - 1;
    part->GetElement(last - 1)->SetMaterial(materials[1]);
    part->GetElement(last)->SetMaterial(materials[1]);

    std::vector<Polyline*> lines;
    // Creates a line of the given kind with every point marked as a vertex at z = 0. The vector
    // lines keeps the pointer for the writer and for the deletion at the end; the returned pointer
    // is only for linking the entity. The calls fix the line order as kinds 4, 1, 6, 7, which the
    // tests index later.
    auto line = [&](int kind, std::vector<std::array<double, 2>> pts) {
        auto* l = new Polyline;
        l->SetEntityType(kind);
        for (const auto& p : pts) {
            auto* q = new PolylinePoint(p[0], p[1], 0.0);
            q->vertex = 1;
            l->AddPoint(q);
        }
        lines.push_back(l);
        return l;
    };
    auto entities = std::make_unique<QZVProcessEntityList>(part.get());
    auto* holder = static_cast<QZVBlankHolder*>(CreateProcessEntity(QZV_ENTITY_BLANK_HOLDER, part.get()));
    // The first three nodes lie at x = 0, 10 and 20 on y = 0, the same stretch that the attached
    // line covers.
    holder->SetNodes({part->GetNode(0), part->GetNode(1), part->GetNode(2)});
    holder->m_force = 2248.5;
    holder->m_edgeForce = 350.25;
    holder->Attach(line(4, {{0, 0}, {20, 0}}));
    entities->Append(holder);
    auto* bead = static_cast<QZVDrawBead*>(CreateProcessEntity(QZV_ENTITY_DRAW_BEAD, part.get()));
    // Element 3 is the first cell of the second row, x from 0 to 10 and y from 10 to 20. Local
    // (-1, 0) to (1, 0) crosses it at mid-height, which is the line from (0, 15) to (10, 15)
    // attached below.
    auto* p1 = new QZVElementLinePoint(part->GetElement(3));
    p1->SetLocal1(-1.0, 0.0);
    p1->SetLocal2(1.0, 0.0);
    bead->SetLinePoints({p1});
    bead->m_restrainingForce = 120.5;
    bead->m_strain = 0.05;
    bead->Attach(line(1, {{0, 15}, {10, 15}}));
    entities->Append(bead);
    auto* weld = static_cast<QZVWeldedBlank*>(CreateProcessEntity(QZV_ENTITY_WELDED_BLANK, part.get()));
    weld->SetMaterial(materials[1]);
    // The weld takes the same two triangles that carry the second material, so the element
    // material and the weld's material agree in the deck.
    weld->SetElements({part->GetElement(last - 1), part->GetElement(last)});
    weld->Attach(line(6, {{20, 20}, {30, 20}, {30, 30}}));
    entities->Append(weld);
    auto* trim = static_cast<QZVTrimArea*>(CreateProcessEntity(QZV_ENTITY_TRIM_AREA, part.get()));
    // Element 4 is the middle cell, 10 to 20 in both directions; the trim line's points from (11,
    // 11) to (19, 19) stay inside it.
    trim->SetElements({part->GetElement(4)});
    trim->Attach(line(7, {{11, 11}, {19, 11}, {19, 19}}));
    entities->Append(trim);

    PolylineDeckAdapter adapter;
    const std::vector<const QZVObject*> constLines(lines.begin(), lines.end());
    // The sixteen numbers are the orientation, row by row: a quarter turn about z with the shifts
    // 10.5 at index 3 and -2.25 at index 7. The matrix is not symmetric, so a transposed write or
    // read would be noticed.
    QZVZviBasicBCWriter w(part.get(), materials, entities.get(), constLines,
                          {0, -1, 0, 10.5, 1, 0, 0, -2.25, 0, 0, 1, 0, 0, 0, 0, 1}, &adapter);
    w.Write(path);
    // Tear down from the users to the used: the entities point to lines, nodes, elements and a
    // material, and the elements point to materials. The part therefore goes before the materials,
    // and the lines go only after the entity list.
    entities.reset();
    for (Polyline* l : lines) delete l;
    part.reset();
    for (QZVMaterial* m : materials) delete m;
}

// Everything the model took from a deck, as text.
std::string Dump(const PartModel& m)
{
    std::ostringstream o;
    // Seventeen significant digits are enough to tell any two different doubles apart, so equal
    // texts mean equal coordinates and not just equal rounded ones.
    o.precision(17);
    const QZVFEModel& p = *m.m_fePart;
    for (int i = 0; i < p.GetNodeCount(); ++i) {
        const QZVNode& n = *p.GetNode(i);
        o << "n " << n.GetLabel() << ' ' << n.GetX() << ' ' << n.GetY() << ' ' << n.GetZ() << '\n';
    }
    // Turns a material pointer into its place in the list, because addresses differ between two
    // models while places can be compared. A material that is not in the list gives -1, so a lost
    // link shows up in the text.
    auto materialIndex = [&](const QZVMaterial* mat) {
        for (std::size_t k = 0; k < m.m_materials.size(); ++k)
            if (m.m_materials[k] == mat) return static_cast<int>(k);
        return -1;
    };
    for (int i = 0; i < p.GetElementCount(); ++i) {
        const QZVElement& e = *p.GetElement(i);
        o << "e " << e.GetLabel() << " m" << materialIndex(e.GetMaterial());
        for (int k = 0; k < e.GetNodeCount(); ++k) o << ' ' << e.GetNode(k)->GetLabel();
        o << '\n';
    }
    for (const QZVMaterial* mat : m.m_materials)
        o << "mat " << mat->m_name.GetData() << ' ' << mat->m_thickness << ' ' << mat->m_K << '\n';
    // The list order is part of the text, so a reordered list counts as a difference. An entity of
    // a kind without a branch below is shown by its type and line only.
    for (const QZVProcessEntity* e : m.m_entities->GetEntities()) {
        o << "entity " << e->GetType();
        if (const auto* h = dynamic_cast<const QZVBlankHolder*>(e)) {
            for (const QZVNode* n : h->GetNodes()) o << " n" << n->GetLabel();
            o << " f" << h->GetForce();
        }
        if (const auto* b = dynamic_cast<const QZVDrawBead*>(e))
            for (const auto* lp : b->GetLinePoints())
                o << " e" << lp->GetElement()->GetLabel() << ' ' << lp->GetLocal1().GetX() << ' '
                  << lp->GetLocal2().GetY();
        if (const auto* w = dynamic_cast<const QZVWeldedBlank*>(e)) {
            for (const QZVElement* el : w->GetElementList()) o << " e" << el->GetLabel();
            o << " m" << materialIndex(w->GetMaterial());
        }
        // The link to a line is written as the line's index and compared by address. An entity
        // that points to a copy outside the model's own list gets no index, which makes the dumps
        // differ.
        for (std::size_t k = 0; k < m.m_conditionLines.size(); ++k)
            if (e->GetLineObject() == m.m_conditionLines[k]) o << " line" << k;
        o << '\n';
    }
    for (const Polyline* l : m.m_conditionLines) {
        o << "line " << l->GetEntityType() << ' ' << l->GetClosedFlag() << ' ' << l->IsTraceRequired();
        for (int i = 0; i < l->GetPointCount(); ++i) {
            const PolylinePoint* q = l->GetPoint(i);
            o << ' ' << q->vertex << ' ' << q->GetX() << ' ' << q->GetY();
        }
        o << '\n';
    }
    // For the display mesh only the counts are recorded, and results are left out altogether. That
    // is why a dump taken before loading results can be compared with one taken afterwards.
    for (double v : m.m_orientationMatrix) o << v << ' ';
    o << '\n' << "mesh " << m.m_mesh->GetNodeCount() << ' ' << m.m_mesh->GetElementCount() << '\n';
    return o.str();
}

}  // namespace

TEST(PartModel, DeckLoadsWritesBackAndSolves)
{
    const testsupport::TempDir tmp("partmodel");
    const fs::path first = tmp.path() / "first.zvi";
    WriteKernelDeck(first);

    PartModel model;
    // Zero means success. The check is an ASSERT because the lines below go through pointers that
    // only a loaded deck fills.
    ASSERT_EQ(model.LoadDeck(first), 0) << model.GetLastError();
    EXPECT_EQ(model.m_fePart->GetNodeCount(), 16);
    // Eight quadrilaterals and two triangles make ten; the sixteen nodes are the 4 x 4 grid.
    EXPECT_EQ(model.m_fePart->GetElementCount(), 10);
    EXPECT_EQ(model.m_mesh->GetNodeCount(), 16);
    EXPECT_EQ(model.m_mesh->GetElementCount(), 10);
    EXPECT_EQ(model.m_materials.size(), 2u);
    EXPECT_EQ(model.m_fePart->GetElement(9)->GetMaterial(), model.m_materials[1]);
    EXPECT_EQ(model.m_entities->Count(QZV_ENTITY_BLANK_HOLDER), 1);
    EXPECT_EQ(model.m_entities->Count(QZV_ENTITY_DRAW_BEAD), 1);
    EXPECT_EQ(model.m_entities->Count(QZV_ENTITY_WELDED_BLANK), 1);
    ASSERT_EQ(model.m_conditionLines.size(), 4u);
    EXPECT_EQ(model.m_conditionLines[3]->GetEntityType(), 7);
    EXPECT_EQ(model.m_orientationMatrix[3], 10.5);
    EXPECT_EQ(model.m_orientationMatrix[7], -2.25);
    // The reference is the model as first loaded, not the part built in WriteKernelDeck: written
    // and loaded once more, it must give the same text.
    const std::string dump = Dump(model);

    const fs::path second = tmp.path() / "second.zvi";
    ASSERT_EQ(model.WriteDeck(second), 0) << model.GetLastError();
    PartModel again;
    ASSERT_EQ(again.LoadDeck(second), 0) << again.GetLastError();
    EXPECT_EQ(Dump(again), dump);

    // The solver gets the deck the model wrote itself, so this also proves that WriteDeck gives an
    // input that can be solved. The result appears in the working folder under the deck's stem,
    // second.zvo.
    const testsupport::RunResult run = RunKolvex(tmp.path(), second);
    ASSERT_TRUE(run.started && !run.timedOut && run.signal == 0) << run.describe();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The result goes into the model that loaded second.zvi, since results are accepted only for a
    // matching mesh.
    ASSERT_EQ(again.LoadResults(tmp.path() / "second.zvo"), 0) << again.GetLastError();
    ASSERT_TRUE(again.m_results && again.m_feBlank);
    EXPECT_EQ(again.m_feBlank->GetNodeCount(), again.m_fePart->GetNodeCount());
    for (int i = 0; i < again.m_feBlank->GetNodeCount(); ++i) {
        // Blank nodes and result nodes share one order, so the same index serves both. The result
        // holds floats, hence the cast of the blank's double before comparing.
        const float* b = again.m_results->nodes[static_cast<std::size_t>(i)]->blank;
        EXPECT_FLOAT_EQ(static_cast<float>(again.m_feBlank->GetNode(i)->GetX()), b[0]);
    }
    // The last point of each element is left out of this check. Writing j + 1 < size rather than j
    // < size - 1 keeps an empty list from wrapping round to a huge unsigned bound.
    for (const auto& e : again.m_results->elements)
        for (std::size_t j = 0; j + 1 < e->points.size(); ++j) EXPECT_GT(e->points[j].values[0], 0.0f);
}

// A deck whose blank holder names a node the mesh lacks, a result file of
// another mesh and a result of a failed run: a message, the model as it was.
TEST(PartModel, BadDecksAndResultsLeaveTheModel)
{
    const testsupport::TempDir tmp("partmodel_bad");
    const fs::path good = tmp.path() / "good.zvi";
    WriteKernelDeck(good);
    PartModel model;
    ASSERT_EQ(model.LoadDeck(good), 0) << model.GetLastError();
    const std::string dump = Dump(model);

    // Start from a deck that is known to load and spoil one number, so that nothing else can be
    // the reason for the refusal. 99 is neither a position among the 16 nodes nor one of the
    // labels 101 to 116.
    QZVZviReader reader;
    reader.Read(good);
    QZVZviData missing = reader.GetData();
    for (ZviEntityRecord& r : missing.entities)
        if (r.type == QZV_ENTITY_BLANK_HOLDER) r.ints.back() = 99;
    const fs::path bad = tmp.path() / "bad.zvi";
    QZVZviWriter(missing).Write(bad);
    EXPECT_EQ(model.LoadDeck(bad), 1);
    EXPECT_FALSE(model.GetLastError().empty());
    // A load that fails must not have touched nodes, materials, entities, lines or orientation;
    // the dump would show a half-replaced model.
    EXPECT_EQ(Dump(model), dump);

    // Results of a run on another mesh.
    const fs::path other = tmp.path() / "other.zvi";
    QZVZviWriter(SolverDeck()).Write(other);
    const testsupport::RunResult run = RunKolvex(tmp.path(), other);
    // The foreign run itself has to succeed, otherwise the next check could meet a failed-run code
    // instead of the mismatch.
    ASSERT_TRUE(run.started && !run.timedOut && run.exitCode == 0) << run.describe();
    EXPECT_EQ(model.LoadResults(tmp.path() / "other.zvo"), QZV_ZVO_MISMATCH) << model.GetLastError();
    EXPECT_EQ(model.m_results, nullptr);
    // The model's own result, stating a failed run, then as written.
    ASSERT_EQ(RunKolvex(tmp.path(), good).exitCode, 0);
    std::string text;
    {
        std::ifstream in(tmp.path() / "good.zvo");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Looks for the first line that holds just a zero, the run's status. Without a match the
    // replace below would throw, so the test stops here first. Four characters replace four, and
    // the rest of the file keeps its layout.
    const std::size_t at = text.find("\n 0\n");
    ASSERT_NE(at, std::string::npos);
    std::string failedText = text;
    failedText.replace(at, 4, "\n 7\n");
    const fs::path failed = tmp.path() / "failed.zvo";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadResults opens it.
    std::ofstream(failed) << failedText;
    EXPECT_EQ(model.LoadResults(failed), QZV_ZVO_FAILED_RUN) << model.GetLastError();
    EXPECT_EQ(model.m_results, nullptr);
    // The unedited file loads, so the refusal above came from the changed status alone, and an
    // earlier refusal does not block a later good load.
    ASSERT_EQ(model.LoadResults(tmp.path() / "good.zvo"), 0) << model.GetLastError();
    EXPECT_NE(model.m_results, nullptr);
    EXPECT_EQ(Dump(model), dump);
}

// Undo after deleting the draw bead and its line gives both back, linked.
TEST(PartModel, UndoRestoresADeletedEntityWithItsLine)
{
    const testsupport::TempDir tmp("partmodel_undo");
    const fs::path deck = tmp.path() / "undo.zvi";
    WriteKernelDeck(deck);
    PartModel model;
    ASSERT_EQ(model.LoadDeck(deck), 0) << model.GetLastError();
    const std::string dump = Dump(model);

    // Both backups are taken while the bead and its line still exist. Entities and lines are kept
    // separately, so the link between them has to be made again on restoring.
    model.BackupEntities();
    model.BackupConditionLines();
    QZVProcessEntity* bead = model.m_entities->GetNth(QZV_ENTITY_DRAW_BEAD, 0);
    ASSERT_TRUE(bead);
    auto line = std::find(model.m_conditionLines.begin(), model.m_conditionLines.end(), bead->GetLineObject());
    ASSERT_NE(line, model.m_conditionLines.end());
    // Remember the index rather than the iterator or pointer: erase invalidates the iterator, and
    // the line that comes back is found by its place in the list.
    const std::size_t position = static_cast<std::size_t>(line - model.m_conditionLines.begin());
    // The line is deleted and its slot erased at once, so the list never keeps a dangling pointer
    // while the bead is being removed.
    delete *line;
    model.m_conditionLines.erase(line);
    ASSERT_TRUE(model.m_entities->Remove(bead));
    EXPECT_EQ(model.m_entities->Count(QZV_ENTITY_DRAW_BEAD), 0);

    model.RestoreEntities();
    model.RestoreConditionLines();
    // Restoring uses the backup up: afterwards neither list has anything left to restore a second
    // time.
    EXPECT_EQ(model.m_entityBackup, nullptr);
    EXPECT_TRUE(model.m_conditionLineBackup.empty());
    const QZVProcessEntity* back = model.m_entities->GetNth(QZV_ENTITY_DRAW_BEAD, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetLineObject(), model.m_conditionLines[position]);
    EXPECT_EQ(Dump(model), dump);

    // A second backup with an empty live list keeps the first one.
    model.BackupEntities();
    // Clearing the live list makes the next backup an empty one. The count of 3 below belongs to
    // the first backup; had the second replaced it, the count would be 0.
    model.m_entities->Clear();
    model.BackupEntities();
    ASSERT_TRUE(model.m_entityBackup);
    EXPECT_EQ(model.m_entityBackup->GetCount(), 3);
    model.BackupConditionLines();  // no live twin to relink: nothing read past the live list
    // A null list counts as empty, so merging with one gives the length of the other, and two
    // nulls give an empty result.
    const std::vector<Polyline*> merged = MergeLineLists(&model.m_conditionLines, nullptr);
    EXPECT_EQ(merged.size(), model.m_conditionLines.size());
    EXPECT_TRUE(MergeLineLists(nullptr, nullptr).empty());
}

// The analysis control completed before a deck is written, and the material queries.
TEST(PartModel, AnalysisControlAndMaterials)
{
    const testsupport::TempDir tmp("partmodel_control");
    const fs::path deck = tmp.path() / "control.zvi";
    WriteKernelDeck(deck);
    PartModel model;
    ASSERT_EQ(model.LoadDeck(deck), 0) << model.GetLastError();
    // Both entries start with values that differ from the expected ones, 0 instead of 2 and 3
    // instead of 0, so the checks prove that the preparation overwrites them.
    model.m_analysisControl.SetValue(35, 0);
    model.m_analysisControl.SetValue(40, 3);
    model.PrepareAnalysisControl();
    const AnalysisControl& c = model.m_analysisControl;
    EXPECT_EQ(c.GetValue(35), 2);
    EXPECT_EQ(c.GetValue(47), 1);
    EXPECT_EQ(c.GetValue(45), 1);
    EXPECT_EQ(c.GetValue(40), 0);
    EXPECT_EQ(c.GetValue(28), 1);
    EXPECT_EQ(c.GetValue(12), 2);  // one blank holder over three nodes
    EXPECT_EQ(c.GetValue(5), 0);
    // With the holder gone, entries 28 and 12 must fall back to 0. The preparation works them out
    // from the present entities each time and does not keep what an earlier call stored.
    model.m_entities->Remove(model.m_entities->GetNth(QZV_ENTITY_BLANK_HOLDER, 0));
    model.PrepareAnalysisControl();
    EXPECT_EQ(model.m_analysisControl.GetValue(28), 0);
    EXPECT_EQ(model.m_analysisControl.GetValue(12), 0);

    // Two materials make 0 and 1 the valid indices; one below and one above give null instead of
    // reading outside the list. A null replacement is refused in the same way.
    EXPECT_EQ(model.GetMaterial(-1), nullptr);
    EXPECT_EQ(model.GetMaterial(2), nullptr);
    EXPECT_FALSE(model.ReplaceMaterial(1, nullptr));
    QZVMaterial* old = model.GetMaterial(1);
    QZVMaterial* thicker = QZVMaterial::Create();
    thicker->m_thickness = 0.08;
    // Move the elements to the new material before the list entry is exchanged; in the other order
    // they would for a while point to a material that the list no longer holds.
    model.AssignMaterial(old, thicker);
    ASSERT_TRUE(model.ReplaceMaterial(1, thicker));
    EXPECT_EQ(model.m_materials.size(), 2u);
    EXPECT_EQ(model.m_fePart->GetElement(9)->GetMaterial(), thicker);
    EXPECT_EQ(model.m_fePart->GetElement(0)->GetMaterial(), model.GetMaterial(0));
    // Element 9 holds the thicker material, which is not named here, so a null first argument
    // covers it as well. A null second argument stands for the first material in the list.
    model.AssignMaterial(nullptr, nullptr);
    EXPECT_EQ(model.m_fePart->GetElement(9)->GetMaterial(), model.GetMaterial(0));
}

// The diagram offers the force and constraint lines and the non-empty section lines, numbered.
TEST(PartModel, DiagramLinesAndQuantities)
{
    const testsupport::TempDir tmp("partmodel_diagram");
    const fs::path deck = tmp.path() / "diagram.zvi";
    WriteKernelDeck(deck);
    PartModel model;
    ASSERT_EQ(model.LoadDeck(deck), 0) << model.GetLastError();
    model.m_sectionLines.push_back(new Polyline);  // empty: not offered
    // The copy takes number 3 although it is the second section line: numbers run over the offered
    // lines, and the empty line uses none up. The weld and trim lines of the deck do not appear
    // either.
    model.m_sectionLines.push_back(CopyPolyline(*model.m_conditionLines[0]));
    ASSERT_EQ(model.BuildDiagramData(), 0);
    const DiagramData& d = *model.m_diagramData;
    const std::vector<std::string> names = {"1 Niederhalter", "2 Ziehsicke", "3 Schnittlinie und Anziehkante"};
    EXPECT_EQ(d.GetLineNames(), names);
    ASSERT_EQ(d.GetLines().size(), 3u);
    // The diagram refers to the model's own lines, not to copies, so the addresses must be equal.
    EXPECT_EQ(d.GetLines()[0], model.m_entities->GetNth(QZV_ENTITY_BLANK_HOLDER, 0)->GetLineObject());
    EXPECT_EQ(d.GetLines()[1], model.m_entities->GetNth(QZV_ENTITY_DRAW_BEAD, 0)->GetLineObject());
    EXPECT_EQ(d.GetLines()[2], model.m_sectionLines[1]);
    ASSERT_EQ(d.GetQuantityNames().size(), 11u);
    EXPECT_EQ(d.GetQuantityNames()[3], "Dickendehnung");

    // The quantity names depend neither on a deck nor on results: a fresh model offers no lines
    // but the same eleven names.
    PartModel empty;
    empty.BuildDiagramData();
    EXPECT_TRUE(empty.m_diagramData->GetLines().empty());
    EXPECT_EQ(empty.m_diagramData->GetQuantityNames().size(), 11u);
}
