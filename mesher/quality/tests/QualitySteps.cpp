/*
 * Takes a mesh through the repair steps one at a time and logs a mesh report after each, so that a
 * failing test can name the step that did the damage. The steps work on one node-to-element map,
 * built once at the start, and on an element range whose end grows by what each step made. The
 * expectations then measure the later reports against the first.
 */
#include "QualitySteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "quality/DuplicateElms.h"
#include "quality/ElmRepair.h"
#include "quality/ImproveMesh.h"
#include "quality/NodeElmMap.h"
#include "quality/RefineEdges.h"
#include "base/MesherState.h"
#include "store/NodeStore.h"

namespace pellum::test {

using pellum::testing::checkMesh;
using pellum::testing::MeshData;
using pellum::testing::MeshReport;

MeshData snapshot(Mesher& m, int first, int last) {
  MeshData d;
  d.xyz.resize(m.ctl.NNODE + 1);
  for (int i = 1; i <= m.ctl.NNODE; ++i) {
    const auto& p = m.nod.XYZ[i];
    d.xyz[i] = {p[0], p[1], p[2]};
  }
  for (int e = first; e <= last; ++e) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    d.elems.emplace_back(m.nod.ELM[e].n, m.nod.ELM[e].n + n);
  }
  return d;
}

void runQualitySteps(Mesher& m, int first, int last, int var, StepLog& log) {
  auto check = [&](const char* step) {
    log.steps.push_back(step);
    // Looks as far as NELEM even when the tracked range ends earlier, so elements appended past it
    // are still checked.
    log.reports.push_back(checkMesh(snapshot(m, first, std::max(last, m.ctl.NELEM))));
  };
  check("the mesh as given");
  NodeElmMap map;
  int st = 0, pair[2] = {0, 0}, made = 0;
  build_node_elm_map(m, first, last, map, st);
  if (st != 0) return;
  auto coincident = [&]() {
    for (int e = first; e <= last; ++e) {
      int n = 0, part = 0;
      if (!shellElm(m, e, n, part)) continue;
      int nd[4], old[4];
      std::copy_n(m.nod.ELM[e].n, n, nd);
      // CHECK_COINCIDENT is not given the map, so the nodes the element had before the call are
      // kept for taking it out of their lists.
      std::copy_n(nd, n, old);
      int nn = n, res = 0, s = 0;
      CHECK_COINCIDENT(m, e, nd, nn, part, res, 1);
      if (res == 1) remove_elm_from_node_map(map, e, old, n, s);
    }
  };
  coincident();
  check("coincident nodes");
  fix_twisted_quads(m, first, last, pair, map);
  check("twisted quads");
  fix_duplicate_elms(m, first, last, 1, pair, made, map);
  last += made;
  check("duplicates");
  refine_long_edges(m, first, last, made, st, map, pair);
  last += made;
  check("long edges");
  static const char* const names[6] = {"quad repairs 1", "triangle repairs 1",
                                       "long edges again", "quad repairs 2",
                                       "triangle repairs 2", "quad repairs 3"};
  for (int k = 0; k <= 5; ++k) {
    // New elements extend passEnd and not last, so a pass does not visit what it made itself: with
    // last at 100 and 3 made, the loop stops at 100 and the next pass runs to 103.
    int passEnd = last;
    if (k == 2) {
      refine_long_edges(m, first, last, made, st, map, pair);
      passEnd += made;
    } else {
      const bool quads = k == 0 || k == 3 || k == 5;
      for (int e = first; e <= last; ++e) {
        int n = 0, part = 0;
        // The node count is read afresh at each element, so one that an earlier repair of this
        // pass deleted or changed to the other shape is skipped.
        if (!shellElm(m, e, n, part) || n != (quads ? 4 : 3)) continue;
        int code = 0, cr = 0, est = 0;
        if (quads) improve_quad(m, e, n, part, k == 5 ? 1 : var, map, code, cr, est);
        else if (var == 0) improve_tri(m, e, n, part, map, code, cr, est);
        else mend_flat_tri(m, e, map, code, cr);
        passEnd += cr;
      }
    }
    last = passEnd;
    check(names[k]);
  }
  coincident();
  check("coincident nodes again");
  fix_duplicate_elms(m, first, last, 2, pair, made, map);
  last += made;
  check("duplicates again");
  check_mesh_quality(m, first, last, m.nod.QCHECK, map);
  // Empties the map only after the final check, which still reads it; node ids above kMapNodes
  // have no entry.
  for (int id = 1; id <= std::min(m.ctl.NNODE, kMapNodes); ++id) free_node_map_entry(id, map);
}

void expectEveryStepSound(const StepLog& log, bool shape) {
  ASSERT_FALSE(log.reports.empty());
  if (std::getenv("PELLUM_QUALITY_TRACE"))
    for (std::size_t i = 0; i < log.reports.size(); ++i)
      std::printf("%s: %s\n", log.steps[i].c_str(), log.reports[i].summary().c_str());
  const MeshReport& start = log.reports.front();
  // A mesh that is broken from the start would put the blame on the steps, so the comparison ends
  // here.
  ASSERT_TRUE(start.conforming()) << start.summary();
  for (std::size_t i = 1; i < log.reports.size(); ++i) {
    const MeshReport& rep = log.reports[i];
    EXPECT_TRUE(rep.conforming()) << "after " << log.steps[i] << ": " << rep.summary();
    if (!shape) continue;
    EXPECT_EQ(rep.freeLoops.size(), start.freeLoops.size())
        << "after " << log.steps[i] << ": " << rep.summary();
    // The slack is half a percent of the starting area, either way: 16 on a plate of 3200.
    EXPECT_NEAR(rep.area, start.area, 0.005 * start.area)
        << "after " << log.steps[i] << ": " << rep.summary();
  }
}

}  // namespace pellum::test
