/*
 * Turns the text of a thickness field into a verdict and a thickness in inches, and formats
 * thicknesses and German refusal messages for display. ThicknessEntry runs the cycle: Show records
 * the field's own text, Changed starts a typing and captures the standing thickness and units, and
 * End reads the text once and takes, keeps or refuses it. Values are compared in inches, while
 * texts are in the display unit. The entry remembers the last text it supplied, which lets Changed
 * tell that text from a user's key.
 */
#include "ThicknessEntry.h"

#include "UnitFactors.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace thickness {

namespace {

// Blanks around a typed number: ASCII white space and the no-break space.
std::string Trimmed(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    // Gives the byte length of the blank that starts at i (forward) or ends at i (backward), or 0
    // for no blank. The no-break space takes two bytes, so the backward scan meets its A0 first
    // and must check for the C2 before it.
    const auto blankAt = [&text](std::size_t i, bool forward) -> std::size_t {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            return 1;
        // U+00A0 is C2 A0 in UTF-8.
        if (forward && c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0)
            return 2;
        if (!forward && c == 0xA0 && i >= 1 && static_cast<unsigned char>(text[i - 1]) == 0xC2)
            return 2;
        return 0;
    };
    while (first < last) {
        const std::size_t n = blankAt(first, true);
        if (n == 0)
            break;
        first += n;
    }
    while (last > first) {
        const std::size_t n = blankAt(last - 1, false);
        if (n == 0)
            break;
        last -= n;
    }
    return text.substr(first, last - first);
}

// A plain decimal ("12.5", ".5", "5.") as a double; false for anything else.
bool PlainNumber(const std::string& plain, double& value)
{
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value, std::chars_format::fixed);
    // The whole text must be consumed, because from_chars also succeeds on a leading number and
    // stops at the rest.
    return error == std::errc() && stop == end && std::isfinite(value);
}

std::string Fixed(double value, int decimals)
{
    // Room for the largest double in fixed form: 309 digits before the point, the sign, the point
    // and the few decimals asked for here.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// A bound as "%g" gives it ("0.127", "127", "0.005", "5"), with the "C" point.
std::string BoundText(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// The pattern with "%1" and "%2" replaced by the arguments, in one pass (an
// argument's own "%2" stays as typed).
std::string Filled(const std::string& pattern, const std::string& first, const std::string& second = {})
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            text += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace

bool ThicknessInRange(double inches)
{
    // The slack is 5e-9 inches, far below the resolution of 1e-6, so 0.127 mm still passes if its
    // conversion lands a last bit under 0.005. A NaN fails both comparisons.
    const double slack = 1e-9 * kMostThickness;
    return inches >= kLeastThickness - slack && inches <= kMostThickness + slack;
}

bool SameThickness(double a, double b) { return std::fabs(a - b) < 0.5 * kThicknessResolution; }

double InchesPerUnit(int units) { return units == 1 ? 1.0 : kestor::kInchesPerMillimetre; }

const char* ThicknessUnitText(int units) { return units == 1 ? "in" : "mm"; }

ThicknessReading ReadThicknessText(const std::string& text)
{
    using Kind = ThicknessReading::Kind;
    const std::string t = Trimmed(text);
    if (t.empty())
        return {};
    int signs = 0, digits = 0;
    std::string plain;
    for (const char c : t) {
        // Comma and point both become a point, and both count as signs: "1,5" reads as 1.5,
        // whereas "1,234.5" has two signs and is refused rather than taken as grouped thousands.
        if (c == '.' || c == ',') {
            ++signs;
            plain += '.';
        } else if (c >= '0' && c <= '9') {
            ++digits;
            plain += c;
        } else {
            // Letters, signs, a unit, and every character beyond ASCII (digits of other scripts too).
            return {Kind::NoNumber, 0.0};
        }
    }
    double value = 0.0;
    // The digit count rejects a lone "." or ",". A digit string too large for a double fails in
    // PlainNumber and therefore reads as NoNumber, not as a number out of range.
    if (signs > 1 || digits == 0 || !PlainNumber(plain, value))
        return {Kind::NoNumber, 0.0};
    return {Kind::Number, value};
}

std::string ThicknessText(double inches, int units)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    if (!(inches > 0.0) || !std::isfinite(inches))
        return std::string();
    const double perUnit = InchesPerUnit(units);
    const double shown = inches / perUnit;
    std::string text;
    // Each candidate is read back and compared in inches. For 1 mm shown in inches, "0.0394" is
    // about 3e-5 off and fails, then "0.03937" is about 8e-8 off and ends the loop. If no
    // candidate matches, the six-decimal text is returned.
    for (int decimals = units == 1 ? 4 : 3; decimals <= 6; ++decimals) {
        text = Fixed(shown, decimals);
        double back = 0.0;
        if (PlainNumber(text, back) && SameThickness(back * perUnit, inches))
            break;
    }
    return text;
}

std::string RangeText(int units)
{
    // Display units per inch: 25.4 for millimetres turns the limits 0.005 and 5 into 0.127 and
    // 127.
    const double f = 1.0 / InchesPerUnit(units);
    return Filled("Bitte geben Sie eine Zahl zwischen %1 und %2 ein.", BoundText(kLeastThickness * f),
                  BoundText(kMostThickness * f));
}

std::string StandingText(double inches, int units)
{
    const std::string text = ThicknessText(inches, units);
    return text.empty() ? std::string() : "\n" + Filled("Die Dicke bleibt %1 %2.", text, ThicknessUnitText(units));
}

std::string RefusalText(const ThicknessVerdict& v, const std::string& typed, int units)
{
    using Kind = ThicknessVerdict::Kind;
    const std::string stands = StandingText(v.inches, units);
    if (v.kind == Kind::OutOfRange)
        return RangeText(units) + stands;
    if (v.kind == Kind::NoNumber)
        return Filled("„%1“ ist keine Dicke: bitte nur Ziffern mit höchstens einem Dezimalpunkt oder -komma eingeben.",
                      Trimmed(typed)) +
               stands;
    if (v.kind == Kind::Empty)
        return "Keine Dicke eingegeben." + stands;
    // Wait, Take and Keep refuse nothing and have no message.
    return std::string();
}

void ThicknessEntry::Show(const std::string& text)
{
    // Also ends a typing in progress without a verdict: a following End returns Wait.
    state_ = ThicknessState::Shown;
    written_ = text;
}

bool ThicknessEntry::Changed(const std::string& text, double standing, int units)
{
    // Setting the field's text from code can raise the same change notice as a key, so the known
    // text is ignored. During a typing it still counts, since the user may have typed back to the
    // original text.
    if (text == written_ && !UserMayType())
        return false;
    // Captured on the first key only. Later keys may pass another thickness or unit, but the
    // typing is still judged against the values it began with.
    if (state_ != ThicknessState::Typing) {
        from_ = standing;
        units_ = units;
    }
    state_ = ThicknessState::Typing;
    return true;
}

ThicknessVerdict ThicknessEntry::End(const std::string& text)
{
    using Kind = ThicknessVerdict::Kind;
    // A second End with no key in between, such as Enter followed by leaving the field, gives Wait
    // and changes nothing.
    if (!UserMayType())
        return {};
    const ThicknessReading reading = ReadThicknessText(text);
    if (reading.kind == ThicknessReading::Kind::Number) {
        const double inches = reading.value * InchesPerUnit(units_);
        if (ThicknessInRange(inches)) {
            ThicknessVerdict v;
            // With 0.0393700787 inches standing, typing "0.03937" gives Keep and returns the
            // standing value, so the shorter display text does not replace the finer number.
            v.kind = SameThickness(inches, from_) ? Kind::Keep : Kind::Take;
            v.inches = v.kind == Kind::Keep ? from_ : inches;
            from_ = v.inches;
            state_ = ThicknessState::Taken;
            // Stored together with the verdict's text, so that Changed does not take it for a key
            // when the field shows it.
            v.text = written_ = ThicknessText(v.inches, units_);
            return v;
        }
    }
    switch (reading.kind) {
    case ThicknessReading::Kind::Empty:
        // Nothing typed where nothing stood: nothing to refuse.
        if (!(from_ > 0.0)) {
            Show(std::string());
            return {};
        }
        return Refuse(Kind::Empty);
    case ThicknessReading::Kind::NoNumber:
        return Refuse(Kind::NoNumber);
    // Only a number that failed the range check above gets here.
    case ThicknessReading::Kind::Number:
        break;
    }
    return Refuse(Kind::OutOfRange);
}

ThicknessVerdict ThicknessEntry::Refuse(ThicknessVerdict::Kind kind)
{
    // Leaving Typing and storing the restored text go together: with either missing, Changed would
    // take that text for a new key.
    state_ = ThicknessState::Refused;
    ThicknessVerdict v;
    v.kind = kind;
    v.inches = from_;
    v.text = written_ = ThicknessText(from_, units_);
    return v;
}

}  // namespace thickness
