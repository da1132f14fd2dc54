// The part model from the plain contents of a deck, the conditions of a
// springback deck written by another model, the run info, the material check,
// the bounding box and the blank update.

#include "DisplayMesh.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVSymmetry.h"
#include "QZVTrimArea.h"
#include "QZVZviBasicBCWriter.h"
#include "QZVZviData.h"
#include "ResultData.h"
#include "RunInfo.h"
#include "ZviTestDecks.h"

#include "PartModelTestLines.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(PartModelDeck, ContentsOfADeck)
{
    QZVZviData deck = ziv_test::FullDeck();
    // The deck value of 5 does not survive loading: the model is expected to hold 1.
    deck.control.Set(59, 5);
    PartModel model;
    ASSERT_EQ(model.LoadFromZviData(&deck), 0);
    ASSERT_NE(model.m_mesh, nullptr);
    EXPECT_EQ(model.m_mesh->GetNodeCount(), 9);
    EXPECT_EQ(model.m_mesh->GetElementCount(), 5);
    EXPECT_EQ(model.m_mesh->GetTriangleCount(), 2);
    EXPECT_EQ(model.m_analysisControl.GetValue(59), 1);
    EXPECT_EQ(model.m_loadedMatrix, deck.matrix);
    EXPECT_EQ(model.m_orientationMatrix, deck.matrix);
    EXPECT_EQ(model.m_elementSize, 5.0);
    EXPECT_EQ(model.m_maxElementSize, 10.0);
    ASSERT_NE(model.m_materialList, nullptr);
    const MaterialRecord* head = model.m_materialList->head;
    ASSERT_NE(head, nullptr);
    // Six floats make three curve points.
    EXPECT_EQ(head->stressStrain.size(), 6u);
    EXPECT_FLOAT_EQ(head->GetDeckValue(17), 0.125f);
    EXPECT_FLOAT_EQ(head->GetDeckValue(13), 0.03937f);
    ASSERT_NE(model.m_runInfo, nullptr);
    EXPECT_EQ(model.SetRunFileName("a.zvi"), 0);
    EXPECT_EQ(model.SetRunFileName("b.zvi"), 0);
    // The first name stays at what was set first, while the current name follows the later call.
    EXPECT_EQ(model.m_runInfo->firstName, "a.zvi");
    EXPECT_EQ(model.m_runInfo->currentName, "b.zvi");

    // The material check asks for friction among the four values.
    model.m_materialList->head->SetDeckValue(4, 30000.0f);
    EXPECT_TRUE(model.HasValidMaterial());
    model.m_materialList->head->SetFriction(0.0f);
    EXPECT_FALSE(model.HasValidMaterial());

    // Without block XXXIV, and with a material of another kind.
    deck.hasMeshGeneration = false;
    // A material of this kind is skipped without failing the load: the list exists, but it has no
    // head.
    deck.materials.front().kind = 2;
    PartModel other;
    ASSERT_EQ(other.LoadFromZviData(&deck), 0);
    EXPECT_EQ(other.m_elementSize, -1.0);
    EXPECT_EQ(other.m_materialList->head, nullptr);
    EXPECT_FALSE(other.HasValidMaterial());
    deck.materials.front().kind = 0;
    PartModel plain;
    ASSERT_EQ(plain.LoadFromZviData(&deck), 0);
    // Kind 0 still gives a record, but one without curve points.
    EXPECT_TRUE(plain.m_materialList->head->stressStrain.empty());

    DisplayMesh* mesh = nullptr;
    EXPECT_EQ(CreateMeshFromZvi(&deck, mesh), 0);
    ASSERT_NE(mesh, nullptr);
    // The bare mesh from this function carries property 0 throughout, and the caller has to delete
    // it.
    for (int e = 1; e <= mesh->GetElementCount(); ++e) EXPECT_EQ(mesh->GetPropertyId(e), 0);
    delete mesh;
    EXPECT_EQ(CreateMeshFromZvi(nullptr, mesh), 1);
}

TEST(PartModelDeck, SpringbackDeckConditions)
{
    testsupport::TempDir dir;
    const auto deck = dir.path() / "part.spi";
    std::unique_ptr<QZVMaterial> steel(QZVMaterial::Create());
    ZviMaterial z = ziv_test::Material(1, 0.04, 0);
    ziv_test::MakeMildSteel(z);
    ZviMaterialToKernel(z, *steel);
    {
        // The writer lives in its own block, so the deck file is the sole carrier of its
        // conditions to the model below.
        PartModel writer;
        UseGrid(writer, 6, 4);
        // Each model gets its own copy, because the original belongs to the unique_ptr.
        writer.m_materials.push_back(steel->CreateCopy());
        writer.m_fePart->SetMaterial(writer.m_materials[0]);
        QZVProcessEntityList& list = *writer.GetEntities();
        ASSERT_TRUE(list.AddNew(QZV_ENTITY_TRIM_AREA));
        ASSERT_TRUE(list.AddNew(QZV_ENTITY_CONSTRAINT));
        Polyline* trim = writer.CreateEntityPolyline(list.GetAt(0));
        // The outline covers two by two cells, which is why the area read back holds four
        // elements.
        AddVertices(*writer.m_fePart, *trim, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
        // Mapping comes after the vertices, since it works on the finished line; the constraint
        // below takes the same order and is checked for validity afterwards.
        writer.MapEntityToMesh(trim, list.GetAt(0));
        Polyline* fixed = writer.CreateEntityPolyline(list.GetAt(1));
        AddVertices(*writer.m_fePart, *fixed, {{0, 0}, {0, 4}});
        writer.MapEntityToMesh(fixed, list.GetAt(1));
        ASSERT_TRUE(list.GetAt(1)->IsValid());
        // The area's own elements are trimmed off: the deck puts them behind the others.
        static_cast<QZVTrimArea*>(list.GetAt(0))->m_trimFlag = 1;
        writer.ResetEntityMaterials();
        ASSERT_EQ(writer.WriteDeck(deck), 0) << writer.GetLastError();
    }
    PartModel model;
    UseGrid(model, 6, 4);
    model.m_materials.push_back(steel->CreateCopy());
    model.m_materials.push_back(steel->CreateCopy());
    model.m_fePart->SetMaterial(model.m_materials[0]);
    // Index 23 is the last of the 24 elements. If cells are numbered row by row, the area holds
    // indices 7, 8, 13 and 14; once these are moved behind the others in the deck, this element
    // sits at index 19. Handing out materials by position would give the second material to a
    // trimmed element, so they have to be matched by label.
    model.m_fePart->GetElement(23)->SetMaterial(model.m_materials[1]);  // a welded element behind the area
    ASSERT_EQ(model.ReadDeckConditions(deck), 0) << model.GetLastError();
    ASSERT_EQ(model.m_feSpringback->GetElementCount(), 24);
    for (const QZVElement* e : model.m_feSpringback->GetElements()) {
        const QZVElement* same = nullptr;
        // Finds the part's element with the same label; null means that the deck brought a label
        // the part does not have.
        for (const QZVElement* f : model.m_fePart->GetElements()) same = f->GetLabel() == e->GetLabel() ? f : same;
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(e->GetMaterial(), same->GetMaterial()) << e->GetLabel();
    }
    ASSERT_NE(model.m_feSpringback, nullptr);
    // 7 x 5 grid nodes.
    EXPECT_EQ(model.m_feSpringback->GetNodeCount(), 35);
    EXPECT_EQ(model.m_feSpringback->GetElement(0)->GetMaterial(), model.m_materials[0]);
    ASSERT_NE(model.m_springbackMesh, nullptr);
    EXPECT_EQ(model.m_springbackMesh->GetNodeCount(), 35);
    const QZVProcessEntityList& list = *model.m_entities;
    ASSERT_EQ(list.Count(QZV_ENTITY_TRIM_AREA), 1);
    // The constraint was written as an ordinary one and comes back as a springback constraint.
    ASSERT_EQ(list.Count(QZV_ENTITY_SPRINGBACK_CONSTRAINT), 1);
    EXPECT_EQ(static_cast<QZVTrimArea*>(list.GetNth(QZV_ENTITY_TRIM_AREA, 0))->GetElementList().size(), 4u);
    const QZVProcessEntity* constraint = list.GetNth(QZV_ENTITY_SPRINGBACK_CONSTRAINT, 0);
    EXPECT_TRUE(constraint->IsValid());
    // The conditions belong to the original part, not to the springback part read from the deck.
    EXPECT_EQ(constraint->GetModel(), model.m_fePart);
    EXPECT_EQ(model.m_conditionLines.size(), 2u);
    // Lines lead back to their entities, and the second line belongs to the constraint.
    EXPECT_EQ(model.FindEntityOfLine(model.m_conditionLines[1]), constraint);

    // The deck's material record comes with a loaded deck.
    PartModel loaded;
    ASSERT_EQ(loaded.LoadDeck(deck), 0) << loaded.GetLastError();
    ASSERT_NE(loaded.m_materialList, nullptr);
    ASSERT_NE(loaded.m_materialList->head, nullptr);
    // The 0.04 is the thickness given to the test material, returned from deck position 13.
    EXPECT_FLOAT_EQ(loaded.m_materialList->head->GetDeckValue(13), 0.04f);
    EXPECT_NE(loaded.m_runInfo, nullptr);

    EXPECT_EQ(model.ReadDeckConditions(dir.path() / "missing.spi"), 1);
    EXPECT_FALSE(model.GetLastError().empty());
}

TEST(PartModelDeck, BoundingBoxAndBlank)
{
    PartModel model;
    model.ResetBoundingBox();
    // After a reset the extent is the largest float, which marks a box that has not been computed
    // yet.
    EXPECT_EQ(model.GetMaxExtent(), FLT_MAX);
    // x runs from -2 to 4 and y from -4 to 0, with z constant, so the signs and the flat direction
    // are tested too.
    UseGrid(model, 6, 4, [](int i, int j) -> std::array<double, 3> { return {i - 2.0, -1.0 * j, 0.5}; });
    model.ComputeMeshBoundingBox();
    // The centre is the middle of the box, (-2 + 4) / 2 = 1 and (-4 + 0) / 2 = -2, so the box has
    // to be computed first.
    model.ComputeCentre();
    EXPECT_EQ(model.m_boundsMin, (std::array<float, 3>{-2.0f, -4.0f, 0.5f}));
    EXPECT_EQ(model.m_boundsMax, (std::array<float, 3>{4.0f, 0.0f, 0.5f}));
    EXPECT_EQ(model.m_centre, (std::array<double, 3>{1.0, -2.0, 0.5}));
    // The box is 6 wide, yet 4 is expected, so this is not the longest side. It equals the largest
    // coordinate by absolute value.
    EXPECT_EQ(model.GetMaxExtent(), 4.0);

    // The blank part must exist before UpdateBlankPart can move its nodes.
    model.BuildBlankPart();
    model.m_results = new ResultData;
    model.m_results->Build(*model.m_mesh);
    // Changes one blank position in the results; the update has to carry it to the node with the
    // same index.
    model.m_results->nodes[3]->blank[0] = 7.0f;
    model.UpdateBlankPart();
    EXPECT_EQ(model.m_feBlank->GetNode(3)->GetX(), 7.0);
    EXPECT_EQ(model.GetSectionLineCount(), 0);
}
