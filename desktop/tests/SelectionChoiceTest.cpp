// The document's pick choice and sheet-side choice through the frame's
// dialogs: what the user clicks reaches the document's selection set.
#include "FrameFixture.h"

#include "CDrevantoDoc.h"
#include "CPickChoiceDialog.h"
#include "CSheetSideDialog.h"
#include "PartModel.h"
#include "PlateSolid.h"
#include "QZVMaterial.h"
#include "SelectionSet.h"
#include "SkinButton.h"

#include <QApplication>
#include <QTimer>

namespace {

// Clicks the buttons of the modal dialog of type D once it shows, then closes it with closeWith.
template <class D>
void WhenShown(bool& shown, std::vector<int> clicks, int closeWith)
{
    QTimer::singleShot(0, [&shown, clicks, closeWith] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        for (int id : clicks)
            dialog->template GetDlgItemAs<SkinButton>(id)->click();
        if (closeWith == ui::IDCANCEL)
            dialog->SendCommand(ui::IDCANCEL);
    });
}

}  // namespace

TEST_F(FrameFixture, PickChoiceStepsTheCandidatesOfTheDocumentsSelection)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    SelectionSet& set = *doc.m_partModel->m_selection;
    set.SetPickKind(10);  // points
    // Three candidates: "previous" from the first goes to the last; OK takes it.
    bool shown = false;
    WhenShown<CPickChoiceDialog>(shown, {145, 1226}, ui::IDOK);
    doc.ShowPickChoice(3);
    ASSERT_TRUE(shown);
    EXPECT_EQ(set.GetCurrentCandidateIndex(), 2);
    EXPECT_EQ(set.GetChanged(), 1);  // toggled

    // Closed without OK: the candidate stays current, nothing is toggled.
    shown = false;
    WhenShown<CPickChoiceDialog>(shown, {146, 146, 146}, ui::IDCANCEL);
    doc.ShowPickChoice(3);
    ASSERT_TRUE(shown);
    EXPECT_EQ(set.GetCurrentCandidateIndex(), 0);
    EXPECT_EQ(set.GetChanged(), 2);
}

TEST_F(FrameFixture, SheetSideChoiceSelectsTheChosenSkin)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    PartModel& m = *doc.m_partModel;
    m.m_materials.push_back(QZVMaterial::Create());
    m.m_materials.back()->m_thickness = 2.0;
    m.m_geometry = new SurfaceModel;
    const std::vector<BSplineSurface*> f = fixtures::append_plate_solid(*m.m_geometry);
    const std::vector<QZVObject*> upper{f[1]}, lower{f[3]};

    // Each row: the buttons clicked, how the dialog closes, the side taken.
    struct Case {
        std::vector<int> clicks;
        int closeWith;
        std::vector<QZVObject*> chosen;
    };
    const Case cases[] = {
        {{2340}, ui::IDOK, lower},              // opened on the other side than the upper one
        {{2339, 2340}, ui::IDOK, upper},        // switched back
        {{2339, 2338, 2340}, ui::IDOK, lower},  // there and back again
        {{}, ui::IDCANCEL, upper},              // closed without OK: the side as given
    };
    for (const Case& c : cases) {
        m.m_selection->SetMode(0);
        bool shown = false;
        WhenShown<CSheetSideDialog>(shown, c.clicks, c.closeWith);
        doc.SetEditTool(10);
        ASSERT_TRUE(shown);
        EXPECT_EQ(doc.GetSelection(7), c.chosen) << c.clicks.size();
        EXPECT_EQ(doc.GetSelectionState(), 0);
    }
}
