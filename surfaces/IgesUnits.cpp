/*
 * Finds a file's unit of length by joining the data columns of its global section and walking that
 * text to the unit flag and unit name, which are then weighed against each other. The walk's
 * position travels in the IgesGlobalText handed from call to call, so fields come only in file
 * order. The path overload opens the file and passes it to the stream overload. Cutting a
 * parameter text into record pieces is independent of all this and keeps no state.
 */
#include "IgesUnits.h"

#include "LinHeader.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t kColumns = 80;
constexpr std::size_t kDataColumns = 72;
constexpr std::size_t kSectionColumn = 72;  // column 73, 0-based

// Reads the global section's records into the joined text (cut at its capacity);
// false when the file ends before a record after the section.
bool read_global_section(std::istream& in, std::string& joined) {
    bool inGlobal = false;
    bool first = true;
    std::string line;
    while (std::getline(in, line)) {
        if (first) kestor::dropByteOrderMark(line);
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line without line ends holds several 80-column records.
        std::size_t start = 0;
        // A continue in a do loop jumps to its condition, so a skipped start record still advances
        // start: a 240-character line is read at 0, 80 and 160.
        do {
            const std::string record = line.substr(start, kColumns);
            const char section = record.size() > kSectionColumn ? record[kSectionColumn] : ' ';
            if (!inGlobal && section == 'S') continue;
            // Any other letter, or a record too short to have one, ends the section; met before a
            // G record it leaves the joined text empty.
            if (section != 'G') return true;
            inGlobal = true;
            // The inner min keeps the unsigned subtraction from wrapping. With room 0 nothing more
            // is added, yet records are still read until one ends the section.
            const std::size_t room = kIgesGlobalCapacity - std::min(joined.size(), kIgesGlobalCapacity);
            joined.append(record, 0, std::min({record.size(), kDataColumns, room}));
        } while ((start += kColumns) < line.size());
    }
    return false;
}

bool parse_int(const std::string& text, long* value) {
    const char* s = text.c_str();
    char* stop = nullptr;
    const long v = std::strtol(s, &stop, 10);
    if (stop == s) return false;
    while (*stop == ' ') ++stop;
    // Only blanks may follow the digits: "2 " gives 2, "2.0" is refused.
    if (*stop != '\0') return false;
    *value = v;
    return true;
}

}  // namespace

std::string iges_next_global_field(IgesGlobalText& g, int mode) {
    if (mode == IGES_FIELD_FIRST) return kestor::igesFirstGlobalField(g);
    if (mode == IGES_FIELD_TEXT) return kestor::igesNextGlobalText(g);
    return kestor::igesNextGlobalValue(g);
}

double iges_unit_millimetres(int code) {
    switch (code) {
    case 1: return kestor::kMillimetresPerInch;
    case 2: return 1;
    case 4: return 12 * kestor::kMillimetresPerInch;
    case 5: return 63360 * kestor::kMillimetresPerInch;
    case 6: return 1e3;
    case 7: return 1e6;
    case 8: return 1e-3 * kestor::kMillimetresPerInch;
    case 9: return 1e-3;
    case 10: return 10;
    case 11: return 1e-6 * kestor::kMillimetresPerInch;
    default: return 0;
    }
}

int iges_unit_code(std::string_view name) {
    // The name's word (its letters up to the first other character: a text whose
    // count runs past its end brings the section's delimiters with it), matched
    // whole against the file format's short names and their spelled-out forms: a
    // word is never matched by its beginning ("MILLIMETER" is not "MIL", "MICRON"
    // not "MI").
    std::string lower;
    for (char c : name) {
        // The cast keeps characters above 127 from reaching isalpha as negative values, which is
        // undefined.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    }
    static const struct {
        const char* name;
        int code;
    } kUnits[] = {{"in", 1},          {"inch", 1},        {"inches", 1},      {"mm", 2},
                  {"millimeter", 2},  {"millimetre", 2},  {"millimeters", 2}, {"millimetres", 2},
                  {"ft", 4},          {"foot", 4},        {"feet", 4},        {"mi", 5},
                  {"mile", 5},        {"miles", 5},       {"m", 6},           {"meter", 6},
                  {"metre", 6},       {"meters", 6},      {"metres", 6},      {"km", 7},
                  {"kilometer", 7},   {"kilometre", 7},   {"kilometers", 7},  {"kilometres", 7},
                  {"mil", 8},         {"mils", 8},        {"um", 9},          {"micron", 9},
                  {"microns", 9},     {"micrometer", 9},  {"micrometre", 9},  {"micrometers", 9},
                  {"micrometres", 9}, {"cm", 10},         {"centimeter", 10}, {"centimetre", 10},
                  {"centimeters", 10}, {"centimetres", 10}, {"uin", 11},       {"microinch", 11},
                  {"microinches", 11}};
    for (const auto& u : kUnits)
        if (lower == u.name) return u.code;
    return 0;
}

IgesUnitsRead iges_read_units(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return iges_read_units(in);
}

IgesUnitsRead iges_read_units(std::istream& in) {
    IgesUnitsRead read;
    IgesGlobalText g;
    if (!read_global_section(in, g.text)) return read;

    // Each call consumes one parameter, so the thirteen before the unit flag must be taken in this
    // order and mode for the next two calls to yield the flag and the name.
    iges_next_global_field(g, IGES_FIELD_FIRST);
    for (int p = 2; p <= 6; ++p) iges_next_global_field(g, IGES_FIELD_TEXT);
    for (int p = 7; p <= 11; ++p) iges_next_global_field(g, IGES_FIELD_INTEGER);
    iges_next_global_field(g, IGES_FIELD_TEXT);
    iges_next_global_field(g, IGES_FIELD_REAL);
    const std::string flag = iges_next_global_field(g, IGES_FIELD_INTEGER);
    long value = 0;
    // An overlong number, which strtol clamps to the limits of long, fails the range test as well.
    if (!flag.empty() && parse_int(flag, &value) && value >= 1 && value <= 11 && value != 3)
        read.flag = static_cast<int>(value);
    std::string name = iges_next_global_field(g, IGES_FIELD_TEXT);
    // An all-blank name becomes empty: find_first_not_of gives npos, which erases everything, and
    // on the empty string npos + 1 wraps to 0.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    read.name = name;
    const int named = name.empty() ? 0 : iges_unit_code(name);
    // Flag 1 with "MM" takes code 2 from the name, flag 2 with "INCH" keeps 2, and flag 2 with
    // "CM" is no disagreement on inches, so the flag's 2 stands.
    if (read.flag != 0 && named != 0 && (read.flag == 1) != (named == 1)) {
        read.flagAgainstName = true;
        read.code = read.flag == 1 ? named : read.flag;
    } else {
        read.code = read.flag != 0 ? read.flag : named;
    }
    if (read.code != 0) read.units = read.code == 1 ? 1 : 2;
    return read;
}

int iges_file_units(const std::filesystem::path& path) { return iges_read_units(path).units; }

int iges_stream_units(std::istream& in) { return iges_read_units(in).units; }

const char* iges_split_parameters(const char* text, char* piece, int width) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
    const std::size_t rest = std::strlen(text);
    std::size_t n = w;
    if (rest < w) {
        n = rest;
    } else {
        // The search runs back from the width to find the last comma that fits: width 5 cuts
        // "10,20,30" into "10,", "20," and "30".
        for (std::size_t i = w; i > 1; --i)
            if (text[i - 1] == ',') {
                n = i;
                break;
            }
    }
    std::memcpy(piece, text, n);
    piece[n] = '\0';
    return text + n;
}
