// The deck from and into the kernel objects: a part with quadrilaterals and
// triangles, two materials, a blank holder, a draw bead, a trim area, a welded
// blank, a constraint, bend lines and a user-defined blank outline reads back
// into an equal model, and writing it again gives the same bytes.

#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVDrawBead.h"
#include "QZVElement.h"
#include "QZVElementLinePoint.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMappedPoint.h"
#include "QZVMappedPointTable.h"
#include "QZVMaterial.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "QZVSpringbackResultReader.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"
#include "QZVZviBasicBCReader.h"
#include "QZVZviBasicBCWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// A line object as the tests' stand-in for the desktop's polylines.
struct TestLine : public QZVObject {
    ZviLine line;
};

// Turns test lines into deck lines for the writers and back again for the reader. ToDeck casts
// without a check, so whatever object reaches it has to be a TestLine.
class TestLineAdapter : public ZviLineAdapter {
public:
    ZviLine ToDeck(const QZVObject* line) const override { return static_cast<const TestLine*>(line)->line; }
    // Allocates a new TestLine for the deck line. The tests collect the results in Model::lines,
    // whose destructor deletes them.
    QZVObject* FromDeck(const ZviLine& line) const override
    {
        auto* t = new TestLine;
        t->line = line;
        // The deck's entity number is dropped here, so the tie between a line and its entity is
        // checked through GetLineObject and not through this field.
        t->line.entity = 0;
        return t;
    }
};

// Owns a whole test model, either the one written or the one read back. The unique_ptr members
// rule out copies, which would otherwise delete the raw pointers twice.
struct Model {
    std::unique_ptr<QZVFEModel> part{QZVFEModel::Create()};
    std::vector<QZVMaterial*> materials;
    std::unique_ptr<QZVProcessEntityList> entities;
    std::vector<QZVObject*> lines;
    std::array<double, 16> orientation{};
    std::vector<QZVMappedPointTable*> mapped;
    // The entities go before the materials and lines they were given pointers to. The part is the
    // first member and so is destroyed last, after this body, which keeps its nodes and elements
    // alive while the entities are torn down.
    ~Model()
    {
        for (QZVMappedPointTable* t : mapped) delete t;
        entities.reset();
        for (QZVMaterial* m : materials) delete m;
        for (QZVObject* l : lines) delete l;
    }
};

// The two test materials share these numbers and differ in name, thickness and kind. The caller
// owns the result; BuildModel hands it to Model::materials.
QZVMaterial* MakeMaterial(const char* name, double thickness, int kind)
{
    QZVMaterial* m = QZVMaterial::Create();
    m->m_name = QZVString(name);
    m->m_secondName = QZVString("Steel - mild");
    m->m_kind = kind;
    m->m_yieldStress = 21755.75;
    m->m_n = 0.22;
    m->m_r = 1.65;
    m->m_K = 78000.5;
    m->m_thickness = thickness;
    m->m_modulusE = 30.0e6;
    m->m_poisson = 0.3;
    m->m_friction = 0.125;
    m->m_density = 0.283;
    m->m_tensileStrength = 45000.0;
    m->m_fld0 = 32.5;
    m->m_maxThinning = 23.0;
    m->m_maxShear = 65.0;
    m->m_furtherA = 1.25;
    m->m_furtherC = 0.375;
    // Kind 1 gets a stress-strain curve that starts at the yield stress, while kind 0 stays
    // without points, so the round trip covers a filled and an empty curve.
    if (kind == 1) {
        m->AddStressStrainPoint(0.0, 21755.75);
        m->AddStressStrainPoint(0.2, 50000.125);
    }
    m->AddFlcPoint(-20.0, 45.0);
    m->AddFlcPoint(0.0, 30.0);
    return m;
}

// 3 x 3 nodes; three quadrilaterals and two triangles.
void BuildModel(Model& m)
{
    // Labels run row by row along x: i = 1, j = 2 gives label 101 + 6 + 1 = 108 at (10, 20) with z
    // = 0.25. Labels start at 101 and positions at 1, so a mix-up of the two shows.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) m.part->CreateNode(101 + 3 * j + i, 10.0 * i, 10.0 * j, 0.125 * i * j);
    // Node numbers are positions counted from 1, not labels: {1, 2, 5, 4} stands for the nodes
    // 101, 102, 105 and 104. The three quadrilaterals leave the upper right cell open.
    const int q[3][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}};
    for (int e = 0; e < 3; ++e) m.part->CreateElement(1, 11 + e, q[e]);
    // The triangles fill that open cell, x and y from 10 to 20, split along the diagonal from node
    // 5 to node 9.
    const int t1[3] = {5, 6, 9}, t2[3] = {5, 9, 8};
    m.part->CreateElement(2, 14, t1);
    m.part->CreateElement(2, 15, t2);
    m.materials = {MakeMaterial("DC04", 0.03937, 1), MakeMaterial("DC06", 0.059055, 0)};
    // The part gets the first material, then the two triangles at indices 3 and 4 get the second.
    // The read-back check expects exactly this split.
    m.part->SetMaterial(m.materials[0]);
    m.part->GetElement(3)->SetMaterial(m.materials[1]);
    m.part->GetElement(4)->SetMaterial(m.materials[1]);

    m.entities.reset(new QZVProcessEntityList(m.part.get()));
    // Makes a line and registers it in m.lines, which owns it. The order of the calls fixes the
    // indices: the test expects line i to belong to entity i and the free outline to come last.
    auto line = [&](int kind, std::vector<ZviLinePoint> pts) {
        auto* t = new TestLine;
        t->line.kind = kind;
        t->line.flags = 2;
        t->line.points = std::move(pts);
        m.lines.push_back(t);
        return t;
    };
    // The cast is unchecked, so the entity constant and the class have to match. The order of the
    // Append calls below gives the indices the tests use: blank holder 0, draw bead 1, welded
    // blank 2, trim area 3, constraint 4.
    auto* holder = static_cast<QZVBlankHolder*>(CreateProcessEntity(QZV_ENTITY_BLANK_HOLDER, m.part.get()));
    // Nodes 101 to 103 form the lower edge of the plate, and the attached line runs along it from
    // (0, 0) to (20, 0).
    holder->SetNodes({m.part->GetNode(0), m.part->GetNode(1), m.part->GetNode(2)});
    holder->m_force = 2248.5;
    holder->m_edgeForce = 350.25;
    holder->Attach(line(4, {{1, 0, 0, 0}, {1, 20, 0, 0}}));
    m.entities->Append(holder);

    auto* bead = static_cast<QZVDrawBead*>(CreateProcessEntity(QZV_ENTITY_DRAW_BEAD, m.part.get()));
    auto* p1 = new QZVElementLinePoint(m.part->GetElement(0));
    // Local coordinates on a square from -1 to 1. Element 0 spans y from 0 to 10, so -0.5 lies at
    // y = 2.5, the height of the bead's line.
    p1->SetLocal1(-1.0, -0.5);
    p1->SetLocal2(1.0, -0.5);
    auto* p2 = new QZVElementLinePoint(m.part->GetElement(1));
    p2->SetLocal1(-1.0, -0.5);
    // This end differs from the other -0.5 values, so the check on the second point's GetLocal2
    // would notice swapped points or ends.
    p2->SetLocal2(1.0, -0.25);
    bead->SetLinePoints({p1, p2});
    bead->m_restrainingForce = 120.5;
    bead->m_strain = 0.05;
    // The middle point has 0 in its first field and the end points have 1, so both values pass
    // through the deck.
    bead->Attach(line(1, {{1, 0, 2.5, 0}, {0, 10, 2.5, 0}, {1, 20, 2.5, 0}}));
    m.entities->Append(bead);

    auto* weld = static_cast<QZVWeldedBlank*>(CreateProcessEntity(QZV_ENTITY_WELDED_BLANK, m.part.get()));
    weld->SetMaterial(m.materials[1]);
    // The same two triangles that carry the second material. The deck marks them as welded by
    // negating the material number, which gives set -2.
    weld->SetElements({m.part->GetElement(3), m.part->GetElement(4)});
    weld->Attach(line(6, {{1, 10, 10, 0}, {1, 20, 10, 0}, {1, 20, 20, 0}}));
    m.entities->Append(weld);

    auto* trim = static_cast<QZVTrimArea*>(CreateProcessEntity(QZV_ENTITY_TRIM_AREA, m.part.get()));
    // Element index 2 has label 13. It keeps the part's material here, so the element order in the
    // deck stays as built; the second test takes the material away to force a reordering.
    trim->SetElements({m.part->GetElement(2)});
    trim->m_trimFlag = 1;
    trim->Attach(line(7, {{1, 1, 11, 0}, {1, 9, 11, 0}, {1, 9, 19, 0}}));
    m.entities->Append(trim);

    auto* fix = static_cast<QZVConstraint*>(CreateProcessEntity(QZV_ENTITY_CONSTRAINT, m.part.get()));
    // Node index 6 is label 107 at (0, 20). Direction 0 is fixed with the value 0.5, and the line
    // below shows the same shift, from x = 0 to x = 0.5.
    auto* nc = new QZVNodalConstraint(m.part->GetNode(6));
    nc->Set(0, 0.5, true);
    nc->Set(1, 0.0, false);
    fix->SetConstraints({nc});
    fix->m_mode = 8;
    fix->m_direction = 0.75;
    fix->Attach(line(11, {{1, 0, 20, 0}, {1, 0.5, 20, 0}}));
    m.entities->Append(fix);

    line(10, {{1, -5, -5, 0}, {1, 25, -5, 0}, {1, 25, 25, 0}, {1, -5, 25, 0}});  // user-defined blank outline
    QZVMappedPointTable* table = QZVMappedPointTable::Create();
    QZVMappedPoint* points = QZVMappedPoint::CreateArray(2);
    points[0].m_position = QZVPoint3D(1.5, 2.5, 0.0);
    // m_element counts from 1, unlike GetElement: 1 is label 11 and 2 is label 12. The second
    // point, at x = 12, lies in the cell of element 12.
    points[0].m_element = 1;
    points[0].m_xi = -0.5;
    points[1].m_position = QZVPoint3D(12.0, 3.0, 0.125);
    points[1].m_element = 2;
    points[1].m_eta = 0.75;
    table->SetPoints(2, points);
    m.mapped.push_back(table);
    // Read as four rows of four, this is a quarter turn about z with the shift (10.5, -2.25, 0) in
    // the last column. It isn't symmetric, so a transposed read would fail the comparison.
    m.orientation = {0, -1, 0, 10.5, 1, 0, 0, -2.25, 0, 0, 1, 0, 0, 0, 0, 1};
}

// A vector of plain pointers doesn't convert to one of const pointers, so the pointers are copied.
// The line objects stay owned by the model.
std::vector<const QZVObject*> ConstLines(const Model& m) { return {m.lines.begin(), m.lines.end()}; }

// The first field is an element number counted from 1, so 3 is the element with label 13. The
// second test expects 2 once element 12 has moved behind it.
const std::vector<ZviBendLine> kBends = {{3, 1, -1.0, 0.0, 1.0, 0.0, 0.2, 0.1, 90.0}};

// Writes the springback deck of a model with fixed settings. What is set here and isn't part of
// Model has to come back through the reader, or WriteAgain couldn't give the same bytes.
std::string WriteSpringback(const Model& m, const TestLineAdapter& adapter)
{
    QZVZviSpringbackBCWriter w(m.part.get(), m.materials, m.entities.get(), ConstLines(m), m.orientation, &adapter);
    AnalysisControl c;
    c.SetValue(8, 1);
    c.SetValue(26, 2);
    w.SetAnalysisControl(c);
    w.SetBinderPresent(true);
    // The braces hold element size, largest element size, chordal ratio, uniform size and offset,
    // in the order WriteAgain lists them; the test checks the 10.0 as maxElementSize.
    w.SetAnalysisValues(0, 1, {5.0, 10.0, 0.05, 5.0, 0.0});
    w.SetBendLines(kBends);
    w.SetMappedPoints(m.mapped);
    return w.WriteToText();
}

// Reads a deck's text from a file into an empty model.
std::unique_ptr<QZVZviBasicBCReader> ReadBack(const std::string& text, Model& r, const TestLineAdapter& adapter)
{
    // The folder lives until the function returns, so the reader must have finished with the file
    // by then.
    const testsupport::TempDir dir("zvi_model");
    const auto path = dir / "model.spi";
    // The stream is a temporary that closes at the end of this statement, so the text is complete
    // on disk before Read opens it.
    std::ofstream(path) << text;
    r.entities.reset(new QZVProcessEntityList(r.part.get()));
    // The reader is given pointers into r and to the adapter, so both are declared before it in
    // the tests and outlive it.
    auto reader = std::make_unique<QZVZviBasicBCReader>(r.part.get(), &r.materials, r.entities.get(), &r.lines,
                                                        &r.orientation, &adapter);
    // Has to come before Read, which fills the mapped point tables; Model then deletes them.
    reader->SetMappedOutput(&r.mapped);
    reader->Read(path);
    return reader;
}

// The springback deck of a model read back, with the values its reader kept.
std::string WriteAgain(const Model& r, const QZVZviBasicBCReader& reader, const TestLineAdapter& adapter)
{
    // Geometry, materials, entities, lines and orientation come from the model read back. The
    // control values, binder flag, analysis values and bend lines have no place in Model and come
    // from the reader.
    QZVZviSpringbackBCWriter again(r.part.get(), r.materials, r.entities.get(), ConstLines(r), r.orientation, &adapter);
    again.SetAnalysisControl(reader.GetAnalysisControl());
    again.SetBinderPresent(reader.IsBinderPresent());
    const ZviMeshGeneration& g = reader.GetAnalysisValues();
    again.SetAnalysisValues(g.state, g.uniform,
                            {g.elementSize, g.maxElementSize, g.chordalRatio, g.uniformSize, g.offset});
    again.SetBendLines(reader.GetData().bendLines);
    again.SetMappedPoints(r.mapped);
    return again.WriteToText();
}

}  // namespace

// Writes m, reads the text into the empty model r and compares the two field by field. The final
// comparison of bytes also catches a loss in fields that aren't checked by name.
TEST(ZviModel, DeckReadsBackIntoAnEqualModelAndTheSameBytes)
{
    TestLineAdapter adapter;
    Model m;
    BuildModel(m);
    const std::string first = WriteSpringback(m, adapter);

    Model r;
    const std::unique_ptr<QZVZviBasicBCReader> read = ReadBack(first, r, adapter);
    const QZVZviBasicBCReader& reader = *read;

    EXPECT_TRUE(reader.IsBinderPresent());
    EXPECT_EQ(reader.GetAnalysisControl().GetValue(26), 2);
    EXPECT_EQ(reader.GetAnalysisValues().maxElementSize, 10.0);
    EXPECT_EQ(reader.GetData().bendLines, kBends);
    // Mesh.
    ASSERT_EQ(r.part->GetNodeCount(), 9);
    ASSERT_EQ(r.part->GetElementCount(), 5);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(r.part->GetNode(i)->GetLabel(), m.part->GetNode(i)->GetLabel());
        EXPECT_EQ(r.part->GetNode(i)->GetZ(), m.part->GetNode(i)->GetZ());
    }
    for (int e = 0; e < 5; ++e) {
        const QZVElement* a = m.part->GetElement(e);
        const QZVElement* b = r.part->GetElement(e);
        EXPECT_EQ(b->GetLabel(), a->GetLabel());
        EXPECT_EQ(b->GetType(), a->GetType());
        // Connectivity is compared through node IDs, in order, so a rotated or reversed element
        // fails as well.
        for (int k = 0; k < a->GetNodeCount(); ++k) EXPECT_EQ(b->GetNode(k)->GetID(), a->GetNode(k)->GetID());
        // Compared as a pointer: the element must refer to the material object the reader put into
        // r.materials, not to an equal copy.
        EXPECT_EQ(b->GetMaterial(), r.materials[e < 3 ? 0 : 1]);
    }
    // Materials.
    ASSERT_EQ(r.materials.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const QZVMaterial& a = *m.materials[i];
        const QZVMaterial& b = *r.materials[i];
        // GetData gives C strings, which EXPECT_EQ would compare by address.
        EXPECT_STREQ(b.m_name.GetData(), a.m_name.GetData());
        EXPECT_STREQ(b.m_secondName.GetData(), a.m_secondName.GetData());
        EXPECT_EQ(b.m_kind, a.m_kind);
        EXPECT_EQ(b.m_thickness, a.m_thickness);
        EXPECT_EQ(b.m_K, a.m_K);
        EXPECT_EQ(b.m_friction, a.m_friction);
        EXPECT_EQ(b.m_furtherA, a.m_furtherA);
        EXPECT_EQ(b.m_furtherC, a.m_furtherC);
        EXPECT_EQ(b.m_stressStrain.size(), a.m_stressStrain.size());
        EXPECT_EQ(b.m_flcPoints.size(), a.m_flcPoints.size());
    }
    // Entities.
    ASSERT_EQ(r.entities->GetCount(), 5);
    // dynamic_cast gives null for another entity type, and the assertion then stops the test
    // before the pointer is used. The other entities below are checked in the same way.
    auto* holder = dynamic_cast<QZVBlankHolder*>(r.entities->GetAt(0));
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->GetNodes().size(), 3u);
    EXPECT_EQ(holder->GetNodes()[2]->GetLabel(), 103);
    EXPECT_EQ(holder->GetForce(), 2248.5);
    EXPECT_EQ(holder->GetEdgeForce(), 350.25);
    auto* bead = dynamic_cast<QZVDrawBead*>(r.entities->GetAt(1));
    ASSERT_TRUE(bead);
    ASSERT_EQ(bead->GetLinePoints().size(), 2u);
    EXPECT_EQ(bead->GetLinePoints()[1]->GetLocal2().GetY(), -0.25);
    EXPECT_EQ(bead->GetRestrainingForce(), 120.5);
    auto* weld = dynamic_cast<QZVWeldedBlank*>(r.entities->GetAt(2));
    ASSERT_TRUE(weld);
    EXPECT_EQ(weld->GetMaterial(), r.materials[1]);
    EXPECT_EQ(weld->GetElementList().size(), 2u);
    auto* trim = dynamic_cast<QZVTrimArea*>(r.entities->GetAt(3));
    ASSERT_TRUE(trim);
    EXPECT_EQ(trim->m_trimFlag, 1);
    auto* fix = dynamic_cast<QZVConstraint*>(r.entities->GetAt(4));
    ASSERT_TRUE(fix);
    ASSERT_EQ(fix->GetConstraints().size(), 1u);
    // Label 107 is node index 6, the node BuildModel constrained.
    EXPECT_EQ(fix->GetConstraints()[0]->GetNode()->GetLabel(), 107);
    EXPECT_TRUE(fix->GetConstraints()[0]->IsFixed(0));
    EXPECT_EQ(fix->GetConstraints()[0]->GetValue(0), 0.5);
    EXPECT_EQ(fix->m_mode, 8);
    // Lines: every entity's line attached, the outline free.
    ASSERT_EQ(r.lines.size(), 6u);
    // The attached line must be the very object in r.lines, in entity order. That leaves index 5
    // for the outline, which belongs to no entity.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.entities->GetAt(i)->GetLineObject(), r.lines[i]);
    EXPECT_EQ(static_cast<TestLine*>(r.lines[5])->line.kind, 10);
    EXPECT_EQ(r.orientation, m.orientation);
    ASSERT_EQ(r.mapped.size(), 1u);
    ASSERT_EQ(r.mapped[0]->GetCount(), 2);
    EXPECT_EQ(r.mapped[0]->GetPoint(1).m_element, 2);
    EXPECT_EQ(r.mapped[0]->GetPoint(1).m_eta, 0.75);
    EXPECT_EQ(r.mapped[0]->GetPoint(1).m_position.GetZ(), 0.125);
    // The deck the solver reads: welded elements carry negative sets.
    EXPECT_EQ(reader.GetData().elements[3].set, -2);
    EXPECT_EQ(reader.GetData().welds.size(), 2u);
    // WriteSpringback sets neither slot 28 nor slot 12 itself, so these two values are filled in
    // on the way to the deck.
    EXPECT_EQ(reader.GetData().control.Get(28), 1);
    EXPECT_EQ(reader.GetData().control.Get(12), 2);

    EXPECT_EQ(WriteAgain(r, reader, adapter), first);
}

// A trim area in the middle of the part: its element has no material for the
// springback deck, so its line goes behind the effective ones, and every
// reference to an element (welds, blank holder, beads, entities, mapped
// points, bend lines) follows it there. The deck reads back with the same
// elements and sets; written again from what was read, it gives the same bytes.
TEST(ZviModel, SpringbackDeckPutsTrimmedElementsBehindTheOthers)
{
    TestLineAdapter adapter;
    Model m;
    BuildModel(m);
    QZVElement* trimmed = m.part->GetElement(1);  // label 12, between the effective elements
    // Moves the trim area from element 13 to element 12.
    static_cast<QZVTrimArea*>(m.entities->GetAt(3))->SetElements({trimmed});
    // Without a material the element gets set 0 and drops out of the count on the control line,
    // which is 4 although the part has 5 elements.
    trimmed->SetMaterial(nullptr);
    const std::string first = WriteSpringback(m, adapter);

    Model r;
    const std::unique_ptr<QZVZviBasicBCReader> read = ReadBack(first, r, adapter);
    const QZVZviBasicBCReader& reader = *read;

    EXPECT_EQ(reader.GetData().control.ElementCount(), 4);
    // Expected line order: the four effective elements keep their order and label 12 goes last.
    // Set 1 is the first material, -2 the second on a welded element, and 0 no material.
    const int labels[5] = {11, 13, 14, 15, 12}, sets[5] = {1, 1, -2, -2, 0};
    ASSERT_EQ(r.part->GetElementCount(), 5);
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(reader.GetData().elements[e].label, labels[e]);
        EXPECT_EQ(reader.GetData().elements[e].set, sets[e]);
        const QZVElement* b = r.part->GetElement(e);
        const QZVElement* a = nullptr;
        // Positions no longer agree between the two models, so the original element is looked up
        // by its label.
        for (const QZVElement* el : m.part->GetElements()) a = el->GetLabel() == labels[e] ? el : a;
        ASSERT_TRUE(a);
        for (int k = 0; k < a->GetNodeCount(); ++k) EXPECT_EQ(b->GetNode(k)->GetID(), a->GetNode(k)->GetID());
        EXPECT_EQ(b->GetMaterial(), e < 4 ? r.materials[sets[e] == 1 ? 0 : 1] : nullptr);
    }
    // The solver's numbering: welds and blank holder sides by position among the effective lines.
    ASSERT_EQ(reader.GetData().welds.size(), 2u);
    // Labels 14 and 15 stood at positions 4 and 5; with element 12 moved away they stand at 3 and
    // 4.
    EXPECT_EQ(reader.GetData().welds[0].element, 3);
    EXPECT_EQ(reader.GetData().welds[1].element, 4);
    ASSERT_EQ(reader.GetData().zones.size(), 1u);
    EXPECT_EQ(reader.GetData().zones[0].lines[0].element, 1);
    // The side between nodes 102 and 103 belongs to the trimmed element 12, which now stands at
    // position 5, behind the four effective ones.
    EXPECT_EQ(reader.GetData().zones[0].lines[1].element, 5);
    EXPECT_EQ(reader.GetData().bendLines[0].element, 2);  // label 13
    // The desktop's records name the same elements by label as before.
    auto label = [](const QZVElement* e) { return e->GetLabel(); };
    auto* weld = dynamic_cast<QZVWeldedBlank*>(r.entities->GetAt(2));
    ASSERT_TRUE(weld);
    ASSERT_EQ(weld->GetElementList().size(), 2u);
    EXPECT_EQ(label(weld->GetElementList()[0]), 14);
    EXPECT_EQ(label(weld->GetElementList()[1]), 15);
    auto* trim = dynamic_cast<QZVTrimArea*>(r.entities->GetAt(3));
    ASSERT_TRUE(trim);
    ASSERT_EQ(trim->GetElementList().size(), 1u);
    EXPECT_EQ(label(trim->GetElementList()[0]), 12);
    auto* bead = dynamic_cast<QZVDrawBead*>(r.entities->GetAt(1));
    ASSERT_TRUE(bead);
    EXPECT_EQ(label(bead->GetLinePoints()[0]->GetElement()), 11);
    EXPECT_EQ(label(bead->GetLinePoints()[1]->GetElement()), 12);
    // m_element was 2 when written and has to point to position 5 now. One is taken off because
    // GetElement counts from 0.
    EXPECT_EQ(label(r.part->GetElement(r.mapped[0]->GetPoint(1).m_element - 1)), 12);

    EXPECT_EQ(WriteAgain(r, reader, adapter), first);

    // The springback result echoes the deck's control line (4 effective elements) and
    // gives one displacement per node by label; the nodes keep their order.
    std::string spo = "*** zvi control lines\n9 4 3 2\n*** Springback displacements\n9\n";
    // Node i gets the x displacement 0.5 * i, so index 4, label 105, must read back as 2.0.
    for (int i = 0; i < 9; ++i) spo += std::to_string(101 + i) + " " + std::to_string(0.5 * i) + " 0 0\n";
    std::vector<QZVPoint3D> d;
    QZVSpringbackResultReader result(r.part.get(), &d);
    EXPECT_EQ(result.ReadText(spo, "model.spo"), 302) << "the part's 5 elements are not the deck's count";
    // The part still holds the trimmed element, so the count to compare with has to come from the
    // deck: 4 instead of 5. The same text is then accepted by the same reader.
    result.SetDeckElementCount(reader.GetData().control.ElementCount());
    ASSERT_EQ(result.ReadText(spo, "model.spo"), 0) << result.GetMessage();
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[4].GetX(), 2.0);
    EXPECT_EQ(r.part->GetNode(4)->GetLabel(), 105);
}

TEST(ZviModel, FormingDeckLeavesOutTrimAreasAndKeepsTheCadThicknessLine)
{
    TestLineAdapter adapter;
    Model m;
    BuildModel(m);
    QZVZviBasicBCWriter w(m.part.get(), m.materials, m.entities.get(), ConstLines(m), m.orientation, &adapter);
    const std::string text = w.WriteToText();
    // Four of the five entities remain, because the trim area isn't written.
    EXPECT_EQ(w.GetData().entities.size(), 4u);
    // The CAD add-on takes the sixth field of the second record behind "block V".
    const std::size_t at = text.find("block V");
    // If the text has no "block V", substr throws and the test fails here.
    std::istringstream in(text.substr(at));
    std::string header, first, second;
    std::getline(in, header);
    std::getline(in, first);
    std::getline(in, second);
    std::istringstream f(second);
    std::string field;
    // Each extraction overwrites the field, so the sixth one is left. It is compared as text
    // because the number of decimals counts too: 0.03937 must appear as 0.039370.
    for (int k = 0; k < 6; ++k) f >> field;
    EXPECT_EQ(field, "0.039370");
    EXPECT_EQ(ZviBinderDeckPath("/x/part.zvi"), std::filesystem::path("/x/part-binder.zvi"));
}

// The binder deck as the curved-binder stage reads it: behind the first
// separator one record, then the node and element counts; behind the next
// separator one record and the node lines; two records, then the elements.
TEST(ZviModel, BinderDeckLayout)
{
    Model m;
    BuildModel(m);
    const std::string text = QZVZviWriter(m.part.get(), m.materials).WriteToText();
    std::vector<std::string> l;
    std::istringstream in(text);
    for (std::string s; std::getline(in, s);) l.push_back(s);
    std::size_t p = 0;
    // Moves p to the line behind the next separator. Ten stars at the start are enough, so a
    // separator may carry further text.
    auto skip = [&] {
        while (l[p].compare(0, 10, "**********") != 0) ++p;
        ++p;
    };
    skip();
    ++p;
    std::istringstream counts(l[p]);
    int nodes = 0, elements = 0;
    counts >> nodes >> elements;
    EXPECT_EQ(nodes, 9);
    EXPECT_EQ(elements, 5);
    skip();
    ++p;
    EXPECT_EQ(l[p].substr(0, 4), "101 ");
    // Passes the nine node lines; the next step passes the two records ahead of the elements.
    p += 9;
    p += 2;
    std::istringstream first(l[p]);
    int label, a, b, c, kind, n1;
    // The three numbers between label and kind are read only to get past them.
    first >> label >> a >> b >> c >> kind >> n1;
    EXPECT_EQ(label, 11);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(n1, 1);  // node numbers are positions 1..n
}
