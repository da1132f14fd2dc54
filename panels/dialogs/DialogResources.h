// Template, control and string ids of the modal dialogs, and the registration of their
// templates and texts.
#pragma once

namespace dialogs {

// Pictures of the skinned look.
constexpr int kBackgroundBitmap = 253;
constexpr int kButtonBitmap = 255;
constexpr int kPickOkBitmap = 256;
constexpr int kFolderButtonBitmap = 254;
constexpr int kRadioIconIn = 264, kRadioIconOut = 265;
constexpr int kCheckIconIn = 272, kCheckIconOut = 273;
constexpr int kNextIcon = 242, kPreviousIcon = 243;

// Strings.
constexpr int IDS_TON_US = 63010;
constexpr int IDS_TONNE_METRIC = 63013;
constexpr int IDS_POSITIVE_INTEGER = 63046;
constexpr int IDS_NEXT_OBJECT = 62986;
constexpr int IDS_PREVIOUS_OBJECT = 62987;
constexpr int IDS_PREVIOUS_SKIN = 63118;
constexpr int IDS_NEXT_SKIN = 63119;
constexpr int IDS_TAKE_SKIN = 63120;

// Registers the templates and texts of every dialog here (once is enough; again does no harm).
void RegisterDialogResources();

}  // namespace dialogs
