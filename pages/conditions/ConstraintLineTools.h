// The line tools of the constraint pages (forming and springback constraints):
// which pick, select-edge, select-cut-out and nodes-at-points controls a page
// offers, by the requested pick mode and by how the constraint's line was made.
#pragma once

class CQZVBCPropertyPage;
class QZVConstraint;
class QZVProcessEntity;

namespace conditions {

struct LineToolIds {
    int selectEdge;
    int selectCutout;
    int nodesAtPoints;
};

// The part of the entity has a cut-out (a second boundary loop).
bool HasCutouts(const QZVProcessEntity* entity);
// After a pick request in the requested mode: the line edit state and the
// controls. keepCutoutOnAdd leaves the cut-out button as it is in mode 0.
void ApplyRequestedMode(CQZVBCPropertyPage& page, QZVConstraint* constraint, const LineToolIds& ids,
                        bool keepCutoutOnAdd);
// At idle and on enabling: the tools the line edit state leaves.
void EnableLineTools(CQZVBCPropertyPage& page, const QZVConstraint* constraint, const LineToolIds& ids, bool enable);

}  // namespace conditions
