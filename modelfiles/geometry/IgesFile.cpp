#include "IgesFile.h"

#include "AtomicFile.h"
#include "EditFormat.h"
#include "IgesUnits.h"
#include "UnitFactors.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

std::string record(const std::string& data, size_t width, char section, int sequence, const std::string& middle = "") {
    std::string line = data;
    line.resize(width, ' ');
    line += middle;
    line.resize(72, ' ');
    return line + section + kestor::fmtI(sequence, 7, 7) + "\n";
}

// Cuts a parameter text into pieces of at most 'width' characters, each ending after
// a comma where one lies within the width.
std::vector<std::string> split(const std::string& text, size_t width) {
    std::vector<std::string> pieces;
    std::vector<char> piece(width + 1);
    for (const char* at = text.c_str(); *at != '\0';) {
        at = iges_split_parameters(at, piece.data(), int(width));
        pieces.emplace_back(piece.data());
    }
    return pieces;
}

}  // namespace

IgesFile::IgesFile(int unitState) : m_unitState(unitState) {}

int IgesFile::Add(int type, int form, const std::vector<std::string>& params, int subordinate, int entityUse,
                  int transform) {
    m_entities.push_back({type, form, subordinate, entityUse, transform, params});
    return 2 * int(m_entities.size()) - 1;
}

// The shortest text that reads back as the same double, in IGES's free format ("1.5E-3"):
// not a fixed-width field, so kestor's Ew.d fields do not fit here.
std::string IgesFile::Real(double value) {
    if (value == 0.0) return "0.";
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    const size_t e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : "E" + s.substr(e + 1);
    if (mantissa.find('.') == std::string::npos) mantissa += '.';
    return mantissa + exponent;
}

std::string IgesFile::Int(long value) { return std::to_string(value); }

std::string IgesFile::Text(const std::string& text) { return std::to_string(text.size()) + "H" + text; }

std::string IgesFile::Compose(const std::string& fileName, const std::string& productText) const {
    const bool inch = m_unitState == 1;
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%Y%m%d.%H%M%S", &tm);

    // Parameters 1 to 15 stay on the first global record, so that the unit name sits
    // on the file's fourth line; the file name is left out when it would not fit.
    auto head = [&](const std::string& name) {
        return ",," + Text("Drevanto") + "," + name + ",," + Text("5.0") + ",32,38,6,308,15,," + "1.," +
               (inch ? "1," : "2,") + Text(inch ? "INCH" : "MM") + ",";
    };
    std::string global = head(Text(fileName));
    if (global.size() > 72) global = head("");
    global += "1,1.," + Text(date) + "," + Real(inch ? 1e-6 / kestor::kMillimetresPerInch : 1e-6) + ",0.,,";
    global += Text(productText) + ",11,0," + Text(date) + ";";

    std::string out;
    int s = 0, g = 0, d = 0, p = 0;
    const char* startLines[3] = {"Drevanto blank and geometry export", "", ""};
    std::string product = productText.substr(0, 72);
    std::string name = fileName.substr(0, 72);
    startLines[1] = product.c_str();
    startLines[2] = name.c_str();
    for (const char* line : startLines) out += record(line, 72, 'S', ++s);
    for (const std::string& piece : split(global, 72)) out += record(piece, 72, 'G', ++g);

    // Parameter records first (they give each entity its pointer and line count).
    std::vector<std::string> paramText;
    std::vector<int> paramStart, paramCount;
    for (size_t i = 0; i < m_entities.size(); ++i) {
        const Entity& e = m_entities[i];
        std::string text = Int(e.type);
        for (const std::string& value : e.params) text += "," + value;
        text += ";";
        const std::string de = kestor::fmtI(long(2 * i + 1), 8);
        paramStart.push_back(p + 1);
        const auto pieces = split(text, 64);
        for (const std::string& piece : pieces) paramText.push_back(record(piece, 64, 'P', ++p, de));
        paramCount.push_back(int(pieces.size()));
    }
    for (size_t i = 0; i < m_entities.size(); ++i) {
        const Entity& e = m_entities[i];
        // Directory entry: eight-column fields; the status is four two-digit numbers.
        std::string line1, line2;
        for (long v : {long(e.type), long(paramStart[i]), 0L, 0L, 0L, 0L, long(e.transform), 0L}) line1 += kestor::fmtI(v, 8);
        for (long v : {0L, long(e.subordinate), long(e.use), 0L}) line1 += kestor::fmtI(v, 2, 2);
        for (long v : {long(e.type), 0L, 0L, long(paramCount[i]), long(e.form)}) line2 += kestor::fmtI(v, 8);
        line2 += kestor::fmtX(24) + kestor::fmtI(0, 8);
        out += record(line1, 72, 'D', ++d);
        out += record(line2, 72, 'D', ++d);
    }
    for (const std::string& line : paramText) out += line;
    const std::string term = "S" + kestor::fmtI(s, 7, 7) + "G" + kestor::fmtI(g, 7, 7) + "D" + kestor::fmtI(d, 7, 7) +
                             "P" + kestor::fmtI(p, 7, 7);
    out += record(term, 72, 'T', 1);
    return out;
}

bool IgesFile::Save(const std::filesystem::path& path, const std::string& productText) const {
    return kestor::writeFileAtomically(path, Compose(path.filename().string(), productText));
}
