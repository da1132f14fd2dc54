// The alternative mesh driver on rows of flat plates: selection and size, the boundary
// loops it hands on (short holes, the node limit), the fallback's quad-split flag, a stage
// error part way, and what it reports of surfaces left without a covering or a sound mesh.  Single
// stages are replaced by recording stand-ins; the others are the pipeline's own.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MesherFixture.h"
#include "base/MesherState.h"
#include "altrun/AltBindings.h"
#include "altrun/MeshAlt.h"
#include "base/ReadLin.h"
#include "base/RunLosses.h"
#include "run/MeshDriverSteps.h"
#include "run/RunMesher.h"
#include "store/NodeStore.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// The mesh driver's own routines, as pellum binds them.
MeshDriverSteps steps;

// n plates of 10 x 10 in a row along x.
std::unique_ptr<CapturedMesher> plates(int n, float size = 5.0f) {
  // Surfaces are numbered 1 to n from left to right, and neighbours share an edge: plate 2 covers
  // x from 10 to 20. Tests that pick a plate by its number or by x rely on this.
  std::vector<LinSurface> s;
  for (int i = 1; i <= n; ++i) s.push_back(plate(i, 10.0 * (i - 1), 10.0 * i, 0, 10, 0, false));
  auto cm = withSurfaces(s);
  cm->m->ctl.ESIZE = size;
  return cm;
}

// Filled through references held by the stage wrappers, so it must outlive the MESH_ALT call.
// Values still at their start mean the stage was not reached: boundaryEs of 0 is what the refused
// cases expect.
struct Recorder {
  std::vector<int> regionSurfaces, frontSurfaces, domainSurfaces, regionLoops;
  std::vector<int> splitInDomain;
  float boundaryEs = 0;
  int cleanups = 0;
};

// The pipeline's stages with each call recorded.
AltStages recorded(Recorder& r) {
  // Two sets are needed: the entries of s are overwritten, while own keeps the pipeline's routines
  // for the wrappers to call. Each wrapper holds its own copy, so it stays usable after this
  // function returns.
  AltStages s = altStages(steps);
  const AltStages own = altStages(steps);
  s.boundaryNodes = [&r, own](Mesher& m, alt::BdyNodTables& out, std::vector<int>& surfaces,
                              std::vector<std::array<float, 6>>& boxes, const float* box, float es, int& error) {
    r.boundaryEs = es;
    own.boundaryNodes(m, out, surfaces, boxes, box, es, error);
  };
  s.region = [&r, own](Mesher& m, const AltSurface& a, int part, SurfLoops& l, float es, int& error, int& stop) {
    r.regionSurfaces.push_back(a.handles().surface);
    // The loop count is taken before the real stage runs, so it shows what the driver handed over,
    // whatever the stage then does to the loops.
    r.regionLoops.push_back(l.nloops);
    own.region(m, a, part, l, es, error, stop);
  };
  s.cleanup = [&r, own](Mesher& m, int first, int last, float es, int& error) {
    ++r.cleanups;
    own.cleanup(m, first, last, es, error);
  };
  return s;
}

// A deleted element keeps its slot with label 0, so NELEM alone would count too many.
int liveElements(const Mesher& m) {
  int n = 0;
  for (int e = 1; e <= m.ctl.NELEM; ++e) n += m.nod.ELM[e].lbl != 0;
  return n;
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

}  // namespace

TEST(MeshAlt, SelectionAndSize) {
  struct Case {
    const char* name;
    bool selected;
    float size;
    int status;
    bool meshPart;
    float es;  // element size the stages get
  };
  // Sizes of 0 and -0.3 both end as 15, while -0.6 stops with status 2 before the boundary stage,
  // which leaves the recorded size at 0.
  const Case cases[] = {
      {"none selected", false, 5.0f, 1, false, 0},
      {"size -0.3 is the default", true, -0.3f, 0, true, 15.0f},
      {"size 0 is the default", true, 0.0f, 0, true, 15.0f},
      {"size -0.6 refused", true, -0.6f, 2, false, 0},
      {"size 5", true, 5.0f, 0, true, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cm = plates(2, c.size);
    Mesher& m = *cm->m;
    // Clearing this one entry is enough to leave neither plate selected.
    if (!c.selected) m.lin.PARTMESH[1] = 0;
    const int parts = m.lin.NPART;
    Recorder r;
    int status = -1;
    MESH_ALT(m, status, steps, recorded(r));
    EXPECT_EQ(status, c.status);
    // The part table may grow by one entry for the mesh, and only when meshing goes ahead; a
    // refused run must leave it as it was.
    EXPECT_EQ(m.lin.NPART, parts + (c.meshPart ? 1 : 0));
    EXPECT_EQ(r.boundaryEs, c.es);
    EXPECT_EQ(has(cm->messages(), " NO SURFACE SELECTED"), !c.selected);
    if (c.status == 0) {
      EXPECT_EQ(r.regionSurfaces, (std::vector<int>{1, 2}));
      EXPECT_EQ(surfacesLost(m), 0) << cm->messages();
      EXPECT_GT(liveElements(m), 0);
    }
  }
  // An empty data base gives the same status 1 as an empty selection, so only the message tells
  // the two apart.
  auto empty = std::make_unique<CapturedMesher>();
  int status = -1;
  MESH_ALT(*empty->m, status, steps);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(has(empty->messages(), " NO SURFACE DEFINED IN DATA BASE"));
}

TEST(MeshAlt, OneSurfaceIsCompressedWithoutCleanUp) {
  auto cm = plates(1);
  Mesher& m = *cm->m;
  Recorder r;
  AltStages s = recorded(r);
  const AltStages own = altStages(steps);
  // A node the region leaves unused goes in the node compression.
  s.region = [own](Mesher& mm, const AltSurface& a, int part, SurfLoops& l, float es, int& error, int& stop) {
    // The point lies far from the plate, which spans 0 to 10 in x and y at z = 0, so no element
    // uses it. Its z of 50 is the mark the check at the end looks for.
    const float p[3] = {50, 50, 50};
    int id = 0, st = 0;
    ADD_NODE_CHK(mm, p, id, st);
    own.region(mm, a, part, l, es, error, stop);
  };
  int status = -1;
  MESH_ALT(m, status, steps, s);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.cleanups, 0);
  const std::string msg = cm->messages();
  EXPECT_FALSE(has(msg, "IMPROVE SURFACE MESH...")) << msg;
  EXPECT_FALSE(has(msg, "% WORK COMPLETE")) << msg;
  // Slots for which IMOD100 gives 0 are passed over; among the others the stray node must no
  // longer appear.
  for (int n = 1; n <= m.ctl.NNODE; ++n) {
    if (IMOD100(m.nod.NODLBL[n]) != 0) {
      EXPECT_NE(m.nod.XYZ[n][2], 50.0f) << "node " << n;
    }
  }
  EXPECT_EQ(m.srf.SURF[1][10], -10);
}

TEST(MeshAlt, LoopsHandedToTheStages) {
  // Boundary nodes on a circle of the plate: the outer loop, then holes of k nodes.
  struct Case {
    const char* name;
    int outer;               // nodes of the first line, closing repeat included
    std::vector<int> holes;  // nodes of the later lines
    int loops;               // loops the region gets (0: not called)
    bool limit;
  };
  // Node counts include the closing repeat, so a hole of 4 has three distinct nodes and is
  // dropped, while a first line of 4 is kept. The limit applies to the sum over the loops: 3000
  // passes, and 2996 + 5 = 3001 does not.
  const Case cases[] = {
      {"hole of four left out", 40, {4}, 1, false},
      {"hole of five kept", 40, {5}, 2, false},
      {"first line of four kept", 4, {}, 1, false},
      {"3000 nodes meshed", 3000, {}, 1, false},
      {"3001 nodes skipped", 3001, {}, 0, true},
      {"2996 and a hole of five skipped", 2996, {5}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cm = plates(1, 1.0f);
    Mesher& m = *cm->m;
    Recorder r;
    AltStages s = recorded(r);
    // Stands in for the boundary stage so that each case sets its exact node counts. The surface
    // list and boxes are left as the driver passed them.
    s.boundaryNodes = [&c](Mesher& mm, alt::BdyNodTables& out, std::vector<int>&,
                           std::vector<std::array<float, 6>>&, const float*, float, int& error) {
      error = 0;
      auto line = [&](float cx, float cy, float rad, int n, int turn) {
        int first = 0;
        for (int k = 0; k < n; ++k) {
          // Dividing by n - 1 brings the last point back onto the first: n = 5 gives 0, 90, 180,
          // 270 and 360 degrees. A line therefore needs at least two points. A turn of -1 runs the
          // hole against the outer loop.
          const float a = static_cast<float>(turn) * 6.2831853f * static_cast<float>(k) / static_cast<float>(n - 1);
          const float p[3] = {cx + rad * std::cos(a), cy + rad * std::sin(a), 0};
          int id = 0, st = 0;
          // The closing point makes no node of its own but repeats the first id, so a line of 5
          // adds four nodes and five table entries.
          if (k + 1 < n) ADD_NODE_CHK(mm, p, id, st);
          if (k == 0) first = id;
          out.nodeIds.push_back(k + 1 < n ? id : first);
          out.u.push_back(p[0] / 10), out.v.push_back(p[1] / 10);
        }
        // A running total over the lines added so far, not the length of this line alone.
        out.lineLastNode.push_back(static_cast<int>(out.nodeIds.size()));
      };
      line(5, 5, 4.5f, c.outer, 1);
      for (int h : c.holes) line(5, 5, 1.0f, h, -1);
      // Taken from the length of the line table, so it must come after the outer line and the
      // holes have been added.
      out.surfaceLastLine.push_back(static_cast<int>(out.lineLastNode.size()) - 1);
    };
    // Clearing skip without touching the loops keeps this stage from altering the counts under
    // test.
    s.removeErrors = [](Mesher&, const AltSurface&, SurfLoops&, int& skip) { skip = 0; };
    // The region records the loops and makes nothing: every case reports the surface.
    s.region = [&r](Mesher&, const AltSurface&, int, SurfLoops& l, float, int&, int&) {
      r.regionLoops.push_back(l.nloops);
    };
    int status = -1;
    MESH_ALT(m, status, steps, s);
    EXPECT_EQ(status, 0);
    const std::string msg = cm->messages();
    EXPECT_EQ(r.regionLoops, c.loops == 0 ? std::vector<int>{} : std::vector<int>{c.loops});
    EXPECT_EQ(has(msg, "NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE      1"), c.limit) << msg;
    EXPECT_EQ(has(msg, "HOLE OF 4 NODES LEFT OUT ON SURFACE      1"), c.holes == std::vector<int>{4}) << msg;
    EXPECT_EQ(surfacesLost(m), 1) << msg;
  }
}

TEST(MeshAlt, FallbackRunsUnderTheQuadSplitAndRestoresIt) {
  // Neither start value is 1, so a 1 seen inside the domain stage must have been set by the
  // driver, and the old value afterwards must have been put back.
  for (const int before : {0, 2}) {
    auto cm = plates(2);
    Mesher& m = *cm->m;
    m.ctl.QSPLIT = before;
    Recorder r;
    AltStages s = recorded(r);
    // A flatness of 0 sends the surface to the front stage, which the recorded front surfaces
    // confirm.
    s.flatness = [](Mesher&, const AltSurface&) { return 0; };
    s.front = [&r](Mesher&, const AltSurface& a, int, SurfLoops&, float, int& error, int& stop, int& fallback) {
      r.frontSurfaces.push_back(a.handles().surface);
      // The front makes no elements and reports no error; the fallback flag alone asks for the
      // domain stage. The mesh that is found afterwards thus comes from there.
      error = 0, stop = 0, fallback = 1;
    };
    // The domain triangulation stands in with the region triangulation's elements.
    s.domain = [&r](Mesher& mm, const AltSurface& a, int part, SurfLoops& l, float es, int& error, int& stop) {
      r.domainSurfaces.push_back(a.handles().surface);
      r.splitInDomain.push_back(mm.ctl.QSPLIT);
      altStages(steps).region(mm, a, part, l, es, error, stop);
    };
    int status = -1;
    MESH_ALT(m, status, steps, s);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r.frontSurfaces, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.domainSurfaces, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.splitInDomain, (std::vector<int>{1, 1}));
    EXPECT_EQ(m.ctl.QSPLIT, before);
    EXPECT_EQ(surfacesLost(m), 0) << cm->messages();
  }
}

TEST(MeshAlt, SurfacesWithoutAMeshAreReported) {
  auto cm = plates(3);
  Mesher& m = *cm->m;
  AltStages s = altStages(steps);
  // The second surface gets nothing, the third only one triangle.
  s.region = [](Mesher& mm, const AltSurface& a, int part, SurfLoops& l, float es, int& error, int& stop) {
    // Surface 2 matches neither branch, so it returns without elements and without an error. The
    // driver has to notice the gap by itself.
    const int ns = a.handles().surface;
    if (ns == 1) altStages(steps).region(mm, a, part, l, es, error, stop);
    if (ns == 3) {
      // The loop ids are read from index 1. A single triangle cannot cover the plate, so surface 3
      // counts as lost although an element was made for it.
      const int tri[3] = {l.ids[1], l.ids[2], l.ids[3]};
      ADD_ELM_CHK(mm, tri, 4, part, 3, 0, error);
    }
  };
  int status = -1;
  MESH_ALT(m, status, steps, s);
  EXPECT_EQ(status, 0);
  const std::string msg = cm->messages();
  EXPECT_EQ(surfacesLost(m), 2) << msg;
  EXPECT_FALSE(has(msg, "SKIP SURFACE     1 NOT MESHED")) << msg;
  EXPECT_TRUE(has(msg, "SKIP SURFACE     2 NOT MESHED")) << msg;
  EXPECT_TRUE(has(msg, "SKIP SURFACE     3 NOT MESHED")) << msg;
}

TEST(MeshAlt, StageErrorOnTheThirdOfFive) {
  auto cm = plates(5);
  Mesher& m = *cm->m;
  Recorder r;
  AltStages s = recorded(r);
  std::vector<int> elementsOf(6, 0);
  s.region = [&r, &elementsOf](Mesher& mm, const AltSurface& a, int part, SurfLoops& l, float es, int& error, int& stop) {
    const int ns = a.handles().surface;
    r.regionSurfaces.push_back(ns);
    const int e0 = mm.ctl.NELEM;
    altStages(steps).region(mm, a, part, l, es, error, stop);
    elementsOf[static_cast<std::size_t>(ns)] = mm.ctl.NELEM - e0;
    // The error is raised after the surface's own elements are in the store, which is why surface
    // 3 keeps its mesh and only 4 and 5 are lost.
    if (ns == 3) error = 1;
  };
  int status = -1;
  MESH_ALT(m, status, steps, s);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.regionSurfaces, (std::vector<int>{1, 2, 3}));
  // An error part way does not cancel the clean-up: it still runs once, on the surfaces already
  // meshed.
  EXPECT_EQ(r.cleanups, 1);
  // Surfaces 1 to 3 keep their elements; 4 and 5 are reported.
  std::vector<int> live(6, 0);
  for (int e = 1; e <= m.ctl.NELEM; ++e)
    if (m.nod.ELM[e].lbl != 0) ++live[static_cast<std::size_t>(m.nod.ELM[e].srf)];
  for (int ns = 1; ns <= 3; ++ns) EXPECT_GT(live[static_cast<std::size_t>(ns)], 0) << ns;
  EXPECT_EQ(live[4] + live[5], 0);
  EXPECT_EQ(surfacesLost(m), 2);
  const std::string msg = cm->messages();
  EXPECT_TRUE(has(msg, "SKIP SURFACE     4 NOT MESHED")) << msg;
  EXPECT_TRUE(has(msg, "SKIP SURFACE     5 NOT MESHED")) << msg;
  EXPECT_TRUE(has(msg, "IMPROVE SURFACE MESH...")) << msg;
}

TEST(MeshAlt, SelectorOnTheCommandLine) {
  EXPECT_FALSE(parse_options({"-l", "part.lin", "-u", "5"}).alt);
  const Options o = parse_options({"-l", "part.lin", "-u", "5", "-a"});
  EXPECT_TRUE(o.alt);
  // Adding the selector changes neither the mode nor the size given with -u.
  EXPECT_EQ(o.mode, 0);
  EXPECT_EQ(o.size, 5.0f);
  EXPECT_TRUE(parse_options({"-a", "-l", "part.lin"}).alt);
}

TEST(MeshAlt, UnsoundMeshIsRefusedAndRemoved) {
  // The region triangulation's mesh of the second plate turned over, or lifted off it.
  struct Case {
    const char* name;
    std::function<void(Mesher&, int)> spoil;  // on the elements after the given count
    const char* message;
  };
  const Case cases[] = {
      {"turned over", [](Mesher& mm, int e0) {
         // Starting after e0 limits the change to the second plate's elements. Swapping two
         // corners reverses the sense: triangle 1-2-3 becomes 2-1-3.
         for (int e = e0 + 1; e <= mm.ctl.NELEM; ++e) std::swap(mm.nod.ELM[e].n[0], mm.nod.ELM[e].n[1]);
       }, "SURFACE     2 MESH REFUSED:"},
      {"lifted", [](Mesher& mm, int) {
         // The window of x 12 to 18 and y 2 to 8 lies strictly inside plate 2, so nodes on the
         // edges shared at x = 10 and x = 20 stay in place and the neighbouring meshes remain
         // sound.
         for (int n = 1; n <= mm.ctl.NNODE; ++n)
           if (mm.nod.XYZ[n][0] > 12 && mm.nod.XYZ[n][0] < 18 && mm.nod.XYZ[n][1] > 2 && mm.nod.XYZ[n][1] < 8)
             mm.nod.XYZ[n][2] = 40;
       }, " ELEMENTS OFF THE SURFACE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cm = plates(3);
    Mesher& m = *cm->m;
    AltStages s = altStages(steps);
    s.region = [&c](Mesher& mm, const AltSurface& a, int part, SurfLoops& l, float es, int& error, int& stop) {
      // The count must be taken before the real stage adds its elements, as it marks where the
      // spoiling starts.
      const int e0 = mm.ctl.NELEM;
      altStages(steps).region(mm, a, part, l, es, error, stop);
      if (a.handles().surface == 2) c.spoil(mm, e0);
    };
    int status = -1;
    MESH_ALT(m, status, steps, s);
    EXPECT_EQ(status, 0);
    const std::string msg = cm->messages();
    EXPECT_EQ(surfacesLost(m), 1) << msg;
    EXPECT_TRUE(has(msg, c.message)) << msg;
    EXPECT_TRUE(has(msg, "SKIP SURFACE     2 NOT MESHED")) << msg;
    std::vector<int> live(4, 0);
    for (int e = 1; e <= m.ctl.NELEM; ++e)
      if (m.nod.ELM[e].lbl != 0) ++live[static_cast<std::size_t>(m.nod.ELM[e].srf)];
    // Refusal has to remove the elements of the second plate alone; both neighbours keep theirs.
    EXPECT_GT(live[1], 0);
    EXPECT_EQ(live[2], 0);
    EXPECT_GT(live[3], 0);
  }
}

// The pipeline's own console lines (here the advancing front's, on a boundary off the
// surface box) go to the mesher's console while MESH_ALT runs: not to standard output and
// not into the message file.
TEST(MeshAlt, PipelineLinesGoToTheMeshersConsole) {
  auto cm = std::make_unique<CapturedMesher>();
  Mesher& m = *cm->m;
  int read = 0;
  READ_LIN(m, std::string(DREVANTO_SOURCE_DIR) + "/mesher/tests/data/alt_front_off_box_update.lin", read, 0);
  // Stops the test here, since without the geometry the front would never reach the boundary that
  // makes it print the line.
  ASSERT_NE(read, -1);
  m.ctl.ESIZE = 10;
  const std::string line = "mesh_surf_via_advancing_front: boundary outside the surface box\n";
  testing::internal::CaptureStdout();
  int status = -1;
  MESH_ALT(m, status, steps);
  // Ends the capture before the checks, so that a failure report is printed and not swallowed into
  // the captured text.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(has(cm->console(), line)) << cm->console();
  EXPECT_FALSE(has(out, line)) << out;
  EXPECT_FALSE(has(cm->messages(), line));
}
