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
#include "Polyline.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVWeldedBlank.h"
#include "QZVZviData.h"
#include "QZVZviReader.h"
#include "RecordingPanelHost.h"
#include "RunProgram.h"
#include "ThicknessEntry.h"
#include "TopViewOverPart.h"
#include "UiControls.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// The first line where two texts part, with its number; empty when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string p, q;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(x, p)), other = static_cast<bool>(std::getline(y, q));
        if (!more && !other) return {};
        if (more != other || p != q)
            return "line " + std::to_string(line) + ": \"" + (more ? p : "(end)") + "\" against \"" +
                   (other ? q : "(end)") + "\"";
    }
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
        OpenPanel();
    }
    // The panel as the frame shows it (anew after Undo).
    void OpenPanel()
    {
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

// What Undo must give back of the first welded blank: its line point by
// point, its region, its material's name and thickness.
struct BlankState {
    std::vector<std::array<double, 3>> points;
    std::set<int> region;
    std::string material;
    double thickness = 0.0;
    bool operator==(const BlankState&) const = default;
};

// Each road that changes a welded blank on its page or in its panel, then
// Undo (the frame shows the panel anew after it): the welded blank is the one
// before the change, to the point and the material's thickness, and the deck
// written after is the deck written before, byte for byte.
TEST_F(WeldedBlankUndo, EveryRoadIsUndoneToTheWeldedBlankAndTheDeck)
{
    const auto state = [this] {
        BlankState s;
        const auto* blank =
            dynamic_cast<QZVWeldedBlank*>(doc->m_partModel->GetEntities()->GetNth(QZV_ENTITY_WELDED_BLANK, 0));
        if (!blank) return s;
        if (const Polyline* line = blank->GetPolyline())
            for (int i = 0; i < line->GetPointCount(); ++i)
                s.points.push_back({line->GetPoint(i)->GetX(), line->GetPoint(i)->GetY(), line->GetPoint(i)->GetZ()});
        s.region = RegionOf(*blank);
        if (const QZVMaterial* m = blank->GetMaterial()) {
            s.material = m->m_name.GetData();
            s.thickness = m->m_thickness;
        }
        return s;
    };
    // A click on the part with the page's pick button down.
    const auto pick = [this](SkinButton CQZVTWBPage::*button, int id, double u, double w) {
        if (!(Page().*button).IsChecked()) Page().NotifyFromControl(Page().GetDlgItem(id), ui::BN_CLICKED);
        Idle(2);
        doc->EditEntityLineAt(static_cast<int>(u * 600), static_cast<int>(w * 600));
        Idle(1);
    };
    // Keys typed into the thickness field over its whole text.
    const auto type = [this](const QString& text) {
        auto* edit = Page().GetDlgItemAs<QLineEdit>(2143);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, c == u'.' ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - '0'),
                          Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
        }
        Idle(1);
    };
    const auto choose = [this](int entry) {
        auto* combo = Page().GetDlgItemAs<ui::ComboBox>(2058);
        combo->SetCurSel(entry);
        Page().NotifyFromControl(combo, ui::CBN_SELCHANGE);
        Idle(1);
    };

    DrawRegion(0.4);
    choose(3);  // DC06
    const BlankState start = state();
    ASSERT_EQ(start.material.rfind("DC06", 0), 0u) << start.material;
    ASSERT_GT(start.points.size(), 4u);
    const std::string before = WrittenDeck();
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"a point added", [&] { pick(&CQZVTWBPage::m_addButton, kAddPoint, 0.8, 0.5); }},
        {"a point deleted", [&] { pick(&CQZVTWBPage::m_deleteButton, kDeletePoint, 0.4, 0.999); }},
        {"a point moved", [&] { pick(&CQZVTWBPage::m_moveButton, kMovePoint, 0.4, 0.96); }},
        {"all points deleted", [&] { Page().NotifyFromControl(Page().GetDlgItem(kDeleteAllPoints), ui::BN_CLICKED); }},
        {"its page deleted",
         [&] {
             form->NotifyFromControl(form->GetDlgItem(334), ui::BN_CLICKED);
             form->m_sheet->SetActivePageIndex(0);
             form->NotifyFromControl(form->GetDlgItem(335), ui::BN_CLICKED);
         }},
        {"another material", [&] { choose(0); }},
        {"another thickness", [&] { type("1.55"); }},
    };
    for (const auto& [road, change] : roads) {
        SCOPED_TRACE(road);
        change();
        ASSERT_NE(state(), start) << "the change reaches the welded blank";
        ASSERT_NE(FirstDifference(WrittenDeck(), before), "") << "the change reaches the deck";
        form.reset();
        doc->Undo();
        OpenPanel();
        const BlankState back = state();
        EXPECT_EQ(back.points, start.points);
        EXPECT_EQ(back.region, start.region);
        EXPECT_EQ(back.material, start.material);
        EXPECT_EQ(back.thickness, start.thickness);
        EXPECT_EQ(FirstDifference(WrittenDeck(), before), "");
        // The page shows what Undo gave back.
        EXPECT_EQ(Page().GetDlgItemText(2143), QString::asprintf("%.3f", start.thickness * 25.4));
    }
}

// A thickness typed over a material the part shares (a deck's welded blank
// may take the part's first material): the part keeps its thickness.
TEST_F(WeldedBlankDeck, AThicknessTypedChangesTheWeldedBlankAlone)
{
    DrawRegion(0.4);
    auto* blank = dynamic_cast<QZVWeldedBlank*>(Page().GetEntity());
    QZVMaterial* part = doc->m_partModel->m_materials.front();
    const double partThickness = part->m_thickness;
    blank->SetMaterial(part);
    form.reset();
    OpenPanel();
    Page().SetDlgItemText(2143, "1.5");
    Idle(1);
    ASSERT_NE(blank->GetMaterial(), part);
    EXPECT_NEAR(blank->GetMaterial()->m_thickness, 1.5 / 25.4, 1e-9);
    EXPECT_EQ(part->m_thickness, partThickness);
}

// "200" typed into the thickness key by key, the idle passes and the user's
// pauses between the keys, then the field left: refused with the range, and
// the welded blank's gauge, its field, its legend and the deck written keep
// the gauge from before the typing, in millimetres and in inches. A thickness
// in range typed the same way is taken once the field is left, not before.
TEST_F(WeldedBlankDeck, AThicknessOutOfRangeLeavesTheGaugeAsItWas)
{
    DrawRegion(0.4);
    auto* combo = Page().GetDlgItemAs<ui::ComboBox>(2058);
    combo->SetCurSel(2);
    Page().NotifyFromControl(combo, ui::CBN_SELCHANGE);
    Idle(1);
    auto* blank = dynamic_cast<QZVWeldedBlank*>(Page().GetEntity());
    ASSERT_TRUE(blank && blank->GetMaterial());
    const auto deckGauge = [this] {
        WrittenDeck();
        QZVZviReader deck;
        deck.Read(doc->m_deckPath);
        const auto& materials = deck.GetData().materials;
        return materials.size() == 2 ? materials[1].values[13] : -1.0;
    };
    const auto legendText = [this] {
        const auto& entries = doc->m_partModel->m_materialLegend->entries;
        return entries.size() == 2 ? entries[1].text : std::string();
    };
    // The keys into the focused field, as the user types them.
    const auto type = [this](const QString& keys) {
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        auto* edit = Page().GetDlgItemAs<QLineEdit>(2143);
        edit->setFocus();
        edit->selectAll();
        for (const QChar c : keys) {
            QKeyEvent key(QEvent::KeyPress, c == u'.' ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - '0'),
                          Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
            Idle(2);
        }
        return edit;
    };
    const auto leave = [this] {
        Page().GetDlgItem(2058)->setFocus();
        QCoreApplication::processEvents();
        Idle(1);
    };
    for (const int units : {2, 1}) {
        SCOPED_TRACE(units);
        doc->m_units = units;
        form->OnUpdate(nullptr, 100, nullptr);
        const double gauge = blank->GetMaterial()->m_thickness;
        const std::string shown = thickness::ThicknessText(gauge, units);
        ASSERT_EQ(Page().GetDlgItemText(2143).toStdString(), shown);
        const std::string legend = legendText();
        const double written = deckGauge();
        ASSERT_NEAR(written, gauge, 1e-6);

        boxes.Clear();
        QLineEdit* edit = type("200");
        ASSERT_TRUE(edit->hasFocus());
        EXPECT_EQ(blank->GetMaterial()->m_thickness, gauge) << "nothing is read while the keys come";
        EXPECT_EQ(boxes.Count(), 0);
        leave();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text.toStdString(), thickness::RangeText(units) + thickness::StandingText(gauge, units));
        EXPECT_EQ(blank->GetMaterial()->m_thickness, gauge);
        EXPECT_EQ(Page().GetDlgItemText(2143).toStdString(), shown);
        EXPECT_EQ(legendText(), legend);
        EXPECT_NEAR(deckGauge(), written, 1e-9);

        // Within the range: taken once the field is left.
        const QString typed = units == 2 ? "1.5" : "0.06";
        type(typed);
        EXPECT_EQ(blank->GetMaterial()->m_thickness, gauge);
        leave();
        const double inches = typed.toDouble() * thickness::InchesPerUnit(units);
        EXPECT_NEAR(blank->GetMaterial()->m_thickness, inches, 1e-9);
        EXPECT_NEAR(deckGauge(), inches, 1e-6);
        EXPECT_NE(legendText(), legend);
    }
}

// "+" on the welded-blank page turns the view to the top without the
// pressure pad's prompt, and takes it off the bar when a pad's "+" left it.
TEST_F(WeldedBlankDeck, PlusOnTheWeldedBlankPageSaysNothingOfPressurePads)
{
    const std::string padPrompt = "Punkte für Druck können nur in Aufsicht modifiziert werden";
    for (const bool padBefore : {false, true}) {
        SCOPED_TRACE(padBefore ? "after a pressure pad's +" : "alone");
        doc->ClearStatusText();
        if (padBefore) doc->ForceTopView(QZV_ENTITY_PRESSURE_PAD);
        ASSERT_EQ(doc->StatusText(0) == padPrompt, padBefore);
        Page().NotifyFromControl(Page().GetDlgItem(kAddPoint), ui::BN_CLICKED);
        Idle(1);
        EXPECT_NE(doc->StatusText(0), padPrompt);
    }
}

// A region drawn without a material on the second page (the first one has
// no region): the solve and the saving of the decks are refused before any
// file is touched, in the user's words, naming the welded blank as its tab
// does; the deck writer refuses it too, instead of dropping the region's
// elements from the solve.
TEST_F(WeldedBlankDeck, RegionWithoutMaterialIsRefusedByName)
{
    const std::string deck = ReadText(doc->m_deckPath);
    form->NotifyFromControl(form->GetDlgItem(334), ui::BN_CLICKED);
    DrawRegion(0.5);
    ASSERT_TRUE(Page().GetEntity()->IsValid());
    const struct {
        const char* road;
        std::function<int()> run;
        int refused;
        const char* heading;
    } roads[] = {
        {"solve", [this] { return doc->RunSolver(); }, CDrevantoDoc::kWeldedBlanksLeftOut,
         "Die Berechnung wurde nicht gestartet: "},
        {"save", [this] { return doc->WriteDecks(); }, 1, "Das Projekt wurde nicht gespeichert: "},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ui.messages.clear();
        EXPECT_EQ(r.run(), r.refused);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].rfind(r.heading, 0), 0u) << ui.messages[0];
        EXPECT_NE(ui.messages[0].find("\nGeschweißte Platine #2 hat kein Material.\nWählen Sie unter Schweißlinien"),
                  std::string::npos)
            << ui.messages[0];
        EXPECT_EQ(ReadText(doc->m_deckPath), deck);
    }
    ui.messages.clear();
    EXPECT_EQ(doc->WriteFormingDeck(), 1);
    doc->ShowDeckUnwritable();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find(" hat kein Material: wählen Sie unter Schweißlinien"), std::string::npos)
        << ui.messages[0];
    // Every element still carries the part material.
    for (const QZVElement* e : doc->m_partModel->GetFePart()->GetElements())
        ASSERT_EQ(e->GetMaterial(), doc->m_partModel->m_materials.front()) << e->GetLabel();
}

// A welded blank's region that encloses no element of the part (picked off
// it, on the binder): the solve is refused before any file is touched, naming
// the welded blank, where it left it out without a word; the save writes the
// rest and names the blank it leaves out, as the question before it does.
// With its points deleted the solve goes on.
TEST_F(WeldedBlankDeck, ARegionOnNoElementIsRefusedByName)
{
    const std::string deck = ReadText(doc->m_deckPath);
    form->NotifyFromControl(form->GetDlgItem(334), ui::BN_CLICKED);
    DrawRegion(0.5);
    auto* blank = dynamic_cast<QZVWeldedBlank*>(Page().GetEntity());
    ASSERT_NE(blank, nullptr);
    blank->Reset();  // its points stay, its elements go
    ASSERT_FALSE(blank->IsValid());
    ASSERT_GT(blank->GetPolyline()->GetPointCount(), 3);
    const struct {
        const char* road;
        std::function<int()> run;
        int refused;
        const char* heading;
    } roads[] = {
        {"solve", [this] { return doc->RunSolver(); }, CDrevantoDoc::kWeldedBlanksLeftOut,
         "Die Berechnung wurde nicht gestartet: die Punkte dieser geschweißten Platinen umschließen kein Element"},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ui.messages.clear();
        EXPECT_EQ(r.run(), r.refused);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].rfind(r.heading, 0), 0u) << ui.messages[0];
        EXPECT_NE(ui.messages[0].find("\nGeschweißte Platine #2 enthält kein Element des Teils.\nSetzen Sie unter "
                                      "Schweißlinien"),
                  std::string::npos)
            << ui.messages[0];
        EXPECT_EQ(ReadText(doc->m_deckPath), deck);
    }
    const std::string leftOut = "\nGeschweißte Platine #2 enthält kein Element des Teils.\nSetzen Sie unter Schweißlinien";
    const CDrevantoDoc::SaveConsequences said = doc->ConsequencesOfSaving(CDrevantoDoc::UnsavedFile::Deck);
    EXPECT_EQ(said.text.rfind("Bei Ja wird das Projekt ohne diese geschweißten Platinen gespeichert: ihre Punkte "
                              "umschließen kein Element des Teils",
                              0),
              0u)
        << said.text;
    EXPECT_NE(said.text.find(leftOut), std::string::npos) << said.text;
    ui.messages.clear();
    EXPECT_EQ(doc->WriteDecks(), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Das Projekt wurde ohne diese geschweißten Platinen gespeichert: ihre Punkte "
                                   "umschließen kein Element des Teils",
                                   0),
              0u)
        << ui.messages[0];
    EXPECT_NE(ui.messages[0].find(leftOut), std::string::npos) << ui.messages[0];
    QZVZviReader written;
    written.Read(doc->m_deckPath);
    for (const ZviElement& e : written.GetData().elements) ASSERT_GE(e.set, 0) << e.label;

    Page().NotifyFromControl(Page().GetDlgItem(kDeleteAllPoints), ui::BN_CLICKED);
    ui.messages.clear();
    EXPECT_EQ(doc->RunSolver(), 0) << (ui.messages.empty() ? "" : ui.messages.back());
}

}  // namespace weldeddeck
