// The coincident-node check against its definition, every live node compared
// with every other (each axis's difference, taken in float, within the record's
// tolerance): on sheets lying flat and standing in the y-z and x-z planes (every
// node at one x or one y), with nodes at the tolerance and one float step beyond
// it along each axis, duplicates, and clouds about the tolerance, in millimetres
// and in inches; after an edit the incremental check agrees with the definition too.

#include "CoincidentNodes.h"
#include "MeshChecks.h"
#include "MeshRecord.h"

#include "RepairTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The definition itself.
std::vector<int> ByDefinition(const MeshRecord& r, double t)
{
    std::vector<int> found;
    for (int a = 1; a <= r.nodeCount; ++a) {
        const MeshNode* p = r.Node(a);
        if (p == nullptr) continue;
        for (int b = 1; b <= r.nodeCount; ++b) {
            const MeshNode* q = r.Node(b);
            if (b == a || q == nullptr) continue;
            const float d[3] = {q->x - p->x, q->y - p->y, q->z - p->z};
            if (std::fabs(d[0]) <= t && std::fabs(d[1]) <= t && std::fabs(d[2]) <= t) {
                found.push_back(a);
                break;
            }
        }
    }
    return found;
}

// The nodes the check names coincident, ascending.
std::vector<int> Named(const MeshRecord& r)
{
    std::vector<int> nodes;
    for (int k = 0; k < r.defectCount[2]; ++k) nodes.push_back(NthDefect(r, 2, k));
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

bool Contains(const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }

// The largest float q with q - p, in float, within t (one float step beyond is outside);
// downwards the smallest with p - q within t.
float Reach(float p, float t, bool up)
{
    const float way = up ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    float q = p + (up ? t : -t);
    while (std::fabs(q - p) > t) q = std::nextafter(q, p);
    while (std::fabs(std::nextafter(q, way) - p) <= t) q = std::nextafter(q, way);
    return q;
}

// A sheet of side x side quadrilaterals of size h, its in-plane coordinates on
// axes u and v from (u0, v0), the third at w, and free nodes after it.
struct Sheet {
    std::vector<double> xyz;
    std::vector<int> elements;
    int side = 0;

    int Add(double x, double y, double z)
    {
        xyz.insert(xyz.end(), {x, y, z});
        return static_cast<int>(xyz.size() / 3);
    }
    std::array<float, 3> At(int n) const
    {
        const std::size_t i = 3 * static_cast<std::size_t>(n - 1);
        return {static_cast<float>(xyz[i]), static_cast<float>(xyz[i + 1]), static_cast<float>(xyz[i + 2])};
    }
    void Set(int n, const std::array<float, 3>& p)
    {
        for (int d = 0; d < 3; ++d) xyz[3 * static_cast<std::size_t>(n - 1) + d] = p[static_cast<std::size_t>(d)];
    }
};

Sheet Grid(int side, double h, int u, int v, double u0, double v0, double w, double scale)
{
    Sheet s;
    s.side = side;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            double p[3] = {w, w, w};
            p[u] = u0 + i * h;
            p[v] = v0 + j * h;
            s.Add(p[0] * scale, p[1] * scale, p[2] * scale);
        }
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int n = j * (side + 1) + i + 1;
            s.elements.insert(s.elements.end(), {n, n + 1, n + side + 2, n + side + 1});
        }
    return s;
}

MeshRecord& Checked(const Sheet& s)
{
    EXPECT_EQ(BuildMeshRecord(static_cast<int>(s.xyz.size() / 3), static_cast<int>(s.elements.size() / 4),
                              s.xyz.data(), s.elements.data()),
              0);
    EXPECT_EQ(PrepareMeshRecord(), 0);
    MeshRecord& r = *CurrentMeshRecord();
    EXPECT_EQ(RunMeshChecks(r), 0);
    return r;
}

struct Lying {
    const char* name;
    int u, v;  // the in-plane axes
};

}  // namespace

// Free nodes placed about grid nodes at the record's tolerance: the largest
// offset within it along each axis either way, the next float beyond it, the
// three axes at once within it and one of them beyond, three copies of a node,
// a pair of copies away from the sheet, nodes at infinity, and a cloud of nodes
// about the tolerance; the check names exactly the nodes the definition names.
TEST(CoincidentNodes, TheCheckNamesTheNodesTheDefinitionNames)
{
    repair_test::RecordGuard guard;
    const Lying lyings[] = {{"plate x-y", 0, 1}, {"wall y-z", 1, 2}, {"wall x-z", 0, 2}};
    for (const Lying& lying : lyings)
        for (const double scale : {1.0, 1.0 / 25.4}) {
            SCOPED_TRACE(std::string(lying.name) + (scale == 1.0 ? " in mm" : " in inches"));
            Sheet s = Grid(24, 0.39, lying.u, lying.v, 1234.56, -87.3, 412.25, scale);
            const int gridNodes = static_cast<int>(s.xyz.size() / 3);
            // The free nodes first far off, to learn the tolerance: it depends on their
            // count, not on where they lie.
            constexpr int kFree = 12 + 2 + 3 + 2 + 2 + 60;
            for (int k = 0; k < kFree; ++k) s.Add(5000.0 + 3.0 * k, -5000.0, 7.0);
            const float t = Checked(s).coincidenceTolerance;
            ASSERT_GT(t, 0.0f);
            FreeMeshRecord();

            // Grid node a(k): distinct nodes along the sheet, a row apart.
            auto anchor = [&s](int k) { return (k % s.side) + 1 + (s.side + 1) * (1 + 2 * (k / s.side)); };
            int next = gridNodes + 1;
            std::vector<int> inside, outside;  // free nodes the check must name or leave
            for (int axis = 0, k = 0; axis < 3; ++axis)
                for (const bool up : {true, false}) {
                    const std::array<float, 3> p = s.At(anchor(k));
                    std::array<float, 3> q = p;
                    q[static_cast<std::size_t>(axis)] = Reach(p[static_cast<std::size_t>(axis)], t, up);
                    s.Set(next, q);
                    inside.push_back(next++);
                    ++k;
                    const std::array<float, 3> o = s.At(anchor(k));
                    q = o;
                    const float at = Reach(o[static_cast<std::size_t>(axis)], t, up);
                    q[static_cast<std::size_t>(axis)] = std::nextafter(at, up ? 1e30f : -1e30f);
                    s.Set(next, q);
                    outside.push_back(next++);
                    ++k;
                }
            {
                const std::array<float, 3> p = s.At(anchor(20));
                std::array<float, 3> q{};
                for (std::size_t d = 0; d < 3; ++d) q[d] = Reach(p[d], t, d != 1);
                s.Set(next, q);  // within it along all three axes at once
                inside.push_back(next++);
                const std::array<float, 3> o = s.At(anchor(21));
                for (std::size_t d = 0; d < 3; ++d) q[d] = Reach(o[d], t, true);
                q[2] = std::nextafter(q[2], 1e30f);
                s.Set(next, q);  // and one of them beyond
                outside.push_back(next++);
            }
            for (int copy = 0; copy < 3; ++copy) {
                s.Set(next, s.At(anchor(22)));
                inside.push_back(next++);
            }
            // Two copies off the sheet, with only each other; two nodes at one infinite place.
            s.Set(next, {-300.5f, 17.25f, 9.0f});
            inside.push_back(next++);
            s.Set(next, {-300.5f, 17.25f, 9.0f});
            inside.push_back(next++);
            const float inf = std::numeric_limits<float>::infinity();
            s.Set(next, {inf, 17.25f, 9.0f});
            outside.push_back(next++);
            s.Set(next, {inf, 17.25f, 9.0f});
            outside.push_back(next++);
            // A cloud about two grid nodes and each other, up to twice the tolerance off.
            std::mt19937 random(20240517);
            std::uniform_real_distribution<float> off(-2.0f, 2.0f);
            for (int k = 0; k < 60; ++k) {
                std::array<float, 3> q = s.At(anchor(30 + k % 2));
                for (float& c : q) c += off(random) * t;
                s.Set(next++, q);
            }
            ASSERT_EQ(next, gridNodes + kFree + 1);

            MeshRecord& r = Checked(s);
            ASSERT_EQ(r.coincidenceTolerance, t);
            const std::vector<int> defined = ByDefinition(r, t);
            EXPECT_EQ(Named(r), defined);
            for (int n : inside) EXPECT_TRUE(Contains(defined, n)) << "node " << n;
            for (int n : outside) EXPECT_FALSE(Contains(defined, n)) << "node " << n;
            for (int k = 0; k < 12; k += 2) EXPECT_TRUE(Contains(defined, anchor(k))) << "anchor " << k;
            for (int k = 1; k < 12; k += 2) EXPECT_FALSE(Contains(defined, anchor(k))) << "anchor " << k;
            EXPECT_GT(defined.size(), inside.size() + 10);  // the cloud has nodes within the tolerance of another

            // Edits: an inside node pulled away, an outside node brought onto its grid
            // node, and a cloud node onto a free node far off; only the moved ones touched.
            const int pulled = inside[0], brought = outside[1], cloud = gridNodes + kFree;
            auto move = [&r](int n, float x, float y, float z) {
                MeshNode* p = r.Node(n);
                p->x = x;
                p->y = y;
                p->z = z;
                ResortMeshNode(r, n);
                ASSERT_EQ(MarkTouched(r, kNodeClass, n), 0);
            };
            move(pulled, -800.0f, 800.0f, 0.0f);
            const std::array<float, 3> onto = s.At(anchor(3));
            move(brought, onto[0], onto[1], onto[2]);
            const MeshNode* far = r.Node(gridNodes + 1 + 17);  // one of the copies off the sheet
            move(cloud, far->x, far->y, far->z);
            ASSERT_EQ(RecheckTouched(r), 0);
            const std::vector<int> after = ByDefinition(r, t);
            EXPECT_EQ(Named(r), after);
            EXPECT_FALSE(Contains(after, pulled));
            EXPECT_TRUE(Contains(after, brought));
            EXPECT_TRUE(Contains(after, anchor(3)));
            EXPECT_TRUE(Contains(after, cloud));
            FreeMeshRecord();
        }
}

// The search alone: with no tolerance only copies coincide (a negative zero is
// a zero); with a tolerance that is not a number nothing does.
TEST(CoincidentNodes, NoToleranceFindsCopiesOnly)
{
    repair_test::RecordGuard guard;
    const std::vector<double> xyz = {0.0, 0.0, 0.0, -0.0, 0.0, 0.0, 1.0, 2.0, 3.0, 1.0, 2.0, 3.000001,
                                     5.0, 5.0, 5.0, 5.0,  5.0, 5.0, 5.0, 5.0, 5.0, 9.0, 9.0, 9.0};
    const std::vector<int> elements = {1, 3, 5, 1, 8, 7, 3, 8};
    ASSERT_EQ(BuildMeshRecord(8, 2, xyz.data(), elements.data()), 0);
    ASSERT_EQ(PrepareMeshRecord(), 0);
    const MeshRecord& r = *CurrentMeshRecord();
    struct Row {
        double tolerance;
        std::vector<int> coincident;
    };
    const Row rows[] = {{0.0, {1, 2, 5, 6, 7}},
                        {1e-6, {1, 2, 3, 4, 5, 6, 7}},
                        {std::numeric_limits<double>::quiet_NaN(), {}},
                        {std::numeric_limits<double>::infinity(), {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tolerance);
        const CoincidentNodes search(r, row.tolerance);
        const std::vector<char> all = search.All();
        std::vector<int> found;
        for (int n = 1; n <= r.nodeCount; ++n) {
            EXPECT_EQ(search.Has(n), all[static_cast<std::size_t>(n)] != 0) << "node " << n;
            if (search.Has(n)) found.push_back(n);
        }
        EXPECT_EQ(found, row.coincident);
        EXPECT_EQ(found, ByDefinition(r, row.tolerance));
    }
}
