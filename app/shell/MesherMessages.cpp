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

// The mesher's words for a repair it made: the surface is meshed.
constexpr const char* kRepairWords[] = {"FILLED ANEW", "GAPS FILLED", "OPEN REGIONS FILLED", "SMALL HOLE"};

// The line without blanks at its ends, and one blank for each run of them
// inside: the mesher pads its numbers to fixed columns ("SURFACE     5"),
// which a box wraps where the user reads one number.
std::string Trimmed(const std::string& line)
{
    std::string text;
    for (const char c : line) {
        const bool blank = c == ' ' || c == '\t' || c == '\r';
        if (!blank)
            text += c;
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool Holds(const std::string& text, const char* words) { return text.find(words) != std::string::npos; }

// The mesher's lines about its progress, not about a surface.
bool IsProgress(const std::string& text)
{
    for (const char* words : {"SURFACES READ", "SURFACES SELECTED", "WORK COMPLETE"})
        if (Holds(text, words)) return true;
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

// The surface a line names as a second record of a surface the mesher meshed
// (the same surface with the same boundary given twice); 0 for any other line.
int CopyLeftOut(const std::string& text) { return NumberOf(text, "SURFACE %d DUPLICATES SURFACE %d, LEFT OUT"); }

// The surface a line names as left out for lying on another surface (as the
// closing list names it again); 0 for any other line.
int LyingOnAnother(const std::string& text) { return NumberOf(text, "SURFACE %d LIES ON SURFACE %d, %*[^\n]"); }

// The surface a line of the closing list names not meshed ("SURFACE n NOT
// MESHED: why"); 0 for any other line.
int ListedNotMeshed(const std::string& text) { return NumberOf(text, "SURFACE %d NOT MESHED: %*[^\n]"); }

// The surface record a line of the closing list names not read ("SURF
// RECORD r NOT READ: why"); 0 for any other line.
int RecordNotRead(const std::string& text) { return NumberOf(text, "SURF RECORD %d NOT READ:%*[^\n]"); }

// Whether a line belongs to the closing list: its counts, a surface not
// meshed, a surface record not read.
bool IsClosingListLine(const std::string& text)
{
    return NumberOf(text, "SURFACES NOT MESHED: %d") > 0 || NumberOf(text, "LIN RECORDS NOT USED: %d") > 0 ||
           ListedNotMeshed(text) > 0 || RecordNotRead(text) > 0;
}

// Whether a line names what the closing list does not count: a hole or a
// surface too small for an element left out. (A face folding back over
// itself is meshed in its layers: no loss.)
bool IsLossBesidesTheList(const std::string& text)
{
    return Holds(text, "LEFT OUT") && CopyLeftOut(text) == 0 && LyingOnAnother(text) == 0;
}

template <class T>
void AddOnce(std::vector<T>& to, const T& item)
{
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

}  // namespace

MesherMessages ReadMesherMessages(const std::string& file)
{
    MesherMessages m;
    // The lines that may name a loss, in the file's order; the lines of the
    // closing list marked, and among them those of LIN records not used.
    struct Line {
        std::string text;
        bool unusedRecord;
        bool inList;
    };
    std::vector<Line> lines;
    bool listed = false;
    {
        std::istringstream in(file);
        // The lines under the count of LIN records not used, each a record in the
        // reader's own words.
        long unusedRecords = 0;
        for (std::string line; std::getline(in, line);) {
            const std::string text = Trimmed(line);
            if (text.empty()) continue;
            // The mesher's notes of what it read otherwise than the file says lose nothing.
            if (text.rfind("NOTE:", 0) == 0) {
                std::string note = text.substr(5);
                note.erase(0, note.find_first_not_of(' '));
                if (!note.empty()) AddOnce(m.notes, note);
                continue;
            }
            const bool record = unusedRecords > 0;
            if (record) --unusedRecords;
            // A line of the closing list is taken whatever its reason quotes (a
            // repair the surface mesher tried, words of progress): the list names
            // each surface it counts.
            const bool inList = record || IsClosingListLine(text);
            if (!inList && (std::none_of(std::begin(kReasonWords), std::end(kReasonWords),
                                         [&](const char* w) { return Holds(text, w); }) ||
                            IsProgress(text)))
                continue;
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
            lines.push_back({text, record, inList});
            listed = listed || ListedNotMeshed(text) > 0 || RecordNotRead(text) > 0;
        }
    }
    // The surfaces the closing list names, by their place among the reasons.
    std::vector<std::pair<int, std::size_t>> named;
    for (const Line& line : lines) {
        const std::string& text = line.text;
        if (const int n = NumberOf(text, "SURFACES NOT MESHED: %d"); n > 0) m.notMeshed = n;
        if (const int n = CopyLeftOut(text); n > 0) AddOnce(m.copiesLeftOut, n);
        if (const int r = RecordNotRead(text); r > 0) AddOnce(m.recordsNotRead, r);
        if (Holds(text, "NODE TABLE") || Holds(text, "NODE LIST") || Holds(text, "EXCEEDS THE LIMIT"))
            m.tableFull = true;
        const std::size_t fit = text.find(" WOULD FIT");
        const std::size_t size = text.rfind("SIZE ", fit);
        if (fit != std::string::npos && size != std::string::npos) {
            const double s = std::strtod(text.c_str() + size + 5, nullptr);
            if (s > m.fittingSize) m.fittingSize = s;
        }
        // A repair made and a second record of a surface left out are no loss; a
        // line of the list that quotes a repair names a surface lost all the same.
        if (!line.inList && (std::any_of(std::begin(kRepairWords), std::end(kRepairWords),
                                         [&](const char* w) { return Holds(text, w); }) ||
                             CopyLeftOut(text) > 0))
            continue;
        if (!listed) {
            AddOnce(m.reasons, text);
            continue;
        }
        // With the closing list: its lines, and what it does not count.
        const int n = ListedNotMeshed(text);
        if (n > 0) {
            if (std::none_of(named.begin(), named.end(), [n](const auto& s) { return s.first == n; })) {
                named.emplace_back(n, m.reasons.size());
                m.reasons.push_back(text);
            }
        } else if (line.unusedRecord || RecordNotRead(text) > 0 ||
                   Holds(text, "LIN RECORDS NOT USED:") || IsLossBesidesTheList(text)) {
            AddOnce(m.reasons, text);
        }
    }
    // A size that would fit a surface stands on its line of the list, as the
    // remedy for its loss.
    for (const Line& line : lines) {
        const std::string& text = line.text;
        if (!listed || !Holds(text, " WOULD FIT")) continue;
        int n = 0, end = -1;
        std::sscanf(text.c_str(), "SURFACE %d %n", &n, &end);
        const auto at = std::find_if(named.begin(), named.end(), [n](const auto& s) { return s.first == n; });
        if (end < 0 || at == named.end()) {
            AddOnce(m.reasons, text);
            continue;
        }
        std::string& listedLine = m.reasons[at->second];
        const std::size_t why = listedLine.find(": ") + 2;
        const std::string said = text.substr(static_cast<std::size_t>(end));
        if (said.compare(0, listedLine.size() - why, listedLine, why) == 0)
            listedLine.replace(why, std::string::npos, said);
        else
            listedLine += "; " + said;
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
