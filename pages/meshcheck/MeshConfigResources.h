// Templates and texts of the mesh-check configuration pages.
#pragma once

namespace meshconfig {

constexpr int kTrueFalsePage = 386;
constexpr int kRatiosPage = 387;
constexpr int kAnglesPage = 388;
constexpr int kBackgroundBitmap = 253;
constexpr int kCheckIconIn = 272, kCheckIconOut = 273;

// Registers the page templates and the range messages (again does no harm).
void RegisterMeshConfigResources();

}  // namespace meshconfig
