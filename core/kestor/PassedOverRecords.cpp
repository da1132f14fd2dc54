#include "PassedOverRecords.h"

#include <cstdio>

#include "EditFormat.h"
#include "LinFields.h"

namespace kestor {

void PassedOverRecords::add(int record, std::string_view text, const LinLineBefore& line, std::string_view part) {
    if (m_open) {
        m_runs.back().last = record;
        return;
    }
    Run r;
    r.first = r.last = record;
    r.text = std::string(text);
    r.part = std::string(part);
    r.line = line;
    m_runs.push_back(std::move(r));
    m_open = true;
}

void PassedOverRecords::settle(LinNext next) {
    if (!m_open) return;
    m_runs.back().next = next;
    m_open = false;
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
    } else if (r.line.kind == LinLineBefore::ModelLine) {
        v.reason = "the line before " + it + " may lack points " + they + " held";
    } else if (r.line.kind == LinLineBefore::BoundaryLine && gap > 0) {
        char apart[32];
        std::snprintf(apart, sizeof apart, "%.4g", gap);
        v.reason = "the loop before " + it + " is left open, its ends " + std::string(apart) + " apart: " + they +
                   " may have held its last points";
    } else if (!one) {
        v.reason = "together they may have held a line of their own";
    } else if ((r.next == LinNext::Line || r.next == LinNext::Surf) && !linPartMeshed(r.part)) {
        v.reason = "it may have named the part of what follows, which is read into " +
                   (r.part.empty() ? std::string("no part") : "part " + r.part);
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
