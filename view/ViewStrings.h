// The 3-D view's string-table texts by id, then the shell's; empty for an id
// without text.
#pragma once

#include <string>

namespace view {

std::string ViewString(int id);
// A string-table text with %1, %2 ... replaced by the arguments in order.
std::string FormatViewString(int id, std::initializer_list<std::string> args);
// printf-style formatting of one number (or number and text) into a string.
std::string FormatNumber(const char* format, double value);

inline constexpr int kStrCannotOpenFile = 62801;
inline constexpr int kStrNoContext = 62837;
inline constexpr int kStrMeasureAngleHint = 62878;
inline constexpr int kStrMeasureDistanceHint = 62879;
inline constexpr int kStrAnglePart = 62918;
inline constexpr int kStrAngleBlank = 62919;
inline constexpr int kStrDistancePart = 62920;
inline constexpr int kStrDistancePartBlank = 62921;
inline constexpr int kStrFirstBackground = 62880;
inline constexpr int kStrSecondBackground = 62881;
inline constexpr int kStrNoSurfacesFound = 62825;
inline constexpr int kStrLegendFormat = 32966;
inline constexpr int kStrLassoNotForTool = 62830;
inline constexpr int kStrLassoNeedsMode = 62838;
inline constexpr int kStrCutoutsNotFound = 62839;
inline constexpr int kStrCutoutPrompt = 62876;
inline constexpr int kStrNotAvailable = 62961;
inline constexpr int kStrNoElementAtCursor = 63720;

}  // namespace view
