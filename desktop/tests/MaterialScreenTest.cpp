// The material panel over the solved example cup on an X server of the test's
// own (Xvfb): the thickness typed is the one the next deck carries, and the
// blank's figures in the status bar follow each material as it is chosen.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "CMaterialForm.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "PrivateScreen.h"
#include "ProgramPaths.h"
#include "QZVMaterial.h"
#include "Registry.h"
#include "ReportData.h"
#include "UiControls.h"
#include "UiIdlePump.h"
#include "UiTestEnvironment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using frametest::ExampleOnScreen;
using frametest::kLimitMs;

// One key into the focused edit, then the program's idle pass after it, as the
// user's keys come.
void Key(QLineEdit* edit, QChar key)
{
    const int code = key == u'.' ? Qt::Key_Period : key == u',' ? Qt::Key_Comma : Qt::Key_0 + (key.unicode() - u'0');
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, Qt::NoModifier, QString(key));
        QApplication::sendEvent(edit, &event);
    }
    const int pass = ui::IdlePump::Instance().PassCount();
    EXPECT_TRUE(uitest::RunUntil([pass] { return ui::IdlePump::Instance().PassCount() > pass; }, kLimitMs));
}

// Typed key by key into the panel of the solved cup with the program's idle
// passes between the keys, then the edit left for the material list: no box
// comes while the keys come, the edit then shows the thickness taken, and the
// deck written for the next solve carries it; a box, if any, is the notice
// that the process conditions followed the material.
TEST(MaterialScreenTest, TheNextDeckCarriesTheThicknessTyped)
{
    if (xwdtest::NoScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("material-thickness", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    struct Case {
        int units;
        const char* keys;
        const char* shown;
        double inches;
    };
    const Case cases[] = {{2, "2,5", "2.500", 2.5 / 25.4}, {1, "0.03937", "0.03937", 0.03937}, {1, "0.0315", "0.0315", 0.0315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // (The command shows the panel or, when it is shown, closes it; a unit
        // system chosen opens it anew.)
        if (frame.ShownPanel() != 1)
            frame.SendCommand(frameid::kMaterial);
        doc.SetUnitSystem(c.units);
        auto* form = dynamic_cast<CMaterialForm*>(frame.PaneForm());
        ASSERT_NE(form, nullptr);
        auto* edit = form->GetDlgItemAs<QLineEdit>(1296);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(uitest::RunUntil([&] { return !edit->text().isEmpty(); }, kLimitMs));
        const int boxes = screen.Boxes().Count();
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        edit->setFocus();
        ASSERT_TRUE(uitest::RunUntil([edit] { return edit->hasFocus(); }, kLimitMs));
        edit->selectAll();
        for (const QChar key : QString::fromLatin1(c.keys))
            Key(edit, key);
        EXPECT_EQ(edit->text(), c.keys);
        EXPECT_EQ(screen.Boxes().Count(), boxes);
        form->GetDlgItem(1295)->setFocus();
        EXPECT_TRUE(uitest::RunUntil([&] { return edit->text() == c.shown; }, kLimitMs)) << edit->text().toStdString();
        for (int i = boxes; i < screen.Boxes().Count(); ++i)
            EXPECT_TRUE(screen.Boxes().Boxes()[static_cast<std::size_t>(i)].text.startsWith("Prozessbedingungen"))
                << screen.Boxes().Boxes()[static_cast<std::size_t>(i)].text.toStdString();
        ASSERT_EQ(doc.WriteFormingDeck(), 0);
        PartModel deck;
        ASSERT_EQ(deck.LoadDeck(doc.m_deckPath), 0) << deck.GetLastError();
        ASSERT_NE(deck.GetMaterial(0), nullptr);
        EXPECT_NEAR(deck.GetMaterial(0)->m_thickness, c.inches, 1e-6);
        EXPECT_NEAR(deck.GetMaterial(0)->m_thickness, QString(c.shown).toDouble() * (c.units == 1 ? 1.0 : 1.0 / 25.4), 1e-5);
    }
}

// The starter database's DC04 under a title of its own, with its density or
// with the density left at 0 (the 18th value, lb/in³).
void WriteDc04(const fs::path& file, const std::string& title, bool density)
{
    std::ofstream out(file);
    out << title << "\nDC04\n"
        << "75650.897812 0.220000 0.000000 0.000000 1.800000 24656.416463 30457926.218429 25.000000 60.000000 "
           "0.039370\n"
        << "39.200000 43511.323169 0.120000 0.000000 0.000000 0.000000 0.100000 "
        << (density ? "0.283599" : "0.000000") << " 0.000000 24.000000\n"
        << "0.300000 0.000000 0.000000 0.000000 0 0 0 0 0\n";
}

TEST(MaterialScreenTest, TheBlanksWeightInTheStatusBarFollowsTheMaterialChosen)
{
    if (xwdtest::NoScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("material-weight", "square_cup.zvi", frametest::kSolvedDeck);
    const fs::path folder = screen.Folder() / "materials";
    fs::create_directories(folder);
    WriteDc04(folder / "matprp.dc04", "DC04 mit Dichte", true);
    WriteDc04(folder / "matprp.u1", "DC04 ohne Dichte", false);
    WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, folder.string(), RegistryRoot::CurrentUser);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    frame.SendCommand(frameid::kBlank);
    ASSERT_FALSE(screen.Picture().isNull());
    // (The cup's own material has no density: its weight reads "N/A".)
    ASSERT_TRUE(frame.m_wndPromptBar->GetPaneText(0).startsWith(QString::fromUtf8("Platinenfläche")));

    frame.SendCommand(frameid::kMaterial);
    auto* form = dynamic_cast<CMaterialForm*>(frame.PaneForm());
    ASSERT_NE(form, nullptr);
    // The material chosen as the user picks it from the list: the view draws
    // again by itself, and the status bar reads what the material gives.
    auto choose = [&](const QString& title) {
        auto* combo = form->GetDlgItemAs<ui::ComboBox>(1295);
        bool drawn = false;
        const auto connection =
            QObject::connect(&screen.View(), &QOpenGLWidget::frameSwapped, &screen.View(), [&drawn] { drawn = true; });
        combo->SetCurSel(combo->FindStringExact(-1, title));
        ui::IdlePump::Instance().RunIdle();
        const bool redrawn = uitest::RunUntil([&] { return drawn; }, kLimitMs);
        QObject::disconnect(connection);
        EXPECT_TRUE(redrawn) << title.toStdString();
        return frame.m_wndPromptBar->GetPaneText(0);
    };
    // With its density the weight is the blank's area times the density times
    // the thickness; without it the weight is "N/A", and with it again the weight.
    auto weightText = [&] {
        const QZVMaterial* material = doc.m_partModel->GetMaterial(0);
        EXPECT_NE(material, nullptr);
        if (!material)
            return QString();
        EXPECT_GT(material->m_density, 0.0);
        const double weight = doc.GetReportData()->m_blankArea * material->m_density * material->m_thickness;
        return QString::fromStdString(ReportData::WeightText(weight, 2, 3)) + "Kg";
    };
    QString shown = choose("DC04 mit Dichte");
    EXPECT_TRUE(shown.endsWith(weightText())) << shown.toStdString();
    shown = choose("DC04 ohne Dichte");
    EXPECT_TRUE(shown.endsWith("N/A")) << shown.toStdString();
    shown = choose("DC04 mit Dichte");
    EXPECT_TRUE(shown.endsWith(weightText())) << shown.toStdString();
    // (A box, if any, is the notice that the process conditions followed the material.)
    for (const auto& box : screen.Boxes().Boxes())
        EXPECT_TRUE(box.text.startsWith("Prozessbedingungen")) << box.text.toStdString();
}

}  // namespace
