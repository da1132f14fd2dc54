// Fixed-width number fields: the Fortran edit descriptors and the variants the LIN
// files use, against printf's own rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EditFormat.h"

using kestor::EForm;
using kestor::fmtE;
using kestor::fmtF;
using kestor::fmtI;

namespace {

// The form of the LIN fields: no zero before the point, and a three-digit exponent that makes the
// field one character longer instead of filling it with stars.
EForm linForm() {
    EForm form;
    form.leadingZero = false;
    form.wideExponent = true;
    return form;
}

}  // namespace

TEST(EditFormat, FieldsOfTheDescriptors) {
    const double inf = std::numeric_limits<double>::infinity();
    // The third argument of fmtI is the least number of digits, the sign not counted: -5 in width
    // 4 with 2 gives " -05". In fmtF 0.5 with two decimals needs four characters, so in width 3
    // the leading zero goes. 1e-300 needs three exponent digits, which the default form answers
    // with stars, while the LIN form writes 2e150 in 16 characters for a width of 15.
    struct Case {
        std::string got, want;
    } cases[] = {
        {fmtI(42, 5), "   42"},
        {fmtI(-42, 3), "-42"},
        {fmtI(123456, 5), "*****"},
        {fmtI(12, 7, 7), "0000012"},
        {fmtI(3, 2, 2), "03"},
        {fmtI(-5, 4, 2), " -05"},
        {fmtI(12345678, 7, 7), "*******"},
        {fmtF(-0.0001, 6, 2), "  0.00"},
        {fmtF(0.5, 3, 2), ".50"},
        {fmtE(1.5, 16, 9), " 0.150000000E+01"},
        {fmtE(-0.25, 16, 9), "-0.250000000E+00"},
        {fmtE(0.0, 16, 9), " 0.000000000E+00"},
        {fmtE(9.9999999999, 16, 9), " 0.100000000E+02"},  // rounding carries into the exponent
        {fmtE(1e-300, 16, 9), "****************"},
        {fmtE(inf, 12, 4), "    Infinity"},
        {fmtE(1.5, 12, 4, 'D'), "  0.1500D+01"},
        {fmtE(1.5, 15, 9, linForm()), " .150000000E+01"},
        {fmtE(-0.001, 15, 9, linForm()), "-.100000000E-02"},
        {fmtE(-0.0, 15, 9, linForm()), " .000000000E+00"},
        {fmtE(2e150, 15, 9, linForm()), " .200000000E+151"},
        {fmtE(-2e-150, 15, 9, linForm()), "-.200000000E-149"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Over many values the E field carries printf's nine rounded digits and reads back.
TEST(EditFormat, EFieldsAgreeWithPrintfRounding) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    // Keeps the exponents to two digits, so no field turns into stars or grows, and the fixed
    // widths below hold.
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int n = 0; n < 20000; ++n) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        char printed[40];
        // One digit before the point and eight after it are the nine that fmtE puts behind its
        // point: 1.5 is 1.50000000e+00 here and 0.150000000E+01 there.
        std::snprintf(printed, sizeof printed, "%.8e", std::fabs(v));
        const std::string field = fmtE(v, 20, 9);
        ASSERT_EQ(field.size(), 20u);
        const std::string digits = std::string(1, printed[0]) + std::string(printed + 2, 8);
        ASSERT_EQ(field.substr(field.find('.') + 1, 9), digits) << v;
        const double back = std::strtod(field.c_str(), nullptr);
        // Nine digits are off by at most half a unit of the last, 5e-9 of the value, so 1e-8
        // leaves room for reading back.
        ASSERT_NEAR(back, v, std::fabs(v) * 1e-8) << field;
        const std::string lin = fmtE(v, 15, 9, linForm());
        // Sign or blank, point, nine digits and four exponent characters fill the 15 exactly, so
        // the LIN field is the sign followed by the wide field from its point on.
        ASSERT_EQ(lin, (v < 0 ? "-" : " ") + field.substr(field.find('.'))) << v;
    }
}

namespace {

// The fields as printf made them, before the fields were written by to_chars.
std::string printfFit(const std::string& text, int w) {
    // Returning here also keeps the unsigned subtraction below from wrapping round when the text
    // is longer than the field.
    if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// NaN has to be tested first, since it would fail the comparison with zero and come out as
// -Infinity. A field under eight characters turns Infinity into stars.
std::string printfWord(double value, int w) {
    return printfFit(std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity"), w);
}

std::string printfF(double value, int w, int d) {
    if (!std::isfinite(value)) return printfWord(value, w);
    // The largest double has 309 digits before the point; with sign, point and the nine decimals
    // of the longest form that is 320 characters.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", d, value);
    std::string text = buffer;
    // A negative value that rounds to zero loses its sign. With no decimals printf writes "-0"
    // without a point, which does not match, so there the sign stays.
    if (text == "-" + std::string("0.") + std::string(static_cast<std::size_t>(d), '0')) text.erase(0, 1);
    // Must follow the sign's removal: -0.001 in width 3 with two decimals goes from "-0.00" to
    // "0.00", then to ".00". Only a text one character too long gives up its zero; longer ones
    // become stars.
    if (static_cast<int>(text.size()) == w + 1) {
        if (text.rfind("0.", 0) == 0) text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    }
    return printfFit(text, w);
}

std::string printfE(double value, int w, int d, const EForm& form) {
    if (!std::isfinite(value)) return printfWord(value, w);
    const std::string zero = form.leadingZero ? "0." : ".";
    // Zero is handled apart because the shift of the exponent below would make it E+01; negative
    // zero loses its sign here too.
    if (value == 0.0) return printfFit(zero + std::string(static_cast<std::size_t>(d), '0') + form.letter + "+00", w);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", d - 1 < 0 ? 0 : d - 1, std::fabs(value));
    const std::string t = buffer;
    const std::size_t e = t.find('e');
    // The point moves to before the first digit, so the exponent rises by one: 1.5e+00 becomes
    // 0.15E+01. A carry is already in printf's exponent, so 9.9999999999 at nine digits gives
    // 1.00000000e+01 and then E+02.
    const int exponent = std::atoi(t.c_str() + e + 1) + 1;
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (t[i] != '.') digits.push_back(t[i]);
    }
    // Matters only for d = 0, where printf still writes one digit that has to go; otherwise there
    // are d digits already.
    digits.resize(static_cast<std::size_t>(d), '0');
    // Judged on the shifted exponent: 1e-100 becomes 0.1E-99 and fits two digits, while 1e99
    // becomes 0.1E+100 and does not.
    const bool wide = std::abs(exponent) > 99;
    if (wide && !form.wideExponent) return std::string(static_cast<std::size_t>(w), '*');
    char exp[16];
    std::snprintf(exp, sizeof exp, "%02d", std::abs(exponent));
    return printfFit(std::string(value < 0 ? "-" : "") + zero + digits + form.letter + (exponent < 0 ? '-' : '+') + exp,
                     wide ? w + 1 : w);
}

// One field to compare: w is the width, d the decimals or digits, and form is read for the kind
// 'E' only.
struct FieldForm {
    char kind;  // 'F' or 'E'
    int w, d;
    EForm form;
};

// The fields the result, summary, deck and mesh files use, and a few narrow ones.
const FieldForm kForms[] = {
    {'F', 15, 4, {}},         {'F', 13, 4, {}},      {'F', 11, 4, {}},      {'F', 12, 3, {}},
    {'F', 8, 3, {}},          {'F', 6, 2, {}},       {'F', 3, 2, {}},       {'F', 10, 0, {}},
    {'F', 20, 9, {}},         {'E', 11, 3, {'D'}},   {'E', 15, 7, {}},      {'E', 16, 9, {}},
    {'E', 15, 9, linForm()},  {'E', 12, 4, {'D'}},   {'E', 9, 1, {}},       {'E', 20, 12, {'D', false, true}},
};

std::string newField(const FieldForm& f, double v) {
    return f.kind == 'F' ? fmtF(v, f.w, f.d) : fmtE(v, f.w, f.d, f.form);
}
std::string oldField(const FieldForm& f, double v) {
    return f.kind == 'F' ? printfF(v, f.w, f.d) : printfE(v, f.w, f.d, f.form);
}

}  // namespace

// The fields written by to_chars are the fields printf wrote, character for
// character: edge values in every form, and millions of values around the
// rounding boundaries of the decimals and over the whole range of magnitudes.
TEST(EditFormat, FieldsAreThoseOfPrintfOnMillionsOfValues) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> edges = {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                 1e-99, 1e-100, 9.99999e99, 1e100, 0.5, -0.5, 0.05, -0.00004, -0.00005, 0.00005,
                                 0.99995, -0.99995, 0.999995, 9999999999.99995, 1e15, 123456789012.5, -1e-7};
    // The factors just under ten make the carry run through all digits into a new one, in each
    // decade and with both signs.
    for (double p = 1e-30; p < 1e30; p *= 10.0) {
        for (double m : {1.0, 9.5, 9.99995, 9.9999999999}) {
            edges.push_back(m * p);
            edges.push_back(-m * p);
        }
    }
    for (const double v : edges) {
        for (const FieldForm& f : kForms) {
            // The neighbours reach further edges: below zero lies the smallest negative value,
            // which must print without a sign in an F field with decimals, and above the largest
            // double lies infinity.
            for (const double x : {v, std::nextafter(v, inf), std::nextafter(v, -inf)}) {
                ASSERT_EQ(newField(f, x), oldField(f, x)) << f.kind << f.w << "." << f.d << " of " << x;
            }
        }
    }

    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> decade(-30, 30);
    std::uniform_int_distribution<long> whole(-99999999, 99999999);
    std::uniform_int_distribution<int> anyBits(0, 1 << 30);
    const int kForm = static_cast<int>(std::size(kForms));
    // The seed is fixed, so a failure comes back with the same n. The three kinds of value take
    // turns.
    for (int n = 0; n < 3000000; ++n) {
        double v = 0.0;
        switch (n % 3) {
            case 0:  // any magnitude
                v = (unit(random) - 0.5) * 20.0 * std::pow(10.0, decade(random));
                break;
            case 1: {  // a half of the last decimal of some field, and its neighbours
                const int d = n % 10;
                // For example 12 and d = 2 give 0.125, a tie at two decimals. Most such halves are
                // not exact in binary, so the side on which the stored value lies decides the
                // rounding.
                v = (static_cast<double>(whole(random)) + 0.5) / std::pow(10.0, d);
                const int side = anyBits(random) % 3;
                if (side == 1) v = std::nextafter(v, inf);
                if (side == 2) v = std::nextafter(v, -inf);
                break;
            }
            default: {  // any bit pattern
                // The three 30-bit pieces overlap so as to cover all 64 bits, which brings in NaN,
                // infinities and subnormal values.
                std::uint64_t bits = (static_cast<std::uint64_t>(anyBits(random)) << 34) ^
                                     (static_cast<std::uint64_t>(anyBits(random)) << 4) ^
                                     static_cast<std::uint64_t>(anyBits(random));
                std::memcpy(&v, &bits, sizeof v);
                break;
            }
        }
        const FieldForm& f = kForms[n % kForm];
        // n % 16 and n % 10 are odd or even together, so the first form meets the halves of only
        // every other d. The quotient in this second index shifts with each block of 16 and breaks
        // that link.
        const FieldForm& g = kForms[(n / kForm + 7 * n) % kForm];
        ASSERT_EQ(newField(f, v), oldField(f, v)) << f.kind << f.w << "." << f.d << " of " << v;
        ASSERT_EQ(newField(g, v), oldField(g, v)) << g.kind << g.w << "." << g.d << " of " << v;
    }
}

// A figure rounded on the digits it carries: the half of the last decimal goes
// up whichever side of it the binary value lies, a value short of the half goes
// down, and carries run through the digits.
TEST(EditFormat, RoundedFiguresGoUpAtTheHalf) {
    const double inf = std::numeric_limits<double>::infinity();
    // At seven digits this float reads 0.1695000, so three decimals give 0.170, where its binary
    // value alone would give 0.169. The last argument is the number of digits trusted: 0.1694999
    // still differs from the half at seven and goes down.
    const float weight = 0.1695f;  // 0.16949999...
    struct Case {
        std::string got, want;
    } cases[] = {
        {kestor::fmtRounded(0.1695, 3, 7), "0.170"},
        {kestor::fmtRounded(static_cast<double>(weight), 3, 7), "0.170"},
        {kestor::fmtRounded(static_cast<double>(weight) * 0.45343, 3, 7), "0.077"},
        {kestor::fmtRounded(0.12089, 3, 7), "0.121"},
        {kestor::fmtRounded(0.1694999, 3, 7), "0.169"},
        {kestor::fmtRounded(0.00049, 3, 7), "0.000"},
        {kestor::fmtRounded(0.0005, 3, 7), "0.001"},
        {kestor::fmtRounded(9.9995, 3, 7), "10.000"},
        {kestor::fmtRounded(999.5, 0, 7), "1000"},
        {kestor::fmtRounded(1234.5678, 3, 7), "1234.568"},
        {kestor::fmtRounded(26994.683215, 3, 15), "26994.683"},
        {kestor::fmtRounded(0.37385, 4, 7), "0.3739"},
        {kestor::fmtRounded(-0.1695, 3, 7), "-0.170"},
        {kestor::fmtRounded(-0.0001, 3, 7), "0.000"},
        {kestor::fmtRounded(0.0, 3, 7), "0.000"},
        {kestor::fmtRounded(1e-30, 3, 7), "0.000"},
        {kestor::fmtRounded(inf, 3, 7), "Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}
