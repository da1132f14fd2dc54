// Region triangulation of a flat square against gmsh's Delaunay mesher on the same
// boundary nodes: the interior nodes follow the boundary spacing, and the boundary count
// is chosen so that the largest mesh holds about the requested number of nodes.  Prints
// per size the nodes, triangles, smallest angle and time of both; gmsh's time is its
// own "meshing 2D" wall time and, in brackets, the whole program run.
//   region_trian_bench [node count of the largest mesh, default 100000]
#include "alt/RegionTrian.h"

#include "GmshMsh.h"
#include "Peers.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// Meshes the same square boundary twice, in process through callbacks and by running gmsh on a
// generated geometry file, and prints both as rows of one table. Both paths fill a Result and
// measure the smallest angle with the same function, so the rows are comparable. The boundary
// count sets the size of the mesh, since interior nodes follow the boundary spacing. A failed
// mesher leaves its Result not ok, which prints as a failed row while the run goes on.
constexpr double kSide = 100.0;
// The region triangulation takes at most this many boundary nodes a region.
constexpr int kBoundaryCapacity = 3000;

using Point = std::array<double, 3>;
using Triangle = std::array<int, 3>;

// perSide nodes along each side of the square, counter-clockwise from (0, 0).
std::vector<Point> squareBoundary(int perSide) {
  std::vector<Point> pts;
  const double h = kSide / perSide;
  // Each side starts at its corner and stops one step before the next, so no corner appears twice
  // and the list has 4 * perSide points.
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < perSide; ++k) {
      const double t = k * h;
      const Point p = s == 0 ? Point{t, 0, 0} : s == 1 ? Point{kSide, t, 0} : s == 2 ? Point{kSide - t, kSide, 0} : Point{0, kSide - t, 0};
      pts.push_back(p);
    }
  return pts;
}

// Works in x and y only and returns degrees; an empty triangle list gives 180.
double minAngle(const std::vector<Point>& pts, const std::vector<Triangle>& tris) {
  double best = 180;
  for (const Triangle& t : tris)
    for (int k = 0; k < 3; ++k) {
      const Point &a = pts[t[k]], &b = pts[t[(k + 1) % 3]], &c = pts[t[(k + 2) % 3]];
      const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
      const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
      // Rounding can push the cosine slightly past 1, where acos would return NaN, hence the
      // clamp.
      best = std::min(best, std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / M_PI);
    }
  return best;
}

struct Result {
  bool ok = false;
  int nodes = 0, triangles = 0;
  double seconds = 0, runSeconds = 0, angle = 0;
};

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Result ours(const std::vector<Point>& boundary) {
  std::vector<std::array<float, 3>> xyz{{0, 0, 0}};  // node 0 unused
  pellum::alt::RegionBoundary b;
  for (const Point& p : boundary) {
    b.nodes.push_back(static_cast<int>(xyz.size()));
    xyz.push_back({float(p[0]), float(p[1]), float(p[2])});
  }
  // The first node is repeated to close the loop, and the loop end is the list length after that:
  // four boundary nodes give 1, 2, 3, 4, 1 and an end of 5.
  b.nodes.push_back(1);
  b.loopEnds.push_back(static_cast<int>(b.nodes.size()));
  // Room for 0.08 b^2 nodes, above the 0.059 b^2 expected. Until that is used up, appending does
  // not move the array, so pointers handed out by coordinates stay valid.
  xyz.reserve(4 * boundary.size() * boundary.size() / 50);
  b.coordinates = [&](int n) { return xyz[n].data(); };
  b.addNodeChk = [&](const float* p, int& id, int& status) {
    xyz.push_back({p[0], p[1], p[2]});
    id = static_cast<int>(xyz.size()) - 1;
    status = 0;
  };
  b.moveNode = [&](int n, const float* p) { xyz[n] = {p[0], p[1], p[2]}; };
  std::vector<Triangle> tris;
  Result r;
  const auto t0 = std::chrono::steady_clock::now();
  r.ok = pellum::alt::triangulate_region(b, tris);
  // There is no separate program to start, so both times are the same.
  r.seconds = r.runSeconds = secondsSince(t0);
  std::vector<Point> pts;
  // The dummy node 0 is copied too, so that triangle indices still match; it is left out of the
  // node count below.
  for (const auto& p : xyz) pts.push_back({p[0], p[1], p[2]});
  r.nodes = static_cast<int>(xyz.size()) - 1;
  r.triangles = static_cast<int>(tris.size());
  r.angle = minAngle(pts, tris);
  return r;
}

Result gmsh(const std::vector<Point>& boundary) {
  testsupport::TempDir dir("region-bench");
  {
    // The inner block closes the stream, so the file is complete before gmsh opens it.
    std::ofstream geo(dir / "r.geo");
    geo << "Mesh.Algorithm = 5;\nMesh.MeshSizeExtendFromBoundary = 1;\nGeneral.Verbosity = 4;\n";
    const int n = static_cast<int>(boundary.size());
    const double h = kSide * 4 / n;
    for (int i = 0; i < n; ++i)
      geo << "Point(" << i + 1 << ") = {" << boundary[i][0] << ", " << boundary[i][1] << ", 0, " << h << "};\n";
    // Two transfinite points per line are just its ends, so gmsh adds no boundary nodes. The
    // modulo joins the last line back to point 1.
    for (int i = 0; i < n; ++i)
      geo << "Line(" << i + 1 << ") = {" << i + 1 << ", " << (i + 1) % n + 1 << "};\nTransfinite Curve{" << i + 1
          << "} = 2;\n";
    geo << "Curve Loop(1) = {1:" << n << "};\nPlane Surface(1) = {1};\n";
  }
  Result r;
  const auto t0 = std::chrono::steady_clock::now();
  const auto run = testsupport::runProgram(
      {testsupport::gmshProgram(), (dir / "r.geo").string(), "-2", "-format", "msh22", "-o", (dir / "r.msh").string()});
  r.runSeconds = secondsSince(t0);
  if (!run.ok()) {
    std::fprintf(stderr, "gmsh: %s\n", run.describe().c_str());
    return r;
  }
  std::smatch m;
  static const std::regex done(R"(Done meshing 2D \(Wall ([0-9.eE+-]+)s)");
  // Without that line in the output, the time of the whole run stands in.
  r.seconds = std::regex_search(run.out, m, done) ? std::stod(m[1]) : r.runSeconds;
  testsupport::GmshMsh msh;
  std::string error;
  if (!testsupport::readGmshMsh2(dir / "r.msh", msh, error)) {
    std::fprintf(stderr, "gmsh: %s\n", error.c_str());
    return r;
  }
  // Elements name nodes by id, so ids are mapped to positions in pts for minAngle.
  std::map<int, int> index;
  std::vector<Point> pts;
  for (std::size_t i = 0; i < msh.nodeIds.size(); ++i) index[msh.nodeIds[i]] = static_cast<int>(i), pts.push_back(msh.xyz[i]);
  std::vector<Triangle> tris;
  // Type 2 is the three-node triangle; the file also holds elements of other types, such as
  // boundary lines.
  for (std::size_t e = 0; e < msh.types.size(); ++e)
    if (msh.types[e] == 2) tris.push_back({index[msh.elements[e][0]], index[msh.elements[e][1]], index[msh.elements[e][2]]});
  r.ok = true;
  r.nodes = static_cast<int>(pts.size());
  r.triangles = static_cast<int>(tris.size());
  r.angle = minAngle(pts, tris);
  return r;
}

void print(const char* who, int boundary, const Result& r) {
  if (!r.ok) {
    std::printf("%-6s %9d   failed\n", who, boundary);
    return;
  }
  // The last column uses the meshing time, not the bracketed one: 0.5 s for 100000 nodes is 5 us.
  std::printf("%-6s %9d %9d %10d %9.1f %10.3f [%.3f] %9.2f\n", who, boundary, r.nodes, r.triangles, r.angle, r.seconds,
              r.runSeconds, 1e6 * r.seconds / r.nodes);
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
  // At 100 nodes perSide is 10, and its quarter is still 2, so the smallest square has a nonzero
  // count per side.
  if (largest < 100) {
    std::fprintf(stderr, "region_trian_bench: give a node count of 100 or more\n");
    return 2;
  }
  const bool withGmsh = testsupport::missingPeer(testsupport::Peer::Gmsh).empty();
  if (!withGmsh) std::fprintf(stderr, "region_trian_bench: gmsh is missing, only our times\n");
  // The region triangulation gives a square of b boundary nodes about 0.059 b^2 nodes
  // (gmsh about 0.083 b^2).
  int perSide = static_cast<int>(std::lround(std::sqrt(largest / 0.059) / 4));
  // The default 100000 gives 325 per side, 1300 boundary nodes. The cap of 750 per side takes
  // effect only at requests above about 531000 nodes.
  if (4 * perSide > kBoundaryCapacity) {
    perSide = kBoundaryCapacity / 4;
    std::printf("at most %d boundary nodes a region: the largest mesh has %d boundary nodes\n", kBoundaryCapacity,
                4 * perSide);
  }
  std::printf("%-6s %9s %9s %10s %9s %10s %9s\n", "mesher", "boundary", "nodes", "triangles", "min angle",
              "time [s]", "us/node");
  // Nodes grow with the square of the boundary count, so the steps are about 1/16, 1/4 and the
  // whole: 81, 162 and 325 per side give roughly 6200, 24800 and 99700 nodes.
  for (int k : {perSide / 4, perSide / 2, perSide}) {
    const std::vector<Point> boundary = squareBoundary(k);
    print("region", 4 * k, ours(boundary));
    if (withGmsh) print("gmsh", 4 * k, gmsh(boundary));
  }
  return 0;
}
