#include "GeometryEdit.h"
#include "GeometryEditSelectionAdapter.h"
#include "ModelPoint.h"
#include "PickBuffer.h"
#include "SelectionSet.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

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
