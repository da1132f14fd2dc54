// The process-conditions and boundary-conditions panels on a flat plate: new
// and deleted entities, the pick hand-over at idle, units on the pages.
#include "ConditionFixture.h"

#include "CConstraintsForm.h"
#include "CFormingCondForm.h"
#include "CFormingCondFormAdv.h"
#include "CQZVDrawBeadPage.h"
#include "CQZVDrawBeadSheet.h"
#include "CQZVPressurePadPage.h"
#include "CQZVPressurePadSheet.h"
#include "QZVDrawBead.h"
#include "CQZVBlankHolderPage.h"
#include "CQZVConstraintsPage.h"
#include "CQZVConstraintsSheet.h"
#include "CQZVDrawBeadPageAdv.h"
#include "CQZVPressurePadPageAdv.h"
#include "CQZVTWBPage.h"
#include "CQZVTWBSheet.h"
#include "CTWBForm.h"
#include "CSpringBackCondForm.h"
#include "CSectionLinesForm.h"
#include "CQZVSectionLinePage.h"
#include "CQZVSectionLineSheet.h"
#include "CQZVSBConstraintsPage.h"
#include "CQZVTrimAreaPage.h"
#include "QZVTrimArea.h"
#include <cmath>
#include "QZVWeldedBlank.h"
#include "UiControls.h"
#include "ConditionResources.h"
#include "DisplaySettings.h"
#include "LightingOptions.h"
#include "MaterialList.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVPressurePad.h"
#include "UiMessageBox.h"
#include "UiTabCtrl.h"

using namespace conditions;

namespace {

constexpr int kNew = 2031;
constexpr int kDelete = 2032;

class ConditionPanels : public ConditionFixture {
protected:
    void SetUp() override
    {
        ConditionFixture::SetUp();
        LookFromTop();
        ui.panel = 5;
    }
    void TearDown() override
    {
        reduced.reset();
        form.reset();
        constraints.reset();
        ConditionFixture::TearDown();
    }
    CFormingCondFormAdv& Form(int kind = 0)
    {
        doc->m_conditionSelectors[0] = kind;
        form = std::make_unique<CFormingCondFormAdv>();
        form->CreateView(nullptr);
        form->OnInitialUpdate();
        form->show();
        return *form;
    }
    CQZVBCPropertySheet& Sheet() { return *form->ActiveSheet(); }
    template <class Page>
    Page& ActivePage(CQZVBCPropertySheet& sheet)
    {
        return dynamic_cast<Page&>(*sheet.GetActiveBCPage());
    }
    static void Idle(int passes = 1)
    {
        for (int i = 0; i < passes; ++i) ui::IdlePump::Instance().RunIdle();
    }
    QStringList Tabs(CQZVBCPropertySheet& sheet)
    {
        QStringList texts;
        for (int i = 0; i < sheet.GetTabControl()->GetItemCount(); ++i) texts << sheet.GetTabControl()->GetItemText(i);
        return texts;
    }

    CFormingCondForm& Reduced()
    {
        reduced = std::make_unique<CFormingCondForm>();
        reduced->CreateView(nullptr);
        reduced->OnInitialUpdate();
        reduced->show();
        return *reduced;
    }

    ui::MessageBoxRecorder boxes;
    std::unique_ptr<CFormingCondForm> reduced;
    std::unique_ptr<CFormingCondFormAdv> form;
    std::unique_ptr<CConstraintsForm> constraints;
};

}  // namespace

TEST_F(ConditionPanels, NewAndDeleteFollowTheCounts)
{
    CFormingCondFormAdv& f = Form();
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    EXPECT_FALSE(f.IsDlgItemEnabled(kDelete));  // one holder
    EXPECT_TRUE(f.IsDlgItemEnabled(kNew));
    // The first holder is the only one: it starts inactive; the next ones active.
    EXPECT_FALSE(Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 0)->IsActive());
    for (int i = 0; i < 4; ++i) Click(f, kNew);
    EXPECT_TRUE(Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 4)->IsActive());
    EXPECT_TRUE(f.IsDlgItemEnabled(kDelete));
    QZVProcessEntity* second = Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 1);
    Sheet().SetActivePage(2);
    Click(f, kDelete);
    EXPECT_EQ(Tabs(Sheet()), (QStringList{"#1", "#2", "#3", "#4"}));
    EXPECT_EQ(Sheet().GetActiveIndex(), 1);
    EXPECT_EQ(Sheet().GetActiveEntity(), second);
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kConditionsChanged));

    for (int i = 0; i < 20; ++i)
        if (f.IsDlgItemEnabled(kNew)) Click(f, kNew);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 15);
    EXPECT_FALSE(f.IsDlgItemEnabled(kNew));
    Sheet().AddEntityPage();  // the 16th refused by the sheet as well
    EXPECT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 15);
    while (f.IsDlgItemEnabled(kDelete)) Click(f, kDelete);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 1);
    EXPECT_EQ(Tabs(Sheet()), QStringList{"#1"});

    // Draw beads and pads start with one each and the same limits.
    Click(f, 2034);
    EXPECT_EQ(f.SelectedKind(), 1);
    EXPECT_EQ(doc->m_conditionSelectors[0], 1);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_DRAW_BEAD), 1);
    EXPECT_EQ(f.m_blankHolderSheet, nullptr);
    EXPECT_FALSE(f.IsDlgItemEnabled(kDelete));
}

TEST_F(ConditionPanels, OpensOnTheKindLastUsed)
{
    CFormingCondFormAdv& f = Form(2);
    EXPECT_EQ(f.SelectedKind(), 2);
    EXPECT_TRUE(f.m_buttons[3].IsChecked());
    EXPECT_NE(f.m_pressurePadSheet, nullptr);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_PRESSURE_PAD), 1);
}

TEST_F(ConditionPanels, WithoutMaterialTheMaterialPanelIsAskedFor)
{
    delete doc->m_partModel->m_materialList;
    doc->m_partModel->m_materialList = nullptr;
    Form();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Bitte erst ein Material auswählen!");
}

TEST_F(ConditionPanels, PickProtocolOfBlankHoldersAndDrawBeads)
{
    CFormingCondFormAdv& f = Form();
    Click(f, kNew);  // an active second holder
    auto& page = ActivePage<CQZVBlankHolderPage>(Sheet());
    QZVProcessEntity* holder = page.GetEntity();
    doc->m_pickMode = 5;
    doc->m_activeEntity = nullptr;
    Click(page, kAddPoint);
    Idle(2);
    EXPECT_EQ(doc->m_activeEntity, holder);
    EXPECT_EQ(doc->m_pickMode, 0);
    EXPECT_FALSE(Sheet().HasPickRequest());
    // A click at a boundary node adds a line point; the holder's picking then ends by itself.
    doc->EditEntityLineAt(5, 5);
    ASSERT_NE(holder->GetPolyline(), nullptr);
    EXPECT_EQ(holder->GetPolyline()->GetPointCount(), 1);
    Idle(2);
    EXPECT_EQ(doc->m_pickMode, 5);
    EXPECT_FALSE(page.m_addButton.IsChecked());

    // A draw bead stays in its pick mode after a line edit.
    Click(f, 2034);
    auto& bead = ActivePage<CQZVDrawBeadPageAdv>(Sheet());
    Click(bead, kAddPoint);
    Idle(2);
    EXPECT_EQ(doc->m_pickMode, 0);
    doc->EditEntityLineAt(150, 150);
    doc->EditEntityLineAt(450, 150);
    Idle(3);
    EXPECT_EQ(doc->m_pickMode, 0);
    EXPECT_GE(bead.GetEntity()->GetPolyline()->GetVertexCount(), 2);
    // A tab change ends picking at the next idle pass.
    Click(f, kNew);
    Idle(1);
    Sheet().GetTabControl()->SetCurSel(0);
    Sheet().GetTabControl()->onSelChange();
    Idle(1);
    EXPECT_EQ(doc->m_pickMode, 5);
}

TEST_F(ConditionPanels, UnitsOnThePagesInMillimetres)
{
    doc->m_units = 2;
    CFormingCondFormAdv& f = Form();
    auto& holderPage = ActivePage<CQZVBlankHolderPage>(Sheet());
    auto* holder = dynamic_cast<QZVBlankHolder*>(holderPage.GetEntity());
    doc->SetActiveBlankHolder(holder, 4);
    ASSERT_TRUE(holder->IsValid());
    holderPage.UpdateControls();
    EXPECT_EQ(holderPage.GetDlgItemText(2025), "Tonne (metrisch)");
    Enter(holderPage, 2026, "1");
    EXPECT_NEAR(holder->GetForce(), 2204.6225, 1e-3);
    holderPage.UpdateControls();
    EXPECT_EQ(holderPage.GetDlgItemText(2026), "1.000");
    // The edge force follows the force; typed back it gives the force again.
    const double edge = holder->GetEdgeForce();
    EXPECT_NEAR(edge, 2204.6225 / holder->GetLineLength(), 1e-6 * edge);
    Enter(holderPage, 2026, "-1");
    EXPECT_EQ(holderPage.GetDlgItemText(2026), "1.000");
    EXPECT_NEAR(holder->GetForce(), 2204.6225, 1e-3);

    // A pressure pad on the inner square: slider 50 is 34283 lbf whatever its area.
    Click(f, 2035);
    auto& padPage = ActivePage<CQZVPressurePadPageAdv>(Sheet());
    auto* pad = dynamic_cast<QZVPressurePad*>(padPage.GetEntity());
    Click(padPage, kAddPoint);
    for (auto [x, y] : {std::pair{150, 150}, {450, 150}, {450, 250}, {150, 250}, {150, 150}}) doc->EditEntityLineAt(x, y);
    ASSERT_TRUE(pad->IsValid()) << pad->GetArea();
    padPage.m_slider.SetPos(20);
    padPage.OnHScroll(ui::TB_THUMBPOSITION, 20, &padPage.m_slider);
    padPage.m_slider.SetPos(50);
    padPage.OnHScroll(ui::TB_THUMBPOSITION, 50, &padPage.m_slider);
    EXPECT_NEAR(pad->GetForce(), 34283.0, 0.5);
    EXPECT_EQ(padPage.GetDlgItemText(2065), QString::number(34283.0 * 0.00045359239506990426, 'f', 6).left(6));
}

TEST_F(ConditionPanels, ConstraintValuesAndLimits)
{
    doc->m_units = 2;
    ui.panel = 6;
    constraints = std::make_unique<CConstraintsForm>();
    constraints->CreateView(nullptr);
    constraints->OnInitialUpdate();
    constraints->show();
    CQZVConstraintsSheet& sheet = *constraints->m_sheet;
    EXPECT_FALSE(constraints->IsDlgItemEnabled(1406));
    auto& page = ActivePage<CQZVConstraintsPage>(sheet);
    auto* c = dynamic_cast<QZVConstraint*>(page.GetEntity());
    c->SetActive(true);
    page.m_active = 1;
    // The edge from (0, 0) to (6, 0) picked in mode 7.
    Click(page, 2376);
    Idle(2);
    EXPECT_EQ(doc->m_pickMode, 7);
    doc->EditEntityLineAt(5, 5);
    doc->EditEntityLineAt(595, 5);
    ASSERT_TRUE(c->IsValid());
    Click(page, 2086);  // X on
    Enter(page, 2089, "-3");
    EXPECT_NEAR(c->GetDisplacement(0), -3.0 / 25.4, 1e-6);
    EXPECT_TRUE(c->IsDisplacementOn(0));
    Enter(page, 2089, "1e3");
    EXPECT_EQ(page.GetDlgItemText(2089), "-3");
    EXPECT_NEAR(c->GetDisplacement(0), -3.0 / 25.4, 1e-6);
    // No cut-out on the plate: the cut-out pick stays off.
    Idle(1);
    EXPECT_FALSE(page.IsDlgItemEnabled(2371));
    // Normal to the edge: mode 12, with "eingeschränkte" mode 4.
    Click(page, 2097);
    EXPECT_EQ(c->GetMode(), 12);
    Click(page, 2098);
    EXPECT_EQ(c->GetMode(), 4);
    Click(page, 2098);
    EXPECT_EQ(c->GetMode(), 12);

    for (int i = 0; i < 20; ++i)
        if (constraints->IsDlgItemEnabled(1402)) Click(*constraints, 1402);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_CONSTRAINT), 15);
    EXPECT_FALSE(constraints->IsDlgItemEnabled(1402));
}

namespace {

// A material file as the material-database server writes it: the title, the
// name, 24 values and five integers.
std::string MaterialFile(const std::string& title, double thicknessInch)
{
    const double v[24] = {76000, 0.22, 0, 0, 1.6, 26000, 3e7, 25, 60, thicknessInch, 40, 48000,
                          0.12, 0.4, 0.05, 0.1, 0.1, 0.2832, 22.5, 21, 0.3, 9, 9, 9};
    std::string s = title + " \n" + title + " \n";
    for (int i = 0; i < 24; ++i) {
        s += std::to_string(v[i]) + " ";
        if (i == 9 || i == 19) s += "\n";
    }
    return s + "1 2 3 4 5\n\n";
}

}  // namespace

TEST_F(ConditionPanels, WeldedBlanksChooseTheirMaterialAndStopAtTen)
{
    WriteText(materialFolder / "matprp.dc04", MaterialFile("DC04", 0.04));
    WriteText(materialFolder / "matprp.al", MaterialFile("AlMg", 0.05));
    WriteText(materialFolder / "matprp.dup", MaterialFile("DC04", 0.06));
    WriteText(materialFolder / "other.txt", "x\n");
    doc->m_units = 2;
    ui.panel = 10;
    LightingOptions& lighting = doc->m_displaySettings->Lighting();
    lighting.lightingOn = 0;
    lighting.smoothShading = 0;
    lighting.ambient = 80;
    auto twb = std::make_unique<CTWBForm>();
    twb->CreateView(nullptr);
    twb->OnInitialUpdate();
    twb->show();
    // The materials' colours on smoothly lit elements.
    EXPECT_EQ(lighting.lightingOn, 1);
    EXPECT_EQ(lighting.smoothShading, 1);
    EXPECT_EQ(lighting.ambient, 25);
    CQZVBCPropertySheet& sheet = *twb->m_sheet;
    // The first welded blank stays active although it is the only one.
    ASSERT_EQ(Entities().Count(QZV_ENTITY_WELDED_BLANK), 1);
    EXPECT_TRUE(Entities().GetNth(QZV_ENTITY_WELDED_BLANK, 0)->IsActive());
    EXPECT_FALSE(twb->IsDlgItemEnabled(335));
    auto& page = ActivePage<CQZVTWBPage>(sheet);
    auto* combo = page.GetDlgItemAs<ui::ComboBox>(2058);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 3);  // the duplicate title twice, sorted
    EXPECT_EQ(combo->GetLBText(0), "AlMg");
    EXPECT_EQ(combo->GetLBText(1), "DC04");

    // An outline over the middle of the plate, then a material for it.
    auto* blank = dynamic_cast<QZVWeldedBlank*>(page.GetEntity());
    Click(page, kAddPoint);
    Idle(2);
    for (auto [x, y] : {std::pair{150, 150}, {450, 150}, {450, 250}, {150, 250}, {150, 150}}) doc->EditEntityLineAt(x, y);
    ASSERT_TRUE(blank->IsValid());
    combo->SetCurSel(2);
    page.NotifyFromControl(combo, ui::CBN_SELCHANGE);
    Idle(1);
    ASSERT_NE(blank->GetMaterial(), nullptr);
    EXPECT_EQ(std::string(blank->GetMaterial()->m_name.GetData()).rfind("DC04", 0), 0u);
    EXPECT_NEAR(blank->GetMaterial()->m_thickness, 0.04, 1e-6);  // the file found first
    EXPECT_EQ(page.GetDlgItemText(2143), "1.016");
    EXPECT_EQ(page.GetDlgItemText(2144), "mm");
    // 150 mm is beyond 127: nothing is taken and no box comes while the keys
    // come, the message once the field is left, and the gauge from before stands.
    boxes.Clear();
    for (const char* typed : {"1", "15", "150"}) {
        page.SetDlgItemText(2143, typed);
        page.NotifyFromControl(page.GetDlgItem(2143), ui::EN_CHANGE);
    }
    EXPECT_EQ(boxes.Count(), 0);
    page.NotifyFromControl(page.GetDlgItem(2143), ui::EN_KILLFOCUS);
    QCoreApplication::processEvents();  // the box comes at the event loop's next pass
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Bitte geben Sie eine Zahl zwischen 0.127 und 127 ein.\nDie Dicke bleibt 1.016 mm.");
    EXPECT_NEAR(blank->GetMaterial()->m_thickness, 0.04, 1e-6);
    EXPECT_EQ(page.GetDlgItemText(2143), "1.016");

    // The gauge typed is the gauge kept, in inch too: 1.5 mm shows as
    // "0.059055" in (not "0.0591", 1.5011 mm), and the field left untouched
    // keeps it to the last digit, in either unit; a typed "0.0591" is 0.0591 in.
    const auto type = [&page](const char* text) {
        page.SetDlgItemText(2143, text);
        page.NotifyFromControl(page.GetDlgItem(2143), ui::EN_CHANGE);
    };
    const auto leave = [&page] {
        page.NotifyFromControl(page.GetDlgItem(2143), ui::EN_KILLFOCUS);
        QCoreApplication::processEvents();
    };
    boxes.Clear();
    type("1.5");
    leave();
    const double typed = blank->GetMaterial()->m_thickness;
    EXPECT_DOUBLE_EQ(typed, 1.5 / 25.4);
    EXPECT_EQ(page.GetDlgItemText(2143), "1.500");
    doc->m_units = 1;
    page.UpdateUnitLabels();
    EXPECT_EQ(page.GetDlgItemText(2143), "0.059055");
    EXPECT_EQ(page.GetDlgItemText(2144), "in");
    leave();
    EXPECT_EQ(blank->GetMaterial()->m_thickness, typed);  // to the last bit
    doc->m_units = 2;
    page.UpdateUnitLabels();
    EXPECT_EQ(page.GetDlgItemText(2143), "1.500");
    leave();
    EXPECT_EQ(blank->GetMaterial()->m_thickness, typed);  // to the last bit
    doc->m_units = 1;
    page.UpdateUnitLabels();
    type("0.0591");
    leave();
    EXPECT_EQ(blank->GetMaterial()->m_thickness, 0.0591);
    EXPECT_EQ(page.GetDlgItemText(2143), "0.0591");
    // Just outside the range in inch: refused, 0.0591 stands.
    type("5.0001");
    leave();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Bitte geben Sie eine Zahl zwischen 0.005 und 5 ein.\nDie Dicke bleibt 0.0591 in.");
    EXPECT_EQ(blank->GetMaterial()->m_thickness, 0.0591);
    EXPECT_EQ(page.GetDlgItemText(2143), "0.0591");
    doc->m_units = 2;
    page.UpdateUnitLabels();

    for (int i = 0; i < 20; ++i) Click(*twb, 334);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_WELDED_BLANK), 10);
    EXPECT_TRUE(twb->IsDlgItemEnabled(334));  // the panel's own limit is 15
    EXPECT_TRUE(twb->IsDlgItemEnabled(335));
    twb.reset();
}

TEST_F(ConditionPanels, SpringbackConstraintsAndTrimAreas)
{
    doc->m_units = 2;
    ui.panel = 9;
    auto panel = std::make_unique<CSpringBackCondForm>();
    panel->CreateView(nullptr);
    panel->OnInitialUpdate();
    panel->show();
    ASSERT_NE(panel->m_constraintsSheet, nullptr);
    EXPECT_FALSE(panel->IsDlgItemEnabled(2122));  // one constraint
    auto& page = ActivePage<CQZVSBConstraintsPage>(*panel->m_activeSheet);
    auto* c = dynamic_cast<QZVConstraint*>(page.GetEntity());
    EXPECT_FALSE(c->IsActive());  // the only one of its kind
    Click(page, 2165);
    EXPECT_TRUE(c->IsActive());
    // The edge y = 0 as the constraint's line.
    Click(page, 2370);
    Idle(2);
    EXPECT_EQ(doc->m_pickMode, 7);
    doc->EditEntityLineAt(5, 5);
    doc->EditEntityLineAt(595, 5);
    ASSERT_TRUE(c->IsValid());
    Idle(2);
    // After the edge only delete all and select edge stay.
    EXPECT_FALSE(page.IsDlgItemEnabled(kAddPoint));
    EXPECT_FALSE(page.IsDlgItemEnabled(1374));
    EXPECT_TRUE(page.IsDlgItemEnabled(2370));
    EXPECT_TRUE(page.IsDlgItemEnabled(kDeleteAllPoints));
    Click(page, 2157);  // displacement X fixed
    Click(page, 2151);  // rotation X fixed
    Enter(page, 2158, "25.4");
    EXPECT_NEAR(c->m_values[0], 1.0, 1e-6);
    EXPECT_EQ(c->m_flags[0], 1);
    Enter(page, 1405, "90");
    EXPECT_NEAR(c->m_values[3], std::acos(-1.0) / 2, 1e-6);
    page.ShowValues();
    EXPECT_EQ(page.GetDlgItemText(2158), "25.400");
    EXPECT_EQ(page.GetDlgItemText(1405), "90.000");
    Enter(page, 2161, "-2");  // Y is not fixed: the value is kept without its flag
    EXPECT_EQ(c->m_flags[1], 0);
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kSpringbackOutdated));
    Idle(1);
    EXPECT_EQ(panel->GetDlgItemText(2119), "Randbedingungen - aktiv");

    // Trim areas: a new one shows "Teil"; "Beschnitt" twice changes it once.
    Click(*panel, 2120);
    EXPECT_EQ(panel->m_constraintsSheet, nullptr);
    EXPECT_EQ(doc->m_springbackPanelState, 1);
    auto& trim = ActivePage<CQZVTrimAreaPage>(*panel->m_activeSheet);
    auto* area = dynamic_cast<QZVTrimArea*>(trim.GetEntity());
    EXPECT_TRUE(trim.m_partButton.IsChecked());
    EXPECT_FALSE(trim.m_trimButton.IsChecked());
    Click(trim, 2117);
    EXPECT_EQ(area->m_trimFlag, 1);
    EXPECT_EQ(trim.m_changed, 1);
    trim.m_changed = 0;
    Click(trim, 2117);
    EXPECT_EQ(trim.m_changed, 0);
    EXPECT_TRUE(trim.m_trimButton.IsChecked());

    for (int i = 0; i < 20; ++i)
        if (panel->IsDlgItemEnabled(2121)) Click(*panel, 2121);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_TRIM_AREA), 15);
    // Back to the constraints: a fresh sheet over the kept entity.
    Click(*panel, 2119);
    ASSERT_NE(panel->m_constraintsSheet, nullptr);
    EXPECT_EQ(panel->m_activeSheet->GetActiveEntity(), c);
    panel.reset();
}

TEST_F(ConditionPanels, SectionLines)
{
    ui.panel = 8;
    auto panel = std::make_unique<CSectionLinesForm>();
    panel->CreateView(nullptr);
    panel->OnInitialUpdate();
    panel->show();
    CQZVSectionLineSheet& sheet = *panel->m_sheet;
    // A part without lines opens on one new empty line "#1".
    ASSERT_EQ(sheet.GetSectionLineCount(), 1);
    EXPECT_EQ(Tabs(sheet), QStringList{"#1"});
    EXPECT_FALSE(panel->IsDlgItemEnabled(2109));
    // The first idle makes the pages anew (a new part's are outdated); without
    // results the blank sides cannot be chosen.
    Idle(1);
    auto* page = &ActivePage<CQZVSectionLinePage>(sheet);
    EXPECT_FALSE(page->IsDlgItemEnabled(2070));
    EXPECT_FALSE(page->IsDlgItemEnabled(2369));
    EXPECT_TRUE(page->m_partButton.IsChecked());

    // Points added through the pick protocol.
    Click(*page, kAddPoint);
    Idle(2);
    EXPECT_EQ(doc->m_activeSectionLine, page->GetLine());
    EXPECT_EQ(doc->m_pickMode, 0);
    doc->EditSectionLineAt(150, 150);
    doc->EditSectionLineAt(450, 250);
    EXPECT_GE(page->GetLine()->GetVertexCount(), 2);

    Click(*panel, 2108);
    Click(*panel, 2108);
    EXPECT_EQ(sheet.GetSectionLineCount(), 3);
    EXPECT_EQ(Tabs(sheet), (QStringList{"#1", "#2", "#3"}));
    EXPECT_TRUE(panel->IsDlgItemEnabled(2109));
    while (panel->IsDlgItemEnabled(2109)) Click(*panel, 2109);
    ASSERT_EQ(sheet.GetSectionLineCount(), 1);
    Polyline* last = sheet.GetActiveLine();
    sheet.RemoveActiveLine();
    // Deleting the last line leaves one new empty line.
    ASSERT_EQ(sheet.GetSectionLineCount(), 1);
    EXPECT_NE(sheet.GetActiveLine(), nullptr);
    EXPECT_EQ(sheet.GetActiveLine()->GetPointCount(), 0);
    (void)last;

    // A side change on a page rebuilds the pages at the next idle.
    page = &ActivePage<CQZVSectionLinePage>(sheet);
    doc->m_sectionLineSide = 2;
    page->m_side = 2;
    page->m_pageIndex = 42;  // a mark the rebuilt page does not carry
    Click(*page, 2069);
    EXPECT_EQ(doc->m_sectionLineSide, 0);
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kSectionPagesOutdated));
    Idle(1);
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kSectionPagesOutdated));
    EXPECT_EQ(sheet.GetActiveBCPage()->m_pageIndex, 0);
    EXPECT_TRUE(ActivePage<CQZVSectionLinePage>(sheet).m_partButton.IsChecked());
    panel.reset();
}

TEST_F(ConditionPanels, ReducedPanelSwitchesDrawBeadsAndPads)
{
    CFormingCondForm& f = Reduced();
    ASSERT_NE(f.m_drawBeadSheet, nullptr);
    ASSERT_NE(f.m_pressurePadSheet, nullptr);
    // One new inactive bead and pad: both boxes clear, their sheets and buttons off.
    EXPECT_EQ(Entities().Count(QZV_ENTITY_DRAW_BEAD), 1);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_PRESSURE_PAD), 1);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 0);
    EXPECT_FALSE(f.m_buttons[2].IsChecked());
    EXPECT_FALSE(f.m_drawBeadSheet->isEnabled());
    for (int id : {1328, 1330, 1357, 1358, 1315, 1332}) EXPECT_FALSE(f.IsDlgItemEnabled(id)) << id;
    EXPECT_EQ(f.m_slider.GetPos(), 50);
    EXPECT_EQ(Tabs(*f.m_drawBeadSheet), QStringList{"#1"});
    // Five tabs fill the placeholder 1326 as in the other sheets.
    EXPECT_EQ(f.m_drawBeadSheet->GetTabControl()->GetItemRect(0).width(), f.GetDlgItem(1326)->width() / 5 - 4);

    const int cancelled = ui.viewModesCancelled;
    Click(f, 1316);
    EXPECT_TRUE(Entities().IsActive(QZV_ENTITY_DRAW_BEAD));
    EXPECT_TRUE(f.m_drawBeadSheet->isEnabled());
    EXPECT_EQ(f.m_drawBeadSheet->GetActiveBCPage()->m_active, 1);
    EXPECT_EQ(f.ActiveSheet(), f.m_drawBeadSheet.get());
    EXPECT_EQ(ui.prompts[0],
              "Wählen Sie den Schalter Punkte hinzufügen um den Ort der Ziehsicke zu definieren.");
    EXPECT_EQ(ui.viewModesCancelled, cancelled + 1);
    EXPECT_EQ(ui.hints.back(), 99);
    EXPECT_TRUE(f.IsDlgItemEnabled(1328));
    EXPECT_FALSE(f.IsDlgItemEnabled(1330));
    for (int i = 0; i < 10; ++i)
        if (f.IsDlgItemEnabled(1328)) Click(f, 1328);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_DRAW_BEAD), 5);
    EXPECT_FALSE(f.IsDlgItemEnabled(1328));
    f.m_drawBeadSheet->AddEntityPage();  // the sheet stops at five as well
    EXPECT_EQ(Entities().Count(QZV_ENTITY_DRAW_BEAD), 5);
    while (f.IsDlgItemEnabled(1330)) Click(f, 1330);
    EXPECT_EQ(Entities().Count(QZV_ENTITY_DRAW_BEAD), 1);
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kConditionsChanged));

    Click(f, 1352);
    EXPECT_TRUE(Entities().IsActive(QZV_ENTITY_PRESSURE_PAD));
    EXPECT_EQ(f.ActiveSheet(), f.m_pressurePadSheet.get());
    EXPECT_EQ(ui.prompts[0], "Wählen Sie den Schalter Punkte hinzufügen um den Ort des Drucks zu definieren.");
    EXPECT_TRUE(f.IsDlgItemEnabled(1357));
    // Draw beads off: their pages inactive, their buttons off, the prompt gone.
    Click(f, 1316);
    EXPECT_FALSE(Entities().IsActive(QZV_ENTITY_DRAW_BEAD));
    EXPECT_FALSE(f.m_drawBeadSheet->isEnabled());
    EXPECT_EQ(f.m_drawBeadSheet->GetActiveBCPage()->m_active, 0);
    EXPECT_FALSE(f.IsDlgItemEnabled(1328));
    EXPECT_EQ(ui.prompts[0], "");
    EXPECT_EQ(f.ActiveSheet(), f.m_pressurePadSheet.get());
}

// Draw beads and pressure switched on in the panel, with no line drawn and no
// elements picked, would not be solved: the solve is refused and names them
// (the holder the box laid along the boundary is solved). Switched off again,
// the decks are written.
TEST_F(ConditionPanels, ReducedPanelConditionsWithoutLineAreNotSolvedWithout)
{
    CFormingCondForm& f = Reduced();
    Click(f, 1314);
    Click(f, 1316);
    Click(f, 1352);
    ASSERT_TRUE(Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 0)->IsValid());
    doc->m_deckPath = folders.dir.path() / "plate.zvi";
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), CDrevantoDoc::kConditionsLeftOut);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string said = ui.messages.front();
    EXPECT_EQ(said.rfind("Die Berechnung wurde nicht gestartet", 0), 0u) << said;
    EXPECT_NE(said.find("\nZiehsicke #1 ist aktiv, hat aber keine Linie auf dem Teil.\n"), std::string::npos) << said;
    EXPECT_NE(said.find("\nDruck #1 ist aktiv, aber seine Auswahl hat keine Elemente des Teils getroffen.\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Niederhalter"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(doc->m_deckPath));

    Click(f, 1316);
    Click(f, 1352);
    ui.messages.clear();
    doc->RunSolver();  // no solver program here: the run itself fails
    for (const std::string& m : ui.messages) EXPECT_EQ(m.find("Die Berechnung wurde nicht gestartet"), std::string::npos) << m;
    EXPECT_TRUE(std::filesystem::exists(doc->m_deckPath));
}

TEST_F(ConditionPanels, ReducedPanelBlankHolderForce)
{
    CFormingCondForm& f = Reduced();
    // The box makes one holder on the whole boundary and switches it on.
    Click(f, 1314);
    ASSERT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 1);
    auto* holder = dynamic_cast<QZVBlankHolder*>(Entities().GetNth(QZV_ENTITY_BLANK_HOLDER, 0));
    ASSERT_TRUE(holder->IsValid());
    EXPECT_TRUE(holder->CoversWholeBoundary());
    EXPECT_TRUE(holder->IsActive());
    EXPECT_TRUE(f.IsDlgItemEnabled(1315));
    EXPECT_TRUE(f.IsDlgItemEnabled(1334));
    EXPECT_EQ(f.m_slider.GetPos(), static_cast<int>(holder->GetForcePercent()));
    doc->m_conditionSelectors[0] = 2;
    // Thumb and line steps are taken; a page step is not.
    f.m_slider.SetPos(80);
    f.OnHScroll(ui::TB_THUMBPOSITION, 80, &f.m_slider);
    EXPECT_NEAR(holder->GetForcePercent(), 80.0, 1e-6);
    EXPECT_EQ(doc->m_conditionSelectors[0], 0);
    f.m_slider.SetPos(81);
    f.OnHScroll(ui::TB_LINEDOWN, 0, &f.m_slider);
    EXPECT_NEAR(holder->GetForcePercent(), 81.0, 1e-6);
    f.m_slider.SetPos(91);
    f.OnHScroll(ui::TB_PAGEDOWN, 0, &f.m_slider);
    EXPECT_NEAR(holder->GetForcePercent(), 81.0, 1e-6);
    EXPECT_EQ(f.m_slider.GetPos(), 81);
    Click(f, 1314);
    EXPECT_FALSE(holder->IsActive());
    EXPECT_FALSE(f.IsDlgItemEnabled(1315));
    EXPECT_EQ(Entities().Count(QZV_ENTITY_BLANK_HOLDER), 1);

    // A material without a yield stress gives no force range: the message, the slider stays.
    doc->m_partModel->m_materials[0]->m_yieldStress = std::nan("");
    boxes.Clear();
    CFormingCondForm& again = Reduced();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Kontrollieren Sie die Werte von Streckgrenze und Dicke!");
    EXPECT_EQ(again.m_slider.GetPos(), 50);
}

TEST_F(ConditionPanels, ReducedPagesPickAndLevels)
{
    doc->m_units = 2;
    CFormingCondForm& f = Reduced();
    Click(f, 1352);
    auto& padPage = dynamic_cast<CQZVPressurePadPage&>(*f.m_pressurePadSheet->GetActiveBCPage());
    auto* pad = dynamic_cast<QZVPressurePad*>(padPage.GetEntity());
    // The point pick goes through the sheet of the kind last edited.
    doc->m_pickMode = 5;
    Click(padPage, kAddPoint);
    EXPECT_EQ(doc->m_conditionSelectors[0], 2);
    Idle(2);
    EXPECT_EQ(doc->m_activeEntity, pad);
    EXPECT_EQ(doc->m_pickMode, 0);
    for (auto [x, y] : {std::pair{150, 150}, {450, 150}, {450, 250}, {150, 250}, {150, 150}}) doc->EditEntityLineAt(x, y);
    ASSERT_TRUE(pad->IsValid());
    // No end of picking after a line edit in this panel.
    Idle(3);
    EXPECT_EQ(doc->m_pickMode, 0);
    EXPECT_TRUE(padPage.IsDlgItemEnabled(1335));
    padPage.m_slider.SetPos(50);
    padPage.OnHScroll(ui::TB_THUMBPOSITION, 50, &padPage.m_slider);
    EXPECT_NEAR(pad->GetForce(), 34283.0, 0.5);
    EXPECT_FALSE(padPage.m_addButton.IsChecked());
    // Pages rebuilt after a delete read the level of the valid pad.
    padPage.m_slider.SetPos(70);
    padPage.OnHScroll(ui::TB_THUMBPOSITION, 70, &padPage.m_slider);
    Click(f, 1357);
    Click(f, 1358);
    auto& rebuilt = dynamic_cast<CQZVPressurePadPage&>(*f.m_pressurePadSheet->GetActiveBCPage());
    ASSERT_EQ(rebuilt.GetEntity(), pad);
    EXPECT_EQ(rebuilt.m_sliderPos, 70);
    EXPECT_EQ(rebuilt.m_slider.GetPos(), 70);
    // Delete all: no outline, the slider back at 50 and off until the pad is valid again.
    Click(rebuilt, kDeleteAllPoints);
    EXPECT_EQ(pad->GetPolyline()->GetPointCount(), 0);
    EXPECT_EQ(rebuilt.m_slider.GetPos(), 50);
    Idle(2);
    EXPECT_FALSE(rebuilt.IsDlgItemEnabled(1335));
    EXPECT_FALSE(rebuilt.IsDlgItemEnabled(kDeleteAllPoints));

    // A draw bead's slider marks draw beads as last edited; the active sheet follows at idle.
    Click(f, 1316);
    auto& beadPage = dynamic_cast<CQZVDrawBeadPage&>(*f.m_drawBeadSheet->GetActiveBCPage());
    auto* bead = dynamic_cast<QZVDrawBead*>(beadPage.GetEntity());
    Click(beadPage, kAddPoint);
    doc->EditEntityLineAt(150, 150);
    doc->EditEntityLineAt(450, 150);
    ASSERT_TRUE(bead->IsValid());
    Idle(2);
    EXPECT_EQ(f.ActiveSheet(), f.m_pressurePadSheet.get());  // pads were edited last
    beadPage.m_slider.SetPos(30);
    beadPage.OnHScroll(ui::TB_THUMBPOSITION, 30, &beadPage.m_slider);
    EXPECT_NEAR(bead->GetForcePercent(), 30.0, 1e-6);
    EXPECT_EQ(doc->m_conditionSelectors[0], 1);
    Idle(2);
    EXPECT_EQ(f.ActiveSheet(), f.m_drawBeadSheet.get());
    EXPECT_EQ(doc->m_activeEntity, bead);
}
