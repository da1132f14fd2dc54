// The mesh checker of the mesher tests and benchmarks: element counts by
// kind, free-edge loops, non-manifold edges, elements whose orientation
// disagrees with their neighbours, elements inverted in (u, v), the total
// 3-D area and the largest distance of a node from its surface.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pellum::testing {

struct MeshData {
    std::vector<std::array<double, 3>> xyz;  // by node id; entry 0 unused
    std::vector<std::array<double, 2>> uv;   // optional, same indexing
    std::vector<std::vector<int>> elems;     // node ids in element order
};

struct MeshReport {
    int triangles = 0, quads = 0, others = 0;
    int nodesUsed = 0;
    std::vector<int> freeLoops;   // edge count of each closed free-edge loop
    int openFreeEdges = 0;        // free edges that close no loop
    int nonManifold = 0;          // edges shared by more than two elements
    int misoriented = 0;          // shared edges run the same way in both elements
    int invertedUV = 0;           // elements against the majority turn in (u, v)
    int degenerate = 0;           // elements with a repeated node
    int folded = 0;               // elements folded back onto an edge neighbour (normals
                                  // more than 120 degrees apart): they overlap it
    int coincidentNodes = 0;      // used nodes lying on an other used node
    int hangingNodes = 0;         // used nodes lying inside a free edge, not of its element
    double area = 0.0;            // 3-D area
    double maxSurfDist = 0.0;     // largest node distance from the surface

    // Conforming, consistently oriented, every free edge on a closed loop.
    bool conforming() const
    {
        return nonManifold == 0 && misoriented == 0 && openFreeEdges == 0 && degenerate == 0;
    }
    // Conforming, and no element lies over another or hangs on a node of another.
    bool sound() const
    {
        return conforming() && folded == 0 && coincidentNodes == 0 && hangingNodes == 0;
    }
    std::string summary() const;
};

// surfDist: distance of a point from the surface (omitted: not measured).
// The areas (x, y plane) of the polygons that the mesh's free edges close,
// largest first: the outer boundary, then the holes.
std::vector<double> freeLoopAreas(const MeshData& m);

MeshReport checkMesh(const MeshData& m,
                     const std::function<double(const std::array<double, 3>&)>& surfDist = {});

// Reads the GRID, GRID*, CTRIA3 and CQUAD4 cards of a NASTRAN bulk-data file.
bool readNastran(const std::filesystem::path& file, MeshData& m, std::string& error);

}  // namespace pellum::testing
