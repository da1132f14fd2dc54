#include "BoundaryRules.h"

#include <iterator>

namespace kestor {

bool withinModelling(const PartedRecords& p) {
    return p.apart <= p.modelling && p.area <= kSmallShareOfPart * p.partArea;
}

bool witnessesDisagree(const PartedRecords& p) { return lineToldOff(p) && curveToldOff(p); }

bool lineToldOff(const PartedRecords& p) { return p.lineJumps || p.neighboursOnCurve; }

bool curveToldOff(const PartedRecords& p) { return p.curveJumps || p.curveOutOfRange || p.neighboursOnLine; }

bool nothingTells(const PartedRecords&) { return true; }

const RecordsRule& partedRecordsRule(const PartedRecords& p) {
    for (const RecordsRule& r : kPartedRecordsRules)
        if (r.holds(p)) return r;
    return kPartedRecordsRules[std::size(kPartedRecordsRules) - 1];
}

}  // namespace kestor
