#pragma once

#include <string>

// The texts of the CAD add-on's message boxes.
namespace parvis::msg {

inline constexpr const char* kSaveDocument = "Please, Save Current Document Before Running Meridel";
inline constexpr const char* kNoDeck =
    "The blank for the active document was not generated. Or zvi/zvo files were removed";
inline constexpr const char* kNoIges = "The blank for the active document was not generated. Or igs file was removed";
inline constexpr const char* kNoUnit = "The blank for the active document was not generated.";
inline constexpr const char* kNoLin = "The blank for the active document was not generated. Or lin file was removed";
inline constexpr const char* kNoSurface = "Blank was not exported as surface outline.";
inline constexpr const char* kNotClosed = "The profile for the base feature is not closed";
inline constexpr const char* kTooManyPoints =
    "The blank outline has more than 10000 points. The base feature was not built";

// The LIN file could not be read whole, for the reason given.
inline std::string UnreadableOutline(const std::string& why)
{
    return "The blank outline in the lin file cannot be read whole (" + why + "). The base feature was not built";
}

}  // namespace parvis::msg
