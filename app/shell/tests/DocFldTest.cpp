#include "ShellTestSupport.h"

#include "FormingLimit.h"
#include "PartModel.h"
#include "QZVFLDData.h"
#include "QZVMaterial.h"
#include "ResultData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double TrueStrain(double e)
{
    return std::log(1.0 + e / 100.0);
}

// A part model with two nodes of results, the largest major strain 5, and its materials.
struct FldFixture {
    explicit FldFixture(int materials)
    {
        doc.m_partModel = std::make_unique<PartModel>();
        auto* results = new ResultData;
        doc.m_partModel->m_results = results;
        for (float strain : {1.0f, 5.0f}) {
            auto node = std::make_unique<NodeResult>();
            node->values.values[1] = -strain / 2;
            node->values.values[2] = strain;
            results->nodes.push_back(std::move(node));
        }
        results->dataMin.values[2] = 1.0f;
        results->dataMax.values[2] = 5.0f;
        results->dataMin.values[1] = -2.5f;
        results->dataMax.values[1] = -0.5f;
        for (int i = 0; i < materials; ++i) {
            QZVMaterial* m = QZVMaterial::Create();
            m->m_n = 0.1;  // FLD0 about 18: the limit curve reaches the top of the diagram
            m->m_maxShear = 10.0;
            m->m_r = 1.6;
            m->m_thickness = 0.04;
            doc.m_partModel->m_materials.push_back(m);
        }
    }
    QZVMaterial& Material(int i) { return *doc.m_partModel->m_materials[static_cast<std::size_t>(i)]; }

    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc{f.Paths(), &ui};
};

TEST(DocFld, AxisLimitsPointsAndZoneLines)
{
    FldFixture x(1);
    ASSERT_TRUE(x.doc.BuildFldData());
    ASSERT_EQ(x.doc.m_fldData.size(), 1u);
    const QZVFLDData& d = *x.doc.m_fldData[0];
    EXPECT_EQ(d.m_minMajor, 1.0);
    EXPECT_EQ(d.m_maxMajor, 20.0);
    EXPECT_EQ(d.m_minMinor, -20.0);
    EXPECT_EQ(d.m_maxMinor, 20.0);
    ASSERT_EQ(d.m_elementPoints.size(), 2u);
    EXPECT_EQ(d.m_elementPoints[1], QZVFLDData::Point(-2.5f, 5.0f));
    ASSERT_EQ(d.m_curves.size(), 12u);
    for (const auto& c : d.m_curves)
        ASSERT_EQ(c.size(), 26u);
    const QZVMaterial& m = x.Material(0);
    for (int j = 0; j < 26; ++j) {
        const auto p = [&](int c) { return d.m_curves[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)]; };
        // Equibiaxial: major = minor; r line and uniaxial line in true strains; pure shear.
        EXPECT_FLOAT_EQ(p(4).first, 20.0f * j / 26);
        EXPECT_NEAR(p(4).second, p(4).first, 1e-5);
        EXPECT_FLOAT_EQ(p(5).first, -20.0f * j / 26);
        EXPECT_NEAR(TrueStrain(p(5).second), -(1.6 / 2.6) * TrueStrain(p(5).first), 1e-6);
        EXPECT_NEAR(TrueStrain(p(6).second), -(2.6 / 1.6) * TrueStrain(p(6).first), 1e-6);
        EXPECT_NEAR(TrueStrain(p(7).second), -TrueStrain(p(7).first), 1e-6);
        // The plane-strain band is symmetric; its major strains step evenly up to (max - min) 25/26.
        EXPECT_FLOAT_EQ(p(3).first, -p(2).first);
        EXPECT_FLOAT_EQ(p(2).second, 19.0f * j / 26);
        // The forming-limit curve and the curve lowered by the safety margin.
        EXPECT_NEAR(p(0).second, FldLimitCurve(m, p(0).first), 1e-4);
        EXPECT_NEAR(p(1).second, FldMarginCurve(m, p(1).first), 1e-4);
        // Thinning and shear lines of their functions.
        EXPECT_NEAR(p(8).second, FldThinningLine(m, p(8).first), 1e-4);
        EXPECT_NEAR(p(10).second, FldShearLineUpper(m, p(10).first), 1e-4);
    }
    // The uniaxial, pure-shear and limit curves end just below the top of the diagram.
    const double w = FldUniaxialLineMinorAt(m, 20.0);
    EXPECT_NEAR(d.m_curves[6][25].first, w * 25 / 26, 1e-5);
    EXPECT_NEAR(d.m_curves[0][0].second, 20.0, 1e-3);
    EXPECT_NEAR(d.m_curves[8][0].first, 20.0, 1e-5);
}

TEST(DocFld, ZeroLimitsHideTheirCurves)
{
    FldFixture x(1);
    QZVMaterial& m = x.Material(0);
    m.m_maxThinning = 0.0;
    m.m_maxShear = 0.0;
    m.m_fld0 = 60.0;  // the left branch never reaches a major strain of 20
    ASSERT_TRUE(x.doc.BuildFldData());
    const QZVFLDData& d = *x.doc.m_fldData[0];
    for (int c : {0, 8, 9, 10, 11})
        for (const QZVFLDData::Point& p : d.m_curves[static_cast<std::size_t>(c)])
            EXPECT_EQ(p, QZVFLDData::Point(0.0f, 0.0f)) << "curve " << c;
}

TEST(DocFld, TwoMaterialsReusedAndLogarithmicMeasure)
{
    FldFixture x(2);
    x.Material(1).m_r = 1.0;
    ASSERT_TRUE(x.doc.BuildFldData());
    ASSERT_EQ(x.doc.m_fldData.size(), 2u);
    const QZVFLDData* first = x.doc.m_fldData[0].get();
    const QZVFLDData::Point engineering = x.doc.m_fldData[1]->m_curves[5][10];
    EXPECT_NEAR(TrueStrain(engineering.second), -0.5 * TrueStrain(engineering.first), 1e-6);  // r of material 2
    x.doc.m_strainMeasure = 1;
    ASSERT_TRUE(x.doc.BuildFldData());
    ASSERT_EQ(x.doc.m_fldData.size(), 2u);
    EXPECT_EQ(x.doc.m_fldData[0].get(), first);
    const QZVFLDData::Point converted = x.doc.m_fldData[1]->m_curves[5][10];
    EXPECT_NEAR(converted.first, TrueStrain(engineering.first), 1e-6);
    EXPECT_NEAR(converted.second, TrueStrain(engineering.second), 1e-6);
    EXPECT_EQ(x.doc.m_fldData[1]->m_strainMeasure, 1);
    EXPECT_NEAR(x.doc.m_fldData[0]->m_elementPoints[1].second, TrueStrain(5.0), 1e-6);
    x.doc.ClearFldData();
    EXPECT_TRUE(x.doc.m_fldData.empty());
}

TEST(DocFld, NoResultsNoDiagram)
{
    FldFixture x(1);
    delete x.doc.m_partModel->m_results;
    x.doc.m_partModel->m_results = nullptr;
    EXPECT_FALSE(x.doc.BuildFldData());
    EXPECT_TRUE(x.doc.m_fldData.empty());
}

}  // namespace
