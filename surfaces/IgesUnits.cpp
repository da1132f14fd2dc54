#include "IgesUnits.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

constexpr std::size_t kColumns = 80;
constexpr std::size_t kDataColumns = 72;
constexpr std::size_t kSectionColumn = 72;  // column 73, 0-based

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the global section's records into the joined text (cut at its capacity);
// false when the file ends before a record after the section.
bool read_global_section(std::istream& in, std::string& joined) {
    bool inGlobal = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line without line ends holds several 80-column records.
        std::size_t start = 0;
        do {
            const std::string record = line.substr(start, kColumns);
            const char section = record.size() > kSectionColumn ? record[kSectionColumn] : ' ';
            if (!inGlobal && section == 'S') continue;
            if (section != 'G') return true;
            inGlobal = true;
            const std::size_t room = kIgesGlobalCapacity - std::min(joined.size(), kIgesGlobalCapacity);
            joined.append(record, 0, std::min({record.size(), kDataColumns, room}));
        } while ((start += kColumns) < line.size());
    }
    return false;
}

// The text up to the next delimiter from `start`; `end` becomes the delimiter's index.
std::string to_delimiter(IgesGlobalText& g, std::size_t start) {
    std::size_t stop = g.text.find(g.delimiter, start);
    if (stop == std::string::npos) stop = g.text.size();
    g.end = stop;
    return g.text.substr(start, stop - start);
}

bool parse_int(const std::string& text, long* value) {
    const char* s = text.c_str();
    char* stop = nullptr;
    const long v = std::strtol(s, &stop, 10);
    if (stop == s) return false;
    while (*stop == ' ') ++stop;
    if (*stop != '\0') return false;
    *value = v;
    return true;
}

}  // namespace

std::string iges_next_global_field(IgesGlobalText& g, int mode) {
    const std::size_t size = g.text.size();
    if (mode == IGES_FIELD_FIRST) {
        g.end = 0;
        if (size == 0 || g.text[0] == ',') return "";
        std::size_t i = 0;
        while (i < size && is_digit(g.text[i])) ++i;
        if (i < size && g.text[i] == 'H' && i + 1 < size) {
            g.delimiter = g.text[i + 1];
            g.end = i + 2;
            return std::string(1, g.delimiter);
        }
        return to_delimiter(g, 0);
    }
    const std::size_t start = g.end + 1 < size ? g.end + 1 : size;
    if (start >= size) {
        g.end = size;
        return "";
    }
    if (mode != IGES_FIELD_TEXT) return to_delimiter(g, start);
    if (g.text[start] == g.delimiter) {
        g.end = start;
        return "";
    }
    // Count n, 'H', then n characters; a count beyond the text takes what is left.
    std::size_t i = start, count = 0;
    while (i < size && (is_digit(g.text[i]) || g.text[i] == ' ')) {
        if (is_digit(g.text[i]) && count <= size) count = count * 10 + std::size_t(g.text[i] - '0');
        ++i;
    }
    if (i >= size || g.text[i] != 'H') return to_delimiter(g, start);
    const std::size_t first = i + 1;
    const std::size_t take = std::min(count, size - first);
    g.end = first + take;
    return g.text.substr(first, take);
}

int iges_unit_code(std::string_view name) {
    std::string lower(name.substr(0, 11));
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    static const struct {
        const char* prefix;
        int code;
    } kUnits[] = {{"in", 1}, {"mm", 2}, {"ft", 4}, {"mil", 8}, {"mi", 5}, {"m", 6},
                  {"km", 7}, {"um", 9}, {"cm", 10}, {"uin", 11}};
    for (const auto& u : kUnits)
        if (std::string_view(lower).starts_with(u.prefix)) return u.code;
    return 0;
}

int iges_file_units(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    return iges_stream_units(in);
}

int iges_stream_units(std::istream& in) {
    IgesGlobalText g;
    if (!read_global_section(in, g.text)) return 0;

    iges_next_global_field(g, IGES_FIELD_FIRST);
    for (int p = 2; p <= 6; ++p) iges_next_global_field(g, IGES_FIELD_TEXT);
    for (int p = 7; p <= 11; ++p) iges_next_global_field(g, IGES_FIELD_INTEGER);
    iges_next_global_field(g, IGES_FIELD_TEXT);
    iges_next_global_field(g, IGES_FIELD_REAL);
    const std::string flag = iges_next_global_field(g, IGES_FIELD_INTEGER);
    long value = 0;
    if (!flag.empty() && parse_int(flag, &value) && value >= 1 && value <= 11 && value != 3)
        return value == 1 ? 1 : 2;
    const std::string name = iges_next_global_field(g, IGES_FIELD_TEXT);
    const int code = name.empty() ? 0 : iges_unit_code(name);
    if (code >= 1 && code <= 11) return code == 1 ? 1 : 2;
    return 0;
}
