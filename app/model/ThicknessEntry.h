// A sheet-thickness field (the material panel's, a welded blank's, the
// material-database editor's): what becomes of the text in it. The text the
// user types is read once the typing ends (the field left, Enter, a command
// given), never a part of it while the keys come or pause, so a refused text
// leaves the thickness that stood before the typing; the text the field writes
// itself (a thickness it shows) is never read back, so the rounding of a
// display unit never becomes the thickness; the text shown carries the
// thickness to the last digit a material file keeps. Each rule is one function
// here and says in one line what it does.
#pragma once

#include <string>

namespace thickness {

// The sheet thicknesses the model takes, in inches (0.127 to 127 mm).
inline constexpr double kLeastThickness = 0.005;
inline constexpr double kMostThickness = 5.0;
// The step of a thickness a material file or a deck keeps (six decimals of an
// inch); a float holds 5 inches to a quarter of it.
inline constexpr double kThicknessResolution = 1e-6;

// Within [least, most] inches, the ends included whatever a conversion's last bit.
bool ThicknessInRange(double inches);
// The same thickness: closer than half the resolution, so that two thicknesses
// a file keeps apart (one step) are never one.
bool SameThickness(double a, double b);
// Inches per display unit: 1 for inches (units 1), 1/25.4 for millimetres.
double InchesPerUnit(int units);
// "in" for units 1, "mm" otherwise.
const char* ThicknessUnitText(int units);

// What a text reads as: digits with at most one decimal point or comma (the
// German decimal sign is the point), blanks around them ignored; anything else
// is no number.
struct ThicknessReading {
    enum class Kind { Empty, Number, NoNumber };
    Kind kind = Kind::Empty;
    double value = 0.0;  // in the unit typed (Number)
};
ThicknessReading ReadThicknessText(const std::string& text);

// The text a field writes for a thickness (inches) in the display unit: 3
// decimals in millimetres, 4 in inches, more (at most 6) where fewer would read
// back as another thickness (1 mm is "0.03937" in, 0.027559 in not "0.02756").
// Empty for no thickness (0).
std::string ThicknessText(double inches, int units);

enum class ThicknessState {
    Shown,    // the field's own text, never read back
    Typing,   // keys since the field showed its own text: not read yet
    Taken,    // the typing ended and its text is the thickness
    Refused,  // the typing ended on a text that is none: the thickness before it stands again
};

// What the end of the typing makes of the text.
struct ThicknessVerdict {
    enum class Kind {
        Wait,        // nothing was typed: nothing to read
        Take,        // inches is the thickness typed
        Keep,        // the thickness that stood was typed again: it stays as it was, to the last digit
        Empty,       // refused: the field was emptied
        NoNumber,    // refused: not digits with one decimal sign
        OutOfRange,  // refused: a number outside kLeastThickness to kMostThickness
    };
    Kind kind = Kind::Wait;
    double inches = 0.0;  // the thickness that stands after the verdict (0 none)
    // The text the field shows after the end of the typing (the thickness that stands).
    std::string text;
    bool Refused() const { return kind == Kind::Empty || kind == Kind::NoNumber || kind == Kind::OutOfRange; }
};

// The message of a refusal: the range with its bounds in the units typed, or
// what the text was not, followed by the thickness that stands.
std::string RefusalText(const ThicknessVerdict& verdict, const std::string& typed, int units);
// "Bitte geben Sie eine Zahl zwischen 0.127 und 127 ein." in the units given.
std::string RangeText(int units);
// "\nDie Dicke bleibt 1.500 mm." for the thickness (inches) that stands; empty for none.
std::string StandingText(double inches, int units);

class ThicknessEntry {
public:
    ThicknessState State() const { return state_; }
    // The field writes a thickness of its own.
    void Show(const std::string& text);
    // The field's text changed. A text other than the field's own is the
    // user's key: the typing begins, in the units shown and from the thickness
    // standing (inches), or goes on. True for a key.
    bool Changed(const std::string& text, double standing, int units);
    // The typing ends (the field left, Enter, a command given): the verdict on
    // the field's text, read in the units it was typed in, against the
    // thickness that stood when the typing began.
    ThicknessVerdict End(const std::string& text);
    // The user may still be typing: no box may come and take the keys, and the
    // field's text is left alone.
    bool UserMayType() const { return state_ == ThicknessState::Typing; }
    // The thickness the user typed was taken and the field has shown none of
    // its own since: a material chosen now keeps it.
    bool TypedThicknessStands() const { return state_ == ThicknessState::Taken; }
    // The units of the typing.
    int Units() const { return units_; }

private:
    ThicknessVerdict Refuse(ThicknessVerdict::Kind kind);

    ThicknessState state_ = ThicknessState::Shown;
    std::string written_;  // the field's own text
    double from_ = 0.0;    // the thickness (inches) standing when the typing began
    int units_ = 2;
};

}  // namespace thickness
