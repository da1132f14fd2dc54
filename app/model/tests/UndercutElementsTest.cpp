// The undercut rule shared by the orientation panel's count, the view's
// undercut highlight and the document's draw direction: a normal taken in
// single precision and normalised, facing down by more than -0.001 in z.
#include "UndercutElements.h"

#include "GridMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

TEST(UndercutElements, NormalsAgainstTheRule)
{
    const struct {
        const char* what;
        double n[3];
        bool undercut;
    } cases[] = {
        {"facing up", {0.0, 0.0, 1.0}, false},
        {"standing wall", {1.0, 0.0, 0.0}, false},
        {"wall 0.03 degrees past the vertical", {std::cos(0.03 * kDegree), 0.0, -std::sin(0.03 * kDegree)}, false},
        {"wall 0.1 degrees past the vertical", {std::cos(0.1 * kDegree), 0.0, -std::sin(0.1 * kDegree)}, true},
        {"exactly -0.001", {std::sqrt(1.0 - 1e-6), 0.0, -0.001}, false},
        {"facing down", {0.0, 0.0, -1.0}, true},
        // Long normals are measured normalised: -0.5 of 1000 is 0.03 degrees.
        {"long normal, slight", {1000.0, 0.0, -0.5}, false},
        {"long normal, down", {0.0, 0.0, -5.0}, true},
        {"no normal", {0.0, 0.0, 0.0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUndercutNormal(c.n), c.undercut) << c.what;
}

// A cup's straight wall that the mesh leaves 0.03 degrees past the vertical is
// no undercut; a wall leaning back by 5 degrees is, element by element.
TEST(UndercutElements, CountsTheElementsOfAMesh)
{
    for (const double lean : {0.0, 0.03, 5.0}) {
        const double dx = -std::tan(lean * kDegree);  // the wall's top moves back over its foot
        // Across x: a flange (0..2), the wall up 3 rows, over 4 cells deep in y.
        const auto mesh = GridMesh(5, 4, [dx](int i, int j) {
            const double up = i <= 2 ? 0.0 : i - 2.0;
            return std::array<double, 3>{i <= 2 ? double(i) : 2.0 + dx * up, double(j), up};
        });
        const int wall = lean > 1.0 ? 3 * 4 : 0;
        EXPECT_EQ(CountUndercutElements(*mesh), wall) << lean;
        int highlighted = 0;
        for (int e = 1; e <= mesh->GetElementCount(); ++e) highlighted += IsUndercutElement(*mesh, e) ? 1 : 0;
        EXPECT_EQ(highlighted, wall) << lean;
    }
}

}  // namespace
