// The outline store of the add-on at its capacity, built by parvis with the Open
// CASCADE layer (writing a STEP file of ten thousand faces takes long).

#include "BlankFixture.h"
#include "ParvisMessages.h"
#include "ParvisProgramRun.h"
#include "StepProbe.h"

#include <gtest/gtest.h>

#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>

#include <cmath>
#include <cstdlib>
#include <numbers>

using parvis_test::Blank;
using parvis_test::Part;
namespace fs = std::filesystem;

namespace {

// The STEP reader's default shape healing looks for self-intersections edge by
// edge, which takes hours on a face of ten thousand edges; the file is read with
// a resource that only orients the faces.
void ReadStepWithoutHealing(const fs::path& folder)
{
    parvis_test::WriteText(folder / "ParvisProbe", "FromSTEP.exec.op : DirectFaces\n");
    setenv("CSF_ParvisProbeDefaults", folder.c_str(), 1);
    STEPControl_Controller::Init();
    Interface_Static::SetCVal("read.step.resource.name", "ParvisProbe");
}

}  // namespace

// 9,999 points on a circle and the closing point fill the outline store: the
// solid is the polygon's area times the thickness. One point more is refused.
TEST(ParvisProgram, OutlineStoreHoldsTenThousandPoints)
{
    for (int points : {9999, 10000}) {
        Part part;
        part.Session();
        Blank b;
        const double radius = 40;
        b.loops = {parvis_test::Circle(0, 0, radius, points)};
        parvis_test::WriteBlank(part.Folder(), "plate", b);
        const testsupport::RunResult r = part.Run();
        if (points == 9999) {
            ASSERT_TRUE(r.ok()) << r.describe();
            const double area = 0.5 * points * radius * radius * std::sin(2 * std::numbers::pi / points);
            ReadStepWithoutHealing(part.dir.path());
            const StepProbe p = ProbeStep(part.sheet, false);
            EXPECT_EQ(p.solids, 1);
            EXPECT_NEAR(p.volume, area * 1.5875, area * 1.5875 * 1e-6);
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.describe();
            EXPECT_EQ(r.out, std::string(parvis::msg::kTooManyPoints) + "\n");
            EXPECT_FALSE(fs::exists(part.sheet));
        }
    }
}

