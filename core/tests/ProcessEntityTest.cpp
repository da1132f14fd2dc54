/*
 * Tests the forming conditions laid on a part: how they are created by type number, kept in a
 * list, copied, and converted between force, level and strain. The tests share a two-element steel
 * part whose yield stress times thickness, called R, sets the force ranges of blank holders and
 * draw beads. Conditions refer to the nodes, elements and material of that part, so the part has
 * to outlive them. After a change of material or geometry the values are brought up to date by an
 * explicit update call.
 */
#include "MeshFixtures.h"
#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVDrawBead.h"
#include "QZVElement.h"
#include "QZVElementLinePoint.h"
#include "QZVElementPointValues.h"
#include "QZVException.h"
#include "QZVMaterial.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"
#include "QZVPressurePad.h"
#include "QZVProcessEntityList.h"
#include "QZVSpringbackConstraint.h"
#include "QZVSymmetry.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A plate of two unit quads with six nodes; nodes 0, 1 and 2 lie along the lower edge and node 3
// above node 0. The model keeps a pointer to steel, so steel is declared first and is destroyed
// last. Moving a Part would leave that pointer at the old object.
struct Part {
    Part() : model(fixtures::ToModel(fixtures::GridPlate(2, 1)))
    {
        steel.m_thickness = 0.04;
        steel.m_yieldStress = 30000.0; // R = 1200 lbf/in
        steel.m_K = 80000.0;
        steel.m_n = 0.2;
        model->SetMaterial(&steel);
    }
    QZVMaterial steel;
    std::unique_ptr<QZVFEModel> model;
};

} // namespace

TEST(ProcessEntities, FactoryMakesEveryKnownTypeAndRefusesOthers)
{
    Part part;
    const struct {
        // A pointer to the predicate that has to be true for this type.
        int type;
        bool (QZVProcessEntity::*kind)() const;
    } cases[] = {{1, &QZVProcessEntity::IsDrawBead},      {4, &QZVProcessEntity::IsBlankHolder},
                 {6, &QZVProcessEntity::IsWeldedBlank},   {7, &QZVProcessEntity::IsTrimArea},
                 {11, &QZVProcessEntity::IsConstraint},   {12, &QZVProcessEntity::IsPressurePad},
                 {14, &QZVProcessEntity::IsSymmetry},     {16, &QZVProcessEntity::IsSpringbackConstraint}};
    for (const auto& c : cases) {
        std::unique_ptr<QZVProcessEntity> entity(CreateProcessEntity(c.type, part.model.get()));
        EXPECT_EQ(entity->GetType(), c.type);
        EXPECT_TRUE((entity.get()->*c.kind)());
        EXPECT_TRUE(entity->IsActive());
        // A new entity is active but not valid, since it has no nodes, elements or constraints
        // yet.
        EXPECT_FALSE(entity->IsValid());
        EXPECT_FALSE(entity->HasPolyline());
        // Runs all eight predicates on the entity; a second match would make a cast chosen by
        // predicate ambiguous.
        int kinds = 0;
        for (const auto& other : cases)
            kinds += (entity.get()->*other.kind)() ? 1 : 0;
        EXPECT_EQ(kinds, 1) << "type " << c.type;
    }
    // Numbers in the gaps between the known types, and just outside their range, must be refused
    // too.
    for (int bad : {0, 2, 3, 5, 8, 13, 15, 17, -1})
        EXPECT_THROW(CreateProcessEntity(bad, part.model.get()), QZVExceptionInput) << bad;
}

TEST(ProcessEntities, ListCountsFindsCopiesAndRemoves)
{
    Part part;
    QZVProcessEntityList list(part.model.get());
    // The positions matter below: type 4 stands at 0, 2 and 5, the draw bead at 1, the symmetry at
    // 3 and the pressure pad at 4.
    for (int type : {4, 1, 4, 14, 12, 4})
        ASSERT_TRUE(list.AddNew(type));
    // AddNew reports an unknown type by returning false, where the factory throws.
    EXPECT_FALSE(list.AddNew(5));
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.Count(4), 3);
    // The second argument counts from 0 within the type, so (4, 1) is the second blank holder, at
    // list position 2. An index past the last one or below 0 gives null.
    EXPECT_EQ(list.GetNth(4, 1), list.GetAt(2));
    EXPECT_EQ(list.GetNth(4, 3), nullptr);
    EXPECT_EQ(list.GetNth(4, -1), nullptr);
    EXPECT_EQ(list.FindLast(4), list.GetAt(5));
    EXPECT_EQ(list.FindLast(7), nullptr);
    EXPECT_EQ(list.CountAllValid(), 0);

    auto* holder = static_cast<QZVBlankHolder*>(list.GetNth(4, 0));
    // Three nodes make two segments, the number CountBlankHolderSegments gives below; the two
    // holders without nodes add none.
    holder->SetNodes({part.model->GetNode(0), part.model->GetNode(1), part.model->GetNode(2)});
    auto* symmetry = static_cast<QZVSymmetry*>(list.GetNth(14, 0));
    // The symmetry takes the new constraint over; one constraint is enough to make it valid.
    symmetry->AppendConstraint(new QZVNodalConstraint(part.model->GetNode(0)));
    EXPECT_EQ(list.CountValid(4), 1);
    EXPECT_EQ(list.CountAllValid(), 2);
    EXPECT_EQ(list.CountBlankHolderSegments(), 2);
    // Needs an entity that is both active and valid, so switching the type off turns it false
    // although the constraint remains.
    EXPECT_TRUE(list.HasActiveValid(14));
    list.DeactivateAll(14);
    EXPECT_FALSE(list.HasActiveValid(14));
    EXPECT_FALSE(list.IsActive(14));
    list.ActivateAll(14);
    EXPECT_TRUE(list.IsActive(14));

    const QZVProcessEntityList copy(list);
    ASSERT_EQ(copy.GetCount(), 6);
    auto* copiedSymmetry = static_cast<QZVSymmetry*>(copy.GetNth(14, 0));
    // The copy has its own entities and its own constraints, but the constraints still point to
    // the nodes of the same part.
    EXPECT_NE(copiedSymmetry, symmetry);
    ASSERT_EQ(copiedSymmetry->GetConstraints().size(), 1u);
    EXPECT_NE(copiedSymmetry->GetConstraints()[0], symmetry->GetConstraints()[0]);
    EXPECT_EQ(copiedSymmetry->GetConstraints()[0]->GetNode(), part.model->GetNode(0));

    EXPECT_TRUE(list.Remove(holder));
    // The pointer is no longer in the list, so the second call finds nothing and returns false.
    EXPECT_FALSE(list.Remove(holder));
    EXPECT_EQ(list.Count(4), 2);
    // Take hands the entity to the caller, who has to delete it. Six entities less one removed and
    // one taken leave four.
    QZVProcessEntity* taken = list.Take(list.GetAt(0));
    EXPECT_EQ(list.GetCount(), 4);
    delete taken;
}

// The level runs from 0 percent at 0.1 R = 120 to 100 percent at 0.6 R = 720 per inch of line. The
// default of 420 is thus (420 - 120) / 600 = 50 percent, and two inches of line give a total force
// of 840.
TEST(ProcessEntities, BlankHolderForceLevels)
{
    Part part;
    QZVBlankHolder holder(part.model.get());
    holder.SetNodes({part.model->GetNode(0), part.model->GetNode(1), part.model->GetNode(2)}); // 2 in long
    holder.SetDefaults();
    EXPECT_DOUBLE_EQ(holder.GetEdgeForce(), 420.0); // 0.35 R
    EXPECT_DOUBLE_EQ(holder.GetForce(), 840.0);
    EXPECT_DOUBLE_EQ(holder.GetForcePercent(), 50.0);
    holder.SetForcePercent(100.0);
    EXPECT_DOUBLE_EQ(holder.GetEdgeForce(), 720.0);
    holder.SetEdgeForce(100.0); // below 0.1 R
    EXPECT_DOUBLE_EQ(holder.GetForcePercent(), 0.0);
    // Above 0.6 R the level stays at 100, as it stays at 0 below 0.1 R.
    holder.SetEdgeForce(1000.0);
    EXPECT_DOUBLE_EQ(holder.GetForcePercent(), 100.0);
    EXPECT_THROW(holder.SetForcePercent(-1.0), QZVExceptionInput);
    // A force that is not a number is stored as 0, so it cannot spread into later sums.
    holder.SetForce(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(holder.GetForce(), 0.0);
    EXPECT_TRUE(holder.HasValidForceRange());
    EXPECT_FALSE(holder.CoversWholeBoundary());
    holder.Reset();
    EXPECT_FALSE(holder.IsValid());

    // Without a part R is unknown, and the level must still come back as a plain 0.
    QZVBlankHolder bare(nullptr); // no part, no material
    EXPECT_DOUBLE_EQ(bare.GetForcePercent(), 0.0);
}

// The level runs from 0.3 R = 360 to R = 1200, with the default of 780 in the middle. Strain and
// force are tied by the hardening law, force = thickness x K x strain^n, and setting one
// recomputes the other.
TEST(ProcessEntities, DrawBeadForceAndStrainStayInStep)
{
    Part part;
    QZVDrawBead bead(part.model.get());
    bead.SetDefaults();
    EXPECT_DOUBLE_EQ(bead.GetRestrainingForce(), 780.0); // 0.3 R + 0.7 R / 2
    EXPECT_DOUBLE_EQ(bead.GetForcePercent(), 50.0);
    bead.SetStrain(0.1);
    // 3200 x 0.631 is about 2019, which is above R: a force derived from the strain is not held to
    // the slider's range.
    const double force = 0.04 * 80000.0 * std::pow(0.1, 0.2);
    EXPECT_NEAR(bead.GetRestrainingForce(), force, 1e-9);
    EXPECT_TRUE(bead.SetRestrainingForce(force));
    EXPECT_NEAR(bead.GetStrain(), 0.1, 1e-12);
    // A negative force is refused with false and leaves the force at 0, while a negative level
    // throws.
    EXPECT_FALSE(bead.SetRestrainingForce(-5.0));
    EXPECT_DOUBLE_EQ(bead.GetRestrainingForce(), 0.0);
    EXPECT_THROW(bead.SetForcePercent(-0.5), QZVExceptionInput);

    auto* piece = new QZVElementLinePoint(part.model->GetElement(0));
    // Local coordinates run from -1 to 1 in the element, so this piece crosses it from the middle
    // of one side to the opposite side. One piece is enough for a valid bead.
    piece->SetLocal1(-1, 0);
    piece->SetLocal2(1, 0.5);
    bead.SetLinePoints({piece});
    EXPECT_TRUE(bead.IsValid());
    EXPECT_DOUBLE_EQ(bead.GetLinePoints()[0]->GetLocal2().GetY(), 0.5);
}

// After a change of thickness or material (the list's UpdateAll) a blank
// holder keeps its level between 0.1 R and 0.6 R, so its force is the one a
// holder laid at the new material would have; a new line alone keeps the
// force. A draw bead keeps its strain, its force follows the material's law.
TEST(ProcessEntities, ConditionsFollowAChangeOfMaterial)
{
    Part part;
    QZVProcessEntityList list(part.model.get());
    list.Append(new QZVBlankHolder(part.model.get()));
    list.Append(new QZVDrawBead(part.model.get()));
    auto* holder = static_cast<QZVBlankHolder*>(list.GetNth(4, 0));
    auto* bead = static_cast<QZVDrawBead*>(list.GetNth(1, 0));
    holder->SetNodes({part.model->GetNode(0), part.model->GetNode(1), part.model->GetNode(2)});  // 2 in long
    struct Case {
        const char* what;
        double thickness, yield, K, n;
        double level;  // the holder's slider level before the change
    };
    // The cases build on each other: each level is set while the material of the previous case
    // still holds. In the first, R grows from 1200 to 1500, so level 50 moves the edge force from
    // 420 to 150 + 750 x 0.5 = 525.
    for (const Case& c : {Case{"thicker", 0.05, 30000.0, 80000.0, 0.2, 50.0},
                          Case{"other material", 0.05, 22000.0, 70000.0, 0.25, 80.0},
                          Case{"thinner", 0.03, 22000.0, 70000.0, 0.25, 0.0}}) {
        holder->SetForcePercent(c.level);
        bead->SetStrain(0.1);
        // The fields are written directly and nothing is told about it, so the conditions follow
        // only when UpdateAll runs.
        part.steel.m_thickness = c.thickness;
        part.steel.m_yieldStress = c.yield;
        part.steel.m_K = c.K;
        part.steel.m_n = c.n;
        list.UpdateAll();
        const double r = c.thickness * c.yield;
        EXPECT_NEAR(holder->GetEdgeForce(), 0.1 * r + 0.5 * r * c.level / 100.0, 1e-9) << c.what;
        EXPECT_NEAR(holder->GetForce(), 2.0 * holder->GetEdgeForce(), 1e-9) << c.what;
        EXPECT_NEAR(holder->GetForcePercent(), c.level, 1e-9) << c.what;
        EXPECT_NEAR(bead->GetStrain(), 0.1, 1e-12) << c.what;
        EXPECT_NEAR(bead->GetRestrainingForce(), c.thickness * c.K * std::pow(0.1, c.n), 1e-9) << c.what;
    }
    // The same material, a shorter line: the force stands, the edge force follows.
    holder->SetForce(900.0);
    // The line shrinks from 2 in to 1 in, so the edge force doubles from 450 to 900. R is now 660
    // and 0.6 R = 396; a holder reset from its level would drop to that, so the check shows that
    // the force is kept when only the line changes.
    holder->SetNodes({part.model->GetNode(0), part.model->GetNode(1)});
    list.UpdateAll();
    EXPECT_DOUBLE_EQ(holder->GetForce(), 900.0);
    EXPECT_DOUBLE_EQ(holder->GetEdgeForce(), 900.0);
    // A part without material keeps the values as they are.
    part.model->SetMaterial(nullptr);
    // With no material R and the hardening law cannot be evaluated, and the update must leave the
    // last values alone.
    list.UpdateAll();
    EXPECT_DOUBLE_EQ(holder->GetForce(), 900.0);
    EXPECT_NEAR(bead->GetStrain(), 0.1, 1e-12);
    EXPECT_GT(bead->GetRestrainingForce(), 0.0);
}

TEST(ProcessEntities, PressurePadAreaForceAndLevels)
{
    Part part;
    QZVPressurePad pad(part.model.get());
    // With no area a total force cannot become a pressure, so the given 100 is not used.
    pad.SetTotalForce(100.0); // no elements: the default force
    EXPECT_DOUBLE_EQ(pad.GetForce(), 34283.0);
    EXPECT_DOUBLE_EQ(pad.GetPressure(), 0.0);
    // The values in this test fit a linear scale from 7868 at 0 percent to 60698 at 100 percent,
    // with the default 34283 in the middle. That is why a force of 7000 reads as 0 percent further
    // down.
    EXPECT_NEAR(pad.GetPressurePercent(), 50.0, 1e-9);

    auto* all = new QZVElementPointValues(part.model->GetElement(0));
    all->SetAllInside();
    auto* half = new QZVElementPointValues(part.model->GetElement(1));
    // Two of the four corner values are inside, so this element counts for half its area and the
    // pad covers 1 + 0.5 = 1.5.
    half->SetValues({1, 1, 0, 0});
    pad.SetElementValues({all, half});
    // The area is computed here; the conversions between force and pressure below depend on it:
    // 100 x 1.5 = 150 and 600 / 1.5 = 400.
    pad.Update();
    EXPECT_DOUBLE_EQ(pad.GetArea(), 1.5);
    pad.SetPressure(100.0);
    EXPECT_DOUBLE_EQ(pad.GetForce(), 150.0);
    pad.SetTotalForce(600.0);
    EXPECT_DOUBLE_EQ(pad.GetPressure(), 400.0);
    pad.SetPressurePercent(100.0);
    EXPECT_DOUBLE_EQ(pad.GetForce(), 60698.0);
    EXPECT_DOUBLE_EQ(pad.GetPressurePercent(), 100.0);
    pad.SetTotalForce(7000.0);
    EXPECT_DOUBLE_EQ(pad.GetPressurePercent(), 0.0);
    EXPECT_THROW(pad.SetPressurePercent(-1.0), QZVExceptionInput);
    // A pressure this close to zero is stored as exactly 0.
    pad.SetPressure(1e-6);
    EXPECT_DOUBLE_EQ(pad.GetPressure(), 0.0);
}

TEST(ProcessEntities, ConstraintsAndSymmetry)
{
    Part part;
    QZVSymmetry symmetry(part.model.get());
    symmetry.SetSymmetryPlane(1);
    EXPECT_EQ(symmetry.GetSymmetryPlane(), 1);
    symmetry.SetSymmetryPlane(2);
    EXPECT_EQ(symmetry.GetSymmetryPlane(), 2);
    // An extra flag breaks the pattern of a single plane, and the answer becomes 0.
    symmetry.m_flags[2] = 1;
    EXPECT_EQ(symmetry.GetSymmetryPlane(), 0);
    symmetry.SetConstraints({new QZVNodalConstraint(part.model->GetNode(0)), new QZVNodalConstraint(part.model->GetNode(3))});
    // Update carries the symmetry's flags to its constraints, so the flag set by hand above shows
    // up as a fixed direction 2.
    symmetry.Update();
    EXPECT_TRUE(symmetry.GetConstraints()[1]->IsFixed(2));
    EXPECT_TRUE(IsNodeInConstraintList(part.model->GetNode(3), symmetry.GetConstraints()));
    EXPECT_FALSE(IsNodeInConstraintList(part.model->GetNode(1), symmetry.GetConstraints()));
    EXPECT_EQ(symmetry.GetNodes().size(), 2u);

    QZVSpringbackConstraint springback(part.model.get());
    // The constraints move instead of being copied: each one keeps a single owner, and the emptied
    // symmetry is no longer valid.
    springback.TakeOverConstraints(symmetry);
    EXPECT_EQ(springback.GetConstraints().size(), 2u);
    EXPECT_FALSE(symmetry.IsValid());

    QZVConstraint constraint(part.model.get());
    for (int mode : {0, 4, 8, 12}) {
        constraint.SetMode(mode);
        EXPECT_EQ(constraint.GetMode(), mode);
    }
    // A number outside the four modes falls back to mode 0.
    constraint.SetMode(5);
    EXPECT_EQ(constraint.GetMode(), 0);
    constraint.SetDisplacement(0, 3.0, true);
    constraint.SetDisplacement(1, 4.0, true);
    // The third component is switched off and must not count: 3 and 4 give 5, while including 12
    // would give 13.
    constraint.SetDisplacement(2, 12.0, false);
    EXPECT_DOUBLE_EQ(constraint.GetDisplayLength(), 5.0);
    constraint.SetMode(8);
    // Modes 8 and 12 each read their own magnitude field, and the length is its absolute value.
    constraint.m_magnitude = -2.0;
    EXPECT_DOUBLE_EQ(constraint.GetDisplayLength(), 2.0);
    constraint.SetMode(12);
    constraint.m_normalMagnitude = -0.5;
    EXPECT_DOUBLE_EQ(constraint.GetDisplayLength(), 0.5);
    EXPECT_THROW(constraint.SetDisplacement(3, 1.0, true), QZVExceptionOutOfRange);
}

TEST(ProcessEntities, WeldedBlanksAndTrimAreasSetElementMaterials)
{
    Part part;
    QZVMaterial thick;
    QZVProcessEntityList list(part.model.get());
    ASSERT_TRUE(list.AddNew(6));
    ASSERT_TRUE(list.AddNew(7));
    auto* welded = static_cast<QZVWeldedBlank*>(list.GetNth(6, 0));
    auto* trim = static_cast<QZVTrimArea*>(list.GetNth(7, 0));
    EXPECT_EQ(welded->GetFirstItem(), nullptr);
    welded->SetMaterial(&thick);
    welded->SetElements({part.model->GetElement(1)});
    EXPECT_EQ(welded->GetFirstItem(), &thick);
    list.ApplyWeldedBlanks();
    // Setting the blank's material does not touch the elements; they change when the list applies
    // its welded blanks.
    EXPECT_EQ(part.model->GetElement(1)->GetMaterial(), &thick);

    trim->SetElements({part.model->GetElement(0)});
    std::vector<QZVElement*> removed;
    trim->GetElements(removed); // flag 0: the area is the part, everything else goes
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], part.model->GetElement(1));
    // The flag turns the meaning round: now the listed element 0 is the one that goes. A trimmed
    // element loses its material, while element 1 keeps the welded one.
    trim->m_trimFlag = 1;
    list.ApplyTrimAreas();
    EXPECT_EQ(part.model->GetElement(0)->GetMaterial(), nullptr);
    EXPECT_EQ(part.model->GetElement(1)->GetMaterial(), &thick);
    // Exchanges the material by pointer in the elements that use it, so none refers to thick any
    // more.
    part.model->ReplaceElementMaterial(&thick, &part.steel);
    EXPECT_EQ(part.model->GetElement(1)->GetMaterial(), &part.steel);
}
