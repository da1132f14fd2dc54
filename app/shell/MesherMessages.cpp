#include "MesherMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The mesher's words for a surface it gave up, left out or could not close.
constexpr const char* kReasonWords[] = {"SURFACE", "OVERLAPPING", "WOULD FIT", "ERROR",
                                        "CROSS",   "LEFT OUT",    "NOT READ",  "NOT USED"};

std::string Trimmed(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// The mesher's lines about its progress, not about a surface.
bool IsProgress(const std::string& text)
{
    for (const char* words : {"SURFACES READ", "SURFACES SELECTED", "WORK COMPLETE"})
        if (text.find(words) != std::string::npos) return true;
    return text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0;
}

// The first number of a whole line of the shape (a scanf format of one or two
// "%d"); 0 when the line has another shape.
int NumberOf(const std::string& text, const std::string& shape)
{
    int a = 0, b = 0, end = -1;
    const std::string format = shape + "%n";
    if (shape.find("%d") == shape.rfind("%d"))
        std::sscanf(text.c_str(), format.c_str(), &a, &end);
    else
        std::sscanf(text.c_str(), format.c_str(), &a, &b, &end);
    return end == static_cast<int>(text.size()) ? a : 0;
}

// The copy a line names as left out beside the face the mesher kept; 0 for
// any other line.
int CopyLeftOut(const std::string& text)
{
    for (const char* shape : {"SURFACE %d LIES ON SURFACE %d: ONE FACE GIVEN TWICE, LEFT OUT",
                              "SURFACE %d DUPLICATES SURFACE %d, LEFT OUT"})
        if (const int n = NumberOf(text, shape); n > 0) return n;
    return 0;
}

}  // namespace

MesherMessages ReadMesherMessages(const std::string& file)
{
    MesherMessages m;
    std::istringstream in(file);
    // The lines under the count of LIN records not used, each a record in the
    // reader's own words.
    long unusedRecords = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string text = Trimmed(line);
        if (text.empty()) continue;
        const bool listed = unusedRecords > 0;
        if (listed) --unusedRecords;
        const bool reason = listed || std::any_of(std::begin(kReasonWords), std::end(kReasonWords), [&](const char* w) {
                                return text.find(w) != std::string::npos;
                            });
        if (!reason || IsProgress(text)) continue;
        // The closing counts say nothing when they are 0.
        bool zeroCount = false;
        for (const char* count : {"SURFACES NOT MESHED:", "LIN RECORDS NOT USED:"}) {
            const std::size_t at = text.find(count);
            if (at == std::string::npos) continue;
            const long n = std::atol(text.c_str() + at + std::char_traits<char>::length(count));
            zeroCount = n == 0;
            if (count[0] == 'L') unusedRecords = n;
        }
        if (zeroCount) continue;
        if (const int n = NumberOf(text, "SURFACES NOT MESHED: %d"); n > 0) m.notMeshed = n;
        if (const int n = CopyLeftOut(text); n > 0 &&
            std::find(m.copiesLeftOut.begin(), m.copiesLeftOut.end(), n) == m.copiesLeftOut.end())
            m.copiesLeftOut.push_back(n);
        if (const int r = NumberOf(text, "SURF RECORD %d NOT READ:%*[^\n]"); r > 0 &&
            std::find(m.recordsNotRead.begin(), m.recordsNotRead.end(), r) == m.recordsNotRead.end())
            m.recordsNotRead.push_back(r);
        if (std::find(m.reasons.begin(), m.reasons.end(), text) == m.reasons.end()) m.reasons.push_back(text);
        if (text.find("NODE TABLE") != std::string::npos || text.find("NODE LIST") != std::string::npos ||
            text.find("EXCEEDS THE LIMIT") != std::string::npos)
            m.tableFull = true;
        const std::size_t fit = text.find(" WOULD FIT");
        const std::size_t size = text.rfind("SIZE ", fit);
        if (fit != std::string::npos && size != std::string::npos) {
            const double s = std::strtod(text.c_str() + size + 5, nullptr);
            if (s > m.fittingSize) m.fittingSize = s;
        }
    }
    return m;
}

int SurfaceRecordOf(const MesherMessages& said, int surface)
{
    if (surface < 1) return 0;
    std::vector<int> notRead = said.recordsNotRead;
    std::sort(notRead.begin(), notRead.end());
    int record = surface;
    for (const int r : notRead)
        if (r <= record) ++record;
    return record;
}
