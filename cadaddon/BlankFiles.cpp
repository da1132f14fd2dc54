/*
 * Reads what describes a blank from three files: the thickness from a deck, the unit from an IGES
 * file and the outline loops from a LIN file. Each reader returns an empty string or a message,
 * and hands its result back through a reference argument. The divisor found by
 * ReadBlankUnitDivisor is meant for ReadBlankOutline, which divides coordinates by it to get
 * metres.
 */
#include "BlankFiles.h"

#include "LinFormat.h"
#include "ParvisMessages.h"
#include "ProfileLoop.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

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
    // bad() stays false at an ordinary end of file, which sets only the eof and fail bits.
    bool Failed() const { return m_in.bad(); }

private:
    std::ifstream m_in;
};

// 1-based position of the first blank, 0 when there is none.
std::size_t FirstBlank(const std::string& s)
{
    const std::size_t p = s.find(' ');
    // Counting from 1 lets the result serve as a length that includes the blank; 0 then erases or
    // copies nothing.
    return p == std::string::npos ? 0 : p + 1;
}

// The text after the fifth blank up to and including the sixth; every blank counts.
std::string SixthField(std::string s)
{
    // "a b c d e f g" shrinks to "f g" and yields "f ". Two blanks in a row enclose an empty
    // field, and a sixth field with no blank after it yields an empty string.
    for (int k = 0; k < 5; ++k) s.erase(0, FirstBlank(s));
    return s.substr(0, FirstBlank(s));
}

bool ToNumber(std::string text, double& value)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars does not accept a leading plus sign.
    if (first != last && *first == '+') ++first;
    double v = 0;
    const auto r = std::from_chars(first, last, v);
    // The whole text must be one finite number, so "1.5x" is refused; value is then left
    // untouched.
    if (first == last || r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace

std::string NumberText(double value)
{
    char buf[40];
    // Gives the shortest text that reads back as the same double, whatever the locale.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string ReadDeckThickness(const std::filesystem::path& deck, std::string& thicknessText)
{
    LineReader in(deck);
    if (!in.Opened()) return msg::kNoDeck;
    std::string line;
    while (in.Next(line)) {
        // An empty line ahead of the block ends the search with a message.
        if (line.empty()) return msg::kNoDeck;
        if (line.find("block V") == std::string::npos && line.find("BLOCK V") == std::string::npos) continue;
        std::string first, second;
        if (!in.Next(first) || !in.Next(second)) return "";
        double inches = 0;
        // The field is on the second line after the block's heading: 0.5 inches becomes "12.7". If
        // it is no number, thicknessText keeps its old value and no message is returned.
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
        // The divisor is set for millimetres even though a message goes back.
        divisor = 1000.0;
        return msg::kNoUnit;
    }
    return "";
}

std::string ReadBlankOutline(const std::filesystem::path& lin, double divisor, BlankOutline& outline)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(lin.c_str(), "rb"), &std::fclose);
    if (!file) return msg::kNoLin;
    lin::Document doc;
    try {
        // The scale is millimetres per file unit: 1 for millimetres, 25.4 for inches.
        doc = lin::Parse(file.get(), 1000.0 / divisor);  // the divisor gives metres
    } catch (const lin::ParseError& e) {
        return msg::UnreadableOutline(e.what());
    }
    outline.notes = doc.notes;
    if (!doc.losses.empty()) {
        std::string why = doc.losses.front();
        for (std::size_t k = 1; k < doc.losses.size(); ++k) why += "; " + doc.losses[k];
        return msg::UnreadableOutline(why);
    }
    if (doc.surfaces.empty()) return msg::kNoSurface;
    std::size_t points = 0;
    for (const lin::Surface& surface : doc.surfaces) {
        for (int k = 0; k < surface.ThreeDLineCount() && k < static_cast<int>(surface.boundary.size()); ++k) {
            const lin::Line& line = surface.boundary[static_cast<std::size_t>(k)];
            if (line.points.empty())
                return msg::UnreadableOutline("boundary line " + std::to_string(line.id) + " of surface " +
                                              std::to_string(surface.id) + " holds no point");
            points += line.points.size();
            // The limit applies to the points of all surfaces together, counted before closing
            // points are dropped.
            if (points > kOutlineCapacity) return msg::kTooManyPoints;
            BlankLoop loop;
            for (const lin::Xyz& p : line.points) loop.push_back({p[0] / divisor, p[1] / divisor});
            // A loop that repeats its first point at its end closes onto it.
            if (loop.size() > 1 && std::hypot(loop.back()[0] - loop[0][0], loop.back()[1] - loop[0][1]) <= kProfileTolerance)
                loop.pop_back();
            // Loops are appended to what outline already holds, and those added before a later
            // error stay in it.
            outline.loops.push_back(std::move(loop));
        }
    }
    return "";
}

}  // namespace parvis
