// Fixed-width number fields: the Fortran edit descriptors and the variants the LIN
// files use, against printf's own rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "EditFormat.h"

using kestor::EForm;
using kestor::fmtE;
using kestor::fmtF;
using kestor::fmtI;

namespace {

EForm linForm() {
    EForm form;
    form.leadingZero = false;
    form.wideExponent = true;
    return form;
}

}  // namespace

TEST(EditFormat, FieldsOfTheDescriptors) {
    const double inf = std::numeric_limits<double>::infinity();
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
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int n = 0; n < 20000; ++n) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        char printed[40];
        std::snprintf(printed, sizeof printed, "%.8e", std::fabs(v));
        const std::string field = fmtE(v, 20, 9);
        ASSERT_EQ(field.size(), 20u);
        const std::string digits = std::string(1, printed[0]) + std::string(printed + 2, 8);
        ASSERT_EQ(field.substr(field.find('.') + 1, 9), digits) << v;
        const double back = std::strtod(field.c_str(), nullptr);
        ASSERT_NEAR(back, v, std::fabs(v) * 1e-8) << field;
        const std::string lin = fmtE(v, 15, 9, linForm());
        ASSERT_EQ(lin, (v < 0 ? "-" : " ") + field.substr(field.find('.'))) << v;
    }
}
