// The chart control's own message texts and the caption of its message boxes.
#pragma once

namespace qzvgraph {

inline constexpr const char* kCaption = "QZVGraph";
// Each message is a pair, a numeric id and its text; the ids run from 101 to 107 without a gap or
// a repeat.
inline constexpr int IDS_CANNOT_OPEN_FILE = 101;
inline constexpr const char* kCannotOpenFile = "Can not open file!";
inline constexpr int IDS_SET_NUM_CURVES_FIRST = 102;
inline constexpr const char* kSetNumCurvesFirst =
    "Please set the number of curves, and the number of points on each curve first!";
inline constexpr int IDS_TEXT_TOO_LONG = 103;
// A printf-style text: the name of the text comes first as a string, then the limit as an int.
inline constexpr const char* kTextTooLong = "The %s text may have at most %d characters!";
inline constexpr int IDS_NO_WINDOW = 104;
inline constexpr const char* kNoWindow = "The chart has no window to take a picture of!";
inline constexpr int IDS_PICTURE_FAILED = 105;
inline constexpr const char* kPictureFailed = "The picture could not be written: %s";
inline constexpr int IDS_CSV_FAILED = 106;
inline constexpr const char* kCsvFailed = "The points could not be written: %s";
inline constexpr int IDS_TOO_MANY = 107;
// Here the int limit comes first and the string second, the reverse of kTextTooLong, so the
// arguments cannot be passed in the same order.
inline constexpr const char* kTooMany = "The chart takes at most %d %s!";

}  // namespace qzvgraph
