/*
 * Decides which line tools a constraint page offers. ApplyRequestedMode answers a pick request: it
 * stores a line edit state in the constraint and sets the buttons from one table row.
 * EnableLineTools later reads that state back, so the choice outlasts the request.
 */
#include "ConstraintLineTools.h"

#include "CQZVBCPropertyPage.h"
#include "ConditionResources.h"
#include "QZVConstraint.h"
#include "QZVFEModel.h"

#include <vector>

namespace conditions {

bool HasCutouts(const QZVProcessEntity* entity)
{
    // Loop index 1 is the second loop, and a result of 0 counts as found. A null entity or one
    // without a model has no cut-outs.
    QZVFEModel* part = entity ? entity->GetModel() : nullptr;
    std::vector<QZVNode*> nodes;
    return part && part->GetBoundaryLoopNodes(1, nodes) == 0;
}

void ApplyRequestedMode(CQZVBCPropertyPage& page, QZVConstraint* c, const LineToolIds& ids, bool keepCutoutOnAdd)
{
    const bool valid = page.HasValidEntity();
    const bool loops = HasCutouts(c);
    // Line edit state, add point, delete point (-1 unchanged), edge, cut-out (-1 unchanged), delete all, nodes.
    struct Row {
        int state, add, del, edge, cutout, all, nodes;
    };
    Row row{};
    switch (page.m_pickMode) {
    case 0: row = {1, 1, valid, 0, keepCutoutOnAdd ? -1 : 0, valid, 1}; break;
    case 1: row = {1, 1, -1, 0, 0, valid, 1}; break;
    case 3: row = {0, 1, 0, 1, loops, 0, 1}; break;
    case 6: row = {3, 0, 0, 0, loops, valid, 0}; break;
    case 7: row = {2, 0, 0, 1, 0, valid, 0}; break;
    // Other modes change neither the state nor a control.
    default: return;
    }
    if (c)
        c->m_lineEditState = row.state;
    page.EnableAddButton(row.add != 0);
    if (row.del >= 0)
        page.EnableDeleteButton(row.del != 0);
    page.EnableItem(ids.selectEdge, row.edge != 0);
    if (row.cutout >= 0)
        page.EnableItem(ids.selectCutout, row.cutout != 0);
    page.EnableItem(kDeleteAllPoints, row.all != 0);
    page.EnableItem(ids.nodesAtPoints, row.nodes != 0);
}

void EnableLineTools(CQZVBCPropertyPage& page, const QZVConstraint* c, const LineToolIds& ids, bool enable)
{
    if (!enable) {
        page.EnableAddButton(false);
        page.EnableDeleteButton(false);
        page.EnableItem(kDeleteAllPoints, false);
        for (int id : {ids.selectEdge, ids.selectCutout, ids.nodesAtPoints})
            page.EnableItem(id, false);
        return;
    }
    const int state = c ? c->m_lineEditState : 0;
    const bool loops = HasCutouts(c);
    // State 2 comes from mode 7 (edge) and state 3 from mode 6 (cut-out); both shut out adding and
    // deleting points.
    if (state == 2 || state == 3) {
        page.UpdatePickButtons(true, false, false, false, true);
        page.EnableAddButton(false);
        page.EnableDeleteButton(false);
    } else {
        page.UpdatePickButtons(true, true, true, false, true);
    }
    // State 1, set while points are added, offers neither selection; state 0 offers the edge, and
    // the cut-out if there is one.
    page.EnableItem(ids.selectEdge, state == 2 || state == 0 || state > 3);
    page.EnableItem(ids.selectCutout, loops && (state == 3 || state == 0 || state > 3));
    page.EnableItem(ids.nodesAtPoints, state != 2 && state != 3);
}

}  // namespace conditions
