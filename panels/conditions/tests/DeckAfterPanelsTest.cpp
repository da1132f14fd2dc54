// Conditions of every kind edited through the panels on a meshed dome, then
// the document's deck written and solved by the real solver.
#include "ShellTestSupport.h"
#include "MonitoredChildRunner.h"
#include "UiTestEnvironment.h"

#include "CConstraintsForm.h"
#include "CFormingCondFormAdv.h"
#include "CQZVBCPropertySheet.h"
#include "CQZVBlankHolderPage.h"
#include "CQZVConstraintsPage.h"
#include "CQZVConstraintsSheet.h"
#include "CQZVDrawBeadPageAdv.h"
#include "CQZVPressurePadPageAdv.h"
#include "CQZVSBConstraintsPage.h"
#include "CQZVTWBPage.h"
#include "CQZVTWBSheet.h"
#include "CQZVTrimAreaPage.h"
#include "CSpringBackCondForm.h"
#include "CTWBForm.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"
#include "RecordingPanelHost.h"
#include "UiControls.h"
#include "ConditionResources.h"
#include "DisplayMesh.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVDrawBead.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVPressurePad.h"
#include "QZVProcessEntityList.h"
#include "QZVZviData.h"
#include "QZVZviReader.h"
#include "RunProgram.h"
#include "TestSteel.h"
#include "TopViewOverPart.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace conditions;

namespace {

// A 12 x 12 grid of 5 mm squares over a dome 6 mm high, as NASTRAN bulk data.
std::string DomeMesh()
{
    std::ostringstream s;
    s << "BEGIN BULK\n";
    const double pi = std::acos(-1.0);
    // Node labels run row by row from 1 to 169, 13 to a row. The height is zero along the four
    // edges and reaches 6 in the middle, at i = j = 6, which is node 6 * 13 + 6 + 1 = 85.
    for (int j = 0; j <= 12; ++j)
        for (int i = 0; i <= 12; ++i)
            s << "GRID," << j * 13 + i + 1 << ",," << 5.0 * i << "," << 5.0 * j << ","
              << 6.0 * std::sin(pi * i / 12) * std::sin(pi * j / 12) << "\n";
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 12; ++i) {
            // The lower left node of the square; the node above it is 13 further on. The first
            // element joins 1, 2, 15 and 14, the last one 155, 156, 169 and 168. Element labels
            // run from 1 to 144, 12 to a row, and the checks on the trimmed strip rely on this
            // numbering.
            const int a = j * 13 + i + 1;
            s << "CQUAD4," << j * 12 + i + 1 << ",1," << a << "," << a + 1 << "," << a + 14 << "," << a + 13 << "\n";
        }
    s << "ENDDATA\n";
    return s.str();
}

void Click(ui::Wnd& w, int id) { w.NotifyFromControl(w.GetDlgItem(id), ui::BN_CLICKED); }
// The text alone is not enough: the notification that the field lost the focus is what makes the
// page read it, so it comes second.
void Enter(ui::Wnd& w, int id, const QString& text)
{
    w.SetDlgItemText(id, text);
    w.NotifyFromControl(w.GetDlgItem(id), ui::EN_KILLFOCUS);
}
// The test runs no event loop of its own, so the idle work that follows a click or a pick is
// driven by hand.
void Idle(int passes)
{
    for (int i = 0; i < passes; ++i) ui::IdlePump::Instance().RunIdle();
}
// Throws std::bad_cast when the sheet's active page is of another kind.
template <class Page>
Page& ActivePage(CQZVBCPropertySheet& sheet)
{
    return dynamic_cast<Page&>(*sheet.GetActiveBCPage());
}

}  // namespace

// Each panel lives in its own block and is closed before the next one opens, while the conditions
// it edited stay in the document. The later steps build on one another: the solver run writes the
// decks, the springback deck is compared with the trim area's elements, and its element count goes
// into the made-up springback result.
TEST(DeckAfterPanels, EveryKindEditedInThePanelsSolves)
{
    uitest::App();
    ui::MessageBoxRecorder boxes;
    ShellFolders folders;
    RecordingUi ui;
    ui.unitsChoice = 1;
    // One material file in the database folder for the welded blank.
    ProgramPaths paths = folders.Paths();
    // Changed before the document is built, because the paths are handed to its constructor.
    paths.materialDatabaseFolder = folders.dir.path() / "materials";
    fs::create_directories(paths.materialDatabaseFolder);
    {
        const double v[24] = {76000, 0.22, 0, 0, 1.6, 26000, 3e7, 25, 60, 0.05, 40, 48000,
                              0.12, 0.4, 0.05, 0.1, 0.1, 0.2832, 22.5, 21, 0.3, 9, 9, 9};
        // Two title lines, then the 24 numbers with a line break after the tenth and the
        // twentieth. The five integers appended below follow the last four numbers on the same
        // line.
        std::string text = "DC06 \nDC06 \n";
        for (int i = 0; i < 24; ++i) text += std::to_string(v[i]) + (i == 9 || i == 19 ? " \n" : " ");
        WriteText(paths.materialDatabaseFolder / "matprp.dc06", text + "1 2 3 4 5\n\n");
    }
    // Declared before the document, which is given its address, so that it is destroyed after it.
    MonitoredChildRunner runner;
    auto doc = std::make_unique<CDrevantoDoc>(paths, &ui);
    doc->SetChildRunner(&runner);
    doc->m_units = 2;
    doc->m_solverPath = testsupport::programPath("kolvex");
    const fs::path project = folders.dir.path() / "project";
    fs::create_directories(project);
    WriteText(project / "dome.nas", DomeMesh());
    ASSERT_EQ(doc->OpenModel(project / "dome.nas"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    PartModel& model = *doc->m_partModel;
    QZVMaterial* steel = QZVMaterial::Create();
    // Thicknesses are held in inches: 0.8 mm is about 0.0315.
    kolvex::test::set_test_steel(*steel, 0.8 / 25.4);
    model.m_materials.push_back(steel);
    model.GetFePart()->SetMaterial(steel);
    auto* record = new MaterialRecord;
    // The record repeats the steel's own values, so that the list entry and the part's material
    // agree; position 13 is the thickness.
    for (auto [d, v] : {std::pair{4, steel->m_yieldStress}, {5, steel->m_n}, {7, steel->m_K}, {13, steel->m_thickness},
                        {17, 0.1}})
        record->SetDeckValue(d, static_cast<float>(v));
    if (!model.m_materialList) model.m_materialList = new MaterialList;
    model.m_materialList->AddFront(record, 1);
    // The host looks up the document through the pointer variable each time it asks, so that
    // variable must outlive the host.
    auto host = std::make_unique<RecordingPanelHost>([&doc] { return doc.get(); });
    host->materialFolder = paths.materialDatabaseFolder;

    QZVFEModel& part = *model.GetFePart();
    // The top view over the part's extent: window (0..600, 0..600) covers it.
    LookFromTopOverPart(*doc);
    // Window point of a part position given in shares of the extent.
    auto at = [](double u, double w) { return std::pair{static_cast<int>(u * 600), static_cast<int>(w * 600)}; };
    // Shares are cut down to whole window points: 0.001 becomes 0 and 0.999 becomes 599, so picks
    // meant for the part's edge stay inside the window.
    auto pick = [&](double u, double w) {
        const auto [x, y] = at(u, w);
        doc->EditEntityLineAt(x, y);
    };

    {
        ui.panel = 5;
        CFormingCondFormAdv form;
        form.CreateView(nullptr);
        form.OnInitialUpdate();
        form.show();
        // Blank holder on the whole boundary, 5 tonnes.
        auto& holder = ActivePage<CQZVBlankHolderPage>(*form.ActiveSheet());
        Click(holder, 2024);
        Click(holder, 2023);
        Idle(2);
        ASSERT_TRUE(holder.GetEntity()->IsValid());
        holder.UpdateControls();
        Enter(holder, 2026, "5");
        // The field takes tonnes while the holder keeps pounds: 5 * 2204.6225 is about 11023.11.
        EXPECT_NEAR(dynamic_cast<QZVBlankHolder*>(holder.GetEntity())->GetForce(), 5 * 2204.6225, 0.01);
        // A draw bead across the dome at level 60.
        Click(form, 2034);
        auto& bead = ActivePage<CQZVDrawBeadPageAdv>(*form.ActiveSheet());
        Click(bead, 2071);
        Click(bead, kAddPoint);
        Idle(2);
        // Two picks make the open line of the bead, from x = 12 to x = 48 on the 60 mm part.
        pick(0.2, 0.15);
        pick(0.8, 0.15);
        Idle(2);
        ASSERT_TRUE(bead.GetEntity()->IsValid());
        bead.UpdateControls();
        // Moving the slider and telling the page about it are separate steps; the handler is given
        // the position just set.
        bead.m_slider.SetPos(60);
        bead.OnHScroll(ui::TB_THUMBPOSITION, 60, &bead.m_slider);
        // A pressure pad on the top of the dome at level 50.
        Click(form, 2035);
        auto& pad = ActivePage<CQZVPressurePadPageAdv>(*form.ActiveSheet());
        Click(pad, 2061);
        Click(pad, kAddPoint);
        Idle(2);
        // The last pick repeats the first and closes the ring, a square from 21 to 39 mm around
        // the top of the dome at 30 mm.
        for (auto [u, w] : {std::pair{0.35, 0.35}, {0.65, 0.35}, {0.65, 0.65}, {0.35, 0.65}, {0.35, 0.35}}) pick(u, w);
        Idle(2);
        ASSERT_TRUE(pad.GetEntity()->IsValid());
        pad.UpdateControls();
        pad.m_slider.SetPos(50);
        pad.OnHScroll(ui::TB_THUMBPOSITION, 50, &pad.m_slider);
        EXPECT_NEAR(dynamic_cast<QZVPressurePad*>(pad.GetEntity())->GetForce(), 34283.0, 0.5);
    }
    {
        ui.panel = 6;
        CConstraintsForm form;
        form.CreateView(nullptr);
        form.OnInitialUpdate();
        form.show();
        auto& page = ActivePage<CQZVConstraintsPage>(*form.m_sheet);
        Click(page, 2079);
        Click(page, 2376);
        Idle(2);
        // Checked before the picks, as the click on the page must have reached the document by now
        // for them to go to the constraint.
        ASSERT_EQ(doc->m_pickMode, 7);
        pick(0.001, 0.001);
        pick(0.999, 0.001);
        Idle(2);
        auto* constraint = dynamic_cast<QZVConstraint*>(page.GetEntity());
        ASSERT_TRUE(constraint->IsValid());
        EXPECT_TRUE(constraint->IsActive());
        Click(page, 2087);  // y fixed at 0 along the edge
        Enter(page, 2090, "0");
        // A typed 0 counts as a prescribed displacement, not as none; index 1 is the y direction,
        // counted from 0.
        EXPECT_TRUE(constraint->IsDisplacementOn(1));
    }
    {
        // A welded blank of the other material over one corner of the dome.
        ui.panel = 10;
        CTWBForm form;
        form.CreateView(nullptr);
        form.OnInitialUpdate();
        form.show();
        auto& page = ActivePage<CQZVTWBPage>(*form.m_sheet);
        Click(page, kAddPoint);
        Idle(2);
        // The added 0.001 moves the whole ring off the border of the view; the square covers about
        // 18 of the 60 mm each way.
        for (auto [u, w] : {std::pair{0.0, 0.0}, {0.3, 0.0}, {0.3, 0.3}, {0.0, 0.3}, {0.0, 0.0}}) pick(u + 0.001, w + 0.001);
        auto* blank = dynamic_cast<QZVWeldedBlank*>(page.GetEntity());
        ASSERT_TRUE(blank->IsValid());
        auto* combo = page.GetDlgItemAs<ui::ComboBox>(2058);
        // The single entry is the material file written at the start, found through the host's
        // material folder.
        ASSERT_EQ(combo->GetCount(), 1);
        // Selecting by code is followed by the notification a user's choice would send, since the
        // page takes the material in answer to that.
        combo->SetCurSel(0);
        page.NotifyFromControl(combo, ui::CBN_SELCHANGE);
        Idle(1);
        ASSERT_NE(blank->GetMaterial(), nullptr);
    }
    {
        // A springback constraint along the edge y = 0 and a trim area.
        ui.panel = 9;
        CSpringBackCondForm form;
        form.CreateView(nullptr);
        form.OnInitialUpdate();
        form.show();
        auto& page = ActivePage<CQZVSBConstraintsPage>(*form.m_activeSheet);
        Click(page, 2165);
        Click(page, 2370);
        Idle(2);
        pick(0.001, 0.001);
        pick(0.999, 0.001);
        Idle(2);
        ASSERT_TRUE(page.GetEntity()->IsValid());
        for (int box : {2157, 2159, 2163}) Click(page, box);
        Click(form, 2120);
        // The sheet is read from the form again, because the click before it has made the trim
        // area's sheet the active one.
        auto& trim = ActivePage<CQZVTrimAreaPage>(*form.m_activeSheet);
        Click(trim, 2202);
        Click(trim, kAddPoint);
        Idle(2);
        // A strip across the middle: the elements it trims off lie between kept ones.
        for (auto [u, w] : {std::pair{0.001, 0.4}, {0.999, 0.4}, {0.999, 0.6}, {0.001, 0.6}, {0.001, 0.4}})
            pick(u, w);
        Idle(1);
        ASSERT_TRUE(trim.GetEntity()->IsValid());
        Click(trim, 2117);
        EXPECT_EQ(dynamic_cast<QZVTrimArea*>(trim.GetEntity())->m_trimFlag, 1);
    }
    // All panels were closed at the end of their blocks, so the host can go; from here on the
    // document works without any user interface panel.
    host.reset();

    const QZVProcessEntityList& entities = *model.GetEntities();
    for (int type : {QZV_ENTITY_BLANK_HOLDER, QZV_ENTITY_DRAW_BEAD, QZV_ENTITY_PRESSURE_PAD, QZV_ENTITY_CONSTRAINT,
                     QZV_ENTITY_WELDED_BLANK, QZV_ENTITY_TRIM_AREA, QZV_ENTITY_SPRINGBACK_CONSTRAINT})
        EXPECT_TRUE(entities.HasActiveValid(type)) << type;
    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back())
                                   << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    ASSERT_EQ(doc->LoadResults(), 0);
    const std::string deck = ReadText(doc->m_deckPath);
    EXPECT_NE(deck.find("block IX PRESSURE PAD"), std::string::npos);
    // A copy, because replace_extension changes the path it is called on and m_deckPath is still
    // needed for the other files.
    fs::path summary = doc->m_deckPath;
    summary.replace_extension(".sum");
    const std::string sum = ReadText(summary);
    // Must come before the search below, which an empty summary would pass as well.
    ASSERT_FALSE(sum.empty()) << summary;
    EXPECT_EQ(sum.find("merror="), std::string::npos);
    // The deck's own record of the entities written with the forming deck.
    const std::size_t block = deck.find("block XXX - Process Entities");
    ASSERT_NE(block, std::string::npos);
    // Reading starts on the line after the block's title, where the first number is the count of
    // entities.
    std::istringstream rest(deck.substr(deck.find('\n', block) + 1));
    int count = 0;
    rest >> count;
    EXPECT_EQ(count, 5);  // the springback constraint and the trim area go to the springback deck
    fs::path springback = doc->m_deckPath;
    springback.replace_extension(".spi");
    EXPECT_TRUE(fs::exists(springback));
    // The springback deck: the trimmed-off elements behind all kept ones, each group in the part's order.
    QZVZviReader spi;
    spi.Read(springback);
    const auto* area = dynamic_cast<QZVTrimArea*>(entities.GetNth(QZV_ENTITY_TRIM_AREA, 0));
    ASSERT_TRUE(area);
    // Being sorted, the set gives the lowest and the highest trimmed label at its two ends, which
    // the last checks on the strip use.
    std::set<int> cut;
    for (const QZVElement* e : area->GetElementList()) cut.insert(e->GetLabel());
    ASSERT_FALSE(cut.empty());
    // More than one row's worth of elements must be left over, so a trim that took nearly the
    // whole part would not pass.
    ASSERT_LT(cut.size(), 144u - 12u);
    const std::vector<ZviElement>& lines = spi.GetData().elements;
    // The trimmed elements are still written, so the deck lists all 12 * 12 of them, while the
    // reader's own count covers only the kept ones.
    ASSERT_EQ(lines.size(), 144u);
    EXPECT_EQ(spi.GetElementCount(), static_cast<int>(144 - cut.size()));
    std::vector<int> expected;
    // A label occurs in the set either 0 or 1 times, so pass 0 gathers the kept elements and pass
    // 1 the trimmed ones. If the strip took 61 to 84, the order would be 1 to 60, 85 to 144, then
    // 61 to 84.
    for (int pass = 0; pass < 2; ++pass)
        for (const QZVElement* e : part.GetElements())
            if (cut.count(e->GetLabel()) == static_cast<std::size_t>(pass)) expected.push_back(e->GetLabel());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].label, expected[i]) << i;
        // Set number 0 marks a trimmed element, and it must appear on exactly the last cut.size()
        // lines.
        EXPECT_EQ(lines[i].set == 0, i >= 144 - cut.size()) << lines[i].label;
    }
    EXPECT_GT(*cut.begin(), 12);  // the strip lies between kept rows
    EXPECT_LT(*cut.rbegin(), 133);

    // A springback result as the springback program leaves it for this deck: its control
    // line counts the kept elements, its displacements go to the nodes by label.
    std::ostringstream spo;
    spo << "*** zvi control lines\n" << part.GetNodeCount() << " " << spi.GetElementCount()
        << " 2 1 0 0 0 0 0 0\n*** Springback displacements\n" << part.GetNodeCount() << "\n";
    // Every node gets a different z displacement, so a value given to the wrong node shows up. The
    // largest, 0.168 for the last of the 169 nodes, fits the stream's default six digits and loses
    // nothing in the file.
    for (int i = 0; i < part.GetNodeCount(); ++i) spo << part.GetNode(i)->GetLabel() << " 0 0 " << 0.001 * i << "\n";
    fs::path result = doc->m_deckPath;
    result.replace_extension(".spo");
    // The temporary stream closes the file at the end of this statement, so it is complete before
    // the document loads it.
    std::ofstream(result) << spo.str();
    ASSERT_EQ(doc->LoadSpringbackResults(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_NE(model.m_feSpringbackResult, nullptr);
    // First, one near the middle and last: the expected rises are 0, 0.08 and 0.168, added to the
    // node's z without a change of unit.
    for (int i : {0, 80, part.GetNodeCount() - 1})
        EXPECT_NEAR(model.m_feSpringbackResult->GetNode(i)->GetZ() - part.GetNode(i)->GetZ(), 0.001 * i, 1e-9) << i;
}
