// The alternative pipeline's records bound to the mesher's own tables: the surfaces as
// the boundary sampling reads them, the current surface's NURBS form and evaluation,
// the node services, the tables the three surface meshers append to, and the model
// mesh with its node-to-element map for the whole-model clean-up.
#pragma once

#include <memory>

#include "alt/AdvancingFront.h"
#include "alt/BdyNodeGeneration.h"
#include "alt/BoundarySurface.h"
#include "alt/DomainTrian.h"
#include "alt/ModelMesh.h"
#include "alt/RegionTrian.h"
#include "alt/SurfaceHandles.h"

namespace pellum {

struct Mesher;
struct NodeElmMap;
struct TrimLoops;

// Surface ns as the boundary sampling reads it; LOAD_SURF makes it current.
alt::BoundarySurface altBoundarySurface(Mesher& m, int ns);

// The current surface's NURBS form, taken from the surface ns (made current), and the
// mesher's evaluation, nearest-point search and iso-curve lengths on it.  The handles
// point into the record: it is neither copied nor moved.
class AltSurface {
public:
    AltSurface(Mesher& m, int ns);
    AltSurface(const AltSurface&) = delete;
    AltSurface& operator=(const AltSurface&) = delete;

    const alt::BoundarySurface& boundary() const { return bs_; }
    const alt::SurfaceHandles& handles() const { return h_; }

private:
    alt::BoundarySurface bs_;
    alt::NurbsSurface shape_;
    alt::BinomialTable bin_;
    alt::SurfaceHandles h_;
};

// ADD_NODE_CHK and DIVIDE_POLY of the mesher.
alt::BdyNodeServices altNodeServices(Mesher& m);
// NODTAB's coordinates by node id.
alt::NodeCoordinates altNodeCoordinates(Mesher& m);
// ADD_ELM_CHK under the run's quad-split flag.
alt::AddElmChk altAddElm(Mesher& m);

// The tables of the region triangulation; new nodes projected onto `surface` when given.
alt::RegionTables altRegionTables(Mesher& m, const alt::SurfaceHandles* surface);
// The tables of the advancing front for surface ns.
alt::FrontTables altFrontTables(Mesher& m, int ns);
// The tables of the domain triangulation for surface ns: its trim lines are fetched into
// `trim`, which must outlive the tables.
alt::DomainTables altDomainTables(Mesher& m, int ns, TrimLoops& trim);

// The node and element tables with the node-to-element map `map` as the whole-model
// clean-up reaches them.
alt::ModelMesh altModelMesh(Mesher& m, NodeElmMap& map);

}  // namespace pellum
