#include "GeomTestUtil.h"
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

#include <string>

namespace {

struct Faces {
    int count = 0;
    double area = 0.0;
};

Faces faces_of(const TopoDS_Shape& shape) {
    Faces f;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        ++f.count;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(e.Current(), props);
        f.area += props.Mass();
    }
    return f;
}

Faces faces_of_iges(const std::filesystem::path& path) {
    Faces f;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return f;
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
    const TopoDS_Shape inner = BRepPrimAPI_MakeBox(gp_Pnt(5, 5, 5), 90, 50, 40).Shape();
    const TopoDS_Shape cup = BRepAlgoAPI_Cut(outer, inner).Shape();
    BRepFilletAPI_MakeFillet fillet(cup);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(cup, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        TopoDS_Vertex a, b;
        TopExp::Vertices(TopoDS::Edge(edges(i)), a, b);
        const gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
        const bool vertical = std::abs(pa.X() - pb.X()) < 1e-9 && std::abs(pa.Y() - pb.Y()) < 1e-9;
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
        STEPControl_Writer writer;
        ASSERT_EQ(writer.Transfer(c.shape, STEPControl_AsIs), IFSelect_RetDone);
        ASSERT_EQ(writer.Write(step.c_str()), IFSelect_RetDone);
        std::string error;
        ASSERT_EQ(convert_step_to_iges(step, iges, &error), 0) << c.name << ": " << error;
        const Faces expected = faces_of(c.shape);
        const Faces got = faces_of_iges(iges);
        EXPECT_GE(expected.count, std::string(c.name) == "cup" ? 14 : 3);  // the cup has its fillets
        EXPECT_EQ(got.count, expected.count) << c.name;
        EXPECT_NEAR(got.area, expected.area, 1e-6 * expected.area) << c.name;
    }
}

TEST(StepToIges, BadInputIsAnError) {
    const auto dir = geomtest::ScratchDir("step-bad");
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), STEPControl_AsIs);
    writer.Write((dir / "good.stp").c_str());
    const std::string good = geomtest::ReadText(dir / "good.stp");
    geomtest::WriteText(dir / "old.igs", "older file\n");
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
    EXPECT_EQ(convert_step_to_iges(dir / "good.stp", dir / "no-folder" / "x.igs", &error), 3);
    EXPECT_EQ(error, "cannot write " + (dir / "no-folder" / "x.igs").string());
    // A target that cannot be replaced (a folder of that name) stays; no temporary file is left.
    std::filesystem::create_directory(dir / "taken.igs");
    EXPECT_EQ(convert_step_to_iges(dir / "good.stp", dir / "taken.igs", &error), 3);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.igs"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".taken.igs", 0), std::string::npos) << entry.path();
}
