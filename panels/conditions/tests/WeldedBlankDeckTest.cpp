// A welded blank of another material over two thirds of the example cup, set
// up through the welded-blanks panel with the starter material database, then
// solved by the real solver; and the region removed again.
#include "ShellTestSupport.h"
#include "MonitoredChildRunner.h"
#include "UiTestEnvironment.h"

#include "CQZVBCPropertySheet.h"
#include "CQZVTWBPage.h"
#include "CQZVTWBSheet.h"
#include "CTWBForm.h"
#include "ConditionResources.h"
#include "DisplayRecords.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVWeldedBlank.h"
#include "QZVZviData.h"
#include "QZVZviReader.h"
#include "RecordingPanelHost.h"
#include "RunProgram.h"
#include "TopViewOverPart.h"
#include "UiControls.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using namespace conditions;

// Named: the test sources of this program are compiled as one unit.
namespace weldeddeck {

void Idle(int passes)
{
    for (int i = 0; i < passes; ++i) ui::IdlePump::Instance().RunIdle();
}

// The text of a deck block from its title to the next separator.
std::string Block(const std::string& deck, const std::string& title)
{
    const std::size_t at = deck.find(title);
    if (at == std::string::npos) return {};
    return deck.substr(at, deck.find("**********", at) - at);
}

class WeldedBlankDeck : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        doc = std::make_unique<CDrevantoDoc>(folders.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_units = 2;
        fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.zvi", folders.dir.path() / "square_cup.zvi");
        ASSERT_EQ(doc->OpenModel(folders.dir.path() / "square_cup.zvi"), 0)
            << (ui.messages.empty() ? "" : ui.messages.back());
        doc->m_solverPath = testsupport::programPath("kolvex");
        host = std::make_unique<RecordingPanelHost>([this] { return doc.get(); });
        // The application's folder: the starter database the build copies beside the program.
        host->materialFolder = DREVANTO_SOURCE_DIR "/examples/materials";
        ui.panel = 10;
        form = std::make_unique<CTWBForm>();
        form->CreateView(nullptr);
        form->OnInitialUpdate();
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        host.reset();
    }
    CQZVTWBPage& Page() { return dynamic_cast<CQZVTWBPage&>(*form->m_sheet->GetActiveBCPage()); }
    std::string WrittenDeck()
    {
        EXPECT_EQ(doc->WriteFormingDeck(), 0) << doc->m_deckPath;
        return ReadText(doc->m_deckPath);
    }
    // The region of the active page drawn over the part's x from 0 to share, all of y.
    void DrawRegion(double share)
    {
        CQZVTWBPage& page = Page();
        page.NotifyFromControl(page.GetDlgItem(kAddPoint), ui::BN_CLICKED);
        Idle(2);
        LookFromTopOverPart(*doc);
        for (auto [u, w] : {std::pair{0.001, 0.001}, {share, 0.001}, {share, 0.999}, {0.001, 0.999}, {0.001, 0.001}})
            doc->EditEntityLineAt(static_cast<int>(u * 600), static_cast<int>(w * 600));
        Idle(1);
    }

    ShellFolders folders;
    RecordingUi ui;
    ui::MessageBoxRecorder boxes;
    MonitoredChildRunner runner;
    std::unique_ptr<CDrevantoDoc> doc;
    std::unique_ptr<RecordingPanelHost> host;
    std::unique_ptr<CTWBForm> form;
};

// The page lists the database, the keyboard takes its first material; the
// region's elements are written with negative set numbers, block XXVIII gives
// each of their integration points the second material, which is the chosen
// one; the solver runs through; removing the region gives the deck back as it
// was before.
TEST_F(WeldedBlankDeck, TwoMaterialCupSolvesAndRemovingTheRegionGivesTheSingleMaterialDeckBack)
{
    const std::string before = WrittenDeck();
    ASSERT_EQ(Block(before, "block XXVIII").find("\n0 0 0 0.0 0.0"), std::string("block XXVIII - Integration Point Information").size());
    PartModel& model = *doc->m_partModel;
    const std::string partMaterial = model.m_materials.front()->m_name.GetData();

    CQZVTWBPage& page = Page();
    auto* combo = page.GetDlgItemAs<ui::ComboBox>(2058);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 4);
    EXPECT_EQ(combo->currentText(), "");  // none chosen yet
    EXPECT_EQ(combo->GetLBText(0), "AA5182-O");
    EXPECT_EQ(combo->GetLBText(3), "DC06");

    DrawRegion(0.67);
    auto* blank = dynamic_cast<QZVWeldedBlank*>(page.GetEntity());
    ASSERT_TRUE(blank && blank->IsValid()) << (ui.messages.empty() ? "" : ui.messages.back());
    const std::size_t inside = blank->GetElementList().size();
    const int elements = model.GetFePart()->GetElementCount();
    EXPECT_GT(inside, static_cast<std::size_t>(elements) / 2);
    EXPECT_LT(inside, static_cast<std::size_t>(elements) * 3 / 4);

    // The arrow key on the closed list, as the user chooses by keyboard.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(combo, &down);
    Idle(1);
    ASSERT_NE(blank->GetMaterial(), nullptr);
    EXPECT_EQ(std::string(blank->GetMaterial()->m_name.GetData()).rfind("AA5182-O", 0), 0u);
    EXPECT_EQ(page.GetDlgItemText(2143), "1.200");
    ASSERT_NE(model.m_materialLegend, nullptr);
    std::vector<std::string> legend;
    for (const NamedColour& e : model.m_materialLegend->entries) legend.push_back(e.text);
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_NE(legend[0].find(partMaterial), std::string::npos) << legend[0];
    EXPECT_NE(legend[1].find("AA5182-O"), std::string::npos) << legend[1];

    ASSERT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back())
                                   << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    ASSERT_EQ(doc->LoadResults(), 0);
    QZVZviReader deck;
    deck.Read(doc->m_deckPath);
    const QZVZviData& d = deck.GetData();
    ASSERT_EQ(d.elements.size(), static_cast<std::size_t>(elements));
    EXPECT_EQ(deck.GetElementCount(), elements);  // none ignored
    std::set<int> welded, region;
    for (const QZVElement* e : blank->GetElementList()) region.insert(e->GetLabel());
    for (std::size_t i = 0; i < d.elements.size(); ++i) {
        const ZviElement& e = d.elements[i];
        EXPECT_EQ(e.set, region.count(e.label) ? -2 : 1) << e.label;
        if (e.set < 0) welded.insert(static_cast<int>(i) + 1);
    }
    ASSERT_EQ(d.welds.size(), inside);
    for (const ZviWeld& w : d.welds) {
        EXPECT_EQ(welded.count(w.element), 1u) << w.element;
        EXPECT_FALSE(w.sets.empty());
        EXPECT_TRUE(std::all_of(w.sets.begin(), w.sets.end(), [](int s) { return s == 2; })) << w.element;
    }
    ASSERT_EQ(d.materials.size(), 2u);
    EXPECT_EQ(d.materials[1].title.rfind("AA5182-O", 0), 0u);
    EXPECT_NEAR(d.materials[1].values[13], 0.047244, 1e-6);
    EXPECT_NEAR(d.materials[0].values[13], model.m_materials.front()->m_thickness, 1e-6);
    fs::path summary = doc->m_deckPath;
    const std::string sum = ReadText(summary.replace_extension(".sum"));
    ASSERT_FALSE(sum.empty());
    EXPECT_EQ(sum.find("merror"), std::string::npos) << sum;
    EXPECT_EQ(sum.find("ERROR"), std::string::npos) << sum;

    // "Alle Punkte löschen": the region goes, its elements take the part material again.
    page.NotifyFromControl(page.GetDlgItem(kDeleteAllPoints), ui::BN_CLICKED);
    EXPECT_FALSE(blank->IsValid());
    const std::string after = WrittenDeck();
    for (const char* block : {"**********BLOCK II", "block IV - ", "block V - ", "block XXVIII", "block XXX - "})
        EXPECT_EQ(Block(after, block), Block(before, block)) << block;
}

// "Löschen" on the page of a welded blank with its region and material: the
// deck is again the one written before the welded blank was drawn.
TEST_F(WeldedBlankDeck, DeletedWeldedBlankGivesTheSingleMaterialDeckBack)
{
    const std::string before = WrittenDeck();
    DrawRegion(0.4);
    auto* combo = Page().GetDlgItemAs<ui::ComboBox>(2058);
    combo->SetCurSel(3);  // DC06, by mouse
    Page().NotifyFromControl(combo, ui::CBN_SELCHANGE);
    Idle(1);
    ASSERT_NE(dynamic_cast<QZVWeldedBlank*>(Page().GetEntity())->GetMaterial(), nullptr);
    ASSERT_NE(Block(WrittenDeck(), "block V - "), Block(before, "block V - "));
    // "Löschen" needs a second welded blank; the first one's page active again.
    form->NotifyFromControl(form->GetDlgItem(334), ui::BN_CLICKED);
    form->m_sheet->SetActivePageIndex(0);
    ASSERT_TRUE(Page().GetEntity()->IsValid());
    form->NotifyFromControl(form->GetDlgItem(335), ui::BN_CLICKED);
    ASSERT_EQ(doc->m_partModel->GetEntities()->Count(QZV_ENTITY_WELDED_BLANK), 1);
    for (const QZVElement* e : doc->m_partModel->GetFePart()->GetElements())
        ASSERT_EQ(e->GetMaterial(), doc->m_partModel->m_materials.front()) << e->GetLabel();
    const std::string after = WrittenDeck();
    for (const char* block : {"**********BLOCK II", "block IV - ", "block V - ", "block XXVIII", "block XXX - "})
        EXPECT_EQ(Block(after, block), Block(before, block)) << block;
}

// Undo of a welded-blank edit after a deck was written: the deck written next
// gives the region that Undo brought back, element for element, the welded
// blank's material (set -2), and no other element.
class WeldedBlankUndo : public WeldedBlankDeck {
protected:
    // The elements the deck writes with the welded blank's set.
    std::set<int> WeldedInDeck()
    {
        WrittenDeck();
        QZVZviReader deck;
        deck.Read(doc->m_deckPath);
        std::set<int> labels;
        for (const ZviElement& e : deck.GetData().elements)
            if (e.set == -2) labels.insert(e.label);
        return labels;
    }
    static std::set<int> RegionOf(const QZVWeldedBlank& blank)
    {
        std::set<int> labels;
        for (const QZVElement* e : blank.GetElementList()) labels.insert(e->GetLabel());
        return labels;
    }
    void EditAndUndo(const std::function<void()>& edit)
    {
        DrawRegion(0.4);
        auto* combo = Page().GetDlgItemAs<ui::ComboBox>(2058);
        combo->SetCurSel(3);
        Page().NotifyFromControl(combo, ui::CBN_SELCHANGE);
        Idle(1);
        ASSERT_NE(dynamic_cast<QZVWeldedBlank*>(Page().GetEntity())->GetMaterial(), nullptr);
        const std::set<int> region = RegionOf(*dynamic_cast<QZVWeldedBlank*>(Page().GetEntity()));
        ASSERT_EQ(WeldedInDeck(), region);
        edit();
        ASSERT_NE(WeldedInDeck(), region) << "the edit reaches the deck";
        // (The frame shows the panel anew after Undo: the old one goes first.)
        form.reset();
        doc->Undo();
        const auto* back =
            dynamic_cast<QZVWeldedBlank*>(doc->m_partModel->GetEntities()->GetNth(QZV_ENTITY_WELDED_BLANK, 0));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->GetMaterial(), nullptr);
        ASSERT_EQ(RegionOf(*back), region);
        EXPECT_EQ(WeldedInDeck(), region);
    }
};

TEST_F(WeldedBlankUndo, OfLoeschen)
{
    EditAndUndo([this] {
        form->NotifyFromControl(form->GetDlgItem(334), ui::BN_CLICKED);
        form->m_sheet->SetActivePageIndex(0);
        form->NotifyFromControl(form->GetDlgItem(335), ui::BN_CLICKED);
    });
}

TEST_F(WeldedBlankUndo, OfAClickThatGrewTheRegion)
{
    EditAndUndo([this] { doc->EditEntityLineAt(static_cast<int>(0.8 * 600), static_cast<int>(0.5 * 600)); });
}

// A region drawn without a material: the deck is refused, naming the welded
// blank, instead of dropping the region's elements from the solve.
TEST_F(WeldedBlankDeck, RegionWithoutMaterialIsRefusedByName)
{
    DrawRegion(0.5);
    ASSERT_TRUE(Page().GetEntity()->IsValid());
    EXPECT_EQ(doc->WriteFormingDeck(), 1);
    doc->ShowDeckUnwritable();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().find("welded blank 1 has no material"), std::string::npos) << ui.messages.back();
    // Every element still carries the part material.
    for (const QZVElement* e : doc->m_partModel->GetFePart()->GetElements())
        ASSERT_EQ(e->GetMaterial(), doc->m_partModel->m_materials.front()) << e->GetLabel();
}

}  // namespace weldeddeck
