// Real panel forms in the task pane: forms registered by a panel library
// take the place of the placeholders, keep their own size inside a pane the
// frame alone sizes, and may replace themselves from their own buttons.
#include "FrameFixture.h"

#include "CDrevantoDoc.h"
#include "DrevantoViewBase.h"
#include "FrameIds.h"
#include "TaskPane.h"
#include "UiDialogTemplate.h"
#include "UiRuntimeClass.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

using namespace frameid;

namespace {

constexpr int kTallForm = 9301;  // 229 x 900, a button at its foot
constexpr int kWideForm = 9302;  // 400 x 300

// A form as a panel library makes it: a form view over a dialog template; its
// button runs the frame's Mesh command, which replaces this very form.
class TestForm : public ui::FormView {
public:
    TestForm(int templateId, const char* name) : ui::FormView(templateId)
    {
        setObjectName(QString::fromUtf8(name));
        OnCommand(1, [this] {
            if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
                frame->OnMesh();
        });
    }
    void OnUpdate(ui::View*, long hint, QObject*) override { hints.push_back(hint); }
    std::vector<long> hints;
};

void RegisterTestPanels()
{
    ui::RegisterDialogTemplate({kTallForm, QString(), QSize(229, 900),
                                {ui::rc::PushButton(1, "Weiter", QRect(20, 860, 100, 24))}});
    ui::RegisterDialogTemplate({kWideForm, QString(), QSize(400, 300), {}});
    ui::RuntimeClass::Register("CMaterialForm", "CFormView",
                               [] { return static_cast<QObject*>(new TestForm(kTallForm, "CMaterialForm")); });
    ui::RuntimeClass::Register("CMeshFormAdv", "CFormView",
                               [] { return static_cast<QObject*>(new TestForm(kWideForm, "CMeshFormAdv")); });
}

QScrollArea* ScrollOf(CMainFrame& frame) { return frame.Pane()->findChild<QScrollArea*>(); }

}  // namespace

TEST_F(FrameFixture, RealFormsKeepTheirSizeInThePaneAndMayReplaceThemselves)
{
    ASSERT_TRUE(Start());
    RegisterTestPanels();  // in place of the panel libraries' forms
    CMainFrame& frame = Frame();
    frame.showNormal();
    frame.resize(1000, 600);
    QApplication::processEvents();
    const int full = frame.Splitter()->width();
    EXPECT_EQ(frame.TaskPaneWidth(), 0);

    frame.ShowPanel(1);
    QApplication::processEvents();
    auto* tall = dynamic_cast<TestForm*>(frame.PaneForm());
    ASSERT_NE(tall, nullptr);
    // The pane is the frame's 229 pixels (the splitter's bar comes off the view);
    // the form keeps its 900 pixels and scrolls.
    EXPECT_NEAR(frame.Column0Width(), full - 229, 8);
    EXPECT_EQ(frame.TaskPaneWidth(), 229);
    EXPECT_EQ(tall->height(), 900);
    EXPECT_GT(ScrollOf(frame)->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(tall->GetDocument(), frame.GetActiveDocument());
    EXPECT_EQ(frame.GetActiveView(), frame.View3D());  // a panel command activates the 3-D view first

    // The document's updates reach the form.
    app->Doc()->UpdateAllViews(99);
    EXPECT_EQ(tall->hints.back(), 99);

    // The form's own button opens the mesh panel in its place; the wider form
    // does not widen the pane.
    QPointer<TestForm> old(tall);
    qobject_cast<QAbstractButton*>(tall->GetDlgItem(1))->click();
    QApplication::processEvents();
    EXPECT_EQ(frame.m_currentPanel, 3);
    EXPECT_EQ(frame.m_previousPanel, 1);
    EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CMeshFormAdv"));
    EXPECT_NEAR(frame.Column0Width(), full - 229, 8);
    EXPECT_GE(frame.PaneForm()->width(), 400);
    EXPECT_GT(ScrollOf(frame)->horizontalScrollBar()->maximum(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());  // the replaced form is gone

    frame.GoBack();
    QApplication::processEvents();
    EXPECT_EQ(frame.m_currentPanel, 1);
    EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CMaterialForm"));
    EXPECT_NEAR(frame.Column0Width(), full - 229, 8);

    // Closed: the pane collapses whatever the form's size.
    frame.ClosePanel();
    QApplication::processEvents();
    EXPECT_EQ(frame.TaskPaneWidth(), 0);
    EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CBlankForm"));
}
