// The About box: caption 62942, the service-release text 186 and the picture
// "aboutsplash.bmp" of the program folder in the bitmap frame 177.
#pragma once

#include "SkinDialog.h"

namespace view {
class CBitmapWnd;
}

class CAboutDialog : public SkinDialog {
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    // The bitmap window; grey with "File not found." when the file could not be loaded.
    view::CBitmapWnd* Picture() const { return picture_; }

private:
    view::CBitmapWnd* picture_ = nullptr;
};

inline constexpr int kAboutDialogId = 100;
inline constexpr int kAboutTextId = 186;
inline constexpr int kAboutPictureFrameId = 177;
