// The forming-limit pages on a document with results and materials: strain
// conversion, the option page's range and limits, "Voreinstellung", FLD0 of a
// material with its own curve, a material index beyond the data, the material tabs.
#include "UiTestEnvironment.h"

#include "CQZVFLDOptionPage.h"
#include "CQZVFLDSheet.h"
#include "CQZVMatPage.h"
#include "CQZVMatSheet.h"
#include "UiTabCtrl.h"
#include "PartModel.h"
#include "QZVFLDData.h"
#include "QZVMaterial.h"
#include "ResultData.h"
#include "ShellTestSupport.h"
#include "UiStringTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FldDoc {
    explicit FldDoc(int materials, int strainMeasure = 0)
    {
        doc.m_strainMeasure = strainMeasure;
        doc.m_partModel = std::make_unique<PartModel>();
        auto* results = new ResultData;
        doc.m_partModel->m_results = results;
        auto node = std::make_unique<NodeResult>();
        node->values.values[1] = -2.0f;
        node->values.values[2] = 8.0f;
        results->nodes.push_back(std::move(node));
        results->dataMax.values[2] = 30.0f;
        for (int i = 0; i < materials; ++i) {
            QZVMaterial* m = QZVMaterial::Create();
            m->m_n = 0.2;
            m->m_r = 1.6;
            m->m_thickness = 0.04;
            doc.m_partModel->m_materials.push_back(m);
        }
        EXPECT_TRUE(doc.BuildFldData());
    }
    QZVMaterial& Material(int i) { return *doc.m_partModel->m_materials[static_cast<std::size_t>(i)]; }

    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc{f.Paths(), &ui};
};

// The option page with its window, as the second page of a forming-limit sheet.
struct OptionSheet {
    explicit OptionSheet(CDrevantoDoc& doc) : page(doc)
    {
        sheet.AddPage(&page);
        EXPECT_TRUE(sheet.Create());
    }
    CQZVFLDSheet sheet;
    CQZVFLDOptionPage page;
};

TEST(FldPagesTest, StrainConversion)
{
    EXPECT_DOUBLE_EQ(QZVFLDData::TrueStrain(-98.0), -3.91);
    EXPECT_DOUBLE_EQ(QZVFLDData::TrueStrain(-150.0), -3.91);
    EXPECT_DOUBLE_EQ(QZVFLDData::TrueStrain(-97.0), std::log(0.03));
    EXPECT_DOUBLE_EQ(QZVFLDData::TrueStrain(0.0), 0.0);
    EXPECT_NEAR(QZVFLDData::EngineeringStrain(QZVFLDData::TrueStrain(35.0)), 35.0, 1e-12);
}

TEST(FldPagesTest, RangeAndLimitsInEngineeringPerCent)
{
    uitest::App();
    FldDoc x(1);
    OptionSheet s(x.doc);
    CQZVFLDOptionPage& page = s.page;
    EXPECT_EQ(page.GetDlgItemText(1426), QStringLiteral("30.00"));
    EXPECT_EQ(page.GetDlgItemText(1424), QStringLiteral("20.00"));
    EXPECT_EQ(page.GetDlgItemText(1429), QStringLiteral("0.25"));
    EXPECT_TRUE(page.IsDlgItemEnabled(1428));
    // A minor maximum of 10 is stored as 20; the field keeps its 10.
    page.SetDlgItemText(1424, QStringLiteral("10"));
    EXPECT_EQ(x.doc.m_fldData[0]->m_maxMinor, 20.0);
    EXPECT_EQ(page.GetDlgItemText(1424), QStringLiteral("10"));
    // Limits go into the material; negatives of FLD0, shear and thinning become 0.
    page.SetDlgItemText(1431, QStringLiteral("-5"));
    EXPECT_EQ(x.Material(0).m_maxShear, 0.0);
    page.SetDlgItemText(1429, QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(x.Material(0).m_lowStretch, 0.5);
    // A refused text takes its previous one back and applies nothing.
    page.SetDlgItemText(1435, QStringLiteral("1x"));
    EXPECT_DOUBLE_EQ(x.Material(0).m_neckingOnset, 10.0);
    EXPECT_EQ(page.GetDlgItemText(1435), QStringLiteral("10.00"));
    // An empty one applies nothing either.
    x.Material(0).m_lowStretch = 0.7;
    page.SetDlgItemText(1430, QString());
    EXPECT_DOUBLE_EQ(x.Material(0).m_lowStretch, 0.7);
}

TEST(FldPagesTest, DefaultsResetTheSevenLimitsAndShowTrueStrain)
{
    uitest::App();
    FldDoc x(1, 1);
    QZVMaterial& m = x.Material(0);
    m.m_lowStretch = 1;
    m.m_planeStrainTolerance = 2;
    m.m_neckingOnset = 3;
    m.m_maxShear = 4;
    m.m_shearTolerance = 5;
    m.m_maxThinning = 6;
    m.m_thinningTolerance = 7;
    OptionSheet s(x.doc);
    s.page.SendCommand(1427);
    EXPECT_DOUBLE_EQ(m.m_lowStretch, 0.25);
    EXPECT_DOUBLE_EQ(m.m_planeStrainTolerance, 5.0);
    EXPECT_DOUBLE_EQ(m.m_neckingOnset, 10.0);
    EXPECT_DOUBLE_EQ(m.m_maxShear, 65.0);
    EXPECT_DOUBLE_EQ(m.m_shearTolerance, 6.5);
    EXPECT_DOUBLE_EQ(m.m_maxThinning, 23.0);
    EXPECT_DOUBLE_EQ(m.m_thinningTolerance, 2.3);
    EXPECT_EQ(s.page.GetDlgItemText(1429), ui::FormatText("%.5f", std::log(1.0025)));
    EXPECT_EQ(s.page.GetDlgItemText(1430), ui::FormatText("%.5f", std::log(1.23)));
    EXPECT_NEAR(x.doc.m_fldData[0]->m_maxMajor, 30.0, 1e-4);  // back through single precision
}

TEST(FldPagesTest, Fld0DisabledForAMaterialWithItsOwnCurve)
{
    uitest::App();
    FldDoc x(2);
    x.Material(1).AddFlcPoint(0.0, 25.0);
    x.Material(1).AddFlcPoint(10.0, 30.0);
    x.doc.m_fldMaterial = 1;
    OptionSheet s(x.doc);
    EXPECT_FALSE(s.page.IsDlgItemEnabled(1428));
    x.doc.m_fldMaterial = 0;
    s.page.SetDlgItemText(1429, QStringLiteral("0.30"));
    EXPECT_TRUE(s.page.IsDlgItemEnabled(1428));
}

TEST(FldPagesTest, AMaterialIndexBeyondTheDataDoesNotCrash)
{
    uitest::App();
    FldDoc x(1);
    for (int index : {5, -1}) {
        x.doc.m_fldMaterial = index;
        OptionSheet s(x.doc);
        s.page.SetDlgItemText(1424, QStringLiteral("40"));  // no data of that index: the range stays
        EXPECT_EQ(x.doc.m_fldData[0]->m_maxMinor, 20.0);
        s.page.SendCommand(1427);
        CQZVFLDDiagramPage diagram(x.doc);
        EXPECT_TRUE(diagram.RebuildData());  // material 0 stands in
    }
    x.doc.m_fldData.clear();
    CQZVFLDDiagramPage diagram(x.doc);
    EXPECT_FALSE(diagram.RebuildData());
}

TEST(FldPagesTest, OneTabPerMaterial)
{
    uitest::App();
    FldDoc x(3);
    CQZVMatSheet sheet(x.doc);
    sheet.AddMaterialPage();
    sheet.AddMaterialPage();
    ASSERT_TRUE(sheet.Create());
    ASSERT_EQ(sheet.GetPageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet.GetPage(i)->GetCaption(), QString::number(i + 1));
        EXPECT_EQ(sheet.MaterialPage(i)->m_materialNumber, i);
    }
    EXPECT_EQ(x.doc.m_fldMaterialPages, 3);
    EXPECT_TRUE(sheet.MaterialPage(0)->HasWindow());
    EXPECT_FALSE(sheet.MaterialPage(2)->HasWindow());
    sheet.MoveSheet(20, 20, 400, 380, true);  // only pages with a window move
    EXPECT_FALSE(sheet.MaterialPage(2)->HasWindow());
    // The tabs read 1, 2, 3 down the right edge; the page stands left of them.
    sheet.MoveSheet(20, 20, 400, 380, false);
    const ui::TabCtrl* tab = sheet.GetTabControl();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->TabsOnRight());
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(tab->GetItemRect(i).left(), tab->GetItemRect(0).left()) << i;
        EXPECT_GT(tab->GetItemRect(i).top(), tab->GetItemRect(i - 1).bottom()) << i;
    }
    EXPECT_LT(sheet.MaterialPage(0)->geometry().right(), tab->geometry().left() + tab->GetItemRect(0).left());
    EXPECT_GT(sheet.MaterialPage(0)->width(), sheet.width() / 2);
}

}  // namespace
