/*
 * Drives the alternative pipeline from the selected surfaces to a mesh in the node and element
 * tables. Boundary nodes are made for all surfaces in one step; then each surface in turn has its
 * loops copied into one shared SurfLoops, prepared, cut, cleaned and filtered before a
 * triangulation stage fills them. The new elements are tested against the loops and the surface,
 * and failures are recorded through lost. Order matters: building a surface's AltSurface also
 * makes it current, and FILTER_LINES must fill the segment tables before the front and domain
 * stages read them.
 */
#include "altrun/MeshAlt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "EditFormat.h"
#include "LoopPrep.h"
#include "SurfaceHost.h"
#include "alt/AltConsole.h"
#include "alt/BdyErrorRemoval.h"
#include "alt/BdyNodeGeneration.h"
#include "alt/SeamCut.h"
#include "alt/SurfMeshCheck.h"
#include "alt/WholeModelCleanup.h"
#include "altrun/AltBindings.h"
#include "altrun/AltSurface.h"
#include "base/Messages.h"
#include "base/RunLosses.h"
#include "base/MesherState.h"
#include "edges/LineFilter.h"
#include "geom/BSpline.h"
#include "geom/Orient.h"
#include "geom/PointFilter.h"
#include "quality/NodeElmMap.h"
#include "store/NodeStore.h"

namespace pellum {

namespace {

void boundaryNodes(AltDriverSteps& driver, Mesher& m, alt::BdyNodTables& out,
                   std::vector<int>& surfaces, std::vector<std::array<float, 6>>& boxes,
                   const float* modelBox, float es, int& error) {
  // Each surface's record is built once and kept for the whole stage. A std::map leaves its
  // entries in place when others are added, so the pointers handed out earlier stay valid.
  std::map<int, alt::BoundarySurface> held;
  alt::BdyNodeModel model;
  model.surface = [&driver, &m, &held](int ns) -> const alt::BoundarySurface* {
    if (!driver.meshedBspline(m, ns)) return nullptr;
    auto it = held.find(ns);
    if (it == held.end()) return &held.emplace(ns, altBoundarySurface(m, ns)).first->second;
    // Building a record makes its surface current; a record taken from the map does not, so the
    // surface is loaded here to give the caller the same state either way.
    LOAD_SURF(m, ns);
    return &it->second;
  };
  model.msgout = [&m](const char* text) { MSGOUT(m, text); };
  model.nodes = altNodeServices(m);
  // The address is taken once, with node 1 at offset 0, so the coordinate table must not be moved
  // while the stage adds nodes. The count is a function instead because it grows during the stage.
  model.nodeXyz = m.nod.XYZ.at(1)->data();
  model.nodeCount = [&m] { return m.ctl.NNODE; };
  model.filterLines = [&m](float* u, float* v, float* w, float* xyz, int* lineEnds, int lineCount,
                           float tolerance, int level) {
    FILTERLNS2(m, u, v, w, xyz, lineEnds, lineCount, tolerance, level);
  };
  alt::generate_bdy_nodes(out, surfaces, boxes, modelBox, es, 1, error, model);
}

// Turns the 1-based loops into vectors counted from 0. The values in ends stay as they are and
// then serve as one-past-the-end positions: ends 5 and 9 mean entries 0 to 4 and 5 to 8.
alt::BoundaryLoops boundaryLoops(const SurfLoops& l) {
  alt::BoundaryLoops b;
  b.ends.assign(l.ends.begin() + 1, l.ends.begin() + 1 + l.nloops);
  b.nodes.assign(l.ids.begin() + 1, l.ids.begin() + 1 + l.count);
  b.u.assign(l.u.begin() + 1, l.u.begin() + 1 + l.count);
  b.v.assign(l.v.begin() + 1, l.v.begin() + 1 + l.count);
  return b;
}

// The loops back into SURFLOOPS; false when they no longer fit.
bool takeLoops(const alt::BoundaryLoops& b, SurfLoops& l) {
  // Both sizes are tested before anything is written, so a refusal leaves l as it was.
  if (b.nodes.size() > static_cast<std::size_t>(kSurfLoopNodes) || b.ends.size() > static_cast<std::size_t>(kSurfLoopLoops))
    return false;
  l.nloops = static_cast<int>(b.ends.size());
  l.count = static_cast<int>(b.nodes.size());
  std::copy(b.ends.begin(), b.ends.end(), l.ends.begin() + 1);
  std::copy(b.nodes.begin(), b.nodes.end(), l.ids.begin() + 1);
  std::copy(b.u.begin(), b.u.end(), l.u.begin() + 1);
  std::copy(b.v.begin(), b.v.end(), l.v.begin() + 1);
  return true;
}

void removeErrors(Mesher& m, const AltSurface& s, SurfLoops& l, int& skip) {
  // The stage works on a copy; when it asks for a skip the copy is dropped and l keeps its old
  // loops.
  alt::BoundaryLoops b = boundaryLoops(l);
  alt::del_boundary_error(s.handles(), altNodeCoordinates(m), b, skip);
  // The cleaned loops never hold more than the work arrays take (the stage skips then).
  if (skip == 0) takeLoops(b, l);
}

// A loop winding round a closed surface is cut at the seam and run to the pole; false
// (after the limit message) when the longer loop no longer fits SURFLOOPS.  A winding loop
// the cut cannot close is left to the stages, whose mesh the soundness check judges.
bool cutAtSeam(Mesher& m, const AltSurface& s, float es, SurfLoops& l) {
  alt::BoundaryLoops b = boundaryLoops(l);
  const auto addNode = [&m](const float* p, int& id, int& status) { ADD_NODE_CHK(m, p, id, status); };
  // On any result but Cut the copy is dropped and l stays unchanged, which still counts as
  // success.
  if (alt::cut_loops_at_seam(s.handles(), s.boundary(), addNode, es, b) != alt::SeamCut::Cut) return true;
  if (takeLoops(b, l)) return true;
  MSGHOOK();
  MSGOUT(m, "NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE " + kestor::fmtI(s.handles().surface, 6), 60);
  return false;
}

void region(Mesher& m, const AltSurface& s, int part, SurfLoops& l, float es, int& error, int& stop) {
  // The pointers are moved past the unused entry 0, so the stage sees arrays counted from 0 while
  // the loop ends keep their running-count values.
  alt::mesh_surf_via_region_trian(s.handles().surface, part, l.ids.data() + 1, l.nloops,
                                  l.ends.data() + 1, l.u.data() + 1, l.v.data() + 1, es, error,
                                  stop, altRegionTables(m, &s.handles()));
}

void front(Mesher& m, const AltSurface& s, int part, SurfLoops& l, float es, int& error, int& stop,
           int& fallback) {
  const int ns = s.handles().surface;
  // The segment lengths already count from 0, whereas the per-loop counts have an unused first
  // entry; hence only the second pointer is moved by one.
  alt::mesh_surf_via_advancing_front(s.handles(), ns, part, l.ids.data() + 1, l.nloops,
                                     l.ends.data() + 1, l.u.data() + 1, l.v.data() + 1,
                                     l.segLengths.data(), l.segCounts.data() + 1, es, error, stop,
                                     fallback, altFrontTables(m, ns));
}

// The domain triangulation takes the run's chordal ratio on the element size as its chord
// tolerance and the run's minimum size.
void domain(Mesher& m, const AltSurface& s, int part, SurfLoops& l, float es, int& error, int& stop) {
  const int ns = s.handles().surface;
  const float cos30 = static_cast<float>(std::cos(30.0f / 180.0f * 3.1415927f));
  // The run's CHORD is a ratio and SIZEMIN a length, and each has a default when not positive.
  // With es = 10 and neither set, chord becomes 0.5 and minSize 2.
  const float chord = (m.ctl.CHORD > 0 ? m.ctl.CHORD : 0.05f) * es;
  const float minSize = m.ctl.SIZEMIN > 0 ? m.ctl.SIZEMIN : 0.2f * es;
  // This holds the trim lines that the tables refer to, so it has to live until the triangulation
  // returns.
  TrimLoops trim;
  alt::mesh_surfs_via_dom_trian(s.handles(), ns, part, l.ids.data() + 1, l.nloops,
                                l.ends.data() + 1, l.u.data() + 1, l.v.data() + 1,
                                l.segLengths.data(), l.segCounts.data() + 1, chord, cos30, es,
                                minSize, error, stop, altDomainTables(m, ns, trim));
}

void cleanup(Mesher& m, int first, int last, float es, int& error) {
  NodeElmMap map;
  alt::clean_mesh_for_whole_model(altModelMesh(m, map), nullptr, first, last, 0, m.ctl.NNODE, es,
                                  error);
}

// SURFLOOPS of list position pos from BDYNOD; false (after the limit message) when the
// surface does not fit or BDYNOD holds no lines for it.
bool gatherLoops(Mesher& m, const alt::BdyNodTables& b, std::size_t pos, int ns, SurfLoops& l) {
  l.count = 0, l.nloops = 0;
  // A surface's lines start one past the last line of its predecessor in the list, so pos must be
  // its position in the list the boundary stage left, not its surface number.
  const int firstLine = pos == 0 ? 0 : b.surfaceLastLine[pos - 1] + 1;
  // Casting a negative last line to an unsigned type makes it huge, so this one comparison refuses
  // both negative and too large values.
  if (pos >= b.surfaceLastLine.size() || firstLine < 0 ||
      static_cast<std::size_t>(b.surfaceLastLine[pos]) >= b.lineLastNode.size())
    return false;
  for (int line = firstLine; line <= b.surfaceLastLine[pos]; ++line) {
    const auto li = static_cast<std::size_t>(line);
    const int a = line == 0 ? 0 : b.lineLastNode[li - 1], e = b.lineLastNode[li];
    if (e < a || static_cast<std::size_t>(e) > b.nodeIds.size() || b.u.size() < b.nodeIds.size() ||
        b.v.size() < b.nodeIds.size())
      return false;
    // The first line is exempt from the hole test, so a small outer loop is kept. Empty later
    // lines are passed over without a message.
    if (line != firstLine && e - a <= 4) {
      // A hole of at most four nodes is left out of the mesh: the log names it.
      if (e > a)
        MSGOUT(m, "HOLE OF" + kestor::fmtI(e - a, 2) + " NODES LEFT OUT ON SURFACE " + kestor::fmtI(ns, 6), 60);
      continue;
    }
    // The limit applies to all loops of the surface together: 2900 nodes held and 101 more are
    // refused, 100 more still fit.
    if (l.count + (e - a) > kSurfLoopNodes) {
      MSGHOOK();
      MSGOUT(m, "NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE " + kestor::fmtI(ns, 6), 60);
      return false;
    }
    if (l.nloops + 1 > kSurfLoopLoops) {
      MSGHOOK();
      MSGOUT(m, "NO. OF BDY LOOPS EXCEEDS THE LIMIT. SKIP SURFACE " + kestor::fmtI(ns, 6), 60);
      return false;
    }
    for (int k = a; k < e; ++k) {
      const auto ki = static_cast<std::size_t>(k);
      ++l.count;
      l.ids[static_cast<std::size_t>(l.count)] = b.nodeIds[ki];
      l.u[static_cast<std::size_t>(l.count)] = b.u[ki];
      l.v[static_cast<std::size_t>(l.count)] = b.v[ki];
    }
    l.ends[static_cast<std::size_t>(++l.nloops)] = l.count;
  }
  // A surface whose range of lines is empty also ends here with nloops 0, which the caller has to
  // test for itself.
  return true;
}

// PREP_LOOP2 on every loop; later loops move down behind a shortened one and every loop
// ends with a copy of its first node.
void prepareLoops(AltDriverSteps& driver, Mesher& m, int ns, float es, SurfLoops& l) {
  const std::unique_ptr<SurfaceHost> host = driver.surfaceHost(m);
  const int word10 = m.srf.SURF[ns][10];
  int first = 1;
  for (int k = 1; k <= l.nloops; ++k) {
    const int end = l.ends[static_cast<std::size_t>(k)];
    // The closing copy at end is kept out of the preparation, which may lower last; the copy is
    // written again afterwards.
    int last = end - 1, sharp = 0;
    float longest = 0, total = 0;
    PREP_LOOP2(*host, l.ids.data(), first, last, l.u.data(), l.v.data(), sharp, es, es, word10, ns, 1,
               longest, total);
    // For example, a loop in entries 1 to 9 has last = 8. If the preparation brings last down to
    // 6, the loop now ends at 7 and shift is 2, so entry 10 moves to 8 and every later end drops
    // by 2.
    const int shift = end - (last + 1);
    if (shift > 0) {
      // Source and target ranges overlap; going upwards reads each entry before it is overwritten.
      for (int p = end + 1; p <= l.count; ++p) {
        const auto from = static_cast<std::size_t>(p), to = static_cast<std::size_t>(p - shift);
        l.ids[to] = l.ids[from], l.u[to] = l.u[from], l.v[to] = l.v[from];
      }
      for (int q = k + 1; q <= l.nloops; ++q) l.ends[static_cast<std::size_t>(q)] -= shift;
      l.count -= shift;
    }
    const auto e = static_cast<std::size_t>(last + 1), f = static_cast<std::size_t>(first);
    l.ends[static_cast<std::size_t>(k)] = last + 1;
    // The closing copy is written only after the move, when entry last + 1 belongs to this loop,
    // and it takes the first node as the preparation left it.
    l.ids[e] = l.ids[f], l.u[e] = l.u[f], l.v[e] = l.v[f];
    first = last + 2;
  }
}

// Whether the elements after e0 cover the region of the loops once: every loop side
// borne by as many elements as the loops pass it, every other side by two.
bool coversLoops(Mesher& m, const SurfLoops& l, int e0) {
  // Sides are counted without direction. For triangles 1-2-3 and 1-3-4 in the loop 1-2-3-4-1, the
  // four outer sides are used once and removed by the loop walk, and 1-3 remains with its two
  // uses, so the region is covered.
  std::map<std::pair<int, int>, int> uses;
  const auto side = [](int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
  bool any = false;
  for (int e = e0 + 1; e <= m.ctl.NELEM; ++e) {
    const ElmRec& r = m.nod.ELM[e];
    const int nn = ELM7_NNOD(m.nod.ELMDSC[e]);
    // Records with label 0 and elements that are not triangles or quads do not count as cover.
    if (r.lbl == 0 || nn < 3 || nn > 4) continue;
    any = true;
    // A side whose two nodes are the same, as in a collapsed quad, is not a side and is left out
    // of the count.
    for (int k = 0; k < nn; ++k)
      if (r.n[k] != r.n[(k + 1) % nn]) ++uses[side(r.n[k], r.n[(k + 1) % nn])];
  }
  if (!any) return false;
  int first = 1;
  for (int k = 1; k <= l.nloops; ++k) {
    const int end = l.ends[static_cast<std::size_t>(k)];
    for (int p = first; p < end; ++p) {
      const int a = l.ids[static_cast<std::size_t>(p)], b = l.ids[static_cast<std::size_t>(p + 1)];
      if (a == b) continue;
      auto it = uses.find(side(a, b));
      if (it == uses.end()) return false;
      // A side met once more than its elements hold stays below zero.
      it->second -= 1;
      // Removing the entry at zero makes another pass over the same side fail the lookup. A seam
      // passed twice needs two elements, one for each pass.
      if (it->second == 0) uses.erase(it);
    }
    first = end + 1;
  }
  // What is left was not used up by the loops. A count of 1 is a gap in the mesh or a loop side
  // with an element on both sides, and 3 or more is an overlap.
  for (const auto& [s, n] : uses)
    if (n != 2) return false;
  return true;
}

// The surface's new mesh judged on its surface (alt::check_surface_mesh); an unsound one
// is named with what was found and its elements go: the surface then counts as not meshed.
bool soundOnSurface(Mesher& m, const AltSurface& s, const std::vector<alt::NodeUv>& boundary, int e0,
                    float es) {
  std::vector<std::array<int, 4>> elements;
  for (int e = e0 + 1; e <= m.ctl.NELEM; ++e) {
    const ElmRec& r = m.nod.ELM[e];
    const int nn = ELM7_NNOD(m.nod.ELMDSC[e]);
    if (r.lbl == 0 || nn < 3 || nn > 4) continue;
    // A triangle is marked by a 0 in the fourth place.
    elements.push_back({r.n[0], r.n[1], r.n[2], nn == 4 ? r.n[3] : 0});
  }
  const alt::SurfMeshFaults f = alt::check_surface_mesh(s.handles(), altNodeCoordinates(m), elements, boundary, es);
  if (!f.any()) return true;
  const std::string head = "SURFACE " + kestor::fmtI(s.handles().surface, 5) + " MESH REFUSED:";
  if (f.offSurface > 0) MSGOUT(m, head + kestor::fmtI(f.offSurface, 6) + " ELEMENTS OFF THE SURFACE", 60);
  if (f.turned > 0) MSGOUT(m, head + kestor::fmtI(f.turned, 6) + " ELEMENTS TURNED OVER", 60);
  if (f.folded > 0) MSGOUT(m, head + kestor::fmtI(f.folded, 6) + " ELEMENTS FOLDED", 60);
  if (f.oneWay > 0) MSGOUT(m, head + kestor::fmtI(f.oneWay, 6) + " SIDES RUN ONE WAY", 60);
  if (f.longEdges > 0) MSGOUT(m, head + kestor::fmtI(f.longEdges, 6) + " EDGES OVER 6 X SIZE", 60);
  // The whole range added for this surface is deleted, not just the faulty elements, so no partial
  // mesh of it remains.
  for (int e = e0 + 1; e <= m.ctl.NELEM; ++e) DEL_ELM(m, e, 1);
  return false;
}

// Names the surface in the message file and also records the loss with its reason; allLost only
// records, since its callers have already written one message for the run.
void lost(Mesher& m, int ns, const char* reason) {
  MSGOUT(m, "SKIP SURFACE " + kestor::fmtI(ns, 5) + " NOT MESHED", 60);
  SURFACE_LOST(m, ns, reason);
}

// Every selected surface lost to a step that stops the whole run.
void allLost(Mesher& m, int nsel, const char* reason) {
  for (int i = 1; i <= nsel; ++i) SURFACE_LOST(m, m.drv.SELSURF[i], reason);
}

}  // namespace

// The boundary stage holds a reference to the driver, so the driver must outlive the returned
// stages. The flatness stage looks only at the surface's boundary record and ignores the mesher.
AltStages altStages(AltDriverSteps& driver) {
  AltStages s;
  s.boundaryNodes = [&driver](Mesher& m, alt::BdyNodTables& out, std::vector<int>& surfaces,
                              std::vector<std::array<float, 6>>& boxes, const float* modelBox,
                              float es, int& error) {
    boundaryNodes(driver, m, out, surfaces, boxes, modelBox, es, error);
  };
  s.removeErrors = removeErrors;
  s.flatness = [](Mesher&, const AltSurface& a) { return alt::bdy_surface_flatness(a.boundary()); };
  s.region = region;
  s.front = front;
  s.domain = domain;
  s.cleanup = cleanup;
  return s;
}

void MESH_ALT(Mesher& m, int& status, AltDriverSteps& driver) {
  MESH_ALT(m, status, driver, altStages(driver));
}

void MESH_ALT(Mesher& m, int& status, AltDriverSteps& driver, const AltStages& stages) {
  // The pipeline's console lines go to the mesher's console for the run.
  const alt::ConsoleBinding console([&m](std::string_view line) { conLine(m, line); });
  // Status stays 0 when a later step stops the run, such as a full part table or a failed boundary
  // stage; those outcomes show only in the messages and the recorded losses.
  status = 0;
  MeshCtl& c = m.ctl;
  if (m.srf.NSURF == 0) {
    MSGHOOK();
    MSGOUT(m, " NO SURFACE DEFINED IN DATA BASE");
    status = 1;
    return;
  }
  // These counts separate what was in the tables before the run from what it adds; the clean-up
  // and the compression start just behind them.
  const int n0 = c.NNODE, e0 = c.NELEM;
  int nsel = 0;
  driver.selectSurfaces(m, nsel);
  if (nsel == 0) {
    MSGOUT(m, " NO SURFACE SELECTED");
    status = 1;
    return;
  }
  if (c.ESIZE < -0.5f) {
    status = 2;
    return;
  }
  // Sizes from -0.5 up to just below 0.00001 mean that none was given: 0 and -0.2 both become 15,
  // while 4 stays 4.
  const float es = c.ESIZE < 0.00001f ? 15.0f : c.ESIZE;

  // The part that receives the mesh.
  if (!driver.addMeshPart(m)) {
    allLost(m, nsel, "NO PART FOR THE MESH");
    return;
  }
  const int part = m.lin.NPART;

  MSGOUT(m, "SORTING SURFACES AND CHECKING BOUNDARY ORIENTATION...");
  DriverWork& d = m.drv;
  std::array<float, 6> modelBox{};
  bool boxed = false;
  for (int i = 1; i <= nsel; ++i) {
    // A surface that is not meshed keeps this zero box, so it still takes part in the sort but
    // does not widen the model box.
    d.BOXES[i] = {0, 0, 0, 0, 0, 0};
    const int ns = d.SELSURF[i];
    if (!driver.meshedBspline(m, ns)) continue;
    int flipped = 0;
    ORIENT_BDY(m, ns, flipped);
    float box[6];
    driver.boundaryBox(m, ns, box);
    for (int k = 0; k < 6; ++k) {
      d.BOXES[i][k] = box[k];
      // Even entries are minima and odd ones maxima, and the first box is taken whole. Ranges 0 to
      // 4 and 2 to 9 along one axis give 0 to 9.
      if (!boxed || (k % 2 == 0 ? box[k] < modelBox[k] : box[k] > modelBox[k])) modelBox[k] = box[k];
    }
    boxed = true;
  }
  driver.sortBoxes(m, nsel, 1);
  // The lists are copied after the sort, so surfaces and boxes match position by position and the
  // boundary stage receives them in sorted order.
  std::vector<int> surfaces(d.SELSURF.at(1), d.SELSURF.at(1) + nsel);
  std::vector<std::array<float, 6>> boxes(d.BOXES.at(1), d.BOXES.at(1) + nsel);

  if (!PTL_WRITE(m)) {
    MSGOUT(m, "WRITE FILE velt.ptl FAILED");
    allLost(m, nsel, "WRITE FILE velt.ptl FAILED");
    return;
  }
  alt::BdyNodTables bdynod;
  int error = 0;
  stages.boundaryNodes(m, bdynod, surfaces, boxes, modelBox.data(), es, error);
  // This runs before the error test, so what PTL_WRITE put out is read back after a failed
  // boundary stage too.
  PTL_READ(m);
  if (error != 0) {
    MSGOUT(m, "ERRORS APPEAR IN MESHING BOUNDARIES", 60);
    allLost(m, nsel, "ERRORS APPEAR IN MESHING BOUNDARIES");
    return;
  }
  // A surface the boundary stage dropped is lost to the run.
  for (int i = 1; i <= nsel; ++i) {
    // SELSURF still holds the full selection while surfaces may have been shortened, so comparing
    // the two finds the dropped ones.
    const int ns = d.SELSURF[i];
    if (driver.meshedBspline(m, ns) && std::find(surfaces.begin(), surfaces.end(), ns) == surfaces.end())
      lost(m, ns, "LEFT OUT BY THE BOUNDARY STAGE");
  }
  const int nlist = static_cast<int>(surfaces.size());
  int next = -1;
  if (nlist >= 2) WORK_PROGRESS(m, nlist, nlist, next, 1);
  MSGOUT(m, " ");
  MSGOUT(m, "CREATING MESH ON SELECTED SURFACES...");
  next = 1;

  SurfLoops loops;
  int meshed = 0;
  for (int i = 0; i < nlist; ++i) {
    if (nlist >= 2) WORK_PROGRESS(m, nlist, i, next, 2);
    const int ns = surfaces[static_cast<std::size_t>(i)];
    if (!driver.meshedBspline(m, ns)) continue;
    // Everything below up to the next pass works on the surface this makes current.
    const AltSurface surface(m, ns);  // LOAD_SURF
    const int eBefore = c.NELEM;
    m.uv.NODOFF = c.NNODE;
    if (!gatherLoops(m, bdynod, static_cast<std::size_t>(i), ns, loops) || loops.nloops == 0) {
      lost(m, ns, "NO BOUNDARY LOOP TO MESH");
      continue;
    }
    prepareLoops(driver, m, ns, es, loops);
    if (!cutAtSeam(m, surface, es, loops)) {
      lost(m, ns, "NOT CUT AT ITS SEAM");
      continue;
    }
    int skip = 0;
    stages.removeErrors(m, surface, loops, skip);
    if (skip == 1) {
      lost(m, ns, "BOUNDARY ERRORS NOT REMOVED");
      continue;
    }
    // The lengths and counts have to describe the loops in their final form, so this comes after
    // every step that can change them. The node count is then taken again from the last loop's
    // end.
    FILTER_LINES(m, loops.ids.data(), loops.ends.data(), loops.nloops, loops.u.data(),
                 loops.v.data(), m.nod.XYZ.at(1)->data(), loops.segLengths, loops.segCounts);
    loops.count = loops.ends[static_cast<std::size_t>(loops.nloops)];
    // The boundary's parameters as the stages get them (the domain triangulation scales them).
    std::vector<alt::NodeUv> boundary;
    for (int k = 1; k <= loops.count; ++k)
      boundary.push_back({loops.ids[static_cast<std::size_t>(k)], loops.u[static_cast<std::size_t>(k)],
                          loops.v[static_cast<std::size_t>(k)]});
    int stop = 0;
    error = 0;
    if (stages.flatness(m, surface) == 1) {
      stages.region(m, surface, part, loops, es, error, stop);
    } else {
      int fallback = 0;
      stages.front(m, surface, part, loops, es, error, stop, fallback);
      if (fallback == 1) {
        // The fallback runs with the quad-split flag forced to 1, and the run's own setting is put
        // back before the next surface.
        const int split = c.QSPLIT;
        c.QSPLIT = 1;
        stages.domain(m, surface, part, loops, es, error, stop);
        c.QSPLIT = split;
      }
    }
    // This counts the surfaces that reached triangulation, including those refused below; it
    // decides only whether the closing steps run.
    ++meshed;
    for (int e = eBefore + 1; e <= c.NELEM; ++e) m.nod.ELM[e].srf = ns;
    // The surface counts as meshed only when its elements cover it.
    if (!coversLoops(m, loops, eBefore) || !soundOnSurface(m, surface, boundary, eBefore, es))
      lost(m, ns, "ELEMENTS DO NOT COVER IT SOUNDLY");
    // The current surface has already been judged above, so only those after it are reported here.
    // The loop is left but not the function: clean-up and compression still run on what was made.
    if (error == 1 || stop == 2) {
      for (int k = i + 1; k < nlist; ++k)
        if (driver.meshedBspline(m, surfaces[static_cast<std::size_t>(k)]))
          lost(m, surfaces[static_cast<std::size_t>(k)], "MESHING STOPPED AT AN EARLIER SURFACE");
      break;
    }
  }
  if (meshed == 0) return;
  if (nlist >= 2) WORK_PROGRESS(m, nlist, nlist, next, 2);
  if (nlist > 1) {
    MSGOUT(m, " ");
    MSGOUT(m, "IMPROVE SURFACE MESH...");
    error = 0;
    stages.cleanup(m, e0 + 1, c.NELEM, es, error);
    // A failed clean-up ends the run before the compression and before the surfaces are marked.
    if (error > 0) {
      MSGOUT(m, "IMPROVING THE SURFACE MESH FAILED");
      return;
    }
  }
  COMPRESS_NODES(m, n0 + 1, e0 + 1);
  // Only the sign of the old value is kept: 3 becomes 10, while 0 and -4 become -10. This applies
  // to each surface in the list, whether or not it got its mesh.
  for (int ns : surfaces)
    if (ns > 0) m.srf.SURF[ns][10] = m.srf.SURF[ns][10] > 0 ? 10 : -10;
}

}  // namespace pellum
