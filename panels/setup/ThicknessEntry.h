// The thickness edit of the material panel: what becomes of the text in it.
// The text the user types is read once the typing ends (the edit left, Enter)
// or pauses (no key for a moment), never a part of it while the keys come; the
// text the panel writes itself (a thickness it shows) is never read back, so
// the rounding of a display unit never becomes the thickness. Each rule is one
// function here and says in one line what it does.
#pragma once

#include <QString>

namespace setup {

// The sheet thicknesses the model takes, in inches (0.127 to 127 mm).
inline constexpr double kLeastThickness = 0.005;
inline constexpr double kMostThickness = 5.0;
// Thicknesses (inches) closer than this are one: a float holds 5 inches to 5e-7.
inline constexpr double kThicknessResolution = 1e-6;
// No key for this long takes a typed thickness as the end of the typing does,
// the boxes kept until the edit is left.
inline constexpr int kTypingPauseMs = 1000;

// Within [least, most] inches, the ends included whatever a conversion's last bit.
bool ThicknessInRange(double inches);
// The same thickness to the resolution.
bool SameThickness(double a, double b);
// Inches per display unit: 1 for inches (units 1), 1/25.4 for millimetres.
double InchesPerUnit(int units);

// What a text reads as: digits with at most one decimal point or comma (the
// German decimal sign is the point), blanks around them ignored; anything else
// is no number.
struct ThicknessReading {
    enum class Kind { Empty, Number, NoNumber };
    Kind kind = Kind::Empty;
    double value = 0.0;  // in the unit typed (Number)
};
ThicknessReading ReadThicknessText(const QString& text);

// The text the panel writes for a thickness (inches) in the display unit: 3
// decimals in millimetres, 4 in inches, more (at most 6) where fewer would read
// back as another thickness (1 mm is "0.03937" in). Empty for no thickness (0).
QString ThicknessText(double inches, int units);

enum class ThicknessState {
    Shown,    // the panel's own text, never read back
    Typing,   // keys since the edit began or since a pause took the text: not read yet
    Paused,   // no key for a moment: the text, a thickness, was taken; the user may go on
    Taken,    // the typing ended and its text is the thickness
    Refused,  // the typing ended on a text that is none: the thickness before it stands again
};

// What the end or a pause of the typing makes of the text.
struct ThicknessVerdict {
    enum class Kind {
        Wait,        // nothing to read, or a text that is no thickness yet while the user may go on
        Take,        // inches is the thickness typed
        Keep,        // the thickness that stood was typed again: it stays as it was, to the last digit
        Empty,       // refused: the edit was emptied
        NoNumber,    // refused: not digits with one decimal sign
        OutOfRange,  // refused: a number outside kLeastThickness to kMostThickness
    };
    Kind kind = Kind::Wait;
    double inches = 0.0;  // the thickness that stands after the verdict (0 none)
    // The text the edit shows after the end of the typing (the thickness that
    // stands); at a pause the user's text stays as typed.
    QString text;
    bool Refused() const { return kind == Kind::Empty || kind == Kind::NoNumber || kind == Kind::OutOfRange; }
};

class ThicknessEntry {
public:
    ThicknessState State() const { return state_; }
    // The panel writes a thickness of its own into the edit.
    void Show(const QString& text);
    // The edit's text changed. A text other than the panel's own is the
    // user's key: the typing begins, in the units shown and from the thickness
    // standing (inches), or goes on. True for a key.
    bool Changed(const QString& text, double standing, int units);
    // The typing ends (the edit left or Enter: ended) or pauses: the verdict on
    // the edit's text, read in the units it was typed in.
    ThicknessVerdict Read(const QString& text, bool ended);
    // The user may still be typing: no box may come and take the keys, and the
    // panel leaves the edit's text alone.
    bool UserMayType() const { return state_ == ThicknessState::Typing || state_ == ThicknessState::Paused; }
    // The thickness the user typed was taken and the panel has shown none of
    // its own since: a material chosen now keeps it.
    bool TypedThicknessStands() const { return state_ == ThicknessState::Paused || state_ == ThicknessState::Taken; }
    // The units of the typing.
    int Units() const { return units_; }

private:
    ThicknessVerdict Refuse(ThicknessVerdict::Kind kind);

    ThicknessState state_ = ThicknessState::Shown;
    QString written_;    // the panel's own text
    double from_ = 0.0;  // the thickness (inches) standing when the typing began
    int units_ = 2;
};

}  // namespace setup
