// The About box: caption 62942, the service-release text 186 and the picture
// "aboutsplash.bmp" of the program folder in the bitmap frame 177.
#pragma once

#include "SkinDialog.h"

class QLabel;

class CAboutDialog : public SkinDialog {
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    // The picture window; it says so when the file could not be loaded.
    QLabel* Picture() const { return picture_; }

private:
    QLabel* picture_ = nullptr;
};

inline constexpr int kAboutDialogId = 100;
inline constexpr int kAboutTextId = 186;
inline constexpr int kAboutPictureFrameId = 177;
