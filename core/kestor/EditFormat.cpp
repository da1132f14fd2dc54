#include "EditFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kestor {

namespace {

// The text right-aligned in w columns, or w asterisks when it is longer.
std::string fit(const char* text, std::size_t n, int w) {
    if (w < 0) w = 0;
    const std::size_t width = static_cast<std::size_t>(w);
    if (n > width) return std::string(width, '*');
    std::string field(width, ' ');
    std::memcpy(field.data() + (width - n), text, n);
    return field;
}

std::string fit(const std::string& text, int w) { return fit(text.data(), text.size(), w); }

const char* word(double value) { return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity"); }

std::string fitWord(double value, int w) {
    const char* text = word(value);
    return fit(text, std::strlen(text), w);
}

}  // namespace

std::string fmtI(long value, int w) {
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, value);
    return fit(text, static_cast<std::size_t>(r.ptr - text), w);
}

std::string fmtI(long value, int w, int m) {
    std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long>(value) : static_cast<unsigned long>(value));
    if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    return fit(value < 0 ? "-" + digits : digits, w);
}

// The digits are those printf's "%.*f" gives (to_chars rounds the exact binary
// value the same way), written without a locale and without a copy.
std::string fmtF(double value, int w, int d) {
    if (!std::isfinite(value)) return fitWord(value, w);
    if (d < 0) d = 6;  // as printf takes a negative precision
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, d);
    // Longer than any field: printf cut the text at the buffer, and so the field was asterisks.
    if (r.ec != std::errc()) return fit(buffer, sizeof buffer, w);
    char* text = buffer;
    std::size_t n = static_cast<std::size_t>(r.ptr - buffer);
    // A negative zero loses its sign ("-0.00" is "0.00"; with no decimals "-0" stays).
    if (d > 0 && n == static_cast<std::size_t>(d) + 3 && text[0] == '-' && text[1] == '0' &&
        std::all_of(text + 3, text + n, [](char c) { return c == '0'; })) {
        ++text;
        --n;
    }
    // Without room for it the leading zero of a value below one is dropped.
    if (static_cast<int>(n) == w + 1 && n >= 2) {
        if (text[0] == '0' && text[1] == '.') {
            ++text;
            --n;
        } else if (n >= 3 && text[0] == '-' && text[1] == '0' && text[2] == '.') {
            text[1] = '-';
            ++text;
            --n;
        }
    }
    return fit(text, n, w);
}

std::string fmtE(double value, int w, int d, char letter) { return fmtE(value, w, d, EForm{letter}); }

std::string fmtE(double value, int w, int d, const EForm& form) {
    if (!std::isfinite(value)) return fitWord(value, w);
    if (d < 0) d = 0;
    char text[400];
    std::size_t n = 0;
    if (value < 0) text[n++] = '-';
    if (form.leadingZero) text[n++] = '0';
    text[n++] = '.';
    if (value == 0.0) {
        if (static_cast<std::size_t>(d) + 8 > sizeof text) return std::string(static_cast<std::size_t>(w < 0 ? 0 : w), '*');
        n = 0;
        if (form.leadingZero) text[n++] = '0';
        text[n++] = '.';
        std::memset(text + n, '0', static_cast<std::size_t>(d));
        n += static_cast<std::size_t>(d);
        text[n++] = form.letter;
        std::memcpy(text + n, "+00", 3);
        return fit(text, n + 3, w);
    }
    // to_chars gives D.DDDDe+XX as printf's "%.*e" does; the field wants 0.DDDDD
    // with the exponent one higher.
    char sci[400];
    const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific,
                                 d - 1 < 0 ? 0 : d - 1);
    if (r.ec != std::errc() || static_cast<std::size_t>(d) + 16 > sizeof text) {
        return std::string(static_cast<std::size_t>(w < 0 ? 0 : w), '*');
    }
    const char* e = std::find(sci, r.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponent);
    ++exponent;
    std::size_t digits = 0;
    for (const char* c = sci; c < e && digits < static_cast<std::size_t>(d); ++c) {
        if (*c != '.') {
            text[n++] = *c;
            ++digits;
        }
    }
    for (; digits < static_cast<std::size_t>(d); ++digits) text[n++] = '0';
    const bool wide = std::abs(exponent) > 99;
    if (wide && !form.wideExponent) return std::string(static_cast<std::size_t>(w < 0 ? 0 : w), '*');
    text[n++] = form.letter;
    text[n++] = exponent < 0 ? '-' : '+';
    const int a = std::abs(exponent);
    if (a < 10) text[n++] = '0';
    n = static_cast<std::size_t>(std::to_chars(text + n, text + sizeof text, a).ptr - text);
    return fit(text, n, wide ? w + 1 : w);
}

std::string fmtX(int n) { return std::string(static_cast<std::size_t>(n < 0 ? 0 : n), ' '); }

std::string fmtRounded(double value, int d, int significant) {
    if (!std::isfinite(value)) return word(value);
    d = std::max(d, 0);
    significant = std::clamp(significant, 1, 17);
    // The carried digits of |value| in decimal: "D.DDDDDDe+XX".
    char text[48];
    const auto r = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific,
                                 significant - 1);
    const char* e = std::find(text, r.ptr, 'e');
    std::string digits;
    for (const char* c = text; c != e; ++c)
        if (*c != '.') digits += *c;
    int exponent = 0;
    std::from_chars(*(e + 1) == '+' ? e + 2 : e + 1, r.ptr, exponent);
    // The decimal point stands after `point` digits; zeros in front bring it to at least one.
    int point = exponent + 1;
    if (point < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(point + d);
    if (digits.size() <= keep) digits.append(keep + 1 - digits.size(), '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        std::size_t i = keep;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, 1, '1');
            ++point;
        } else {
            ++digits[i - 1];
        }
    }
    std::string shown = digits.substr(0, static_cast<std::size_t>(point));
    if (d > 0) shown += '.' + digits.substr(static_cast<std::size_t>(point));
    if (value < 0 && shown.find_first_not_of("0.") != std::string::npos) shown.insert(0, 1, '-');
    return shown;
}

std::string inCapitals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace kestor
