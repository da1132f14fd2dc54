#include "EditFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kestor {

namespace {

std::string fit(const std::string& text, int w) {
    if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

const char* word(double value) { return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity"); }

}  // namespace

std::string fmtI(long value, int w) { return fit(std::to_string(value), w); }

std::string fmtI(long value, int w, int m) {
    std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long>(value) : static_cast<unsigned long>(value));
    if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    return fit(value < 0 ? "-" + digits : digits, w);
}

std::string fmtF(double value, int w, int d) {
    if (!std::isfinite(value)) return fit(word(value), w);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", d, value);
    std::string text = buffer;
    if (text == "-" + std::string("0.") + std::string(static_cast<std::size_t>(d), '0')) text.erase(0, 1);
    // Without room for it the leading zero of a value below one is dropped.
    if (static_cast<int>(text.size()) == w + 1) {
        if (text.rfind("0.", 0) == 0) text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    }
    return fit(text, w);
}

std::string fmtE(double value, int w, int d, char letter) { return fmtE(value, w, d, EForm{letter}); }

std::string fmtE(double value, int w, int d, const EForm& form) {
    if (!std::isfinite(value)) return fit(word(value), w);
    const std::string zero = form.leadingZero ? "0." : ".";
    if (value == 0.0) return fit(zero + std::string(static_cast<std::size_t>(d), '0') + form.letter + "+00", w);
    // printf gives D.DDDDe+XX; the field wants 0.DDDDD with the exponent one higher.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", d - 1 < 0 ? 0 : d - 1, std::fabs(value));
    const std::string t = buffer;
    const std::size_t e = t.find('e');
    const int exponent = std::atoi(t.c_str() + e + 1) + 1;
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (t[i] != '.') digits.push_back(t[i]);
    }
    digits.resize(static_cast<std::size_t>(d), '0');
    const bool wide = std::abs(exponent) > 99;
    if (wide && !form.wideExponent) return std::string(static_cast<std::size_t>(w), '*');
    char exp[16];
    std::snprintf(exp, sizeof exp, "%02d", std::abs(exponent));
    return fit(std::string(value < 0 ? "-" : "") + zero + digits + form.letter + (exponent < 0 ? '-' : '+') + exp,
               wide ? w + 1 : w);
}

std::string fmtX(int n) { return std::string(static_cast<std::size_t>(n < 0 ? 0 : n), ' '); }

}  // namespace kestor
