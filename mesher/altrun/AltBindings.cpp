/*
 * Connects the alternative mesher's code to the main mesher's tables through plain copies and
 * callbacks. A surface's description is copied once out of the shared tables, while nodes,
 * elements and trim tests are reached through lambdas that read the live Mesher at each call.
 * Those lambdas hold references or pointers, so the Mesher, and any map or trim loops passed in,
 * must outlive the structs returned here.
 */
#include "altrun/AltBindings.h"

#include "altrun/AltSurface.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "edges/LineFilter.h"
#include "geom/BSpline.h"
#include "geom/EdgeGeom.h"
#include "geom/SurfaceChecks.h"
#include "geom/UvRegion.h"
#include "quality/NodeElmMap.h"
#include "store/NodeStore.h"

namespace pellum {

// Loads surface ns into the shared current-surface slot m.cur, replacing what was there, then
// copies from it, so loading another surface later does not disturb the result.
alt::BoundarySurface altBoundarySurface(Mesher& m, int ns) {
  LOAD_SURF(m, ns);
  const CurSurf& c = m.cur;
  const auto& rec = m.srf.SURF[ns];
  alt::BoundarySurface s;
  s.number = ns, s.count = m.srf.NSURF;
  s.k1 = c.K1, s.k2 = c.K2, s.m1 = c.M1, s.m2 = c.M2;
  // K1 is the last control point index, not the count, so there are K1 + M1 + 2 knots: 8 for K1 =
  // 3, M1 = 3. The table's knots start at index 1, the copy's at 0.
  s.uKnots.assign(c.UKNOT + 1, c.UKNOT + 1 + c.K1 + c.M1 + 2);
  s.vKnots.assign(c.VKNOT + 1, c.VKNOT + 1 + c.K2 + c.M2 + 2);
  s.rational = c.RATNL != 0;
  s.closedU = c.CLOSEU != 0, s.closedV = c.CLOSEV != 0;
  s.u0 = c.U0, s.u1 = c.U1, s.v0 = c.V0, s.v1 = c.V1;
  s.umin = c.UMIN, s.umax = c.UMAX, s.vmin = c.VMIN, s.vmax = c.VMAX;
  s.net.n = c.K1, s.net.m = c.K2;
  // The weights lie in SPARR behind both knot vectors: with K1 = M1 = K2 = M2 = 3 they start 16
  // places after rec[5].
  const int wfirst = rec[5] + (c.K1 + c.M1 + 2) + (c.K2 + c.M2 + 2);
  for (int i = 0; i <= c.K1; ++i)
    for (int j = 0; j <= c.K2; ++j) {
      // The copy runs v fastest instead. With K1 = 3, K2 = 2, the point i = 1, j = 2 is read at
      // offset 9 and becomes entry 5 of the net.
      const int off = j * (c.K1 + 1) + i;  // u fastest in the mesher's tables
      const auto& q = m.srf.CPT[rec[6] + off];
      s.net.xyz.insert(s.net.xyz.end(), {q[0], q[1], q[2]});
      if (s.rational) s.net.weights.push_back(m.srf.SPARR[wfirst + off]);
    }
  s.boundaryLines = rec[7];
  s.paramCurves = rec[10];
  for (int l = rec[8]; l < rec[8] + rec[7]; ++l) {
    const int a = l == 1 ? 1 : m.lin.BLPT[l - 1] + 1;
    for (int k = a; k <= m.lin.BLPT[l]; ++k)
      s.linePoints.insert(s.linePoints.end(), {m.lin.BPT[k][0], m.lin.BPT[k][1], m.lin.BPT[k][2]});
    // Ends are running counts within this surface: lines covering table points 41..45 and 46..52
    // give ends 5 and 12.
    s.lineEnds.push_back(static_cast<int>(s.linePoints.size() / 3));
  }
  return s;
}

// The handles point into this object's own members, so they are good only while it stays alive at
// the same address.
AltSurface::AltSurface(Mesher& m, int ns) : bs_(altBoundarySurface(m, ns)) {
  shape_.n = bs_.k1, shape_.p = bs_.m1, shape_.m = bs_.k2, shape_.q = bs_.m2;
  shape_.U = bs_.uKnots.data(), shape_.V = bs_.vKnots.data();
  shape_.rational = bs_.rational;
  shape_.umin = bs_.umin, shape_.umax = bs_.umax, shape_.vmin = bs_.vmin, shape_.vmax = bs_.vmax;
  h_.surface = ns;
  h_.shape = &shape_;
  h_.net = &bs_.net;
  if (bs_.rational) {
    alt::allocate_memory_for_bin(1, bin_);
    alt::fill_binomial_table(1, bin_);
    h_.bin = &bin_;
  }
  Mesher* mp = &m;
  h_.point = [mp, ns](float u, float v, float* xyz) { EVAL_SURF(*mp, ns, 1, u, v, xyz); };
  h_.nearestUv = [mp, ns](const float* p, float& u, float& v) { NEAREST_UV_GRID(*mp, ns, p, u, v); };
  h_.isoLengths = [mp, ns](float& lu, float& lv) { SURF_EXTENTS(*mp, ns, lu, lv); };
}

alt::BdyNodeServices altNodeServices(Mesher& m) {
  alt::BdyNodeServices s;
  s.addNodeChk = [&m](const float* p, int& id, int& status) { ADD_NODE_CHK(m, p, id, status); };
  s.dividePoly = [](const float* pts, const float* t, int n, int pieces, float* out, int& status) {
    DIVIDE_POLY(pts, t, n, pieces, out, status);
  };
  return s;
}

alt::NodeCoordinates altNodeCoordinates(Mesher& m) {
  return [&m](int n) -> const float* { return m.nod.XYZ[n].data(); };
}

alt::MoveNode altMoveNode(Mesher& m) {
  return [&m](int n, const float* p) { m.nod.XYZ[n] = {p[0], p[1], p[2]}; };
}

alt::AddElmChk altAddElm(Mesher& m) {
  return [&m](const int* nodes, int kind, int part, int nnod, int& status) {
    ADD_ELM_CHK(m, nodes, kind, part, nnod, m.ctl.QSPLIT, status);
  };
}

// The surface pointer is stored as given and not owned, so it must stay valid as long as the
// tables are used.
alt::RegionTables altRegionTables(Mesher& m, const alt::SurfaceHandles* surface) {
  alt::RegionTables t;
  t.coordinates = altNodeCoordinates(m);
  t.addNodeChk = [&m](const float* p, int& id, int& status) { ADD_NODE_CHK(m, p, id, status); };
  t.moveNode = altMoveNode(m);
  t.addElmChk = altAddElm(m);
  t.elementRoom = [&m] { return m.ctl.maxElem - m.ctl.NELEM; };
  t.surface = surface;
  return t;
}

alt::FrontTables altFrontTables(Mesher& m, int ns) {
  alt::FrontTables t;
  t.coordinates = altNodeCoordinates(m);
  t.addNode = [&m](const float* p, int& id, int& status) { ADD_NODE0(m, p, id, status); };
  t.addElmChk = altAddElm(m);
  t.moveNode = altMoveNode(m);
  t.boundaryWord = m.srf.SURF[ns][10];
  t.boundaryLines = m.srf.SURF[ns][7];
  return t;
}

alt::DomainTables altDomainTables(Mesher& m, int ns, TrimLoops& trim) {
  alt::DomainTables t;
  t.coordinates = altNodeCoordinates(m);
  t.addNode = [&m](const float* p, int& id, int& status) { ADD_NODE0(m, p, id, status); };
  t.nodeCount = [&m] { return m.ctl.NNODE; };
  t.addElmChk = altAddElm(m);
  t.isoLines = [&m, ns](float& lu, float& vat, float& lv, float& uat) {
    BOX_EDGE_LEN(m, ns, lu, vat, lv, uat);
  };
  // Without a positive word 10, both trim callbacks are left unset here.
  if (m.srf.SURF[ns][10] <= 0) return t;
  // The trim lines are fetched once, when the stage asks; the inside test reads them.
  auto pcf = std::make_shared<int>(0);
  // Fills the shared trim loops and pcf, which uvInside reads, so it has to run first. On an error
  // it returns false and leaves u, v and ends untouched.
  t.trimUv = [&m, ns, &trim, pcf](std::vector<float>& u, std::vector<float>& v, std::vector<int>& ends) {
    int err = 0;
    GET_TRIM_LINES(m, ns, trim, *pcf, err);
    if (err != 0) return false;
    u = trim.u, v = trim.v;
    ends.assign(trim.lend.begin() + 1, trim.lend.end());
    return true;
  };
  t.uvInside = [&m, &trim, pcf](float u, float v) {
    // With no loops loaded, every point counts as inside.
    if (trim.nl <= 0) return true;
    int ins = 0;
    UV_INSIDE(m, u, v, trim.u.data(), trim.v.data(), trim.lend.data() + 1, trim.nl, *pcf, ins);
    return ins != 0;
  };
  return t;
}

// Element and node edits go through the mapped routines, which are handed the same map that
// nodeElements reads. Changing the tables by another route would leave that map out of step.
alt::ModelMesh altModelMesh(Mesher& m, NodeElmMap& map) {
  alt::ModelMesh s;
  s.node = [&m](int n) { return m.nod.XYZ[n].data(); };
  s.label = [&m](int e) { return m.nod.ELM[e].lbl; };
  s.word2 = [&m](int e) { return m.nod.ELM[e].srf; };
  s.elementNodes = [&m](int e) -> const int* { return m.nod.ELM[e].n; };
  s.elementCount = [&m] { return m.ctl.NELEM; };
  s.elmInfo = [&m](int e, int& n, int& part, int& kind) {
    kind = 0;
    ELM_INFO(m, e, n, part, kind);
  };
  // Gives the map's own list, not a copy, so an edit can change it under a caller still walking
  // it; null means the node has no entry. Node n sits at heads[n - 1].
  s.nodeElements = [&map](int n) -> const std::vector<int>* {
    return map.hasHead(n) ? &map.heads[static_cast<std::size_t>(n) - 1].elms : nullptr;
  };
  s.buildMap = [&m, &map](int first, int last, int& status) { build_node_elm_map(m, first, last, map, status); };
  s.deleteElm = [&m, &map](int e) { delete_elm_mapped(m, e, 1, map); };
  // Reads the element's part and kind first and passes them back, so that only its nodes are
  // replaced.
  s.updateElm = [&m, &map](int e, const int* nodes) {
    int n = 0, part = 0, kind = 0;
    ELM_INFO(m, e, n, part, kind);
    update_elm_mapped(m, nodes, e, 3, 3, part, kind, 1, map);
  };
  s.makeElm = [&m, &map](const int* nodes, int part, int word2, int& e, int& status) {
    make_elm_mapped(m, nodes, 4, part, 3, e, status, 1, map, word2);
  };
  s.mergeNodes = [&m, &map](int a, int b, int midpoint) { merge_node_mapped(m, a, b, map, midpoint); };
  s.deleteNode = [&m, &map](int n) { delete_node_mapped(m, n, 1, map); };
  s.freeMapEntry = [&map](int n) { free_node_map_entry(n, map); };
  return s;
}

}  // namespace pellum
