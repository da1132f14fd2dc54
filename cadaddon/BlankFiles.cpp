#include "BlankFiles.h"

#include "ParvisMessages.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

namespace parvis {

namespace {

// Reads a text file line by line; CRLF and LF line ends.
class LineReader {
public:
    explicit LineReader(const std::filesystem::path& path) : m_in(path, std::ios::binary) {}
    bool Opened() const { return m_in.is_open(); }
    // False at the end of the file or on a read error (Failed tells which).
    bool Next(std::string& line)
    {
        if (!std::getline(m_in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    bool Failed() const { return m_in.bad(); }

private:
    std::ifstream m_in;
};

// 1-based position of the first blank, 0 when there is none.
std::size_t FirstBlank(const std::string& s)
{
    const std::size_t p = s.find(' ');
    return p == std::string::npos ? 0 : p + 1;
}

// The text after the fifth blank up to and including the sixth; every blank counts.
std::string SixthField(std::string s)
{
    for (int k = 0; k < 5; ++k) s.erase(0, FirstBlank(s));
    return s.substr(0, FirstBlank(s));
}

bool ToNumber(std::string text, double& value)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    double v = 0;
    const auto r = std::from_chars(first, last, v);
    if (first == last || r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

enum class Column { Number, Empty, OutOfRange };

// A 20-character column read leniently: blanks skipped, the longest leading
// decimal number with an optional exponent; no number reads as 0.
Column ReadColumn(const std::string& line, std::size_t start, double& value)
{
    value = 0;
    std::string text;
    for (std::size_t i = start; i < line.size() && i < start + 20; ++i)
        if (line[i] != ' ') text += line[i];
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '-' || *first == '.'))
        return Column::Empty;
    if (*first == '-' && (first + 1 == last || !(std::isdigit(static_cast<unsigned char>(first[1])) || first[1] == '.')))
        return Column::Empty;
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) return Column::OutOfRange;
    if (r.ec != std::errc()) {
        value = 0;
        return Column::Empty;
    }
    return Column::Number;
}

}  // namespace

std::string NumberText(double value)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string ReadDeckThickness(const std::filesystem::path& deck, std::string& thicknessText)
{
    LineReader in(deck);
    if (!in.Opened()) return msg::kNoDeck;
    std::string line;
    while (in.Next(line)) {
        if (line.empty()) return msg::kNoDeck;
        if (line.find("block V") == std::string::npos && line.find("BLOCK V") == std::string::npos) continue;
        std::string first, second;
        if (!in.Next(first) || !in.Next(second)) return "";
        double inches = 0;
        if (ToNumber(SixthField(second), inches)) thicknessText = NumberText(inches * 25.4);
        return "";
    }
    return in.Failed() ? msg::kNoDeck : "";
}

std::string ReadBlankUnitDivisor(const std::filesystem::path& iges, double& divisor)
{
    LineReader in(iges);
    std::string line;
    for (int k = 0; k < 4; ++k)
        if (!in.Opened() || !in.Next(line)) return msg::kNoIges;
    if (line.empty()) return msg::kNoIges;
    if (line.find("HMM") != std::string::npos) {
        divisor = 1000.0;
    } else if (line.find("HIN") != std::string::npos) {
        divisor = 1000.0 / 25.4;
    } else {
        divisor = 1000.0;
        return msg::kNoUnit;
    }
    return "";
}

std::string ReadBlankOutline(const std::filesystem::path& lin, double divisor, BlankOutline& outline)
{
    LineReader in(lin);
    if (!in.Opened()) return msg::kNoLin;
    std::string line;
    while (in.Next(line)) {
        if (line.empty()) return msg::kNoLin;
        if (line.compare(0, 4, "SURF") == 0) outline.surface = true;
        if (line.compare(0, 11, "LINE      1") != 0 || line.size() < 11) continue;
        while (in.Next(line)) {
            if (line.compare(0, 4, "LINE") == 0) {
                // The last point repeats the first one: the outline closes onto point 1.
                if (outline.points.size() >= 4) outline.points.pop_back();
                outline.endedAtLine = true;
                return "";
            }
            double x = 0, y = 0;
            if (ReadColumn(line, 0, x) == Column::OutOfRange || ReadColumn(line, 20, y) == Column::OutOfRange)
                return msg::kBadNumber;
            if (outline.points.size() == kOutlineCapacity) return msg::kTooManyPoints;
            outline.points.push_back({x / divisor, y / divisor});
        }
        break;
    }
    return in.Failed() ? msg::kNoLin : "";
}

}  // namespace parvis
