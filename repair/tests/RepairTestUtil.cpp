/*
 * Turns small meshes into inputs for the repair tests. A mesh comes either from a HandMesh written
 * out as bulk data or from a gmsh run on generated .geo text, and both go through
 * QZVNastranMeshReader to become a NastranMesh. MakeTool and CheckCounts build a repair tool from
 * such a mesh. Prepared takes another path: it fills the current mesh record straight from number
 * lists, and the counting helpers then walk that record until RecordGuard frees it.
 */
#include "RepairTestUtil.h"

#include "MeshCheckCounts.h"
#include "MeshRecord.h"
#include "MeshRepairSettings.h"
#include "QZVMeshRepairTool.h"

#include "Peers.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace repair_test {

// A triangle on nodes 1, 2 and 3 as the first element becomes "CTRIA3,1,1,1,2,3": element number,
// property 1, then the nodes. Any element without exactly three nodes is written as CQUAD4. A
// failed read marks the test as failed but still returns the reader's mesh, because EXPECT_EQ does
// not stop the function.
NastranMesh ThroughNastran(const HandMesh& mesh, const fs::path& dir, const std::string& name)
{
    // The inner block closes the stream, so the whole text is on disk before the reader opens the
    // file.
    const fs::path file = dir / (name + ".nas");
    {
        std::ofstream out(file);
        // 17 significant digits bring a double back unchanged, so the mesh read equals the mesh
        // given.
        out.precision(17);
        out << "BEGIN BULK\n";
        for (size_t i = 0; i < mesh.nodes.size(); ++i)
            out << "GRID," << i + 1 << ",," << mesh.nodes[i][0] << "," << mesh.nodes[i][1] << "," << mesh.nodes[i][2]
                << "\n";
        for (size_t e = 0; e < mesh.elements.size(); ++e) {
            out << (mesh.elements[e].size() == 3 ? "CTRIA3," : "CQUAD4,") << e + 1 << ",1";
            for (int n : mesh.elements[e]) out << "," << n;
            out << "\n";
        }
        out << "ENDDATA\n";
    }
    int status = -1;
    QZVNastranMeshReader reader(file, 1, status);
    EXPECT_EQ(status, QZV_NASTRAN_OK) << reader.GetMessage();
    return reader.GetMesh();
}

// The mesh tables are 1-based with an unused entry in front, while the blocks built here start
// with the first node or element. This function does not free the five blocks, it only hands their
// pointers to the constructor.
std::unique_ptr<QZVMeshRepairTool> MakeTool(const NastranMesh& m)
{
    const int n = m.NodeCount(), e = m.ElementCount();
    double* xyz = static_cast<double*>(std::malloc(sizeof(double) * 3 * static_cast<size_t>(n)));
    int* en = static_cast<int*>(std::malloc(sizeof(int) * 4 * static_cast<size_t>(e)));
    int* nids = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(n)));
    int* eids = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(e)));
    int* pids = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(e)));
    // Skips the three coordinates of entry 0; the other copies likewise skip four connectivity
    // slots or one id.
    std::memcpy(xyz, &m.coordinates[3], sizeof(double) * 3 * static_cast<size_t>(n));
    std::memcpy(en, &m.connectivity[4], sizeof(int) * 4 * static_cast<size_t>(e));
    std::memcpy(nids, &m.nodeIds[1], sizeof(int) * static_cast<size_t>(n));
    std::memcpy(eids, &m.elementIds[1], sizeof(int) * static_cast<size_t>(e));
    std::memcpy(pids, &m.propertyIds[1], sizeof(int) * static_cast<size_t>(e));
    return std::make_unique<QZVMeshRepairTool>(n, e, xyz, en, nids, eids, pids);
}

// Each call builds a fresh tool, so the counts do not depend on earlier checks.
std::array<int, kMeshCheckKinds> CheckCounts(const NastranMesh& mesh, const MeshRepairSettings& settings)
{
    std::array<int, kMeshCheckKinds> result{};
    std::unique_ptr<QZVMeshRepairTool> tool = MakeTool(mesh);
    MeshCheckCounts counts;
    EXPECT_EQ(tool->Check(settings, counts), 0);
    for (int k = 0; k < kMeshCheckKinds; ++k) result[static_cast<size_t>(k)] = counts.GetCount(k);
    return result;
}

// Writes to error only on failure, so the caller should pass in an empty string and test it
// afterwards.
NastranMesh GmshMesh(const fs::path& dir, const std::string& geo, std::string& error)
{
    {
        std::ofstream out(dir / "plate.geo");
        out << geo;
    }
    // The file names in the command are relative and rely on this working directory.
    testsupport::RunOptions options;
    options.workDir = dir;
    const testsupport::RunResult run = testsupport::runProgram(
        {testsupport::gmshProgram(), "plate.geo", "-2", "-format", "bdf", "-setnumber", "Mesh.BdfFieldFormat", "2",
         "-o", "plate.bdf"},
        options);
    if (!run.ok()) {
        error = run.describe();
        return {};
    }
    int status = -1;
    QZVNastranMeshReader reader(dir / "plate.bdf", 1, status);
    if (status != QZV_NASTRAN_OK) error = reader.GetMessage();
    return reader.GetMesh();
}

std::string PlateGeo(double w, double h, const std::vector<std::array<double, 4>>& holes, double size, bool quads)
{
    std::ostringstream g;
    g.precision(17);
    g << "s = " << size << ";\n";
    int p = 0, l = 0, loop = 0;
    std::string loops;
    auto rectangle = [&](double x, double y, double a, double b, bool clockwise) {
        const double xs[4] = {x, x + a, x + a, x}, ys[4] = {y, y, y + b, y + b};
        for (int k = 0; k < 4; ++k) g << "Point(" << p + k + 1 << ") = {" << xs[k] << ", " << ys[k] << ", 0, s};\n";
        for (int k = 0; k < 4; ++k)
            g << "Line(" << l + k + 1 << ") = {" << p + k + 1 << ", " << p + (k + 1) % 4 + 1 << "};\n";
        ++loop;
        g << "Curve Loop(" << loop << ") = {";
        // A clockwise loop takes the same lines backwards with negative signs: for the first hole
        // l is 4, which gives {-8, -7, -6, -5}.
        for (int k = 0; k < 4; ++k) g << (k ? ", " : "") << (clockwise ? -(l + 4 - k) : l + k + 1);
        g << "};\n";
        loops += (loops.empty() ? "" : ", ") + std::to_string(loop);
        p += 4;
        l += 4;
    };
    // The plate must come first, because gmsh takes the first loop of a plane surface as its outer
    // boundary and the others as holes.
    rectangle(0, 0, w, h, false);
    for (const auto& hole : holes) rectangle(hole[0], hole[1], hole[2], hole[3], true);
    g << "Plane Surface(1) = {" << loops << "};\n";
    g << "Physical Surface(1) = {1};\n";
    if (quads) g << "Recombine Surface{1};\n";
    g << "Mesh.Algorithm = 6;\n";
    return g.str();
}

// The result refers to the current record and is no copy, so it must not be used after
// FreeMeshRecord, which RecordGuard calls at the end of its scope.
MeshRecord& Prepared(const std::vector<double>& xy, const std::vector<int>& elements)
{
    std::vector<double> xyz;
    // Nodes lie in the plane z = 0; an odd last number in xy is ignored.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) xyz.insert(xyz.end(), {xy[i], xy[i + 1], 0.0});
    EXPECT_EQ(BuildMeshRecord(static_cast<int>(xy.size() / 2), static_cast<int>(elements.size() / 4), xyz.data(),
                              elements.data()),
              0);
    EXPECT_EQ(PrepareMeshRecord(), 0);
    return *CurrentMeshRecord();
}

// Element numbers run from 1 to elementCount inclusive, and a number whose Element is null is not
// counted.
int LiveElements(const MeshRecord& r)
{
    int n = 0;
    for (int e = 1; e <= r.elementCount; ++e) n += r.Element(e) != nullptr;
    return n;
}

int LiveNodesWithElements(const MeshRecord& r)
{
    int n = 0;
    for (int k = 1; k <= r.nodeCount; ++k) n += NodeHasElements(r, k);
    return n;
}

RecordGuard::~RecordGuard() { FreeMeshRecord(); }

}  // namespace repair_test
