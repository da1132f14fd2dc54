// Every panel of the task pane and every dialog the menu commands open, as the
// program builds them from their templates for the solved example cup, in
// millimetre and in inch: no control over another or over a frame's edge, no
// text cut by its control, and each panel whole in the pane.
#include "CQZVFLDSheet.h"
#include "ControlLayout.h"
#include "DocLegendRange.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "FrameResources.h"
#include "TaskPane.h"
#include "UiPropertySheet.h"
#include "UiWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using frametest::ExampleOnScreen;
using frametest::kLimitMs;

// The window and every window inside it that a template built (the pages of a
// property sheet, a panel's own dialogs), each checked on its own.
void CheckLayout(QWidget& window, const std::string& where)
{
    std::vector<QWidget*> windows{&window};
    for (auto* w : window.findChildren<ui::Wnd*>())
        if (w->TemplateId() != 0 && w->isVisible())
            windows.push_back(w);
    for (QWidget* w : windows)
        for (const std::string& fault : layoutcheck::Faults(*w))
            ADD_FAILURE() << where << ", " << w->metaObject()->className() << ": " << fault;
}

// Checks the modal dialog that open shows, then cancels it; its property
// sheets that paged picks are checked on each of their pages.
void CheckModal(const std::function<void()>& open, const std::string& where,
                const std::function<bool(ui::PropertySheet*)>& paged = {})
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (!uitest::RunUntil([] { return QApplication::activeModalWidget() != nullptr; }, kLimitMs))
            return;
        QWidget* dialog = QApplication::activeModalWidget();
        shown = true;
        uitest::RunUntil([dialog] { return dialog->isVisible(); }, kLimitMs);
        CheckLayout(*dialog, where);
        // It opens over the middle of the main window, where no window manager places it.
        if (QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr) {
            const QPoint off = dialog->frameGeometry().center() - owner->frameGeometry().center();
            EXPECT_LE(off.manhattanLength(), 4) << where << " opens at " << dialog->x() << ", " << dialog->y();
        } else {
            ADD_FAILURE() << where << " has no owner window";
        }
        if (paged)
            for (auto* sheet : dialog->findChildren<ui::PropertySheet*>())
                if (paged(sheet))
                    for (int page = 1; page < sheet->GetPageCount(); ++page) {
                        sheet->SetActivePage(page);
                        QApplication::processEvents();
                        CheckLayout(*dialog, where + ", page " + std::to_string(page));
                    }
        if (auto* d = qobject_cast<QDialog*>(dialog))
            d->reject();
        else
            dialog->close();
    });
    open();
    EXPECT_TRUE(shown) << where << " opened no dialog";
}

}  // namespace

TEST(DialogLayoutScreenTest, PanelsAndDialogsShowTheirTextsWholeInBothUnitSystems)
{
    if (!frametest::kOnDisplay) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("layout", "square_cup.zvi", {".zvi", ".spi", ".zvo", ".sum", ".jad"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    frame.SendCommand(frameid::kMajorStrain);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr; }, kLimitMs));

    for (const int units : {2, 1}) {
        const std::string unitName = units == 2 ? "mm" : "inch";
        doc.SetUnitSystem(units);
        for (int panel = 1; panel < kPanelCount; ++panel) {
            frame.ShowPanel(panel);
            QWidget* form = frame.PaneForm();
            ASSERT_NE(form, nullptr);
            const std::string where = "panel " + std::to_string(panel) + " in " + unitName;
            ASSERT_TRUE(uitest::RunUntil([&] { return form->isVisible() && frame.TaskPaneWidth() > 0; }, kLimitMs))
                << where;
            QApplication::processEvents();
            CheckLayout(*form, where);
            // The pages behind the process conditions' other choices; the mesh check's settings.
            if (panel == 5)
                for (const int choice : {2034, 2035}) {
                    qobject_cast<QAbstractButton*>(dynamic_cast<ui::Wnd*>(form)->GetDlgItem(choice))->click();
                    QApplication::processEvents();
                    CheckLayout(*form, where + " with " + std::to_string(choice));
                }
            if (panel == 13)
                CheckModal([form] { dynamic_cast<ui::Wnd*>(form)->SendCommand(2309); }, where + ", Konfigurieren");
            // The panel's width fits the pane: no part of it hidden behind a scroll bar.
            auto* scroll = frame.Pane()->findChild<QScrollArea*>();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << where << " is wider than the pane";
            frame.ClosePanel();
        }
        for (const int command : {frameid::kPreferences, frameid::kUnits, frameid::kPrintScale, frameid::kReportNotes,
                                  frameid::kMaterialDatabase, frameid::kAppAbout, frameid::kPunchForce,
                                  frameid::kFormingLimitDiagram, frameid::kDiagram})
            // (The forming-limit window's options page too, behind its diagram.)
            CheckModal([&frame, command] { frame.SendCommand(command); },
                       "command " + std::to_string(command) + " in " + unitName,
                       [](ui::PropertySheet* sheet) { return dynamic_cast<CQZVFLDSheet*>(sheet) != nullptr; });
        frame.SendCommand(frameid::kMajorStrain);
        CheckModal([&] { RunLegendFormat(doc, &frame); }, "the colour bar's range in " + unitName);
    }
    // No message but the chart control's: it lies in the program folder, not beside
    // the test program, so the forming-limit diagram shows without its chart here.
    for (const ui::MessageBoxRecord& box : screen.Boxes().Boxes())
        EXPECT_TRUE(box.text.contains(QStringLiteral("libQZVGraph.so"))) << box.text.toStdString();
}
