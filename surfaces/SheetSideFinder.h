#pragma once

#include <vector>

class BSplineSurface;
class SurfaceBoundary;
class SurfaceBoundaryProcessor;

// Sorts the faces of a sheet modelled as a solid into the skin of a seed face, the
// narrow side faces (edge surfaces) and the rest, through the shared edges that
// the boundary matcher links.
class SheetSideFinder {
public:
    SheetSideFinder(BSplineSurface* first, double thickness, BSplineSurface* seed);
    SheetSideFinder(const SheetSideFinder&) = delete;
    SheetSideFinder& operator=(const SheetSideFinder&) = delete;
    virtual ~SheetSideFinder();

    // MatchEdges, then Propagate; the skin count.
    int Run();
    // Links the shared edges of all faces, with 0.4 x the thickness as tolerance.
    void MatchEdges();
    // Grows the skin from the seed across edges whose normals agree; the skin count.
    int Propagate();
    // Runs and fills the lists; the rest in record order. The skin count.
    int GetResults(std::vector<BSplineSurface*>& skin, std::vector<BSplineSurface*>& rest,
                   std::vector<BSplineSurface*>& edgeSurfaces);

private:
    SurfaceBoundaryProcessor* processor_ = nullptr;
    std::vector<SurfaceBoundary*> skin_;
    std::vector<SurfaceBoundary*> edgeSurfaces_;
    double thickness_ = 0.0;
    SurfaceBoundary* seed_ = nullptr;
};

// Skin, rest and edge surfaces of the chain from first for a sheet of the given
// thickness; the skin count, 0 (and the lists empty) when no face can be the seed.
int find_sheet_sides(BSplineSurface* first, double thickness, std::vector<BSplineSurface*>& skin,
                     std::vector<BSplineSurface*>& rest, std::vector<BSplineSurface*>& edgeSurfaces);
