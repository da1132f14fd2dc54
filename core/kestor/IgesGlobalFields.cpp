/*
 * Walks the parameters of a joined global section by moving one index through its text. Each read
 * for a next parameter starts one past `end` and leaves `end` where that parameter stopped, so
 * calls must follow the order of the parameters. The first field comes before the others because
 * it resets `end` and may change the delimiter they are split by. igesGlobalFields keeps that
 * order and takes up the record delimiter once the second parameter is read.
 */
#include "IgesGlobalFields.h"

#include <algorithm>

namespace kestor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isDelimiter(const IgesGlobalText& g, char c) {
    return c == g.delimiter || (g.recordDelimiter != '\0' && c == g.recordDelimiter);
}

// The text up to the next delimiter from `start`; `end` becomes the delimiter's index.
std::string toDelimiter(IgesGlobalText& g, std::size_t start) {
    std::size_t stop = start;
    while (stop < g.text.size() && !isDelimiter(g, g.text[stop])) ++stop;
    g.end = stop;
    return g.text.substr(start, stop - start);
}

// Index of the next parameter's first character (the text's size when exhausted).
std::size_t nextStart(IgesGlobalText& g) {
    const std::size_t size = g.text.size();
    // A walk standing on the record delimiter goes no further, unless both delimiters are the same
    // character: then it counts as an ordinary one.
    const bool ended = g.end < size && g.recordDelimiter != '\0' && g.text[g.end] == g.recordDelimiter &&
                       g.recordDelimiter != g.delimiter;
    const std::size_t start = !ended && g.end + 1 < size ? g.end + 1 : size;
    if (start >= size) g.end = size;
    return start;
}

}  // namespace

std::string igesFirstGlobalField(IgesGlobalText& g) {
    const std::size_t size = g.text.size();
    g.end = 0;
    if (size == 0 || g.text[0] == ',') return "";
    std::size_t i = 0;
    while (i < size && isDigit(g.text[i])) ++i;
    // In "1H,,1H;," the character at index 2 becomes the delimiter and `end` is 3, the terminator
    // after it.
    if (i < size && g.text[i] == 'H' && i + 1 < size) {
        g.delimiter = g.text[i + 1];
        g.end = i + 2;
        return std::string(1, g.delimiter);
    }
    return toDelimiter(g, 0);
}

std::string igesNextGlobalValue(IgesGlobalText& g) {
    const std::size_t start = nextStart(g);
    if (start >= g.text.size()) return "";
    return toDelimiter(g, start);
}

std::string igesNextGlobalText(IgesGlobalText& g) {
    const std::size_t size = g.text.size();
    const std::size_t start = nextStart(g);
    if (start >= size) return "";
    if (isDelimiter(g, g.text[start])) {
        g.end = start;
        return "";
    }
    // Count n, 'H', then n characters; a count beyond the text takes what is left.
    std::size_t i = start, count = 0;
    while (i < size && (isDigit(g.text[i]) || g.text[i] == ' ')) {
        // Digits stop being added once the count exceeds the text's size, so a long run of them
        // cannot overflow.
        if (isDigit(g.text[i]) && count <= size) count = count * 10 + std::size_t(g.text[i] - '0');
        ++i;
    }
    if (i >= size || (g.text[i] != 'H' && g.text[i] != 'h')) return toDelimiter(g, start);
    const std::size_t first = i + 1;
    const std::size_t take = std::min(count, size - first);
    // The count sets the end, not a search, so a delimiter inside the text is kept: "3HA,B," gives
    // "A,B".
    g.end = first + take;
    return g.text.substr(first, take);
}

std::vector<std::string> igesGlobalFields(std::string_view text, std::size_t limit) {
    IgesGlobalText g{std::string(text), 0, ',', ';'};
    std::vector<std::string> out;
    if (limit == 0) return out;
    out.push_back(igesFirstGlobalField(g));
    // The record delimiter ends the loop by not being the parameter delimiter; a parameter
    // delimiter as the last character still adds one empty parameter.
    while (out.size() < limit && g.end < g.text.size() && g.text[g.end] == g.delimiter) {
        out.push_back(igesNextGlobalText(g));
        // Stray characters after a short Hollerith count belong to no parameter.
        if (g.end < g.text.size() && !isDelimiter(g, g.text[g.end])) toDelimiter(g, g.end);
        if (out.size() == 2 && out[1].size() == 1) g.recordDelimiter = out[1][0];
    }
    return out;
}

}  // namespace kestor
