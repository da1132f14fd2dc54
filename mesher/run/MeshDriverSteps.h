// The mesh driver's routines as the alternative driver takes them (AltDriverSteps): the
// selection, the part "MESH", the boundary boxes and their sort, and MesherHost.
#pragma once

#include <memory>

#include "altrun/MeshAlt.h"

namespace pellum {

class MeshDriverSteps final : public AltDriverSteps {
public:
    void selectSurfaces(Mesher& m, int& count) override;
    bool meshedBspline(Mesher& m, int ns) override;
    bool addMeshPart(Mesher& m) override;
    void boundaryBox(Mesher& m, int ns, float* box) override;
    void sortBoxes(Mesher& m, int n, int key) override;
    std::unique_ptr<SurfaceHost> surfaceHost(Mesher& m) override;
};

}  // namespace pellum
