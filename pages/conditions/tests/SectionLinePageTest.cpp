// The section-line page's sides: lines are drawn on the part; on the developed
// blank (and on part and blank) they are only shown, mapped from the part.
#include "SmallResultPart.h"
#include "ConditionFixture.h"

#include "CQZVSectionLinePage.h"
#include "CQZVSectionLineSheet.h"
#include "ConditionResources.h"
#include "Polyline.h"
#include "ResultData.h"
#include "SkinFormViewWithSheet.h"

using namespace conditions;

namespace {

class SectionLinePage : public ConditionFixture {
protected:
    void SetUp() override
    {
        ConditionFixture::SetUp();
        LookFromTop();
        ui.panel = 8;
        // A developed blank: the plate shrunk to 0.9 in x and y.
        PartModel& m = *doc->m_partModel;
        MakeShrunkBlank(m, 0.9f);
        m.EnsureSectionLines();
        sheet = std::make_unique<CQZVSectionLineSheet>(kPlaceholder, 15, host.get());
        ASSERT_TRUE(sheet->Create(host.get()));
        PlaceSheetOver(host.get(), sheet.get(), kPlaceholder);
    }
    void TearDown() override
    {
        sheet.reset();
        ConditionFixture::TearDown();
    }
    CQZVSectionLinePage& Page() { return dynamic_cast<CQZVSectionLinePage&>(*sheet->GetActiveBCPage()); }
    static void Idle() { ui::IdlePump::Instance().RunIdle(); }
    // Whether add, delete, move and delete all can be used.
    static std::array<bool, 4> Editing(const CQZVSectionLinePage& p)
    {
        return {p.IsDlgItemEnabled(kAddPoint), p.IsDlgItemEnabled(kDeletePoint), p.IsDlgItemEnabled(kMovePoint),
                p.IsDlgItemEnabled(kDeleteAllPoints)};
    }
    std::unique_ptr<CQZVSectionLineSheet> sheet;
};

constexpr std::array<bool, 4> kAllOn{true, true, true, true};
constexpr std::array<bool, 4> kAllOff{false, false, false, false};

}  // namespace

TEST_F(SectionLinePage, OnTheBlankTheLinesAreShownNotEditedAndTheirPartButtonEditsAgain)
{
    PartModel& m = *doc->m_partModel;
    // A line drawn on the part through the page.
    Click(Page(), kAddPoint);
    Idle();
    ASSERT_EQ(doc->m_activeSectionLine, Page().GetLine());
    doc->EditSectionLineAt(50, 50);
    doc->EditSectionLineAt(350, 50);
    Idle();
    const int points = Page().GetLine()->GetPointCount();
    ASSERT_GE(points, 2);
    EXPECT_TRUE(Page().IsDlgItemEnabled(2070));
    EXPECT_EQ(Editing(Page()), kAllOn);

    // "Platine": the line is mapped onto the blank and the editing buttons go off,
    // on the page and on the page rebuilt over the blank's line at the next idle.
    Click(Page(), 2070);
    EXPECT_EQ(doc->m_sectionLineSide, 1);
    ASSERT_EQ(m.m_blankSectionLines.size(), 1u);
    EXPECT_EQ(m.m_blankSectionLines[0]->GetPointCount(), points);
    EXPECT_EQ(Editing(Page()), kAllOff);
    Idle();
    EXPECT_EQ(Page().GetLine(), m.m_blankSectionLines[0]);
    EXPECT_TRUE(Page().m_blankButton.IsChecked());
    EXPECT_EQ(Editing(Page()), kAllOff);
    // Ending a pick (the sheet's reset) keeps them off.
    sheet->ResetPickMode();
    EXPECT_EQ(Editing(Page()), kAllOff);

    // "Teil": the line is mapped back to the part and can be edited again.
    Click(Page(), 2069);
    EXPECT_EQ(doc->m_sectionLineSide, 0);
    EXPECT_EQ(Editing(Page()), kAllOn);
    Idle();
    ASSERT_EQ(m.m_sectionLines.size(), 1u);
    EXPECT_EQ(Page().GetLine(), m.m_sectionLines[0]);
    EXPECT_EQ(m.m_sectionLines[0]->GetPointCount(), points);
    EXPECT_EQ(Editing(Page()), kAllOn);

    // "Teil und Platine" shows both sides, edited on neither.
    Click(Page(), 2369);
    EXPECT_EQ(doc->m_sectionLineSide, 2);
    EXPECT_EQ(Editing(Page()), kAllOff);
    Idle();
    EXPECT_EQ(Editing(Page()), kAllOff);
}
