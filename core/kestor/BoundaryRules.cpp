/*
 * Judges one loop by its facts alone: small predicates combine the witnesses with the distances,
 * and the first rule in the table whose predicate holds gives the verdict. The table's order is
 * part of the logic, since later predicates leave out what earlier ones have already settled.
 */
#include "BoundaryRules.h"

#include <iterator>

namespace kestor {

bool withinModelling(const PartedRecords& p) { return p.apart <= p.modelling && p.area <= p.length * p.modelling; }

bool lineToldOff(const PartedRecords& p) { return p.lineJumps || p.neighboursOnCurve; }

bool curveToldOff(const PartedRecords& p) {
    return p.curveJumps || p.curveOutOfRange || p.neighboursOnLine || p.edgeOnLine;
}

// Strictly more than the share: for a part of 1000 the limit is 20, so a sum of 50 with a largest
// of 35 leaves 15 and does not add up.
bool agreementsAddUp(const PartedRecords& p) { return p.partAgreed - p.partLargest > kSmallShareOfPart * p.partArea; }

bool withinCurveToldOff(const PartedRecords& p) {
    return withinModelling(p) && p.apart > kFollowedShareOfModelling * p.modelling && curveToldOff(p) &&
           !lineToldOff(p) && p.lineOnSurface;
}

bool withinAgreed(const PartedRecords& p) { return withinModelling(p) && (lineToldOff(p) || !agreementsAddUp(p)); }

bool witnessesDisagree(const PartedRecords& p) { return lineToldOff(p) && curveToldOff(p); }

bool lineToldOffThroughout(const PartedRecords& p) { return lineToldOff(p) && !p.untold; }

bool curveToldOffThroughout(const PartedRecords& p) { return curveToldOff(p) && !p.untold && p.lineOnSurface; }

// The line's place is not tested here: curveToldOffThroughout stands earlier in the table and has
// taken the loops whose line lies on the surface.
bool curveOrSurfaceToldOff(const PartedRecords& p) { return curveToldOff(p) && !p.untold; }

bool partAgreementsAddUp(const PartedRecords& p) { return withinModelling(p) && agreementsAddUp(p); }

bool nothingTells(const PartedRecords&) { return true; }

bool meshFollowsLine(RecordsVerdict v) { return v == RecordsVerdict::AgreeAlongLine || v == RecordsVerdict::CurveOff; }

bool lostToConfirm(RecordsVerdict v) {
    return v == RecordsVerdict::CurveOrSurfaceOff || v == RecordsVerdict::Unconfirmed;
}

const RecordsRule& partedRecordsRule(const PartedRecords& p) {
    for (const RecordsRule& r : kPartedRecordsRules)
        if (r.holds(p)) return r;
    return kPartedRecordsRules[std::size(kPartedRecordsRules) - 1];
}

}  // namespace kestor
