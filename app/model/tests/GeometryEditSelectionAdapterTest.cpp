#include "GeometryEdit.h"
#include "GeometryEditSelectionAdapter.h"
#include "ModelPoint.h"
#include "PickBuffer.h"
#include "SelectionSet.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

namespace {

ModelPoint* AddPoint(SurfaceModel& model, int wx, int wy)
{
    auto* p = new ModelPoint;
    p->work[0] = wx;
    p->work[1] = wy;
    surface_model_append_point(p, &model);
    return p;
}

// The delete-points tool run on the selection set through the adapter: the
// picked points go in pick order, the others stay, the selection and the
// pick buffer are emptied.
TEST(GeometryEditSelectionAdapter, DeletePointsToolRunsOnTheSelectionSet)
{
    SurfaceModel model;
    ModelPoint* a = AddPoint(model, 10, 10);
    ModelPoint* b = AddPoint(model, 50, 10);
    ModelPoint* c = AddPoint(model, 90, 10);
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
