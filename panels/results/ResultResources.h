// Dialog templates and strings of the result panels and windows.
#pragma once

namespace resultpanels {

constexpr int kBackgroundBitmap = 253;
constexpr int kButtonBitmap = 255, kSmallButtonBitmap = 256;
constexpr int kRadioIconIn = 264, kRadioIconOut = 265;
constexpr int kCheckIconIn = 272, kCheckIconOut = 273;
constexpr int kPreviousIcon = 243;

// Strings.
constexpr int kStrCannotOpen = 62801;
constexpr int kStrMillimetre = 63006, kStrInch = 63007;
constexpr int kStrProjectedLength = 63008, kStrSectionLength = 63009;
constexpr int kStrThickness = 63039;
constexpr int kStrExportFailed = 63057, kStrTranslateFailed = 63058, kStrRotateFailed = 63059;
constexpr int kStrAlignFailed = 63060, kStrResetFailed = 63061;
constexpr int kStrMinRadius = 63136, kStrTolerance = 63137, kStrMinAboveMax = 63138, kStrMaxRadius = 63139;
// Said in the diagram's chart while the part has no line to show a quantity along.
constexpr int kStrNoDiagramLine = 63520;

// Registers the templates and strings once; registering again does no harm.
void RegisterResultResources();

}  // namespace resultpanels
