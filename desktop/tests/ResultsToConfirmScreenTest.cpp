// A deep cup the solver marks to confirm (a can of 1 in. radius drawn 5 in.
// deep: its wall comes out thicker than twice the sheet), solved through the
// program's windows on an X server of the test's own, at the scale the test is
// run with (1 and 1.5): the box after the solve says it in German with the
// solver's lines below; the blank's figures in the status bar (Ergebnisse >
// Platine) carry the mark with the reasons, whole in their pane; so does the
// status line over a contour and the result panel. A gauge typed after the
// solve marks the blank's figures and the contour out of date.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "CMainFrame.h"
#include "CMaterialForm.h"
#include "ColourBarLegend.h"
#include "ControlLayout.h"
#include "DisplaySettings.h"
#include "CupMesh.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "MeshDeck.h"
#include "PartModel.h"
#include "PrivateScreen.h"
#include "ProgramPaths.h"
#include "Registry.h"
#include "ResultData.h"
#include "SkinBars.h"
#include "UiControls.h"
#include "UiIdlePump.h"
#include "UiTestEnvironment.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using frametest::ExampleOnScreen;
using frametest::kLimitMs;

// A can of radius 1 in. with a flat bottom and a bottom radius of 0.25 in.,
// 5 in. deep, as a deck.
std::string DeepCupDeck()
{
    std::vector<std::array<double, 2>> profile;
    for (int i = 0; i <= 4; ++i) profile.push_back({0.25 * i, 0.0});
    for (int i = 1; i <= 4; ++i) {
        const double a = 0.5 * M_PI * i / 4;
        profile.push_back({0.75 + 0.25 * std::sin(a), 0.25 * (1.0 - std::cos(a))});
    }
    for (int i = 1; i <= 20; ++i) profile.push_back({1.0, 0.25 + 5.0 * i / 20});
    return kolvex::test::mesh_deck(kolvex::test::revolved_mesh(profile, 32));
}

// The text of a status bar pane stands whole in it, in the bar's font and
// as the bar draws it (wrapped where the bar lays its panes in rows).
bool Whole(const ui::StatusBar& bar, int pane)
{
    const QRect room = bar.GetItemRect(pane);
    const QRect needed = QFontMetrics(bar.font())
                             .boundingRect(QRect(0, 0, std::max(1, room.width() - 8), 100000), bar.PaneTextFlags(),
                                           bar.GetPaneText(pane));
    return needed.width() <= room.width() - 6 && needed.height() <= room.height() && room.bottom() < bar.height();
}

class DeepCupOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
        screen =
            std::make_unique<ExampleOnScreen>("confirm-deep", "deep_cup.zvi", std::initializer_list<const char*>{});
        std::ofstream(screen->Folder() / "deep_cup.zvi") << DeepCupDeck();
        WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, DREVANTO_SOURCE_DIR "/examples/materials",
                            RegistryRoot::CurrentUser);
        ASSERT_TRUE(screen->Start());
    }
    CMainFrame& Frame() { return screen->Frame(); }
    CDrevantoDoc& Doc() { return screen->Doc(); }
    ui::StatusBar& Bar() { return *Frame().m_wndPromptBar; }
    std::string Pane(int pane) { return Bar().GetPaneText(pane).toStdString(); }
    std::string Boxes()
    {
        std::string all;
        for (const auto& box : screen->Boxes().Boxes()) all += box.text.toStdString() + "\n----\n";
        return all;
    }

    std::unique_ptr<ExampleOnScreen> screen;
};

TEST_F(DeepCupOnScreen, TheBlanksFiguresAreMarkedWhereTheyAreRead)
{
    // "Platine": solved, the blank shown with its figures.
    Frame().SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return Frame().m_childProcess == 0 && Doc().m_partModel->m_results != nullptr; },
                                 4 * kLimitMs))
        << Boxes();
    ASSERT_FALSE(screen->Picture().isNull());
    ASSERT_EQ(Doc().LoadedResultCautions().size(), 1u);

    // The box after the solve: in German with the figures, the solver's line below.
    ASSERT_EQ(screen->Boxes().Count(), 1) << Boxes();
    const std::string box = screen->Boxes().Last().text.toStdString();
    EXPECT_EQ(box.rfind("Die Ergebnisse stehen, sind aber zu prüfen:\n\nErgebnisse zu prüfen: ", 0), 0u) << box;
    const std::size_t german = box.find(" von 896 Elementen gehen über das hinaus, was das Blech aufnehmen kann");
    const std::size_t solver = box.find("\nKolvex: Results to confirm: ");
    EXPECT_NE(german, std::string::npos) << box;
    EXPECT_NE(solver, std::string::npos) << box;
    EXPECT_LT(german, solver) << box;

    // The blank's figures marked first with the reason, whole in the bar.
    const std::string mark = "Zu prüfen: ";
    const std::string reason = " von 896 Elementen jenseits der Blechgrenzen   Platinenfläche=";
    EXPECT_EQ(Pane(0).rfind(mark, 0), 0u) << Pane(0);
    EXPECT_NE(Pane(0).find(reason), std::string::npos) << Pane(0);
    // (The bar takes the height of its rows at the window's next layout.)
    EXPECT_TRUE(uitest::RunUntil([&] { return Whole(Bar(), 0) && Whole(Bar(), 1); }, kLimitMs))
        << Pane(0) << " | " << Pane(1) << " in " << Bar().width() << " x " << Bar().height();

    // Beside a contour the mark stands in the second pane, whole.
    Frame().SendCommand(frameid::kThinning);
    ASSERT_FALSE(screen->Picture().isNull());
    EXPECT_EQ(Pane(1).rfind(mark, 0), 0u) << Pane(1);
    EXPECT_TRUE(uitest::RunUntil([&] { return Whole(Bar(), 1); }, kLimitMs)) << Pane(1);

    // The result panel names it under "Zu prüfen:", its texts whole.
    Frame().SendCommand(frameid::kMoreResults);
    QWidget* panel = Frame().PaneForm();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(uitest::RunUntil([&] { return panel->isVisible(); }, kLimitMs));
    std::string said;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Zu prüfen:"))) said = label->text().toStdString();
    EXPECT_EQ(said.rfind("Zu prüfen:\n", 0), 0u) << said;
    EXPECT_NE(said.find(" von 896 Elementen jenseits der Blechgrenzen"), std::string::npos) << said;
    for (const std::string& fault : layoutcheck::Faults(*panel)) ADD_FAILURE() << fault;
}

// A gauge typed into the material panel beside the solved cup's blank, and
// beside its thickness contour: the blank's figures (their weight follows the
// new gauge, the blank not) and the contour say that the results are out of
// date, until the next solve.
TEST_F(DeepCupOnScreen, AGaugeTypedAfterTheSolveMarksTheResultsOutOfDate)
{
    const auto typeGauge = [&](const char* keys) {
        if (Frame().ShownPanel() != 1) Frame().SendCommand(frameid::kMaterial);
        auto* form = dynamic_cast<CMaterialForm*>(Frame().PaneForm());
        ASSERT_NE(form, nullptr);
        auto* edit = form->GetDlgItemAs<QLineEdit>(1296);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(uitest::RunUntil([&] { return !edit->text().isEmpty(); }, kLimitMs));
        Frame().activateWindow();
        QApplication::setActiveWindow(&Frame());
        edit->setFocus();
        ASSERT_TRUE(uitest::RunUntil([edit] { return edit->hasFocus(); }, kLimitMs));
        edit->selectAll();
        for (const QChar key : QString::fromLatin1(keys))
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key == u'.' ? Qt::Key_Period : Qt::Key_0 + (key.unicode() - u'0'), Qt::NoModifier,
                                QString(key));
                QApplication::sendEvent(edit, &event);
            }
        form->GetDlgItem(1295)->setFocus();  // the typing ends
        ASSERT_TRUE(uitest::RunUntil([&] { return Doc().IsSet(CDrevantoDoc::kMaterialChanged); }, kLimitMs));
    };
    const std::string outOfDate = "Ergebnisse veraltet: ";

    // The cup in DC04 of the example database, chosen as the user picks it.
    // (The command shows the panel or, when it is shown, closes it.)
    if (Frame().ShownPanel() != 1) Frame().SendCommand(frameid::kMaterial);
    auto* form = dynamic_cast<CMaterialForm*>(Frame().PaneForm());
    ASSERT_NE(form, nullptr);
    auto* combo = form->GetDlgItemAs<ui::ComboBox>(1295);
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(combo->FindStringExact(-1, QStringLiteral("DC04")));
    ui::IdlePump::Instance().RunIdle();
    ASSERT_TRUE(uitest::RunUntil([&] { return Doc().m_materialName.rfind("DC04", 0) == 0; }, kLimitMs))
        << Doc().m_materialName;

    Frame().SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return Frame().m_childProcess == 0 && Doc().m_partModel->m_results != nullptr; },
                                 4 * kLimitMs))
        << Boxes();
    ASSERT_FALSE(screen->Picture().isNull());
    ASSERT_EQ(Pane(0).find(outOfDate), std::string::npos) << Pane(0);
    typeGauge("1.5");
    EXPECT_TRUE(uitest::RunUntil([&] { return Pane(0).rfind(outOfDate, 0) == 0; }, kLimitMs)) << Pane(0);
    EXPECT_NE(Pane(0).find("Platinenfläche="), std::string::npos) << Pane(0);
    EXPECT_TRUE(uitest::RunUntil([&] { return Whole(Bar(), 0) && Whole(Bar(), 1); }, kLimitMs)) << Pane(0);

    // The thickness contour solves anew: current again, unmarked; another
    // gauge marks it out of date.
    Frame().SendCommand(frameid::kThickness);
    ASSERT_TRUE(uitest::RunUntil(
        [&] { return Frame().m_childProcess == 0 && Doc().FormingResultsCurrent() && Doc().m_partModel->m_results; },
        4 * kLimitMs))
        << Boxes();
    ASSERT_FALSE(screen->Picture().isNull());
    const viewdisplay::ColourBarLegend& legend = screen->View().Core().Legend();
    EXPECT_EQ(legend.HeaderText().find("out of date"), std::string::npos) << legend.HeaderText();
    EXPECT_EQ(Pane(1).find(outOfDate), std::string::npos) << Pane(1);
    typeGauge("1.2");
    ASSERT_EQ(Doc().m_displaySettings->displayType, kTypeContour);
    ASSERT_FALSE(screen->Picture().isNull());
    EXPECT_EQ(legend.HeaderText(), "Thickness (out of date, MM)");
    EXPECT_EQ(Pane(1).rfind(outOfDate, 0), 0u) << Pane(1);
    EXPECT_TRUE(uitest::RunUntil([&] { return Whole(Bar(), 1); }, kLimitMs)) << Pane(1);
}

}  // namespace
