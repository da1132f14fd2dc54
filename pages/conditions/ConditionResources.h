// Control ids, dialog templates, icons and strings of the process-condition pages.
#pragma once

namespace conditions {

// Dialog templates of the pages.
constexpr int kBlankHolderPage = 309;
constexpr int kConstraintsPage = 293;
constexpr int kDrawBeadPageAdv = 318;
constexpr int kPressurePadPageAdv = 316;
constexpr int kDrawBeadPage = 102;
constexpr int kPressurePadPage = 101;
constexpr int kWeldedBlankPage = 330;
constexpr int kSpringbackConstraintsPage = 319;
constexpr int kTrimAreaPage = 328;
constexpr int kSectionLinePage = 317;

// The pick buttons every page shares.
constexpr int kDeleteAllPoints = 1321;
constexpr int kAddPoint = 1322;
constexpr int kDeletePoint = 1323;
constexpr int kMovePoint = 1324;
// The sheet's tab control.
constexpr int kSheetTabControl = 0x3020;

constexpr int kBackgroundBitmap = 253;
constexpr int kIconAdd = 250;
constexpr int kIconDelete = 251;
constexpr int kIconDeleteAll = 252;
constexpr int kIconMove = 261;
constexpr int kIconCheckIn = 272;
constexpr int kIconCheckOut = 273;
constexpr int kIconRadioIn = 264;
constexpr int kIconRadioOut = 265;
constexpr int kIconSelectEdge = 312;
constexpr int kIconConstraintEdge = 408;
constexpr int kIconCutout = 409;
constexpr int kIconSurface = 410;

// Strings.
constexpr int kStrAddPoint = 62981;
constexpr int kStrDeletePoint = 62982;
constexpr int kStrMovePoint = 62983;
constexpr int kStrDeleteAllPoints = 62984;
constexpr int kStrSelectBoundary = 62985;
constexpr int kStrMillimetre = 63006;
constexpr int kStrInch = 63007;
constexpr int kStrTonUs = 63010;
constexpr int kStrLbfPerInch = 63011;
constexpr int kStrNPerMm = 63012;
constexpr int kStrTonneMetric = 63013;
constexpr int kStrMPa = 63021;
constexpr int kStrKsi = 63031;
constexpr int kStrDegree = 63048;
constexpr int kStrSelectEdge = 63165;
constexpr int kStrSelectCutout = 63166;
constexpr int kStrSelectSurface = 63170;

// Registers the templates, icons and strings (once; again does no harm).
void RegisterConditionResources();

}  // namespace conditions
