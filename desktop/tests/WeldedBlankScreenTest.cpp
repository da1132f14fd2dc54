// A welded blank on the example deck with its curved binder, walked through
// the program's windows on an X server of the test's own: the region picked
// in the welded-blanks panel is drawn on the part, with the binder shown and
// hidden, the "Material Color" legend shows both materials; solved, deleted,
// given back by Undo and solved again, the deck carries the region at its
// material's set and the solve gives the same part as the first; the walk
// with a thickness typed, the binder hidden while picking, "×" and Undo.
// Another part opened with each panel shown; a region without material
// refused with its panel open.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "CMaterialForm.h"
#include "CQZVTWBPage.h"
#include "CQZVTWBSheet.h"
#include "CTWBForm.h"
#include "ConditionResources.h"
#include "DisplayRecords.h"
#include "DisplaySettings.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "FrameResources.h"
#include "PartModel.h"
#include "Polyline.h"
#include "PrivateScreen.h"
#include "ProgramPaths.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"
#include "QZVZviData.h"
#include "QZVZviReader.h"
#include "Registry.h"
#include "ResultData.h"
#include "UiControls.h"
#include "UiIdlePump.h"
#include "UiTestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using frametest::ExampleOnScreen;
using frametest::kLimitMs;

std::string Text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of a deck block from its title to the next separator.
std::string Block(const std::string& deck, const std::string& title)
{
    const std::size_t at = deck.find(title);
    if (at == std::string::npos) return {};
    return deck.substr(at, deck.find("**********", at) - at);
}

// A pixel of the region's colour family: cyan, the part and the background are not.
bool Cyan(const uitest::Rgb& p) { return p.g - p.r > 25 && p.b - p.r > 25 && std::abs(p.g - p.b) < 40; }

class WeldedBlankWalk {
public:
    explicit WeldedBlankWalk(ExampleOnScreen& screen) : screen_(screen) {}

    CMainFrame& Frame() { return screen_.Frame(); }
    CDrevantoDoc& Doc() { return screen_.Doc(); }
    PartModel& Model() { return *Doc().m_partModel; }
    CTWBForm* Form() { return dynamic_cast<CTWBForm*>(Frame().PaneForm()); }
    CQZVTWBPage& Page() { return dynamic_cast<CQZVTWBPage&>(*Form()->m_sheet->GetActiveBCPage()); }
    QZVWeldedBlank* Blank(int n = 0)
    {
        return dynamic_cast<QZVWeldedBlank*>(Model().GetEntities()->GetNth(QZV_ENTITY_WELDED_BLANK, n));
    }
    std::string LastBox() { return screen_.Boxes().Count() ? screen_.Boxes().Last().text.toStdString() : ""; }

    // "geschweißte Platinen" ticked in the material panel, then the welded-blanks panel.
    bool ShowWeldedBlanks()
    {
        Frame().ShowPanel(1);
        auto* material = dynamic_cast<CMaterialForm*>(Frame().PaneForm());
        auto* welded = material ? material->GetDlgItemAs<QAbstractButton>(2145) : nullptr;
        if (!welded) return false;
        if (!welded->isChecked()) welded->click();
        Frame().SendCommand(frameid::kWeldedBlanks);
        return uitest::RunUntil([&] { return Form() && Form()->isVisible(); }, kLimitMs);
    }
    // "+" (the view turns to the top), then a click at each share of the part.
    void DrawRegion(const std::vector<std::pair<double, double>>& clicks)
    {
        Page().GetDlgItemAs<QAbstractButton>(conditions::kAddPoint)->click();
        ASSERT_TRUE(uitest::RunUntil(
            [&] { return Doc().m_pickMode == 0 && screen_.View().Core().AnimationDone(); }, kLimitMs));
        ASSERT_FALSE(screen_.Picture().isNull());
        for (const auto& [u, w] : clicks) Click(At(u, w));
    }
    // The material chosen from the page's list as the user does.
    void ChooseMaterial(const QString& name)
    {
        auto* combo = Page().GetDlgItemAs<ui::ComboBox>(2058);
        ASSERT_NE(combo, nullptr);
        combo->SetCurSel(combo->FindStringExact(-1, name));
        Page().NotifyFromControl(combo, ui::CBN_SELCHANGE);
        QZVWeldedBlank* blank = dynamic_cast<QZVWeldedBlank*>(Page().GetEntity());
        ASSERT_TRUE(uitest::RunUntil([&] { return blank->GetMaterial() != nullptr; }, kLimitMs));
    }
    // Keys typed into the page's thickness field over its whole text, then Enter.
    void TypeThickness(const QString& text)
    {
        auto* edit = Page().GetDlgItemAs<QLineEdit>(2143);
        ASSERT_NE(edit, nullptr);
        Frame().activateWindow();
        QApplication::setActiveWindow(&Frame());
        edit->setFocus();
        ASSERT_TRUE(uitest::RunUntil([edit] { return edit->hasFocus(); }, kLimitMs));
        edit->selectAll();
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, c == u'.' ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - '0'),
                          Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
    }
    // The program has run through idle passes (the forms replaced are gone).
    bool Settled()
    {
        const int passes = ui::IdlePump::Instance().PassCount();
        ui::IdlePump::Instance().Kick();
        return uitest::RunUntil([&] { return ui::IdlePump::Instance().PassCount() >= passes + 2; }, kLimitMs);
    }

    // The part's extent in x and y.
    std::array<double, 4> PartBox()
    {
        std::array<double, 4> box{1e30, -1e30, 1e30, -1e30};
        for (const QZVNode* n : Model().GetFePart()->GetNodes()) {
            box[0] = std::min(box[0], n->GetX()), box[1] = std::max(box[1], n->GetX());
            box[2] = std::min(box[2], n->GetY()), box[3] = std::max(box[3], n->GetY());
        }
        return box;
    }
    // The view's widget point of the part's point at the shares (u, w) of its extent.
    QPoint At(double u, double w)
    {
        const auto b = PartBox();
        double x = 0.0, y = 0.0, depth = 0.0;
        const ViewState& v = Doc().m_viewState;
        v.Project(b[0] + u * (b[1] - b[0]), b[2] + w * (b[3] - b[2]), 0.0, x, y, depth);
        return {static_cast<int>(x), v.viewport[3] - static_cast<int>(y)};
    }
    void Click(const QPoint& at)
    {
        QWidget& view = screen_.View();
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &event);
        }
    }
    // Of the points at the shares inside the region (u below 0.4) and outside
    // it (u above 0.6), how many show the region's colour.
    std::array<int, 2> RegionPixels(const QImage& shot)
    {
        std::array<int, 2> cyan{0, 0};
        for (double u = 0.1; u < 0.95; u += 0.05)
            for (double w = 0.1; w < 0.95; w += 0.05) {
                if (u > 0.4 && u < 0.6) continue;
                const QPoint p = At(u, w);
                if (p.x() < 0 || p.y() < 0 || p.x() >= shot.width() || p.y() >= shot.height()) continue;
                cyan[u < 0.5 ? 0 : 1] += Cyan(uitest::PixelAt(shot, p.x(), p.y()));
            }
        return cyan;
    }
    // Of the part's points at the shares given, how many show a picked point's
    // marker (yellow, the last one pink) within a few pixels.
    int MarkersAt(const QImage& shot, const std::vector<std::pair<double, double>>& shares)
    {
        int marked = 0;
        for (const auto& [u, w] : shares) {
            const QPoint c = At(u, w);
            bool found = false;
            for (int x = c.x() - 6; x <= c.x() + 6 && !found; ++x)
                for (int y = c.y() - 6; y <= c.y() + 6 && !found; ++y) {
                    if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
                    const uitest::Rgb p = uitest::PixelAt(shot, x, y);
                    found = (p.r > 200 && p.g > 200 && p.b < 60) || (p.r > 200 && p.g < 60 && p.b > 90);
                }
            marked += found;
        }
        return marked;
    }
    // The legend's bands (normalised x 0.798 to 0.95, from y 0.75 down, each
    // 0.076 high with 0.05 between) in their colours, and text left of each.
    void ExpectLegend(const QImage& shot, const std::vector<std::array<int, 3>>& colours)
    {
        const int w = shot.width(), h = shot.height();
        const auto px = [&](double x) { return static_cast<int>((x + 1.0) * 0.5 * w); };
        const auto py = [&](double y) { return static_cast<int>((1.0 - y) * 0.5 * h); };
        for (std::size_t k = 0; k < colours.size(); ++k) {
            const double mid = 0.75 - 0.038 - static_cast<double>(k) * 0.126;
            const uitest::Rgb band = uitest::PixelAt(shot, px(0.874), py(mid));
            EXPECT_EQ(band, (uitest::Rgb{colours[k][0], colours[k][1], colours[k][2]})) << "entry " << k;
            int white = 0;
            for (int x = px(0.95 - 2.5 * 0.152 - 0.05); x < px(0.798); ++x)
                for (int y = py(mid + 0.03); y < py(mid - 0.03); ++y) {
                    const uitest::Rgb p = uitest::PixelAt(shot, x, y);
                    white += p.r > 240 && p.g > 240 && p.b > 240;
                }
            EXPECT_GT(white, 30) << "the label of entry " << k;
        }
    }
    // Solves through the thickness result and waits for its results.
    void Solve()
    {
        const fs::path sum = fs::path(Doc().m_deckPath).replace_extension(".sum");
        std::error_code ec;
        const auto before = fs::last_write_time(sum, ec);
        Frame().SendCommand(frameid::kThickness);
        ASSERT_TRUE(uitest::RunUntil(
            [&] {
                std::error_code e;
                return Frame().m_childProcess == 0 && Model().m_results != nullptr && fs::exists(sum, e) &&
                       fs::last_write_time(sum, e) != before;
            },
            4 * kLimitMs))
            << LastBox();
    }
    // The elements of the deck just solved with a set number below 0, by label.
    std::set<int> WeldedInDeck()
    {
        QZVZviReader deck;
        deck.Read(Doc().m_deckPath);
        std::set<int> welded;
        for (const ZviElement& e : deck.GetData().elements)
            if (e.set == -2) welded.insert(e.label);
        return welded;
    }
    std::set<int> Region(const QZVWeldedBlank& blank)
    {
        std::set<int> labels;
        for (const QZVElement* e : blank.GetElementList()) labels.insert(e->GetLabel());
        return labels;
    }
    std::vector<float> ElementThickness()
    {
        std::vector<float> t;
        for (int e = 0; e < Model().GetFePart()->GetElementCount(); ++e)
            t.push_back(Model().m_results->GetElementAverage(e, 0));
        return t;
    }

private:
    ExampleOnScreen& screen_;
};

TEST(WeldedBlankScreenTest, TheRegionIsShownAndSolvedAndUndoGivesItBackToTheSolve)
{
    if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("welded-walk", "square_cup.zvi", {".zvi"});
    WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, DREVANTO_SOURCE_DIR "/examples/materials",
                        RegistryRoot::CurrentUser);
    ASSERT_TRUE(screen.Start());
    WeldedBlankWalk walk(screen);
    CMainFrame& frame = walk.Frame();
    CDrevantoDoc& doc = walk.Doc();

    ASSERT_TRUE(screen.MakeConvexBinder()) << walk.LastBox();

    // "geschweißte Platinen" ticked, then the welded-blanks panel.
    frame.SendCommand(frameid::kMaterial);
    auto* material = dynamic_cast<CMaterialForm*>(frame.PaneForm());
    ASSERT_NE(material, nullptr);
    auto* welded = material->GetDlgItemAs<QAbstractButton>(2145);
    ASSERT_NE(welded, nullptr);
    welded->click();
    frame.SendCommand(frameid::kWeldedBlanks);
    ASSERT_TRUE(uitest::RunUntil([&] { return walk.Form() && walk.Form()->isVisible(); }, kLimitMs));
    ASSERT_EQ(doc.m_displaySettings->binderShown, 1);

    // "+" turns the view to the top; four clicks across the left half of the part.
    walk.Page().GetDlgItemAs<QAbstractButton>(conditions::kAddPoint)->click();
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_pickMode == 0 && screen.View().Core().AnimationDone(); }, kLimitMs));
    const QImage bare = screen.Picture();
    ASSERT_FALSE(bare.isNull());
    EXPECT_NEAR(doc.m_viewState.modelview[10], 1.0, 1e-6) << "the view looks from the top";
    const std::vector<std::pair<double, double>> clicks{{0.03, 0.03}, {0.5, 0.03}, {0.5, 0.97}, {0.03, 0.97}};
    EXPECT_EQ(walk.RegionPixels(bare)[0], 0) << "nothing of the region's colour before it is drawn";
    EXPECT_EQ(walk.MarkersAt(bare, clicks), 0) << "no marker before the points are picked";
    for (const auto& [u, w] : clicks) walk.Click(walk.At(u, w));
    QZVWeldedBlank* blank = walk.Blank();
    ASSERT_TRUE(blank && blank->IsValid()) << walk.LastBox();
    const std::set<int> region = walk.Region(*blank);
    EXPECT_GT(region.size(), static_cast<std::size_t>(walk.Model().GetFePart()->GetElementCount()) / 4);

    // Its material, chosen from the list as the user does.
    auto* combo = walk.Page().GetDlgItemAs<ui::ComboBox>(2058);
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(combo->FindStringExact(-1, "AA6016-T4"));
    walk.Page().NotifyFromControl(combo, ui::CBN_SELCHANGE);
    ASSERT_TRUE(uitest::RunUntil([&] { return blank->GetMaterial() != nullptr; }, kLimitMs));
    const std::string partMaterial = walk.Model().GetMaterial(0)->m_name.GetData();

    // Shown on the part, binder shown and hidden; the legend names both materials.
    for (const bool binderShown : {true, false}) {
        SCOPED_TRACE(binderShown ? "binder shown" : "binder hidden");
        if (!binderShown) frame.SendCommand(frameid::kBinderDisplay);
        ASSERT_EQ(doc.m_displaySettings->binderShown != 0, binderShown);
        ASSERT_TRUE(uitest::RunUntil([&] { return screen.View().Core().AnimationDone(); }, kLimitMs));
        const QImage shot = screen.Picture();
        ASSERT_FALSE(shot.isNull());
        const auto cyan = walk.RegionPixels(shot);
        EXPECT_GT(cyan[0], 100) << "the region's points of its colour";
        EXPECT_EQ(cyan[1], 0) << "outside the region";
        EXPECT_EQ(walk.MarkersAt(shot, clicks), 4) << "the points picked";
        walk.ExpectLegend(shot, {{216, 216, 216}, {166, 236, 236}});
        ASSERT_NE(walk.Model().m_materialLegend, nullptr);
        const auto& entries = walk.Model().m_materialLegend->entries;
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].text.rfind(partMaterial, 0), 0u) << entries[0].text;
        EXPECT_EQ(entries[1].text.rfind("AA6016-T4 1.000 mm", 0), 0u) << entries[1].text;
    }

    // Solved: the deck gives the region's elements the second material.
    walk.Solve();
    const std::string solved = Text(doc.m_deckPath);
    EXPECT_EQ(walk.WeldedInDeck(), region);
    const std::vector<float> thickness = walk.ElementThickness();

    // "Neu", back to the first page, "Löschen": the region and its material go.
    if (!walk.Form()) frame.SendCommand(frameid::kWeldedBlanks);
    ASSERT_TRUE(uitest::RunUntil([&] { return walk.Form() != nullptr; }, kLimitMs));
    walk.Form()->GetDlgItemAs<QAbstractButton>(334)->click();
    // The part shown after the solve takes the clicks: the new blank's first point.
    walk.Page().GetDlgItemAs<QAbstractButton>(conditions::kAddPoint)->click();
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_pickMode == 0 && screen.View().Core().AnimationDone(); }, kLimitMs));
    ASSERT_FALSE(screen.Picture().isNull());
    walk.Click(walk.At(0.8, 0.5));
    ASSERT_NE(walk.Blank(1)->GetPolyline(), nullptr);
    EXPECT_EQ(walk.Blank(1)->GetPolyline()->GetPointCount(), 1);
    walk.Form()->m_sheet->SetActivePageIndex(0);
    walk.Form()->GetDlgItemAs<QAbstractButton>(335)->click();
    ASSERT_EQ(walk.Model().GetEntities()->Count(QZV_ENTITY_WELDED_BLANK), 1);
    ASSERT_FALSE(walk.Blank()->IsValid());
    // Solved so: one material, every element at its set.
    walk.Solve();
    EXPECT_TRUE(walk.WeldedInDeck().empty());
    const std::vector<float> thicknessWithout = walk.ElementThickness();

    // Undo, back in the welded-blanks panel, gives them back: on the part, in
    // the legend, in the solve.
    frame.SendCommand(frameid::kWeldedBlanks);
    ASSERT_TRUE(uitest::RunUntil([&] { return walk.Form() != nullptr; }, kLimitMs));
    frame.SendCommand(frameid::kUndo);
    ASSERT_TRUE(uitest::RunUntil([&] { return walk.Form() != nullptr; }, kLimitMs));
    ASSERT_EQ(walk.Model().GetEntities()->Count(QZV_ENTITY_WELDED_BLANK), 2);
    blank = walk.Blank();
    ASSERT_TRUE(blank->IsValid());
    ASSERT_NE(blank->GetMaterial(), nullptr);
    EXPECT_EQ(walk.Region(*blank), region);
    for (const QZVElement* e : blank->GetElementList()) ASSERT_EQ(e->GetMaterial(), blank->GetMaterial());
    ASSERT_TRUE(uitest::RunUntil([&] { return screen.View().Core().AnimationDone(); }, kLimitMs));
    const QImage undone = screen.Picture();
    EXPECT_GT(walk.RegionPixels(undone)[0], 100);
    walk.ExpectLegend(undone, {{216, 216, 216}, {101, 161, 171}});
    walk.Solve();
    EXPECT_EQ(walk.WeldedInDeck(), region);
    const std::string again = Text(doc.m_deckPath);
    for (const char* block : {"block IV - ", "block V - ", "block XXVIII"})
        EXPECT_EQ(Block(again, block), Block(solved, block)) << block;
    // The solve's part is the first one's, not the one of a single material.
    const std::vector<float> thicknessAgain = walk.ElementThickness();
    ASSERT_EQ(thicknessAgain.size(), thickness.size());
    float apart = 0.0f;
    for (std::size_t e = 0; e < thickness.size(); ++e) {
        ASSERT_NEAR(thicknessAgain[e], thickness[e], 1e-6) << "element " << e;
        apart = std::max(apart, std::abs(thicknessWithout[e] - thickness[e]));
    }
    EXPECT_GT(apart, 0.005f) << "the region's gauge (1.0 mm against 0.8 mm, in inches)";
}

// Another part opened ("Öffnen") with each panel shown in turn, among a
// project saved with a welded blank, another deck and a CAD file in a folder
// whose name holds spaces and umlauts: the program goes on, the part opened
// comes up in the material panel, and the welded-blanks panel shows the
// welded blank of the project opened again.
TEST(WeldedBlankScreenTest, AnotherPartOpensWhicheverPanelIsShown)
{
    if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("welded-open", "square_cup.zvi", frametest::kSolvedDeck);
    WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, DREVANTO_SOURCE_DIR "/examples/materials",
                        RegistryRoot::CurrentUser);
    const fs::path otherFolder = screen.Folder() / "Zweites Teil für Übung";
    fs::create_directories(otherFolder);
    const fs::path other = otherFolder / "napf.zvi", cad = otherFolder / "Napf aus CAD.igs";
    fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.zvi", other);
    fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.igs", cad);
    ASSERT_TRUE(screen.Start());
    WeldedBlankWalk walk(screen);
    CMainFrame& frame = walk.Frame();
    CDrevantoDoc& doc = walk.Doc();
    const fs::path project = doc.m_deckPath;

    // The project saved with a welded blank of its own material.
    ASSERT_TRUE(walk.ShowWeldedBlanks());
    walk.DrawRegion({{0.03, 0.03}, {0.5, 0.03}, {0.5, 0.97}, {0.03, 0.97}});
    walk.ChooseMaterial("AA6016-T4");
    ASSERT_TRUE(walk.Blank() && walk.Blank()->IsValid()) << walk.LastBox();
    const std::set<int> region = walk.Region(*walk.Blank());
    frame.SendCommand(frameid::kFileSave);
    ASSERT_EQ(walk.WeldedInDeck(), region) << walk.LastBox();

    // "Öffnen" and the file chosen in its dialog; the part comes up in the material panel.
    const auto open = [&](const fs::path& file) {
        screen.Dialogs().AnswerFile(QString::fromStdString(file.string()));
        frame.SendCommand(frameid::kFileOpen);
        ASSERT_TRUE(
            uitest::RunUntil([&] { return doc.m_openedPath == file && frame.m_currentPanel == 1; }, kLimitMs))
            << walk.LastBox();
        ASSERT_TRUE(walk.Settled());
        ASSERT_NE(dynamic_cast<CMaterialForm*>(frame.PaneForm()), nullptr);
        ASSERT_FALSE(screen.Picture().isNull());
    };
    const fs::path files[] = {other, cad, project};
    int opened = 0;
    for (int panel = 1; panel < kPanelCount; ++panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        // The panels of a mesh are shown on a deck.
        if (doc.m_inputKind != CDrevantoDoc::kInputDeck) ASSERT_NO_FATAL_FAILURE(open(project));
        frame.ShowPanel(panel);
        ASSERT_TRUE(walk.Settled());
        ASSERT_EQ(frame.m_currentPanel, panel) << walk.LastBox();
        ASSERT_NO_FATAL_FAILURE(open(files[opened++ % 3]));
    }

    // The project once more: its welded blank in the panel, over the part's entities.
    if (doc.m_openedPath != project) ASSERT_NO_FATAL_FAILURE(open(project));
    ASSERT_TRUE(walk.ShowWeldedBlanks());
    EXPECT_EQ(walk.Form()->m_entities, walk.Model().GetEntities());
    ASSERT_NE(walk.Blank(), nullptr);
    EXPECT_EQ(walk.Page().GetEntity(), walk.Blank());
    EXPECT_EQ(walk.Region(*walk.Blank()), region);
    ASSERT_NE(walk.Blank()->GetMaterial(), nullptr);
    EXPECT_EQ(std::string(walk.Blank()->GetMaterial()->m_name.GetData()).rfind("AA6016-T4", 0), 0u);
}

// The walk through a welded blank on the deck with its curved binder: the
// region picked, its material chosen, its thickness typed, solved; in the
// panel again "−", "+" and a pick, the binder hidden and shown; "×" takes the
// region and Undo gives it back with its material and thickness; the binder
// hidden, solved again. The region and the legend stay on the part
// throughout, the sheet's tabs and "Neu" too, and the second solve carries the
// region as it was, in its material and thickness.
TEST(WeldedBlankScreenTest, AWalkThroughTheWeldedBlankShowsAndSolvesWhatWasThere)
{
    if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("welded-binder", "square_cup.zvi", {".zvi"});
    WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, DREVANTO_SOURCE_DIR "/examples/materials",
                        RegistryRoot::CurrentUser);
    ASSERT_TRUE(screen.Start());
    WeldedBlankWalk walk(screen);
    CMainFrame& frame = walk.Frame();
    CDrevantoDoc& doc = walk.Doc();
    ASSERT_TRUE(screen.MakeConvexBinder()) << walk.LastBox();
    ASSERT_TRUE(walk.ShowWeldedBlanks());
    walk.DrawRegion({{0.03, 0.03}, {0.5, 0.03}, {0.5, 0.97}, {0.03, 0.97}});
    walk.ChooseMaterial("AA6016-T4");
    walk.TypeThickness("1.2");
    ASSERT_TRUE(walk.Blank()->IsValid());
    ASSERT_NEAR(walk.Blank()->GetMaterial()->m_thickness, 1.2 / 25.4, 1e-7);  // typed into a float

    walk.Solve();
    ASSERT_NE(walk.Model().m_results, nullptr);
    const std::string solved = Text(doc.m_deckPath);
    EXPECT_EQ(walk.WeldedInDeck(), walk.Region(*walk.Blank()));
    QZVZviReader deck;
    deck.Read(doc.m_deckPath);
    ASSERT_EQ(deck.GetData().materials.size(), 2u);
    EXPECT_NEAR(deck.GetData().materials[1].values[13], 1.2 / 25.4, 1e-6) << "the thickness typed, in inches";

    // The panel again over the plain part: whatever is picked and switched, the
    // region and the legend stay.
    ASSERT_TRUE(walk.ShowWeldedBlanks());
    const auto expectShown = [&](const char* when, const std::array<int, 3>& fill) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(uitest::RunUntil([&] { return screen.View().Core().AnimationDone(); }, kLimitMs));
        const QImage shot = screen.Picture();
        ASSERT_FALSE(shot.isNull());
        const auto cyan = walk.RegionPixels(shot);
        EXPECT_GT(cyan[0], 100) << "the region's points of its colour";
        EXPECT_EQ(cyan[1], 0) << "outside the region";
        walk.ExpectLegend(shot, {{216, 216, 216}, fill});
        ASSERT_NE(walk.Model().m_materialLegend, nullptr);
        ASSERT_EQ(walk.Model().m_materialLegend->entries.size(), 2u);
        EXPECT_EQ(walk.Model().m_materialLegend->entries[1].text.rfind("AA6016-T4 1.200 mm", 0), 0u);
    };
    const std::array<int, 3> alone{166, 236, 236}, firstOfTwo{101, 161, 171};
    expectShown("solved", alone);
    walk.Page().GetDlgItemAs<QAbstractButton>(conditions::kDeletePoint)->click();
    walk.Page().GetDlgItemAs<QAbstractButton>(conditions::kAddPoint)->click();
    ASSERT_TRUE(
        uitest::RunUntil([&] { return doc.m_pickMode == 0 && screen.View().Core().AnimationDone(); }, kLimitMs));
    walk.Click(walk.At(0.03, 0.5));
    expectShown("picked", alone);
    frame.SendCommand(frameid::kBinderDisplay);
    ASSERT_EQ(doc.m_displaySettings->binderShown, 0);
    expectShown("binder hidden", alone);
    frame.SendCommand(frameid::kBinderDisplay);
    ASSERT_EQ(doc.m_displaySettings->binderShown, 1);
    expectShown("binder shown", alone);
    const std::set<int> region = walk.Region(*walk.Blank());

    // "×": the region goes from the part; Undo gives it back as it was.
    walk.Page().GetDlgItemAs<QAbstractButton>(conditions::kDeleteAllPoints)->click();
    ASSERT_FALSE(walk.Blank()->IsValid());
    const QImage cleared = screen.Picture();
    ASSERT_FALSE(cleared.isNull());
    EXPECT_EQ(walk.RegionPixels(cleared)[0], 0);
    frame.SendCommand(frameid::kUndo);
    ASSERT_TRUE(uitest::RunUntil([&] { return walk.Form() && walk.Form()->isVisible(); }, kLimitMs));
    ASSERT_TRUE(walk.Blank()->IsValid());
    EXPECT_EQ(walk.Region(*walk.Blank()), region);
    ASSERT_NE(walk.Blank()->GetMaterial(), nullptr);
    EXPECT_NEAR(walk.Blank()->GetMaterial()->m_thickness, 1.2 / 25.4, 1e-7);  // typed into a float
    EXPECT_EQ(walk.Page().GetDlgItemText(2143), "1.200");
    expectShown("undone", alone);
    frame.SendCommand(frameid::kBinderDisplay);
    ASSERT_EQ(doc.m_displaySettings->binderShown, 0);
    expectShown("undone, binder hidden", alone);

    // Solved so: the region as it was, in its material and thickness.
    walk.Solve();
    EXPECT_EQ(walk.WeldedInDeck(), region);
    EXPECT_EQ(Block(Text(doc.m_deckPath), "block V - "), Block(solved, "block V - "));

    // The sheet's tabs and "Neu": the region of the first welded blank stays, in
    // the first of the two colours the legend spreads over them now.
    ASSERT_TRUE(walk.ShowWeldedBlanks());
    walk.Form()->GetDlgItemAs<QAbstractButton>(334)->click();
    ASSERT_EQ(walk.Model().GetEntities()->Count(QZV_ENTITY_WELDED_BLANK), 2);
    expectShown("new", firstOfTwo);
    walk.Form()->m_sheet->SetActivePageIndex(0);
    expectShown("first tab", firstOfTwo);
    frame.SendCommand(frameid::kBinderDisplay);
    expectShown("first tab, binder switched", firstOfTwo);
}

// A region drawn on the second welded blank without choosing its material,
// then "Dicke": the solve is refused in one message in the user's words,
// naming the welded blank by its tab, before the deck is touched, and the
// welded-blanks panel is open on that blank's page behind it.
TEST(WeldedBlankScreenTest, ARegionWithoutMaterialIsRefusedWithThePanelOpenOnItsPage)
{
    if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("welded-refused", "square_cup.zvi", {".zvi"});
    WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, DREVANTO_SOURCE_DIR "/examples/materials",
                        RegistryRoot::CurrentUser);
    ASSERT_TRUE(screen.Start());
    WeldedBlankWalk walk(screen);
    CMainFrame& frame = walk.Frame();
    const std::string deck = Text(walk.Doc().m_deckPath);
    ASSERT_TRUE(walk.ShowWeldedBlanks());
    walk.Form()->GetDlgItemAs<QAbstractButton>(334)->click();
    walk.DrawRegion({{0.03, 0.03}, {0.5, 0.03}, {0.5, 0.97}, {0.03, 0.97}});
    ASSERT_TRUE(walk.Blank(1) && walk.Blank(1)->IsValid()) << walk.LastBox();
    ASSERT_EQ(walk.Blank(1)->GetMaterial(), nullptr);

    screen.Boxes().Clear();
    frame.SendCommand(frameid::kThickness);
    ASSERT_TRUE(uitest::RunUntil([&] { return walk.Form() && walk.Form()->isVisible(); }, kLimitMs));
    ASSERT_EQ(screen.Boxes().Count(), 1) << walk.LastBox();
    const QString box = screen.Boxes().Last().text;
    EXPECT_TRUE(box.startsWith(QString::fromUtf8("Die Berechnung wurde nicht gestartet: "))) << box.toStdString();
    EXPECT_TRUE(box.contains(QString::fromUtf8("\nGeschweißte Platine #2 hat kein Material.\n"))) << box.toStdString();
    EXPECT_EQ(frame.m_currentPanel, 10);
    EXPECT_EQ(walk.Form()->m_sheet->GetActiveBCPage()->GetEntity(), walk.Blank(1));
    EXPECT_EQ(Text(walk.Doc().m_deckPath), deck);
    EXPECT_EQ(walk.Model().m_results, nullptr);
}

// The saved welded deck, "+" on the first region and one pick, then another
// part opened: the question names the deck; "Nein" leaves the deck on disk as
// saved (opened again, the region is the one saved), "Ja" writes the pick into
// it before the other part opens.
TEST(WeldedBlankScreenTest, AWeldedEditIsAskedAboutBeforeAnotherPartOpens)
{
    if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("welded-ask", "square_cup.zvi", frametest::kSolvedDeck);
    WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, DREVANTO_SOURCE_DIR "/examples/materials",
                        RegistryRoot::CurrentUser);
    const fs::path other = screen.Folder() / "round_cup.igs";
    fs::copy_file(DREVANTO_SOURCE_DIR "/examples/round_cup.igs", other);
    ASSERT_TRUE(screen.Start());
    WeldedBlankWalk walk(screen);
    CMainFrame& frame = walk.Frame();
    CDrevantoDoc& doc = walk.Doc();
    const fs::path project = doc.m_deckPath;
    ASSERT_TRUE(walk.ShowWeldedBlanks());
    walk.DrawRegion({{0.03, 0.03}, {0.5, 0.03}, {0.5, 0.97}, {0.03, 0.97}});
    walk.ChooseMaterial("AA6016-T4");
    frame.SendCommand(frameid::kFileSave);
    const std::string saved = Text(project);
    const std::set<int> region = walk.Region(*walk.Blank());
    ASSERT_EQ(walk.WeldedInDeck(), region) << walk.LastBox();
    const QString question = QString::fromUtf8("Wollen Sie die Änderungen in %1 speichern?")
                                 .arg(QString::fromStdString(project.string()));
    const auto asked = [&] {
        int count = 0;
        for (const auto& box : screen.Boxes().Boxes()) count += box.text == question;
        return count;
    };
    const auto open = [&](const fs::path& file) {
        screen.Dialogs().AnswerFile(QString::fromStdString(file.string()));
        frame.SendCommand(frameid::kFileOpen);
        ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_openedPath == file; }, 4 * kLimitMs)) << walk.LastBox();
        ASSERT_TRUE(walk.Settled());
    };
    // Nothing changed since the save: nothing asked.
    screen.Boxes().Clear();
    ASSERT_NO_FATAL_FAILURE(open(other));
    EXPECT_EQ(asked(), 0);

    for (const int answer : {ui::IDNO, ui::IDYES}) {
        SCOPED_TRACE(answer == ui::IDYES ? "Ja" : "Nein");
        ASSERT_NO_FATAL_FAILURE(open(project));
        ASSERT_TRUE(walk.ShowWeldedBlanks());
        ASSERT_EQ(walk.Region(*walk.Blank()), region);
        walk.DrawRegion({{0.75, 0.5}});
        ASSERT_NE(walk.Region(*walk.Blank()), region) << "the pick grew the region";
        const std::set<int> grown = walk.Region(*walk.Blank());
        screen.Boxes().Clear();
        screen.Boxes().Answer(answer);
        ASSERT_NO_FATAL_FAILURE(open(other));
        EXPECT_EQ(asked(), 1);
        if (answer == ui::IDNO) {
            EXPECT_EQ(Text(project), saved);
        } else {
            EXPECT_NE(Text(project), saved);
            QZVZviReader deck;
            deck.Read(project);
            std::set<int> written;
            for (const ZviElement& e : deck.GetData().elements)
                if (e.set == -2) written.insert(e.label);
            EXPECT_EQ(written, grown);
        }
    }
}

}  // namespace
