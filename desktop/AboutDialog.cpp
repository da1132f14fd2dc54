/*
 * Builds the About box from a template put together in code. The constructor sees that the
 * template is registered before the base class receives its id, and OnInitDialog then dresses the
 * controls: background, skinned OK button, texts, and the picture window laid over the template's
 * frame control.
 */
#include "AboutDialog.h"

#include "CBitmapWnd.h"

#include "CDrevantoApp.h"
#include "FrameIds.h"
#include "SkinButton.h"
#include "UiDialogTemplate.h"
#include "UiStringTable.h"


#include <mutex>

namespace {

void RegisterAboutTemplate()
{
    // The box can be opened many times, but its template is registered only the first time.
    static std::once_flag once;
    std::call_once(once, [] {
        ui::DialogTemplate t;
        t.id = kAboutDialogId;
        t.caption = QString::fromUtf8("Über");
        t.size = QSize(420, 300);
        t.controls = {ui::rc::Frame(kAboutPictureFrameId, QRect(10, 10, 400, 240)),
                      ui::rc::LText(kAboutTextId, QString(), QRect(10, 262, 300, 20)),
                      ui::rc::DefPushButton(ui::IDOK, QStringLiteral("OK"), QRect(330, 258, 80, 26))};
        ui::RegisterDialogTemplate(t);
    });
}

}  // namespace

// The comma operator registers the template first and then yields the id for the base class.
CAboutDialog::CAboutDialog(QWidget* parent) : SkinDialog((RegisterAboutTemplate(), kAboutDialogId), parent) {}

bool CAboutDialog::OnInitDialog()
{
    const bool result = SkinDialog::OnInitDialog();
    SetBackgroundBitmap(frameid::kSkinBitmap);
    auto* ok = new SkinButton;
    SubclassDlgItem(ui::IDOK, ok);
    ok->SetupBitmap(255);
    setWindowTitle(ui::LoadString(frameid::kStrAboutCaption));
    SetDlgItemText(kAboutTextId, ui::LoadString(frameid::kStrServiceRelease));
    picture_ = new view::CBitmapWnd;
    picture_->setObjectName(QStringLiteral("AboutPicture"));
    picture_->Create(GetDlgItemRect(kAboutPictureFrameId), this);
    const std::filesystem::path file = CDrevantoApp::GetProgramFolder() / "aboutsplash.bmp";
    picture_->LoadBitmapFile(QString::fromStdString(file.string()));
    picture_->show();
    return result;
}
