/*
 * Cuts a stream into records and turns a field's text into a double. The two functions share no
 * state: one moves the file on by a record per call, the other checks the number's form itself and
 * hands strtod a normalised copy.
 */
#include "LinFields.h"

#include <cerrno>
#include <cstdlib>

namespace kestor {

bool readLinRecord(std::FILE* file, std::string& out, std::size_t keep, std::size_t& length) {
    out.clear();
    length = 0;
    if (!file) return false;
    int c = std::fgetc(file);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        if (c == '\r') {
            const int after = std::fgetc(file);
            // After a lone carriage return this character already belongs to the next record, so
            // it goes back.
            if (after != '\n' && after != EOF) std::ungetc(after, file);
            break;
        }
        if (out.size() < keep) out.push_back(static_cast<char>(c));
        // Counted past keep as well: 90 characters with keep 80 leave 80 in out and length 90.
        ++length;
        c = std::fgetc(file);
    }
    return true;
}

bool readLinReal(std::string_view field, double& value) {
    std::string s;
    for (char c : field)
        if (c != ' ' && c != '\t') s.push_back(c);
    if (s.empty()) {
        value = 0;
        return true;
    }
    const auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    std::string norm;
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') norm.push_back(s[i++]);
    int digits = 0;
    while (digit(i)) norm.push_back(s[i++]), ++digits;
    if (i < s.size() && s[i] == '.') {
        norm.push_back(s[i++]);
        while (digit(i)) norm.push_back(s[i++]), ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size()) {
        const char c = s[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd')
            ++i;
        else if (c != '+' && c != '-')
            return false;
        // strtod takes no D, so "1.5D-3" and "1.5-3" both become "1.5E-3".
        norm.push_back('E');
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm.push_back(s[i++]);
        int exponentDigits = 0;
        while (digit(i)) norm.push_back(s[i++]), ++exponentDigits;
        if (exponentDigits == 0 || i < s.size()) return false;
    }
    errno = 0;
    const double d = std::strtod(norm.c_str(), nullptr);
    // Overflow, as from "1E999", gives infinity and is refused with value left untouched.
    if (!std::isfinite(d)) return false;
    value = d;
    return true;
}

}  // namespace kestor
