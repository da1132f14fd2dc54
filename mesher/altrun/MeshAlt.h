// The alternative mesh driver MESH_ALT: the same selected surfaces as MESH_DRIVER,
// meshed through the alternative pipeline: conforming boundary nodes for all surfaces at
// once, then per surface its loops prepared and cleaned, a flat surface by the region
// triangulation, a curved one by the advancing front with the domain triangulation as
// its fallback; the whole-model clean-up and the node compression last.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace pellum {

namespace alt {
struct BdyNodTables;
}

struct Mesher;
class AltSurface;
class SurfaceHost;

// What the alternative driver shares with the mesh driver; the run folder binds it to the
// mesh driver's own routines (MeshDriverSteps), so each stays one copy.
class AltDriverSteps {
public:
    virtual ~AltDriverSteps() = default;
    // SELECT_SURFS: the selected surfaces into SELSURF, and their count.
    virtual void selectSurfaces(Mesher& m, int& count) = 0;
    // Whether surface ns is a B-spline surface of a selected part.
    virtual bool meshedBspline(Mesher& m, int ns) = 0;
    // ADD_MESH_PART: the part "MESH" made current; false after the message when the part
    // table is full.
    virtual bool addMeshPart(Mesher& m) = 0;
    // BDY_BOX: the box of the 3-D boundary loops of surface ns.
    virtual void boundaryBox(Mesher& m, int ns, float* box) = 0;
    // HSORT_BOX: the first n boxes sorted by component key (1..6), SELSURF moving along.
    virtual void sortBoxes(Mesher& m, int n, int key) = 0;
    // The mesher's tables as the loop preparation reaches them.
    virtual std::unique_ptr<SurfaceHost> surfaceHost(Mesher& m) = 0;
};

constexpr int kSurfLoopNodes = 3000;
constexpr int kSurfLoopLoops = 100;

// SURFLOOPS: the boundary loops of the surface being meshed, 1-based (entry 0 unused):
// node ids, u and v; each loop's last index (its last node repeats its first); the
// segment lengths of the loops (from 0) and per loop the running count of them.
struct SurfLoops {
  std::vector<int> ids = std::vector<int>(kSurfLoopNodes + 2);
  std::vector<float> u = std::vector<float>(kSurfLoopNodes + 2);
  std::vector<float> v = std::vector<float>(kSurfLoopNodes + 2);
  std::vector<int> ends = std::vector<int>(kSurfLoopLoops + 1);
  int count = 0;
  int nloops = 0;
  std::vector<float> segLengths;
  std::vector<int> segCounts;
};

// The stages MESH_ALT calls; altStages() gives the pipeline's own (on the driver's
// routines), tests put their stand-ins in place of single stages.
struct AltStages {
  // generate_bdy_nodes on the sorted list (shortened in place when it drops a surface).
  std::function<void(Mesher& m, alt::BdyNodTables& out, std::vector<int>& surfaces,
                     std::vector<std::array<float, 6>>& boxes, const float* modelBox, float es,
                     int& error)> boundaryNodes;
  // del_boundary_error: skip 1 leaves the surface unmeshed.
  std::function<void(Mesher& m, const AltSurface& s, SurfLoops& loops, int& skip)> removeErrors;
  // check_surface_flatness: 1 flat.
  std::function<int(Mesher& m, const AltSurface& s)> flatness;
  std::function<void(Mesher& m, const AltSurface& s, int part, SurfLoops& loops, float es,
                     int& error, int& stop)> region;
  std::function<void(Mesher& m, const AltSurface& s, int part, SurfLoops& loops, float es,
                     int& error, int& stop, int& fallback)> front;
  std::function<void(Mesher& m, const AltSurface& s, int part, SurfLoops& loops, float es,
                     int& error, int& stop)> domain;
  // clean_mesh_for_whole_model over elements first..last.
  std::function<void(Mesher& m, int first, int last, float es, int& error)> cleanup;
};

AltStages altStages(AltDriverSteps& driver);

// Status 0 done, 1 no surface in the model or none selected, 2 element size below -0.5.
// The pipeline's console lines go to the mesher's console (conLine) while it runs.
// A selected surface left without a mesh that covers it is named in the message file and
// noted lost with its reason (base/RunLosses.h).
void MESH_ALT(Mesher& m, int& status, AltDriverSteps& driver, const AltStages& stages);
void MESH_ALT(Mesher& m, int& status, AltDriverSteps& driver);

}  // namespace pellum
