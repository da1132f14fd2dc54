// The example parts' areas as the README states them: Open CASCADE's area of
// each IGES file, and for the round cup the mid-surface of its dimensions
// worked out by hand.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

double IgesArea(const fs::path& path)
{
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1.0;
    reader.TransferRoots();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(reader.OneShape(), props, 1e-9);
    return props.Mass();
}

// The area the README gives for a part: the first "Area <n> mm²" after its name.
double ReadmeArea(const std::string& part)
{
    std::ifstream in(kExamples / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const std::size_t at = readme.find("`" + part + "`");
    std::smatch m;
    const std::string rest = at == std::string::npos ? std::string() : readme.substr(at);
    return std::regex_search(rest, m, std::regex(R"(Area ([0-9.]+) mm²)")) ? std::stod(m[1]) : -1.0;
}

}  // namespace

TEST(ExampleAreas, ReadmeGivesTheAreasOfTheFiles)
{
    // Wall radius 40, depth 30, bottom and die radius 6, flange 20 (mm): the
    // flat bottom, the quarter torus of the bottom radius, the wall, the
    // quarter torus of the die radius and the flange.
    const double pi = std::numbers::pi, R = 40, H = 30, r = 6, F = 20;
    const double roundCup = pi * (R - r) * (R - r) + 2 * pi * r * ((R - r) * pi / 2 + r) + 2 * pi * R * (H - 2 * r) +
                            2 * pi * r * ((R + r) * pi / 2 - r) + pi * ((R + r + F) * (R + r + F) - (R + r) * (R + r));
    const double roundFile = IgesArea(kExamples / "round_cup.igs");
    EXPECT_NEAR(roundFile, roundCup, 1e-4 * roundCup);
    EXPECT_NEAR(ReadmeArea("round_cup.igs"), roundFile, 0.05);
    EXPECT_NEAR(ReadmeArea("square_cup.igs"), IgesArea(kExamples / "square_cup.igs"), 0.05);
}
