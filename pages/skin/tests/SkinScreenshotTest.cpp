// A skinned dialog with every kind of control, rendered off screen and compared with the
// reference picture beside this test. Set DREVANTO_UPDATE_REFERENCE=1 to write it anew.
#include "ReferencePicture.h"
#include "UiTestEnvironment.h"

#include "CQZVSkinPropertySheet.h"
#include "SkinButton.h"
#include "SkinDialog.h"
#include "SkinGroupBox.h"
#include "SkinPropertyPage.h"
#include "SkinResources.h"
#include "SkinSliderCtrl.h"
#include "SkinTabCtrl.h"
#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiDialogTemplate.h"

#include <gtest/gtest.h>


using namespace ui;

namespace {

constexpr int kDialog = 960;

void RegisterTemplates()
{
    // Frame 1422 is a placeholder: OnInitDialog lays the property sheet over its rectangle.
    // Templates 961 and 962 are the sheet's two pages, the second without controls.
    RegisterDialogTemplate(
        {kDialog, "Materialauswahl", QSize(420, 270),
         {rc::GroupBox(1340, "Materialauswahl", QRect(8, 6, 200, 150)),
          rc::LText(IDC_STATIC, "Materialtyp", QRect(18, 26, 80, 16)),
          rc::ComboBox(1295, QRect(18, 44, 180, 22), CBS_DROPDOWN | WS_TABSTOP,
                       {QStringLiteral("Low Carbon Steel"), QStringLiteral("Aluminum 5XXX")}),
          rc::LText(IDC_STATIC, "Materialdicke", QRect(18, 74, 80, 16)),
          rc::EditText(1296, QRect(18, 92, 70, 20)),
          rc::Spin(1297, QRect(90, 92, 14, 20)),
          rc::CheckBox(2145, "geschweißte Platinen", QRect(18, 120, 180, 22)),
          rc::ListBox(1000, QRect(216, 10, 196, 60)),
          rc::RadioButton(2053, "Schnitt", QRect(216, 78, 90, 22), WS_GROUP),
          rc::RadioButton(2054, "Projektion", QRect(310, 78, 100, 22)),
          rc::Slider(2030, QRect(216, 106, 196, 28)),
          rc::Progress(1401, QRect(216, 140, 196, 12)),
          rc::Frame(1422, QRect(8, 162, 200, 98)),
          rc::PushButton(1300, " Weiter", QRect(216, 166, 100, 36)),
          rc::DefPushButton(IDOK, "OK", QRect(216, 236, 75, 23)),
          rc::PushButton(IDCANCEL, "Abbrechen", QRect(300, 236, 75, 23))}});
    RegisterDialogTemplate({961, "Kraft", QSize(190, 60), {rc::LText(IDC_STATIC, "Kraft", QRect(6, 8, 60, 16))}});
    RegisterDialogTemplate({962, "Modus", QSize(190, 60), {}});
}

class Page : public SkinPropertyPage {
public:
    explicit Page(int id) : SkinPropertyPage(id) {}
    // The page loads its tile before the base class initialises it.
    bool OnInitDialog() override
    {
        SetBackgroundBitmap(IDB_SKIN_TILE);
        return SkinPropertyPage::OnInitDialog();
    }
};

class Sheet : public CQZVSkinPropertySheet {
public:
    // The pages are members, so they exist when the constructor body adds them, before Create
    // makes the sheet's window.
    Sheet() : force(961), mode(962)
    {
        AddPage(&force);
        AddPage(&mode);
    }
    bool OnInitDialog() override
    {
        tab.SetBackgroundBitmap(IDB_SKIN_TILE);
        // Subclassing puts the skinned tab in the place of the control with id 0x3020. Its tile is
        // already loaded by then.
        SubclassDlgItem(0x3020, &tab);
        SetBackgroundBitmap(IDB_SKIN_TILE);
        return true;
    }
    SkinTabCtrl tab;
    Page force, mode;
};

class EveryControlDialog : public SkinDialog {
public:
    EveryControlDialog() : SkinDialog(kDialog) {}
    // Binds the members to the template's controls by id; the combo box, list and progress bar are
    // not bound and are fetched by id in OnInitDialog instead.
    void DoDataExchange(DataExchange& dx) override
    {
        DDX_Control(dx, 1340, group);
        DDX_Control(dx, 2145, welded);
        DDX_Control(dx, 2053, cut);
        DDX_Control(dx, 2054, projected);
        DDX_Control(dx, 2030, slider);
        DDX_Control(dx, 1300, next);
        DDX_Control(dx, IDOK, ok);
        DDX_Control(dx, IDCANCEL, cancel);
        DDX_Text(dx, 1296, thickness);
    }
    bool OnInitDialog() override
    {
        SkinDialog::OnInitDialog();
        SetBackgroundBitmap(IDB_SKIN_TILE);
        welded.SetupIconPairFrameless(272, 273);
        welded.SetChecked(true);
        cut.SetupIconPairFrameless(264, 265);
        // One radio button is checked and the other left unchecked, so the picture holds both
        // states of the same icon pair.
        cut.SetChecked(true);
        projected.SetupIconPairFrameless(264, 265);
        next.SetupIconGreenText(242);
        ok.SetupBitmap(255);
        cancel.SetupBitmap(255);
        // The range comes before the position, so 40 is set within 0 to 100 and not within
        // whatever range the slider had.
        slider.SetRange(0, 100);
        slider.SetPos(40);
        GetDlgItemAs<ui::ComboBox>(1295)->SetCurSel(0);
        auto list = GetDlgItemAs<ListBox>(1000);
        list->AddString(QStringLiteral("Stahl"));
        list->AddString(QStringLiteral("Aluminium"));
        list->SetCurSel(1);
        GetDlgItemAs<ProgressCtrl>(1401)->SetPos(60);
        sheet.Create(this);
        // The sheet takes the placeholder's rectangle, (8, 162) with 200 x 98 pixels, once its
        // window exists.
        sheet.setGeometry(GetDlgItemRect(1422));
        return true;
    }
    SkinGroupBox group;
    SkinButton welded, cut, projected, next, ok, cancel;
    SkinSliderCtrl slider;
    Sheet sheet;
    float thickness = 0.7f;
};

TEST(SkinScreenshotTest, EveryControlKindMatchesTheReference)
{
    uitest::App();
    // Resources and templates must be registered before Create, since OnInitDialog loads the tile,
    // icons and bitmaps by id.
    RegisterSkinResources();
    RegisterTemplates();
    EveryControlDialog dialog;
    dialog.Create();
    // RGB32 drops the alpha channel, so the comparison rests on the visible colours.
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A picture of another size would make a comparison by pixel meaningless, so the test stops
    // here.
    ASSERT_EQ(shot.size(), QSize(420, 270));

    // Small differences of text rendering are tolerated; a changed look is not.
    const uitest::PictureDifference diff =
        uitest::CompareWithReference(shot, QStringLiteral(SKIN_REFERENCE_DIR "/skin_dialog.png"), 48);
    // A comparison that reports an error has no usable figures, hence the fatal check before the
    // two limits.
    ASSERT_TRUE(diff.error.empty()) << diff.error;
    EXPECT_LT(diff.meanChannel, 2.0);
    // At most about half a percent of the pixels may differ: if the whole picture counts, 420 *
    // 270 / 200 = 567, and the number must stay below that.
    EXPECT_LT(diff.differing, diff.pixels / 200);
}

}  // namespace
