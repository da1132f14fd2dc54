#include "BSplineSurface.h"
#include "GeometryEdit.h"
#include "GeometryEditSelectionAdapter.h"
#include "ModelPoint.h"
#include "PickBuffer.h"
#include "PlateSolid.h"
#include "SelectionSet.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The delete-points tool run on the selection set through the adapter: the
// picked points go in pick order, the others stay, the selection and the
// pick buffer are emptied.
TEST(GeometryEditSelectionAdapter, DeletePointsToolRunsOnTheSelectionSet)
{
    SurfaceModel model;
    // Free points at window (10, 10), (50, 10) and (90, 10).
    std::vector<ModelPoint*> made;
    for (int x : {10, 50, 90}) {
        made.push_back(new ModelPoint);
        made.back()->work[0] = x;
        made.back()->work[1] = 10;
        surface_model_append_point(made.back(), &model);
    }
    ModelPoint *a = made[0], *b = made[1], *c = made[2];
    SelectionSet set;
    GeometryEditSelectionAdapter adapter(set);
    adapter.SetMode(0);
    EXPECT_EQ(adapter.GetMode(), 0);
    for (int x : {90, 10}) {
        ASSERT_EQ(set.FindPointsAt(x, 10, &model), 1);
        set.ResetCandidate();
        set.ToggleCandidate();
    }
    EXPECT_EQ(adapter.GetPoints(), (std::vector<ModelPoint*>{c, a}));
    EXPECT_TRUE(adapter.GetLines().empty());
    EXPECT_TRUE(adapter.GetSurfaces().empty());
    set.GetPickBuffer().count = 3;

    std::string message;
    ApplyGeometryEdit(model, adapter, message);
    EXPECT_TRUE(message.empty());
    ASSERT_EQ(model.pointCount, 1);
    EXPECT_EQ(model.firstPoint, b);
    EXPECT_EQ(set.GetPointCount(), 0);
    EXPECT_EQ(set.GetMode(), 0);
    EXPECT_EQ(set.GetPickKind(), 10);
    EXPECT_EQ(set.GetPickBuffer().count, 0);
}

}  // namespace

namespace {

std::vector<QZVObject*> Objects(std::initializer_list<BSplineSurface*> surfaces)
{
    return std::vector<QZVObject*>(surfaces.begin(), surfaces.end());
}

std::vector<QZVObject*> Sorted(std::vector<QZVObject*> objects)
{
    std::sort(objects.begin(), objects.end());
    return objects;
}

// Edge surfaces and sheet sides of a plate solid 2 thick: the four narrow
// faces are the edge surfaces, the top the upper side, the bottom the lower
// side; choosing a side selects its faces, and SetMode or the edit tools'
// clear empties the lists.
TEST(SelectionSetSheetSides, PlateSolidEdgeSurfacesAndSides)
{
    SurfaceModel model;
    const std::vector<BSplineSurface*> f = fixtures::append_plate_solid(model);
    SelectionSet set;
    GeometryEditSelectionAdapter adapter(set);
    set.SetMode(9);
    EXPECT_EQ(set.GetPickKind(), 15);
    set.SelectEdgeSurfaces(2.0, &model);
    EXPECT_EQ(Sorted(set.GetSelection(7)), Sorted(Objects({f[0], f[2], f[4], f[5]})));
    EXPECT_EQ(set.GetSideCount(0) + set.GetSideCount(1), 0);

    set.SetMode(10);
    EXPECT_EQ(set.GetPickKind(), 16);
    EXPECT_EQ(set.GetSurfaceCount(), 0);
    set.FindSkinSurfaces(2.0, &model);
    EXPECT_EQ(set.GetSkinSideCount(), 0);  // no side chosen yet
    EXPECT_EQ(set.GetSideCount(0), 1);
    EXPECT_EQ(set.GetSideCount(1), 1);
    set.SelectSkinSide();
    EXPECT_EQ(set.GetSurfaceCount(), 0);
    for (int side : {0, 1}) {
        set.SetSheetSide(side);
        set.SelectSkinSide();
        const auto expected = Objects({side == 0 ? f[1] : f[3]});
        EXPECT_EQ(set.GetSelection(7), expected);
        EXPECT_EQ(set.GetSkinSideList(), expected);
        EXPECT_EQ(set.GetSkinSideCount(), 1);
    }
    adapter.ClearSheetSideList();
    EXPECT_EQ(set.GetSkinSideCount(), 0);
    EXPECT_EQ(set.GetSideCount(0) + set.GetSideCount(1), 0);
    EXPECT_EQ(set.GetSelection(7), Objects({f[3]}));
    EXPECT_EQ(set.GetSheetSide(), 1);

    set.FindSkinSurfaces(2.0, &model);
    set.SetMode(10);
    EXPECT_EQ(set.GetSideCount(0) + set.GetSideCount(1), 0);
    EXPECT_EQ(set.GetSheetSide(), 1);

    // A sheet side of a model without faces: nothing found, nothing selected.
    SurfaceModel empty;
    set.FindSkinSurfaces(2.0, &empty);
    set.SelectSkinSide();
    EXPECT_EQ(set.GetSurfaceCount(), 0);
    set.SelectEdgeSurfaces(2.0, nullptr);
    EXPECT_EQ(set.GetSurfaceCount(), 0);
}

// The sheet-side delete through the adapter: the chosen side's faces go, the
// side lists are cleared and the selection is empty for the next use.
TEST(SelectionSetSheetSides, SheetSideDeleteClearsTheSideLists)
{
    SurfaceModel model;
    const std::vector<BSplineSurface*> f = fixtures::append_plate_solid(model);
    SelectionSet set;
    GeometryEditSelectionAdapter adapter(set);
    set.SetMode(10);
    set.FindSkinSurfaces(2.0, &model);
    set.SetSheetSide(0);
    set.SelectSkinSide();
    set.SetPickKind(7);
    ASSERT_EQ(adapter.GetSurfaces(), std::vector<BSplineSurface*>{f[1]});

    std::string message;
    ApplyGeometryEdit(model, adapter, message);
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(model.surfaceCount, 5);
    for (BSplineSurface* s = model.firstSurface; s; s = s->next) EXPECT_NE(s, f[1]);
    EXPECT_EQ(set.GetSideCount(0) + set.GetSideCount(1), 0);
    EXPECT_EQ(set.GetSkinSideCount(), 0);
    EXPECT_EQ(set.GetSurfaceCount(), 0);
    EXPECT_EQ(set.GetMode(), 10);
}

}  // namespace
