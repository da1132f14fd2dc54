/*
 * Builds solids with OpenCASCADE, writes them as STEP, converts them and reads the IGES back, so
 * that face count and total area can be compared with the solid in memory. The failure tests feed
 * damaged, missing or unwritable paths to convert_step_to_iges and check its return code, its
 * message and that a file already at the target keeps its text. Each test works in a scratch
 * folder of its own name, and the cases of a test reuse file names in it, so they run in order.
 */
#include "GeomTestUtil.h"
#include "StepText.h"
#include "StepToIges.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Totals over the faces of a shape. The zero defaults are also the answer for an IGES file that
// cannot be read, which then fails the comparison with a real solid.
struct Faces {
    int count = 0;
    double area = 0.0;
};

Faces faces_of(const TopoDS_Shape& shape) {
    Faces f;
    // The explorer keeps no record of visited faces, so a face shared by two solids would count
    // twice; in the single solids used here each face belongs to one shell.
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        ++f.count;
        GProp_GProps props;
        // For surface properties the "mass" is the area, as no density is applied.
        BRepGProp::SurfaceProperties(e.Current(), props);
        f.area += props.Mass();
    }
    return f;
}

// Sums over all shapes the reader yields, since one solid may come back from IGES as several
// separate shapes. A failed read gives zero faces, not an exception.
Faces faces_of_iges(const std::filesystem::path& path) {
    Faces f;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return f;
    // Must come before NbShapes and Shape: the shapes exist only once the roots are transferred.
    // They are numbered from 1.
    reader.TransferRoots();
    for (int i = 1; i <= reader.NbShapes(); ++i) {
        const Faces g = faces_of(reader.Shape(i));
        f.count += g.count;
        f.area += g.area;
    }
    return f;
}

// An open box of 100 x 60 x 40 with walls of 5, its outer vertical edges rounded.
TopoDS_Shape filleted_cup() {
    const TopoDS_Shape outer = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
    // Runs from z = 5 to z = 45, past the outer top at 40, so the cut opens the top and leaves a
    // floor of 5. In x it spans 5 to 95 and in y 5 to 55, which gives the walls.
    const TopoDS_Shape inner = BRepPrimAPI_MakeBox(gp_Pnt(5, 5, 5), 90, 50, 40).Shape();
    const TopoDS_Shape cup = BRepAlgoAPI_Cut(outer, inner).Shape();
    BRepFilletAPI_MakeFillet fillet(cup);
    // The map holds each edge once, while an explorer would meet it once for each adjoining face
    // and the fillet would be added twice. Its indices start at 1.
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(cup, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        TopoDS_Vertex a, b;
        TopExp::Vertices(TopoDS::Edge(edges(i)), a, b);
        const gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
        const bool vertical = std::abs(pa.X() - pb.X()) < 1e-9 && std::abs(pa.Y() - pb.Y()) < 1e-9;
        // One end is enough, as a vertical edge has the same x and y at both. The inner corners
        // lie at x = 5 or 95 and fail the test, so four edges remain.
        const bool outside = (pa.X() == 0 || pa.X() == 100) && (pa.Y() == 0 || pa.Y() == 60);
        if (vertical && outside) fillet.Add(8.0, TopoDS::Edge(edges(i)));
    }
    fillet.Build();
    return fillet.Shape();
}

}  // namespace

TEST(StepToIges, ShapesKeepFaceCountAndArea) {
    const auto dir = geomtest::ScratchDir("step");
    struct Case {
        const char* name;
        TopoDS_Shape shape;
    };
    const Case cases[] = {{"box", BRepPrimAPI_MakeBox(100, 50, 20).Shape()},
                          {"cylinder", BRepPrimAPI_MakeCylinder(25, 80).Shape()},
                          {"cup", filleted_cup()}};
    for (const Case& c : cases) {
        const auto step = dir / (std::string(c.name) + ".stp");
        const auto iges = dir / (std::string(c.name) + ".igs");
        // A new writer for each case, because a writer gathers what is transferred to it and a
        // later file would also hold the earlier solids.
        STEPControl_Writer writer;
        ASSERT_EQ(writer.Transfer(c.shape, STEPControl_AsIs), IFSelect_RetDone);
        ASSERT_EQ(writer.Write(step.c_str()), IFSelect_RetDone);
        std::string error;
        ASSERT_EQ(convert_step_to_iges(step, iges, &error), 0) << c.name << ": " << error;
        // Taken from the solid in memory rather than from the STEP file, so a face lost on either
        // leg of the way shows up.
        const Faces expected = faces_of(c.shape);
        const Faces got = faces_of_iges(iges);
        // The cup has 5 outer faces, 5 inner ones, the rim and 4 fillets, 15 in all; without the
        // fillets it would have 11 and fail. A cylinder has exactly 3: its side and two ends.
        EXPECT_GE(expected.count, std::string(c.name) == "cup" ? 14 : 3);  // the cup has its fillets
        EXPECT_EQ(got.count, expected.count) << c.name;
        // The tolerance is relative: the box has an area of 16000, so 0.016 is allowed.
        EXPECT_NEAR(got.area, expected.area, 1e-6 * expected.area) << c.name;
    }
}

TEST(StepToIges, BadInputIsAnError) {
    const auto dir = geomtest::ScratchDir("step-bad");
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), STEPControl_AsIs);
    writer.Write((dir / "good.stp").c_str());
    const std::string good = geomtest::ReadText(dir / "good.stp");
    // Written once, before the loop: a case that touched the target would be seen in its own check
    // and in those after it.
    geomtest::WriteText(dir / "old.igs", "older file\n");
    // The last two cases are cut from a file that was written properly: one stops halfway through
    // the text, the other just before the data section.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"empty", ""},
                 {"garbage", "this is not STEP\n\x01\x02\x03"},
                 {"truncated", good.substr(0, good.size() / 2)},
                 {"header only", good.substr(0, good.find("DATA;"))}};
    for (const auto& c : cases) {
        geomtest::WriteText(dir / "bad.stp", c.text);
        std::string error;
        EXPECT_NE(convert_step_to_iges(dir / "bad.stp", dir / "old.igs", &error), 0) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(geomtest::ReadText(dir / "old.igs"), "older file\n") << c.name;
    }
    std::string error;
    EXPECT_EQ(convert_step_to_iges(dir / "missing.stp", dir / "x.igs", &error), 1);
    // Return code 3 stands for a target that cannot be written, against 1 for input that cannot be
    // read.
    EXPECT_EQ(convert_step_to_iges(dir / "good.stp", dir / "no-folder" / "x.igs", &error), 3);
    // The same string served the call before, so the exact comparison also requires that a message
    // replaces the old one and is not appended to it.
    EXPECT_EQ(error, "cannot write " + (dir / "no-folder" / "x.igs").string());
    // A target that cannot be replaced (a folder of that name) stays; no temporary file is left.
    std::filesystem::create_directory(dir / "taken.igs");
    EXPECT_EQ(convert_step_to_iges(dir / "good.stp", dir / "taken.igs", &error), 3);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.igs"));
    // rfind with position 0 matches only at the start of the name. The folder taken.igs itself has
    // no leading dot and does not count.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".taken.igs", 0), std::string::npos) << entry.path();
}

// A file whose shapes name an instance that is not in it is refused before the
// transfer, with the instances named: the reader leaves a null link there (a
// LINE without its VECTOR ended the program) or puts another instance in the
// missing one's place (an item of a parameter curve's representation). Damage
// outside the shapes (a product's context) changes no shape and converts as the
// sound file.
TEST(StepToIges, BrokenReferencesOfTheShapesAreRefusedByNumber) {
    const auto dir = geomtest::ScratchDir("step-broken");
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 50, 20).Shape();
    STEPControl_Writer writer;
    ASSERT_EQ(writer.Transfer(box, STEPControl_AsIs), IFSelect_RetDone);
    ASSERT_EQ(writer.Write((dir / "box.stp").c_str()), IFSelect_RetDone);
    const std::string sound = geomtest::ReadText(dir / "box.stp");
    // The expected text is built from the instance numbers the damage reports, so the test does
    // not depend on how the writer numbers its instances.
    const auto refers = [](const testsupport::StepDamage& d) {
        return "#" + std::to_string(d.referrer) + " refers to #" + std::to_string(d.label) + ", which is not in the file";
    };
    // Here the message gives no referring instance, only the missing one.
    const auto inList = [](const testsupport::StepDamage& d) {
        return "a list refers to #" + std::to_string(d.label) + ", which is not in the file";
    };
    const struct {
        const char* name;
        testsupport::StepDamage damage;
        std::function<std::string(const testsupport::StepDamage&)> said;  // nullptr: converted as the sound file
    } cases[] = {
        {"line without its vector", testsupport::DamageStepInstance(sound, "VECTOR"), refers},
        {"vector overwritten", testsupport::DamageStepInstance(sound, "VECTOR", true), refers},
        {"vertex without its point", testsupport::DamageStepInstance(sound, "CARTESIAN_POINT", false, "VERTEX_POINT"),
         refers},
        {"face bound overwritten", testsupport::DamageStepInstance(sound, "FACE_BOUND", true), inList},
        {"parameter curve's line dropped",
         testsupport::DamageStepInstance(sound, "LINE", false, "DEFINITIONAL_REPRESENTATION"), inList},
        {"product without its context", testsupport::DamageStepInstance(sound, "PRODUCT_DEFINITION_CONTEXT"), nullptr},
    };
    const Faces whole = faces_of(box);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without text the case would test an empty file instead of the intended damage.
        ASSERT_FALSE(c.damage.text.empty());
        geomtest::WriteText(dir / "damaged.stp", c.damage.text);
        // Renewed for each case, because a case that converts replaces it with real IGES.
        geomtest::WriteText(dir / "old.igs", "older file\n");
        std::string error;
        const int result = convert_step_to_iges(dir / "damaged.stp", dir / "old.igs", &error);
        // An empty std::function tests as false, which selects the cases that must convert.
        if (!c.said) {
            ASSERT_EQ(result, 0) << error;
            const Faces got = faces_of_iges(dir / "old.igs");
            EXPECT_EQ(got.count, whole.count);
            EXPECT_NEAR(got.area, whole.area, 1e-6 * whole.area);
            continue;
        }
        EXPECT_EQ(result, 1);
        const std::string heading =
            (dir / "damaged.stp").string() + ": the STEP file is damaged, its shapes are not read: ";
        EXPECT_EQ(error.rfind(heading, 0), 0u) << error;
        // Searched anywhere after the heading, so the message may name further broken references
        // too.
        EXPECT_NE(error.find(c.said(c.damage)), std::string::npos) << error;
        EXPECT_EQ(geomtest::ReadText(dir / "old.igs"), "older file\n");
    }
}
