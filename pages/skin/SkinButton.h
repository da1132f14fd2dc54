// The program's button: the owner-drawn button with the preset looks the panels, pages
// and dialogs give their buttons, and icons that turn grey while it is disabled.
#pragma once

#include "SkinOwnerDrawButton.h"

class SkinButton : public SkinOwnerDrawButton {
public:
    explicit SkinButton(QWidget* parent = nullptr);

    void SetupBitmap(int bitmapId);
    // The bitmap look with the face drawn the given number of pixels wide (its
    // rounded ends kept, its middle stretched or shortened).
    void SetupBitmapWidth(int bitmapId, int width);
    void SetupBitmapFrameless(int bitmapId);
    void SetupIconFrameless(int iconId);
    void SetupIconGreenText(int iconId);
    void SetupIconLeftGreenText(int iconId);
    void SetupTextFrameless();
    void SetupIconPair(int inIconId, int outIconId);
    void SetupIconPairFrameless(int inIconId, int outIconId);
    void ShowDisabledIcons();
    void ShowEnabledIcons(int inIconId, int outIconId);
    void SetFocusAsDefault();

protected:
    void OnEnable(bool enabled) override;
};
