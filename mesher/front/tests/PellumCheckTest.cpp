// pellum's own checks against the mesh checker of the test support library on a
// table of parts and sizes: a run that ends with status 0 wrote a mesh that is
// conforming, turned one way, without overlaps, coincident or hanging nodes; the
// quality table of "velt.msg" counts the elements, overlaps and repeated nodes that
// "velt.dat" really holds; a surface reported not meshed has left nothing behind.
#include "PellumProgram.h"
#include "PlaneLin.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace pellum::testing;
namespace fs = std::filesystem;

namespace {

struct Outcome {
    int rc = -1;
    MeshData mesh;
    std::string msg, error;
    bool read = false;
};

// The value after a label of the quality table, -1 when the label is missing.
int tableValue(const std::string& msg, const std::string& label)
{
    const std::size_t at = msg.find(label);
    if (at == std::string::npos) return -1;
    std::istringstream in(msg.substr(at + label.size(), 30));
    int v = -1;
    in >> v;
    return v;
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

Outcome outcomeOf(PellumOutput&& out)
{
    EXPECT_TRUE(out.run.started && !out.run.timedOut) << out.run.describe();
    Outcome o;
    o.rc = out.run.exitCode;
    o.read = out.read;
    o.mesh = std::move(out.mesh);
    o.msg = std::move(out.msg);
    o.error = std::move(out.error);
    return o;
}

// The bundled cup through the IGES translator, then pellum at one size.
Outcome runCup(const std::string& size)
{
    PellumOutput out = runPellumOnIges("check_cup_" + size, DREVANTO_SOURCE_DIR "/examples/square_cup.igs",
                                       {"-u", size});
    EXPECT_TRUE(out.translation.ok()) << out.translation.describe();
    return outcomeOf(std::move(out));
}

Outcome runPlane(const std::string& name, const std::string& lin, const std::string& size)
{
    PellumOutput out = runPellumOnLin("check_" + name, lin, {"-u", size, "-s", "0"});
    return outcomeOf(std::move(out));
}

// A plate 0..200 by 0..100 with a hole of radius 20 in its middle, on a plane whose
// (u, v) directions run along the diagonals of x and y.
std::string diagonalPlate(int holePoints)
{
    const double L = 400, r2 = std::sqrt(2.0);
    const double A[2] = {L / r2, L / r2}, B[2] = {L / r2, -L / r2};
    const double O[2] = {100 - 0.5 * (A[0] + B[0]), 50 - 0.5 * (A[1] + B[1])};
    const double det = A[0] * B[1] - A[1] * B[0];
    auto pt = [](double x, double y) {
        char b[48];
        std::snprintf(b, sizeof b, "%10.4f%10.4f%10.4f\n", x, y, 0.0);
        return std::string(b);
    };
    std::vector<std::vector<std::array<double, 2>>> lines{{{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}}, {}};
    for (int i = 0; i <= holePoints; ++i) {
        const double a = 2 * M_PI * (i % holePoints) / holePoints;
        lines[1].push_back({100 + 20 * std::cos(a), 50 + 20 * std::sin(a)});
    }
    std::string t = "VELT DATA\nPART PLATE\nSURF      1\n    1    1    4     0\n    1    1    1    1    1\n";
    t += "  0.000000  0.000000  1.000000\n  1.000000\n  0.000000  0.000000  1.000000\n  1.000000\n";
    for (const auto& [u, v] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        t += pt(O[0] + u * A[0] + v * B[0], O[1] + u * A[1] + v * B[1]);
    t += "  0.000000  1.000000\n  0.000000  1.000000\n";
    for (const auto& l : lines) {
        t += "LINE\n";
        for (const auto& p : l) t += pt(p[0], p[1]);
    }
    for (const auto& l : lines) {
        t += "LINE\n";
        for (const auto& p : l) {
            const double dx = p[0] - O[0], dy = p[1] - O[1];
            t += pt((dx * B[1] - dy * B[0]) / det, (A[0] * dy - A[1] * dx) / det);
        }
    }
    return t;
}

void expectAgreement(const Outcome& o)
{
    ASSERT_TRUE(o.rc == 0 || o.rc == 3) << o.msg;
    ASSERT_TRUE(o.read) << o.error << o.msg;
    const MeshReport rep = checkMesh(o.mesh);
    const int overlapping = rep.nonManifold + rep.misoriented + rep.folded;
    // The quality table counts what the mesh holds.
    EXPECT_EQ(tableValue(o.msg, "NO. OF ELM  :"), int(o.mesh.elems.size())) << o.msg;
    EXPECT_EQ(tableValue(o.msg, "NO. OF TRIA :"), rep.triangles);
    EXPECT_EQ(tableValue(o.msg, "NO. OF QUAD :"), rep.quads);
    EXPECT_EQ(tableValue(o.msg, "DUPLICA NODE:"), rep.degenerate);
    EXPECT_EQ(tableValue(o.msg, "OVERLAP     :") == 0, overlapping == 0) << rep.summary();
    // Every surface the run kept meets its neighbours edge to edge, once.
    EXPECT_TRUE(rep.sound()) << rep.summary();
    // Status 3 and the surfaces reported not meshed go together.
    const int notMeshed = count(o.msg, " NOT MESHED ");
    EXPECT_EQ(o.rc == 3, notMeshed > 0) << o.msg;
    if (notMeshed > 0) {
        EXPECT_EQ(tableValue(o.msg, "SURFACES NOT MESHED:"), notMeshed) << o.msg;
    }
}

TEST(PellumCheck, CupSizes)
{
    for (const char* size : {"5", "8", "10", "15"}) {
        SCOPED_TRACE(size);
        expectAgreement(runCup(size));
    }
}

TEST(PellumCheck, Plates)
{
    std::vector<PlaneLine> holes{rectangle(0, 0, 80, 40)};
    for (int i = 0; i < 5; ++i) holes.push_back(circle(10 + 15 * i, i % 2 ? 26 : 14, 4.5, 12));
    struct Case {
        const char* name;
        std::string lin;
        const char* size;
    };
    const Case cases[] = {
        {"plate_hole", planeLin(0, 200, 0, 100, {rectangle(0, 0, 200, 100), circle(100, 50, 20, 64)}), "5"},
        {"five_holes", planeLin(0, 80, 0, 40, holes), "4"},
        {"disc", planeLin(-50, 50, -50, 50, {circle(0, 0, 40, 96)}), "6"},
        {"diagonal_plate_9", diagonalPlate(32), "9"},
        {"diagonal_plate_10", diagonalPlate(32), "10"},
        {"diagonal_plate_coarse_hole", diagonalPlate(16), "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectAgreement(runPlane(c.name, c.lin, c.size));
    }
}

// The same plate with its hole on a plane whose (u, v) runs along x and y: the
// rows mesh both alone, with about the same share of quads.  (Widenings of the
// row around the hole whose extra nodes reached over the outer loop's front
// used to leave overlapping quads, and the fill covered the surface anew.)
TEST(PellumCheck, DiagonalPlateMeshesLikeTheAxisAlignedOne)
{
    const std::string axis = planeLin(0, 200, 0, 100, {rectangle(0, 0, 200, 100), circle(100, 50, 20, 32)});
    for (const char* size : {"5", "8", "9", "12"}) {
        SCOPED_TRACE(size);
        double share[2] = {0, 0};
        int k = 0;
        for (const std::string& lin : {axis, diagonalPlate(32)}) {
            const Outcome o = runPlane(std::string(k ? "diag_" : "axis_") + size, lin, size);
            expectAgreement(o);
            EXPECT_EQ(o.msg.find("FILLED"), std::string::npos) << o.msg;
            const MeshReport rep = checkMesh(o.mesh);
            share[k++] = 100.0 * rep.quads / std::max(1, rep.quads + rep.triangles);
        }
        EXPECT_GT(share[0], 80.0);
        EXPECT_NEAR(share[1], share[0], 5.0);
    }
}

// A plate 200 x 120 with three round holes at size 8: the row widenings
// around the holes whose extra nodes crossed their own row went on and left a
// quad turned over, and the fill covered the surface anew.
TEST(PellumCheck, PlateWithThreeHolesMeshesByTheRows)
{
    const std::string lin = planeLin(0, 200, 0, 120,
                                     {rectangle(0, 0, 200, 120), circle(50, 60, 20, 72), circle(140, 40, 12, 72),
                                      circle(150, 90, 10, 72)});
    const Outcome o = runPlane("three_holes", lin, "8");
    expectAgreement(o);
    EXPECT_EQ(o.msg.find("FILLED"), std::string::npos) << o.msg;
    const MeshReport rep = checkMesh(o.mesh);
    EXPECT_EQ(rep.freeLoops.size(), 4u) << rep.summary();
    EXPECT_GT(rep.quads, 4 * rep.triangles) << rep.summary();
}

}  // namespace

namespace {

// A hole too small for the element size is meshed over; the log names it.
TEST(PellumCheck, HoleLeftOutIsNamed)
{
    const PlaneLine triangle{{50, 25, 0}, {52, 25, 0}, {51, 27, 0}, {50, 25, 0}};
    const Outcome o = runPlane("tiny_hole", planeLin(0, 100, 0, 50, {rectangle(0, 0, 100, 50), triangle}), "10");
    EXPECT_EQ(o.rc, 0) << o.msg;
    EXPECT_NE(o.msg.find("HOLE OF 4 NODES LEFT OUT ON SURFACE      1"), std::string::npos) << o.msg;
    ASSERT_TRUE(o.read) << o.error;
    const MeshReport rep = checkMesh(o.mesh);
    EXPECT_TRUE(rep.sound()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
}

}  // namespace
