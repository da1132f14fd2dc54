// Meshes for the repair tests: hand-made meshes written as NASTRAN bulk data
// and read back, gmsh plates, and the mesh repair tool built on either.
#pragma once

#include "MeshRecord.h"
#include "QZVNastranMeshReader.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QZVMeshRepairTool;
struct MeshRecord;
class MeshRepairSettings;

namespace repair_test {

struct HandMesh {
    std::vector<std::array<double, 3>> nodes;  // node k + 1
    std::vector<std::vector<int>> elements;     // 1-based node numbers, 3 or 4
    int Add(double x, double y, double z = 0.0)
    {
        nodes.push_back({x, y, z});
        return static_cast<int>(nodes.size());
    }
};

// Writes the mesh as free-field bulk data into dir and reads it back.
NastranMesh ThroughNastran(const HandMesh& mesh, const std::filesystem::path& dir, const std::string& name);

// A tool on copies of the mesh's tables.
std::unique_ptr<QZVMeshRepairTool> MakeTool(const NastranMesh& mesh);

// The counts of a check by kind; fails the test when the check fails.
std::array<int, kMeshCheckKinds> CheckCounts(const NastranMesh& mesh, const MeshRepairSettings& settings);

// gmsh meshes the .geo text in dir (2-D, NASTRAN bulk data out); empty on failure.
NastranMesh GmshMesh(const std::filesystem::path& dir, const std::string& geo, std::string& error);

// The .geo of a w x h plate with axis-parallel rectangular holes (x, y, w, h each), element size s.
std::string PlateGeo(double w, double h, const std::vector<std::array<double, 4>>& holes, double size,
                     bool quads);

// Builds and prepares the current record of nodes (x, y pairs) and elements
// (4 node numbers each, a triangle repeating its first node).
MeshRecord& Prepared(const std::vector<double>& xy, const std::vector<int>& elements);
int LiveElements(const MeshRecord& record);
int LiveNodesWithElements(const MeshRecord& record);
// Frees the current record at the end of a scope.
struct RecordGuard {
    RecordGuard() = default;
    RecordGuard(const RecordGuard&) = delete;
    RecordGuard& operator=(const RecordGuard&) = delete;
    ~RecordGuard();
};

}  // namespace repair_test
