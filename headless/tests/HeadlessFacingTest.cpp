// Parts whose normals point away from the draw direction, through the document as
// drevanto_headless runs it: a sheet folded back over a finer plate (a NASTRAN mesh,
// tipped and oriented by the document) and a fold whose return is longer than its
// base (a deck, which keeps its direction) develop whichever way their elements run;
// the example cup's deck with every element's nodes in the other order is refused
// with the solver's reason.
#include "ShellTestSupport.h"

#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Profile = std::vector<std::array<double, 2>>;

// A strip: a base facing up, bent back over a half circle of radius r into a
// return above it (a profile in the y-z plane).
Profile FoldedBack(double base, int baseCells, double r, double back, int backCells)
{
    Profile p = {{0.0, 0.0}};
    for (int i = 1; i <= baseCells; ++i) p.push_back({base * i / baseCells, 0.0});
    for (int i = 1; i <= 12; ++i) p.push_back({base + r * std::sin(M_PI * i / 12), r - r * std::cos(M_PI * i / 12)});
    for (int i = 1; i <= backCells; ++i) p.push_back({base - back * i / backCells, 2 * r});
    return p;
}

// The nodes (x, y, z) of the profile swept along x over the width in 4 cells, and
// quadrilaterals facing up where the profile runs towards +y, or the other way
// round when turned.
void Swept(const Profile& p, double width, bool turned, std::vector<std::array<double, 3>>& nodes,
           std::vector<std::array<int, 4>>& quads)
{
    const int k = static_cast<int>(p.size());
    for (int i = 0; i <= 4; ++i)
        for (const auto& q : p) nodes.push_back({width * i / 4, q[0], q[1]});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j + 1 < k; ++j) {
            const int a = 1 + j + i * k;
            std::array<int, 4> q = {a, a + k, a + k + 1, a + 1};
            if (turned) std::swap(q[1], q[3]);
            quads.push_back(q);
        }
}

std::string Nastran(const Profile& p, double width, bool turned)
{
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::array<int, 4>> quads;
    Swept(p, width, turned, nodes, quads);
    std::ostringstream out;
    out.precision(17);
    out << "BEGIN BULK\n";
    for (std::size_t i = 0; i < nodes.size(); ++i)
        out << "GRID," << i + 1 << ",," << nodes[i][0] << ',' << nodes[i][1] << ',' << nodes[i][2] << '\n';
    for (std::size_t e = 0; e < quads.size(); ++e)
        out << "CQUAD4," << e + 1 << ",1," << quads[e][0] << ',' << quads[e][1] << ',' << quads[e][2] << ','
            << quads[e][3] << '\n';
    out << "ENDDATA\n";
    return out.str();
}

// The example cup's deck with its nodes and elements replaced (inch), or with every
// element's nodes in the other order when no profile is given.
std::string Deck(const Profile* p, double width, bool turned)
{
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::array<int, 4>> quads;
    if (p) Swept(*p, width, turned, nodes, quads);
    std::ifstream in(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi");
    std::ostringstream out;
    out.precision(17);
    std::string line;
    int block = 0, number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("block III", 0) == 0 || line.rfind("block IV", 0) == 0) {
            block = line.rfind("block III", 0) == 0 ? 3 : 4;
            out << line << '\n';
            if (p && block == 3)
                for (std::size_t i = 0; i < nodes.size(); ++i)
                    out << i + 1 << ' ' << nodes[i][0] << ' ' << nodes[i][1] << ' ' << nodes[i][2] << '\n';
            if (p && block == 4)
                for (std::size_t e = 0; e < quads.size(); ++e)
                    out << e + 1 << " 1 1 0 1 " << quads[e][0] << ' ' << quads[e][1] << ' ' << quads[e][2] << ' '
                        << quads[e][3] << '\n';
            continue;
        }
        if (line.rfind("****", 0) == 0) block = 0;
        if (p && block != 0) continue;
        if (p && number == 4) line = std::to_string(nodes.size()) + ' ' + std::to_string(quads.size()) + " 2 1 0 0 0 0 0 0";
        if (!p && block == 4) {  // label, three fields, kind, four nodes
            std::istringstream fields(line);
            std::vector<std::string> f;
            for (std::string v; fields >> v;) f.push_back(v);
            if (f.size() == 9)
                line = f[0] + ' ' + f[1] + ' ' + f[2] + ' ' + f[3] + ' ' + f[4] + ' ' + f[8] + ' ' + f[7] + ' ' + f[6] +
                       ' ' + f[5];
        }
        out << line << '\n';
    }
    return out.str();
}

testsupport::RunResult FacingHeadless(const fs::path& dir, const std::string& part)
{
    testsupport::RunOptions in;
    in.workDir = dir;
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.string()}};
    return testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), part}, in);
}

// The blank's area on the program's line "blank size: ... area <area> mm2", -1 when absent.
double BlankArea(const std::string& out)
{
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(R"(blank size: [^\n]*, area ([0-9.]+) mm2)"))) return -1;
    return std::stod(m[1]);
}

}  // namespace

// The blanks are the previous build's: of the sheet as the automatic tipping turns
// it (its area as meshed 6227 mm²), of the fold in the deck's own direction (2137 mm²).
TEST(HeadlessFacing, FoldsDevelopWhicheverWayTheirElementsRun)
{
    // A fine plate 40 x 40 mm, a coarse one 100 mm long folded back over it: more
    // elements face one way, more area the other.
    const Profile sheet = FoldedBack(40.0, 40, 5.0, 100.0, 10);
    // A strip 1 in. wide, its base 1 in. long, its return 2 in. over a bend of radius 0.1 in.
    const Profile fold = FoldedBack(1.0, 10, 0.1, 2.0, 20);
    const struct {
        const char* name;
        bool turned;
        std::string text;
        double blank;
    } parts[] = {
        {"sheet.nas", false, Nastran(sheet, 40.0, false), 6048.3},
        {"sheet.nas", true, Nastran(sheet, 40.0, true), 6048.3},
        {"fold.zvi", false, Deck(&fold, 1.0, false), 2126.3},
        {"fold.zvi", true, Deck(&fold, 1.0, true), 2128.8},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(std::string(part.name) + (part.turned ? ", turned" : ""));
        testsupport::TempDir dir("headless-facing");
        WriteText(dir / part.name, part.text);
        const auto run = FacingHeadless(dir.path(), part.name);
        ASSERT_EQ(run.exitCode, 0) << run.describe() << run.out << run.err;
        EXPECT_NEAR(BlankArea(run.out), part.blank, 0.1) << run.out;
    }
}

// The example cup's deck with every element's nodes in the other order: the deck
// keeps its direction, the solver refuses it for its reason, and the document says so.
TEST(HeadlessFacing, ACupFacingAwayIsRefusedWithItsReason)
{
    testsupport::TempDir dir("headless-facing-cup");
    WriteText(dir / "turned.zvi", Deck(nullptr, 0.0, false));
    const auto run = FacingHeadless(dir.path(), "turned.zvi");
    EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out;
    EXPECT_NE(run.err.find("Kolvex: The part's normals point away from the draw direction (+z): seen from above, its "
                           "2304 elements face down (-28.27 of 39.5 sq. in.), and where they do the part curves round "
                           "the draw direction (its level lines run in different directions), so that its blank would "
                           "come out wrong; give every element's nodes in the other order, or turn the part over"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir / "turned_blank.dxf"));
}
