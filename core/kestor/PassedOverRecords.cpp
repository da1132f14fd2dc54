#include "PassedOverRecords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "EditFormat.h"
#include "LinFields.h"
#include "LinHeader.h"

namespace kestor {

namespace {

// The edits (a letter changed, left out, put in, or two neighbours exchanged) that make
// `a` of `b`, in upper case; an asterisk of `a` is any one letter of `b` (a letter written
// over).
int editsBetween(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = int(i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = int(j);
    const auto up = [](char c) { return char(std::toupper((unsigned char)c)); };
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const int change = a[i - 1] == '*' || up(a[i - 1]) == up(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && up(a[i - 1]) == up(b[j - 2]) && up(a[i - 2]) == up(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

// `name` is `b` with runs of its letters written over by asterisks, as many or fewer, in
// any case ("BLAN****", "********", "****").
bool overwrittenFrom(std::string_view name, std::string_view b) {
    if (name.find('*') == std::string_view::npos) return false;
    // Where name[..i] can stand for b[..j].
    std::vector<std::vector<char>> can(name.size() + 1, std::vector<char>(b.size() + 1, 0));
    can[0][0] = 1;
    for (std::size_t i = 1; i <= name.size(); ++i)
        for (std::size_t j = 0; j <= b.size(); ++j) {
            if (name[i - 1] == '*')
                can[i][j] = can[i - 1][j] || (j > 0 && can[i][j - 1]);
            else
                can[i][j] = j > 0 && can[i - 1][j - 1] &&
                            std::toupper((unsigned char)name[i - 1]) == std::toupper((unsigned char)b[j - 1]);
        }
    return can[name.size()][b.size()] != 0;
}

// A word of text: three letters in a row that are not a number's own ("NaN", "Inf",
// "Infinity", as a damaged field may hold them).
bool holdsWord(std::string_view record) {
    std::size_t i = 0;
    while (i < record.size()) {
        if (!std::isalpha((unsigned char)record[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < record.size() && std::isalpha((unsigned char)record[end])) ++end;
        const std::string_view word = record.substr(i, end - i);
        const auto is = [&](std::string_view number) {
            return std::equal(word.begin(), word.end(), number.begin(), number.end(),
                              [](char a, char b) { return std::toupper((unsigned char)a) == b; });
        };
        if (word.size() >= 3 && !is("NAN") && !is("INF") && !is("INFINITY")) return true;
        i = end;
    }
    return false;
}

// The record's text without the blanks at its end.
std::string_view trimmedEnd(std::string_view text) {
    const std::size_t last = text.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// A number, or one damaged: the field reads as one, or most of what it holds is digits,
// signs and decimal points, or it holds nothing but asterisks (a number too long for it).
bool numberField(std::string_view field) {
    std::size_t held = 0, numeric = 0, stars = 0;
    for (char c : field)
        if (c != ' ' && c != '\t') {
            ++held;
            if (std::isdigit((unsigned char)c) || c == '.' || c == '+' || c == '-') ++numeric;
            stars += c == '*';
        }
    double value = 0;
    return held > 0 && (2 * numeric > held || stars == held || readLinReal(field, value));
}

// A word run into a number with a decimal point ("0.0PART", "1.0XYZ"): letters written over
// a number's field, where text sets its words apart.
bool wordRunIntoNumber(std::string_view record) {
    const auto letter = [](char c) { return std::isalpha((unsigned char)c) != 0; };
    const auto numeric = [](char c) { return std::isdigit((unsigned char)c) || c == '.'; };
    for (std::size_t i = 0; i < record.size();) {
        if (!letter(record[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < record.size() && letter(record[end])) ++end;
        if (end - i >= 3 && holdsWord(record.substr(i, end - i))) {
            // The number the word touches, before or after it.
            std::size_t a = i, b = end;
            while (a > 0 && numeric(record[a - 1])) --a;
            while (b < record.size() && numeric(record[b])) ++b;
            const std::string_view before = record.substr(a, i - a), after = record.substr(end, b - end);
            const auto isNumber = [](std::string_view t) {
                return t.find('.') != std::string_view::npos &&
                       std::any_of(t.begin(), t.end(), [](char c) { return std::isdigit((unsigned char)c) != 0; });
            };
            if (isNumber(before) || isNumber(after)) return true;
        }
        i = end;
    }
    return false;
}

// Laid out as a PART record: four characters in its keyword's columns, a blank, one name
// of up to eight characters, nothing after it; a header ("VELT DATA") is none.
bool partLayout(std::string_view record) {
    record = trimmedEnd(record);
    if (record.size() < 6 || record[4] != ' ' || linHeaderOf(record, false) != LinHeader::None) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (record[i] == ' ' || record[i] == '\t') return false;
    const std::string_view name = record.substr(5);
    return name.size() <= 8 && name.find_first_of(" \t") == std::string_view::npos;
}

}  // namespace

LinRecordShape linRecordShape(std::string_view record, int fieldWidth) {
    record = record.substr(0, std::min(record.size(), kLinRecordColumns));
    LinRecordShape shape;
    // Asterisks without a word overwrite a record whatever it was. Text keeps what it says
    // beside its asterisks, each a letter written over ("PA*T BLANKPAR", "QQRT ********" the
    // outline's PART record, "*** SURFACE 2 ***" a comment); text, or a record without a
    // word and without asterisks ("$$", a line of dashes, numbers with commas), was the
    // outline's PART record only by its own characters.
    const bool text = holdsWord(record);
    shape.outline = (!text && record.find('*') != std::string_view::npos) ||
                    editsBetween(trimmedEnd(record), "PART BLANKPAR") <= 4;
    if (!text) return shape;
    int numbers = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t start = std::size_t(k) * std::size_t(fieldWidth);
        if (start >= record.size()) break;
        numbers += numberField(record.substr(start, std::size_t(fieldWidth)));
    }
    shape.point = numbers >= 2 || wordRunIntoNumber(record);
    const std::size_t first = std::min(record.find_first_not_of(" \t"), record.size());
    const std::string_view head = record.substr(first);
    shape.part = partLayout(record);
    for (std::size_t n = 3; n <= 5 && !shape.part; ++n) shape.part = editsBetween(head.substr(0, n), "PART") <= 1;
    return shape;
}

LinPartName linPartName(std::string_view record) {
    record = record.substr(0, std::min(record.size(), kLinRecordColumns));
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (trimmedEnd(record.substr(std::min<std::size_t>(5, record.size()), 8)) == kBlankOutlinePart)
        return record.size() > 13 && !blank(record[13]) ? LinPartName::OutlineCut : LinPartName::Outline;
    // As a writer writes it: "PART", one blank, the name, nothing after it.
    const std::string_view written = trimmedEnd(record.substr(std::min<std::size_t>(5, record.size())));
    const bool sound = record.size() > 5 && record[4] == ' ' && !written.empty() &&
                       std::all_of(written.begin(), written.end(), [](unsigned char c) { return c > ' ' && c < 127 && c != '*'; });
    if (sound)
        return editsBetween(trimmedEnd(record.substr(5, 8)), kBlankOutlinePart) <= 1 ? LinPartName::PartNearOutline
                                                                                    : LinPartName::Part;
    std::string_view after = trimmedEnd(record.substr(std::min<std::size_t>(4, record.size())));
    after.remove_prefix(std::min(after.find_first_not_of(" \t"), after.size()));
    return editsBetween(after, kBlankOutlinePart) <= 1 || overwrittenFrom(after, kBlankOutlinePart)
               ? LinPartName::OutlineDamaged
               : LinPartName::Part;
}

std::string describePartLikeTheOutline(int record, std::string_view text, std::string_view part, bool capitals) {
    const auto words = [&](std::string t) { return capitals ? inCapitals(std::move(t)) : t; };
    return words("record " + std::to_string(record) + " '") + std::string(text) + words("': part '") +
           std::string(part) +
           words("' may be the blank outline's part " + std::string(kBlankOutlinePart) +
                 ", its name damaged: what follows is meshed into it");
}

std::string describeOutlineNameCut(int record, std::string_view text, bool capitals) {
    const auto words = [&](std::string t) { return capitals ? inCapitals(std::move(t)) : t; };
    return words("record " + std::to_string(record) + " '") + std::string(text) +
           words("': a part's name is read as its first 8 characters: " + std::string(kBlankOutlinePart) +
                 ", the blank outline's part, which is not meshed");
}

std::string describePartNearOutline(int record, std::string_view text, std::string_view part, bool capitals) {
    const auto words = [&](std::string t) { return capitals ? inCapitals(std::move(t)) : t; };
    return words("record " + std::to_string(record) + " '") + std::string(text) + words("': part '") +
           std::string(part) +
           words("' is meshed and developed as a part: named " + std::string(kBlankOutlinePart) +
                 ", it would be the blank outline");
}

void PassedOverRecords::add(int record, std::string_view text, std::string_view whole, int fieldWidth,
                            const LinLineBefore& line, std::string_view part) {
    if (m_open) {
        m_runs.back().last = record;
        return;
    }
    Run r;
    r.first = r.last = record;
    r.text = std::string(text);
    r.part = std::string(part);
    r.shape = linRecordShape(whole, fieldWidth);
    r.line = line;
    m_runs.push_back(std::move(r));
    m_open = true;
}

void PassedOverRecords::settle(LinNext next, int record) {
    if (!m_open) return;
    m_runs.back().next = next;
    m_runs.back().closedBy = record;
    m_open = false;
}

void PassedOverRecords::boundaryLineTaken(int record) {
    if (!m_open && !m_runs.empty() && m_runs.back().next == LinNext::Line && m_runs.back().closedBy == record)
        m_runs.back().next = LinNext::BoundaryLine;
}

bool PassedOverRecords::endsLine(int record, int line) const {
    for (const Run& r : m_runs)
        if (r.line.kind == LinLineBefore::BoundaryLine && r.line.record == record && r.line.line == line &&
            r.next != LinNext::Point)
            return true;
    return false;
}

PassedOverRecords::Verdict PassedOverRecords::verdictOf(const Run& r, double gap) const {
    Verdict v;
    v.first = r.first;
    v.last = r.last;
    v.text = r.text;
    const bool one = r.first == r.last;
    const std::string it = one ? "it" : "them", they = one ? "it" : "they";
    v.lost = true;
    if (r.next == LinNext::Point) {
        v.reason = "the points after " + it + " are read otherwise than " + they + " meant";
    } else if (r.line.kind == LinLineBefore::ModelLine && (!one || r.shape.point)) {
        v.reason = "the line before " + it + " may lack points " + they + " held";
    } else if (r.line.kind == LinLineBefore::BoundaryLine && gap > 0) {
        char apart[32];
        std::snprintf(apart, sizeof apart, "%.4g", gap);
        v.reason = "the loop before " + it + " is left open, its ends " + std::string(apart) + " apart: " + they +
                   " may have held its last points";
    } else if (!one) {
        v.reason = "together they may have held a line of their own";
    } else if ((r.next == LinNext::Line || r.next == LinNext::Surf) && !linPartMeshed(r.part) && r.shape.part) {
        v.reason = "it may have named the part of what follows, which is read into " +
                   (r.part.empty() ? std::string("no part") : "part " + r.part);
    } else if ((r.next == LinNext::Line || r.next == LinNext::Surf) && r.shape.outline) {
        v.reason = "it may have named the blank outline's part " + std::string(kBlankOutlinePart) +
                   " for what follows, which is meshed into part " + r.part;
    } else {
        v.lost = false;
        v.reason = "no geometry in it";
    }
    return v;
}

std::string PassedOverRecords::describe(const Verdict& v, bool capitals) {
    const std::string head = v.first == v.last
                                 ? "record " + std::to_string(v.first) + " not known, passed over: '"
                                 : "records " + std::to_string(v.first) + " to " + std::to_string(v.last) +
                                       " not known, passed over: '";
    std::string tail = "'";
    if (v.last > v.first) tail += " and " + std::to_string(v.last - v.first) + " more";
    tail += (v.lost ? ": " : "; ") + v.reason;
    if (!capitals) return head + v.text + tail;
    return inCapitals(head) + v.text + inCapitals(tail);
}

}  // namespace kestor
