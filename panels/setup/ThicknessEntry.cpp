/*
 * Reads typed text into inches, judges it and writes a thickness back as text. Changed opens the
 * typing by storing the standing thickness and the units; Read converts with these and moves the
 * state to Paused, Taken or, through Refuse, Refused. Show, an ended Read and Refuse keep the text
 * meant for the edit in written_, and Changed compares with it, so the panel's own writing is not
 * mistaken for a key.
 */
#include "ThicknessEntry.h"

#include "UnitFactors.h"

#include <cmath>

namespace setup {

bool ThicknessInRange(double inches)
{
    // A limit typed in millimetres, such as 0.127, goes through a rounded factor and may land a
    // bit under 0.005; 5e-9 inch of slack still lets it in.
    const double slack = 1e-9 * kMostThickness;
    return inches >= kLeastThickness - slack && inches <= kMostThickness + slack;
}

bool SameThickness(double a, double b) { return std::fabs(a - b) <= kThicknessResolution; }

double InchesPerUnit(int units) { return units == 1 ? 1.0 : kestor::kInchesPerMillimetre; }

ThicknessReading ReadThicknessText(const QString& text)
{
    using Kind = ThicknessReading::Kind;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    int signs = 0, digits = 0;
    QString plain;
    for (QChar c : t) {
        if (c == u'.' || c == u',') {
            ++signs;
            plain += u'.';
        } else if (c.isDigit() && c.unicode() < 128) {
            ++digits;
            plain += c;
        } else {
            return {Kind::NoNumber, 0.0};
        }
    }
    if (signs > 1 || digits == 0)
        return {Kind::NoNumber, 0.0};
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return {Kind::NoNumber, 0.0};
    return {Kind::Number, value};
}

QString ThicknessText(double inches, int units)
{
    if (!(inches > 0.0))
        return QString();
    const double perUnit = InchesPerUnit(units);
    const double shown = inches / perUnit;
    QString text;
    // Stops at the first text that reads back as the same thickness: 0.03125 inch is 0.79375 mm,
    // where "0.794" is off by about 1e-5 inch, so five decimals are used.
    for (int decimals = units == 1 ? 4 : 3; decimals <= 6; ++decimals) {
        text = QString::number(shown, 'f', decimals);
        if (SameThickness(text.toDouble() * perUnit, inches))
            break;
    }
    return text;
}

void ThicknessEntry::Show(const QString& text)
{
    state_ = ThicknessState::Shown;
    written_ = text;
}

bool ThicknessEntry::Changed(const QString& text, double standing, int units)
{
    if (text == written_ && !UserMayType())
        return false;
    // A key after a pause starts from the thickness and units given now; further keys leave both
    // alone.
    if (state_ != ThicknessState::Typing) {
        from_ = standing;
        units_ = units;
    }
    state_ = ThicknessState::Typing;
    return true;
}

ThicknessVerdict ThicknessEntry::Read(const QString& text, bool ended)
{
    using Kind = ThicknessVerdict::Kind;
    if (!UserMayType())
        return {};
    const ThicknessReading reading = ReadThicknessText(text);
    if (reading.kind == ThicknessReading::Kind::Number) {
        const double inches = reading.value * InchesPerUnit(units_);
        if (ThicknessInRange(inches)) {
            ThicknessVerdict v;
            v.kind = SameThickness(inches, from_) ? Kind::Keep : Kind::Take;
            v.inches = v.kind == Kind::Keep ? from_ : inches;
            from_ = v.inches;
            state_ = ended ? ThicknessState::Taken : ThicknessState::Paused;
            if (ended)
                v.text = written_ = ThicknessText(v.inches, units_);
            return v;
        }
    }
    // A text that is no thickness yet may become one with the next keys.
    if (!ended)
        return {};
    switch (reading.kind) {
    case ThicknessReading::Kind::Empty:
        // Nothing typed where nothing stood: nothing to refuse.
        if (!(from_ > 0.0)) {
            Show(QString());
            return {};
        }
        return Refuse(Kind::Empty);
    case ThicknessReading::Kind::NoNumber:
        return Refuse(Kind::NoNumber);
    case ThicknessReading::Kind::Number:
        break;
    }
    // Only a number out of range gets here, since one in range has returned above.
    return Refuse(Kind::OutOfRange);
}

ThicknessVerdict ThicknessEntry::Refuse(ThicknessVerdict::Kind kind)
{
    state_ = ThicknessState::Refused;
    ThicknessVerdict v;
    v.kind = kind;
    v.inches = from_;
    v.text = written_ = ThicknessText(from_, units_);
    return v;
}

}  // namespace setup
