// The formability contours follow the material's forming limits: redrawing the
// shown result computes the safety margin, forming zone and formability codes
// again from the limits as they are now.
#include "DocTestAccess.h"
#include "GridMesh.h"
#include "ShellTestSupport.h"

#include "DisplaySettings.h"
#include "FormingLimit.h"
#include "PartModel.h"
#include "QZVMaterial.h"
#include "ResultData.h"

#include <gtest/gtest.h>

namespace {

// Two quadrilaterals of a solved part, both at 20 % major and 0 % minor
// strain, with one material whose FLD0 is 30 % and necking starts 5 % below.
struct FormedStrip {
    FormedStrip()
    {
        doc.m_partModel = std::make_unique<PartModel>();
        PartModel& model = *doc.m_partModel;
        auto mesh = GridMesh(2, 1, UnitSquares);
        BuildFEModel(*mesh, *model.m_fePart);
        material = QZVMaterial::Create();
        material->m_n = 0.21;
        material->m_r = 1.4;
        material->m_thickness = 0.04;
        material->m_fld0 = 30.0;
        material->m_neckingOnset = 5.0;
        material->m_maxThinning = 0.0;
        model.m_materials.push_back(material);
        model.m_fePart->SetMaterial(material);
        model.m_results = new ResultData;
        ResultData& results = *model.m_results;
        results.Build(*mesh);
        ResultRange point;
        point.values[1] = 0.0f;
        point.values[2] = 20.0f;
        for (auto& element : results.elements) {
            element->points.assign(1, point);
            element->pointCount = 1;
        }
        for (auto& node : results.nodes) {
            node->values.values[1] = 0.0f;
            node->values.values[2] = 20.0f;
        }
        model.ComputeSafetyMargins();
        results.ComputeRanges();
        results.ComputeFormingLimitValues(*model.m_fePart);
        DocTestAccess::Set(doc, CDrevantoDoc::kFormingResultsLoaded, true);
    }

    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc{f.Paths(), &ui};
    QZVMaterial* material = nullptr;
};

TEST(DocFormingLimitResults, RedrawnContoursFollowTheFormingLimits)
{
    for (int quantity : {12, 13, 14}) {
        SCOPED_TRACE(testing::Message() << "quantity " << quantity);
        FormedStrip strip;
        ResultData& results = *strip.doc.m_partModel->m_results;
        ASSERT_EQ(strip.doc.ShowResult(quantity), 0);
        const float safeMargin = results.nodes[0]->values.values[12];
        EXPECT_NEAR(safeMargin, 1.0f - 20.0f / 30.0f, 1e-5f);
        EXPECT_EQ(results.nodes[0]->values.values[14], static_cast<float>(QZV_FORM_SAFE));

        // FLD0 below the part's strain: the part splits everywhere.
        strip.material->m_fld0 = 15.0;
        EXPECT_EQ(strip.doc.RedrawResult(), 0);
        for (const auto& node : results.nodes) {
            EXPECT_NEAR(node->values.values[12], 1.0f - 20.0f / 15.0f, 1e-5f);
            EXPECT_EQ(node->values.values[14], static_cast<float>(QZV_FORM_CRACK));
        }
        // The automatic range of the margin moves with it, a user range stays.
        EXPECT_NEAR(results.dataMax.values[12], 1.0f - 20.0f / 15.0f, 1e-5f);
        EXPECT_NEAR(results.displayMax.values[12], safeMargin, 1e-5f);
        EXPECT_EQ(strip.doc.m_displaySettings->resultQuantity, quantity);
        EXPECT_EQ(strip.doc.m_displaySettings->displayType, 3);
    }
}

}  // namespace
