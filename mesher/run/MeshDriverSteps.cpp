/*
 * Passes each call straight to the mesh driver's free functions and keeps no state between calls.
 */
#include "run/MeshDriverSteps.h"

#include "run/MeshDriver.h"
#include "run/MesherHost.h"

namespace pellum {

void MeshDriverSteps::selectSurfaces(Mesher& m, int& count) { SELECT_SURFS(m, count); }

// Unqualified, the name would find this member first and recurse without end.
bool MeshDriverSteps::meshedBspline(Mesher& m, int ns) { return pellum::meshedBspline(m, ns); }

bool MeshDriverSteps::addMeshPart(Mesher& m) { return ADD_MESH_PART(m); }

void MeshDriverSteps::boundaryBox(Mesher& m, int ns, float* box) { BDY_BOX(m, ns, box); }

void MeshDriverSteps::sortBoxes(Mesher& m, int n, int key) { HSORT_BOX(m, n, key); }

// Every call makes a new host, which the caller owns.
std::unique_ptr<SurfaceHost> MeshDriverSteps::surfaceHost(Mesher& m) {
    return std::make_unique<MesherHost>(m);
}

}  // namespace pellum
