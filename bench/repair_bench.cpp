// Mesh checks and repair on gmsh plates of about 25,000, 50,000 and 100,000 triangles
// with injected defects (a free node, a coincident pair, an element with a
// repeated node, a duplicate element, a separate piece): the time of building
// and preparing the mesh record and of the 20 checks, and the defect counts.
// The times per element stay flat when the checks grow linearly.
// Then the checks alone on square sheets of quadrilaterals at 0.39 mm of a
// quarter, half and whole of the largest node count, with the same defects, lying
// in the x-y plane, standing in the y-z and x-z planes (every node at one x or
// one y) and tilted: the time of each kind that takes longer than 0.05 s.
//   repair_bench [largest element count, default 100000] [largest sheet node count, default 500000]
#include "MeshCheckCounts.h"
#include "MeshChecks.h"
#include "MeshRecord.h"
#include "MeshRepairSettings.h"
#include "QZVMeshRepairTool.h"
#include "QZVNastranMeshReader.h"

#include "Peers.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

bool GmshPlate(const testsupport::TempDir& dir, double size, NastranMesh& mesh)
{
    {
        std::ofstream geo(dir / "plate.geo");
        geo << "s = " << size << ";\n"
            << "Point(1) = {0, 0, 0, s}; Point(2) = {100, 0, 0, s}; Point(3) = {100, 80, 0, s};\n"
            << "Point(4) = {0, 80, 0, s};\n"
            << "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};\n"
            << "Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1}; Physical Surface(1) = {1};\n"
            << "Mesh.Algorithm = 6;\n";
    }
    testsupport::RunOptions options;
    options.workDir = dir.path();
    const testsupport::RunResult run = testsupport::runProgram(
        {testsupport::gmshProgram(), "plate.geo", "-2", "-format", "bdf", "-setnumber", "Mesh.BdfFieldFormat", "2",
         "-o", "plate.bdf"},
        options);
    if (!run.ok()) {
        std::fprintf(stderr, "gmsh: %s\n", run.describe().c_str());
        return false;
    }
    int status = -1;
    QZVNastranMeshReader reader(dir / "plate.bdf", 1, status);
    if (status != QZV_NASTRAN_OK) {
        std::fprintf(stderr, "%s\n", reader.GetMessage().c_str());
        return false;
    }
    mesh = reader.GetMesh();
    return true;
}

struct Arrays {
    std::vector<double> xyz;
    std::vector<int> nodes;
    int NodeCount() const { return static_cast<int>(xyz.size() / 3); }
    int ElementCount() const { return static_cast<int>(nodes.size() / 4); }
};

Arrays WithDefects(Arrays a);

Arrays WithDefects(const NastranMesh& m)
{
    Arrays a;
    a.xyz.assign(m.coordinates.begin() + 3, m.coordinates.end());
    a.nodes.assign(m.connectivity.begin() + 4, m.connectivity.end());
    return WithDefects(std::move(a));
}

Arrays WithDefects(Arrays a)
{
    const int n = a.NodeCount();
    a.xyz.insert(a.xyz.end(), {50.0, 40.0, 5.0});                          // a free node
    a.xyz.insert(a.xyz.end(), {a.xyz[0] + 1e-6, a.xyz[1], a.xyz[2]});      // coincident with node 1
    a.nodes[4 * 10 + 2] = a.nodes[4 * 10];                                 // a repeated node
    a.nodes.insert(a.nodes.end(), a.nodes.begin() + 4 * 20, a.nodes.begin() + 4 * 21);  // a duplicate element
    a.xyz.insert(a.xyz.end(), {200, 0, 0, 201, 0, 0, 201, 1, 0, 200, 1, 0});            // a separate piece
    a.nodes.insert(a.nodes.end(), {n + 3, n + 4, n + 5, n + 3, n + 3, n + 5, n + 6, n + 3});
    return a;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A square sheet of side x side nodes 0.39 mm apart in quadrilaterals, its
// in-plane coordinates (u, v) placed by the orientation.
enum class Lying { Plate, WallYZ, WallXZ, Tilted };

Arrays Sheet(int side, Lying lying)
{
    Arrays a;
    const double h = 0.39;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const double u = 100.0 + i * h, v = -50.0 + j * h;
            switch (lying) {
            case Lying::Plate: a.xyz.insert(a.xyz.end(), {u, v, 12.5}); break;
            case Lying::WallYZ: a.xyz.insert(a.xyz.end(), {-37.25, u, v}); break;
            case Lying::WallXZ: a.xyz.insert(a.xyz.end(), {u, 81.5, v}); break;
            case Lying::Tilted: a.xyz.insert(a.xyz.end(), {0.8 * u, v, 0.6 * u}); break;
            }
        }
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int n = j * side + i + 1;
            a.nodes.insert(a.nodes.end(), {n, n + 1, n + side + 1, n + side});
        }
    return a;
}

const char* Name(Lying lying)
{
    switch (lying) {
    case Lying::Plate: return "plate x-y";
    case Lying::WallYZ: return "wall y-z";
    case Lying::WallXZ: return "wall x-z";
    case Lying::Tilted: return "tilted";
    }
    return "";
}

// The checks on one sheet: the whole check's time, then each kind's over the same record.
bool CheckSheet(int side, Lying lying)
{
    const Arrays a = WithDefects(Sheet(side, lying));
    auto* xyz = static_cast<double*>(std::malloc(sizeof(double) * a.xyz.size()));
    auto* en = static_cast<int*>(std::malloc(sizeof(int) * a.nodes.size()));
    std::memcpy(xyz, a.xyz.data(), sizeof(double) * a.xyz.size());
    std::memcpy(en, a.nodes.data(), sizeof(int) * a.nodes.size());
    int *nids = nullptr, *eids = nullptr, *pids = nullptr;
    auto t0 = std::chrono::steady_clock::now();
    QZVMeshRepairTool tool(a.NodeCount(), a.ElementCount(), xyz, en, nids, eids, pids);
    const double build = Seconds(t0);
    MeshCheckCounts counts;
    t0 = std::chrono::steady_clock::now();
    if (tool.Check(MeshRepairSettings(), counts) != 0) {
        std::fprintf(stderr, "repair_bench: the check failed\n");
        return false;
    }
    const double check = Seconds(t0);
    std::printf("%-10s %10d %10d %12.3f %12.3f  ", Name(lying), a.ElementCount(), a.NodeCount(), build, check);
    for (int k = 0; k < MeshCheckCounts::kKinds; ++k) std::printf(" %d", counts.GetCount(k));
    std::printf("\n");
    MeshRecord& r = *CurrentMeshRecord();
    std::printf("%-10s    kinds over 0.05 s:", "");
    for (int k = 0; k < kMeshCheckKinds; ++k) {
        t0 = std::chrono::steady_clock::now();
        if (RunCheckKind(r, k) != 0) {
            std::fprintf(stderr, "repair_bench: check kind %d failed\n", k);
            return false;
        }
        if (const double s = Seconds(t0); s > 0.05) std::printf(" %d: %.2f s", k, s);
    }
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int sheetNodes = argc > 2 ? std::atoi(argv[2]) : 500000;
    if (!testsupport::missingPeer(testsupport::Peer::Gmsh).empty()) {
        std::fprintf(stderr, "repair_bench: gmsh is missing\n");
        return 1;
    }
    std::printf("%10s %10s %12s %12s %14s   counts of kinds 0..19\n", "elements", "nodes", "build [s]",
                "check [s]", "check/elem [us]");
    for (int target : {largest / 4, largest / 2, largest}) {
        testsupport::TempDir dir("repair-bench");
        const double size = std::sqrt(8000.0 / (0.433 * target));
        NastranMesh mesh;
        if (!GmshPlate(dir, size, mesh)) return 1;
        const Arrays a = WithDefects(mesh);
        const int n = a.NodeCount(), e = a.ElementCount();
        auto* xyz = static_cast<double*>(std::malloc(sizeof(double) * a.xyz.size()));
        auto* en = static_cast<int*>(std::malloc(sizeof(int) * a.nodes.size()));
        std::memcpy(xyz, a.xyz.data(), sizeof(double) * a.xyz.size());
        std::memcpy(en, a.nodes.data(), sizeof(int) * a.nodes.size());
        int *nids = nullptr, *eids = nullptr, *pids = nullptr;
        auto t0 = std::chrono::steady_clock::now();
        QZVMeshRepairTool tool(n, e, xyz, en, nids, eids, pids);
        const double build = Seconds(t0);
        MeshCheckCounts counts;
        t0 = std::chrono::steady_clock::now();
        if (tool.Check(MeshRepairSettings(), counts) != 0) {
            std::fprintf(stderr, "repair_bench: the check failed\n");
            return 1;
        }
        const double check = Seconds(t0);
        std::printf("%10d %10d %12.3f %12.3f %14.2f  ", e, n, build, check, 1e6 * check / e);
        for (int k = 0; k < MeshCheckCounts::kKinds; ++k) std::printf(" %d", counts.GetCount(k));
        std::printf("\n");
        tool.Release();
        xyz = static_cast<double*>(std::malloc(sizeof(double) * a.xyz.size()));
        en = static_cast<int*>(std::malloc(sizeof(int) * a.nodes.size()));
        std::memcpy(xyz, a.xyz.data(), sizeof(double) * a.xyz.size());
        std::memcpy(en, a.nodes.data(), sizeof(int) * a.nodes.size());
        QZVMeshRepairTool repairTool(n, e, xyz, en, nids, eids, pids);
        MeshCheckCounts left;
        t0 = std::chrono::steady_clock::now();
        const int result = repairTool.Repair(MeshRepairSettings(), left);
        const double repair = Seconds(t0);
        std::printf("%10s %10s %12s %12.3f %14s   repair result %d, left:", "", "", "repair [s]", repair, "", result);
        for (int k = 0; k < MeshCheckCounts::kKinds; ++k) std::printf(" %d", left.GetCount(k));
        std::printf("\n");
    }
    std::printf("\n%-10s %10s %10s %12s %12s   counts of kinds 0..19\n", "sheet", "elements", "nodes", "build [s]",
                "check [s]");
    for (int nodes : {sheetNodes / 4, sheetNodes / 2, sheetNodes}) {
        const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(nodes))));
        for (Lying lying : {Lying::Plate, Lying::WallYZ, Lying::WallXZ, Lying::Tilted})
            if (!CheckSheet(side, lying)) return 1;
    }
    return 0;
}
