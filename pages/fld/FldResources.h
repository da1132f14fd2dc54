// Dialog templates of the forming-limit pages (295 diagram, 296 options, 303 material page).
#pragma once

namespace fldpages {

constexpr int kBackgroundBitmap = 253;
constexpr int kButtonBitmap = 255;
constexpr int kChartControl = 1442;
constexpr int kMaterialFrame = 1441;

void RegisterFldResources();

}  // namespace fldpages
