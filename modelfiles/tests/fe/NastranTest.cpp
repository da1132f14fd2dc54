// NASTRAN bulk data: gmsh writes a mesh in small, large and free fields that
// the reader takes with the same counts and coordinates; meshio reads ours.

#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNastranMeshReader.h"
#include "QZVNastranWriter.h"
#include "QZVNode.h"
#include "ResultFEModel.h"

#include "FeTestUtil.h"
#include "Peers.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using fe_test::ReadAll;

// What gmsh says of its mesh in msh 2 form: node coordinates by id, and the
// shell elements by their corner ids.
struct Msh {
    // Keyed by gmsh's own id, since the tests look nodes up by the id found in the bulk data.
    std::map<int, std::array<double, 3>> nodes;
    // Kept in file order, because the elements of the bulk data are compared by position.
    std::vector<std::vector<int>> elements;
};

// Looks for the two section headings line by line and passes over everything else. A file that
// cannot be opened gives an empty Msh, which the size checks in SetUp catch.
Msh ReadMsh2(const fs::path& p)
{
    Msh m;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "$Nodes") {
            int n = 0;
            in >> n;
            // The extraction with >> leaves the line end after the last node unread. The outer
            // getline then gets an empty line, which matches no heading.
            for (int i = 0; i < n; ++i) {
                int id;
                double x, y, z;
                in >> id >> x >> y >> z;
                m.nodes[id] = {x, y, z};
            }
        } else if (line == "$Elements") {
            int n = 0;
            in >> n;
            // Takes the rest of the count line. Without it the first getline in the loop would
            // return that empty rest, and the last element would be lost.
            std::getline(in, line);
            for (int i = 0; i < n; ++i) {
                std::getline(in, line);
                std::istringstream s(line);
                int id, type, tags;
                s >> id >> type >> tags;
                // The tags are read over id, which is not needed any more. In "5 3 2 7 1 10 11 12
                // 13" the type is 3 with 2 tags, so 7 and 1 are dropped and the corners 10 to 13
                // follow.
                for (int t = 0; t < tags; ++t) s >> id;
                // In msh 2 type 2 is the triangle with three nodes and type 3 the quadrilateral
                // with four. Other types, such as points and lines, give 0 and are left out.
                const int corners = type == 2 ? 3 : type == 3 ? 4 : 0;
                if (!corners) continue;
                std::vector<int> c(static_cast<std::size_t>(corners));
                for (int& v : c) s >> v;
                m.elements.push_back(c);
            }
        }
    }
    return m;
}

// Meshes the plate anew for each test and keeps gmsh's own account of it in msh. Bdf then exports
// that same mesh, so whatever the reader returns can be held against msh by id and by position.
class GmshMesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
        tmp = std::make_unique<testsupport::TempDir>("nastran");
        dir = tmp->path();
        // A plate with a hole: quadrilaterals where the recombination succeeds, triangles elsewhere.
        std::ofstream(dir / "plate.geo") << "SetFactory(\"OpenCASCADE\");\n"
                                            "Rectangle(1) = {0, 0, 0, 120.5, 80.25};\n"
                                            "Disk(2) = {40, 40, 0, 15};\n"
                                            "BooleanDifference{ Surface{1}; Delete; }{ Surface{2}; Delete; }\n"
                                            "Physical Surface(7) = {1};\n"
                                            "Mesh.CharacteristicLengthMax = 12;\n"
                                            "Mesh.RecombineAll = 1;\n"
                                            "Mesh.Algorithm = 6;\n"
                                            "Mesh.RecombinationAlgorithm = 0;\n";
        // Surface meshing only, in the one format ReadMsh2 understands. Since the geometry defines
        // a physical surface, gmsh saves the elements of that group alone.
        const testsupport::RunResult run = Gmsh({"-2", "plate.geo", "-format", "msh2", "-o", "plate.msh"});
        ASSERT_TRUE(run.ok()) << run.describe();
        msh = ReadMsh2(dir / "plate.msh");
        // Lower limits for a usable mesh: with an empty msh the later comparisons would have
        // nothing to compare.
        ASSERT_GT(msh.nodes.size(), 20u);
        ASSERT_GT(msh.elements.size(), 10u);
    }
    // gmsh in the test's folder.
    testsupport::RunResult Gmsh(std::vector<std::string> args)
    {
        // The program goes in front of its arguments. The working folder set below lets the
        // callers pass bare file names such as plate.msh.
        args.insert(args.begin(), testsupport::gmshProgram());
        testsupport::RunOptions in;
        in.workDir = dir;
        return testsupport::runProgram(args, in);
    }
    // Converts plate.msh without meshing again (-0), so the ids and the element order stay those
    // held in msh. The format number is part of the file name, which keeps the exports of one test
    // apart.
    fs::path Bdf(int fieldFormat)
    {
        const fs::path out = dir / ("plate" + std::to_string(fieldFormat) + ".bdf");
        const testsupport::RunResult run = Gmsh({"plate.msh", "-0", "-format", "bdf", "-setnumber",
            "Mesh.BdfFieldFormat", std::to_string(fieldFormat), "-o", out.filename().string()});
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns a path.
        EXPECT_TRUE(run.ok()) << run.describe();
        return out;
    }
    std::unique_ptr<testsupport::TempDir> tmp;
    fs::path dir;
    Msh msh;
};

}  // namespace

TEST_F(GmshMesh, ReaderTakesGmshBulkDataInEveryFieldFormat)
{
    // 0 free field, 1 small field, 2 large field with continuation cards.
    for (int format : {0, 1, 2}) {
        SCOPED_TRACE("field format " + std::to_string(format));
        const fs::path bdf = Bdf(format);
        ASSERT_TRUE(fs::exists(bdf));
        // Starts at -1, so a constructor that failed to set the status could not pass for a good
        // read.
        int status = -1;
        QZVNastranMeshReader reader(bdf, 1, status);
        ASSERT_EQ(status, QZV_NASTRAN_OK) << reader.GetMessage();
        const NastranMesh& m = reader.GetMesh();
        EXPECT_EQ(static_cast<std::size_t>(m.NodeCount()), msh.nodes.size());
        EXPECT_EQ(static_cast<std::size_t>(m.ElementCount()), msh.elements.size());
        // A coordinate near 120 has three digits before the point, so seven digits leave four
        // behind it, and the rounding stays well below 1e-3.
        const double tol = format == 2 ? 1e-5 : 1e-3;  // gmsh gives 7 digits in small and free fields
        // The mesh arrays count from 1: node i has its id in nodeIds[i] and x, y, z from
        // coordinates[3 * i].
        for (int i = 1; i <= m.NodeCount(); ++i) {
            const auto it = msh.nodes.find(m.nodeIds[i]);
            ASSERT_NE(it, msh.nodes.end());
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.coordinates[3 * i + k], it->second[k], tol);
        }
        int quads = 0, trias = 0;
        for (int e = 1; e <= m.ElementCount(); ++e) {
            // Every element has four slots from 4 * e, and a triangle repeats its first node in
            // the fourth. The slots hold node positions, not ids, which is why nodeIds translates
            // them before the comparison with gmsh.
            const int* c = &m.connectivity[4 * e];
            (c[3] == c[0] ? trias : quads)++;
            EXPECT_EQ(m.nodeIds[c[0]], msh.elements[e - 1][0]);
        }
        // Both shapes must occur, or one of the two card types would go through unread and
        // unnoticed.
        EXPECT_GT(quads, 0);
        EXPECT_GT(trias, 0);
    }
}

TEST_F(GmshMesh, MillimetreFileIsConvertedToInch)
{
    int status = -1;
    // Unit 2 takes the file as millimetres, where the test above passes 1 and expects the
    // coordinates unchanged.
    QZVNastranMeshReader mm(Bdf(2), 2, status);
    ASSERT_EQ(status, 0);
    const NastranMesh& m = mm.GetMesh();
    const auto& first = msh.nodes.at(m.nodeIds[1]);
    // The first node's x stands at index 3, as the arrays count from 1. Its partner in msh is
    // found by id and divided by 25.4.
    EXPECT_NEAR(m.coordinates[3], first[0] / 25.4, 1e-9);
}

TEST(Nastran, MeshioReadsOurBulkDataWithTheSameCounts)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonMeshio);
    std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
    // Four rows of five nodes. The labels jump between rows, from 1004 to 1010, so a mix-up of
    // label and position would show. The last node has label 1034 and x 10.0.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) part->CreateNode(1000 + 10 * j + i, 2.5 * i, 1.25 * j, 0.001 * i * j);
    int label = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            // Corners as node positions from 1, not labels, in a turn around the cell: the first
            // cell has 1, 2, 7, 6.
            const int a = j * 5 + i + 1, b = a + 1, c = a + 6, d = a + 5;
            // The last cell of each row is split along a to c into two triangles with property 2.
            // Three rows of three quadrilaterals and two triangles make 15 elements.
            if (i == 3) {
                const int t1[3] = {a, b, c}, t2[3] = {a, c, d};
                part->CreateElement(2, label++, t1, 2);
                part->CreateElement(2, label++, t2, 2);
            } else {
                const int q[4] = {a, b, c, d};
                part->CreateElement(1, label++, q, 1);
            }
        }
    const testsupport::TempDir dir("meshio");
    // Runs meshio on the file and compares its counts and the x of the twentieth node, which is
    // 10.0 in the model and 10.0 * scale in the file.
    auto check = [&](const fs::path& file, double scale) {
        const testsupport::RunResult run = testsupport::runProgram({testsupport::kPython, "-c",
            "import meshio,sys; m=meshio.read(sys.argv[1], file_format='nastran'); "
            "print(len(m.points), sum(len(c.data) for c in m.cells), repr(m.points[19][0]))",
            file.string()});
        // Error output is joined on, so that a Python traceback appears in the failure text.
        // Without numbers to read, the counts are 0 and the checks fail.
        const std::string out = run.out + run.err;
        std::istringstream s(out);
        std::size_t points = 0, cells = 0;
        double x = 0;
        s >> points >> cells >> x;
        EXPECT_EQ(points, 20u) << out;
        EXPECT_EQ(cells, 15u) << out;
        EXPECT_NEAR(x, 10.0 * scale, 1e-9) << out;
    };
    // Written in unit 2, so the model's 10.0 must come out as 254 for meshio.
    QZVNastranWriter(part.get(), 2).Write(dir / "part.bdf");
    check(dir / "part.bdf", 25.4);

    // Our reader takes our own output back, node thicknesses on the element cards included.
    std::unique_ptr<ResultFEModel> result(ResultFEModel::Create(*part));
    // One value for each of the 20 nodes and 15 elements built above.
    result->NodeThickness().assign(20, 0.0394);
    result->ElementThickness().assign(15, 0.0394);
    QZVNastranThicknessWriter(result.get(), 1).Write(dir / "thick.bdf");
    const std::string text = ReadAll(dir / "thick.bdf");
    // Four fields of 8 columns side by side, one thickness for each corner of a quadrilateral.
    EXPECT_NE(text.find("  0.0394  0.0394  0.0394  0.0394"), std::string::npos);
    std::unique_ptr<QZVFEModel> back(QZVFEModel::Create());
    // Read in the same unit 1 it was written in, so the coordinates return without a factor.
    QZVNastranReader(back.get(), 1).Read(dir / "thick.bdf");
    ASSERT_EQ(back->GetNodeCount(), 20);
    ASSERT_EQ(back->GetElementCount(), 15);
    // The model's getters count from 0, so 19 is the last node: 1000 + 10 * 3 + 4 = 1034. Element
    // 14 below is the last triangle, whose type and property must both survive.
    EXPECT_EQ(back->GetNode(19)->GetLabel(), 1034);
    EXPECT_DOUBLE_EQ(back->GetNode(19)->GetX(), 10.0);
    EXPECT_EQ(back->GetElement(14)->GetType(), 2);
    EXPECT_EQ(back->GetElement(14)->GetPropertyID(), 2);
}

// Bad bulk data: each case and the status and text the reader must give.
TEST(Nastran, BadInputGivesStatusAndLine)
{
    struct Case {
        const char* name;
        std::string text;
        int status;
        std::string expect;
    };
    // Builds a small field card: the name and five values in 8 columns each, 48 characters before
    // the line end, which fits the buffer. The z value is fixed at 0.
    auto grid = [](int id, const char* cp, const char* x, const char* y) {
        char b[80];
        std::snprintf(b, sizeof b, "GRID    %8d%8s%8s%8s%8s\n", id, cp, x, y, "0.");
        return std::string(b);
    };
    const std::string grids = "BEGIN BULK\n" + grid(1, "", "0.", "0.") + grid(2, "", "1.", "0.") + grid(3, "", "1.", "1.");
    const Case cases[] = {
        {"no node", "BEGIN BULK\nENDDATA\n", QZV_NASTRAN_NO_NODE, "no GRID card"},
        {"beam", grids + "CBAR           1       1       1       2\n", QZV_NASTRAN_UNSUPPORTED, "line 5: unsupported"},
        {"missing node", grids + "CTRIA3         1       1       1       2       9\n", QZV_NASTRAN_FORMAT,
         "node 9 is not defined"},
        {"non-number", grid(1, "", "0.", "abc"), QZV_NASTRAN_FORMAT, "line 1: GRID y"},
        {"twice", grids + grid(3, "", "1.", "1."), QZV_NASTRAN_FORMAT, "defined twice"},
        {"long line", "GRID" + std::string(300, ' ') + "1\n", QZV_NASTRAN_FORMAT, "longer than 256"},
        {"coordinate system", grid(1, "5", "0.", "0."), QZV_NASTRAN_FORMAT,
         "coordinate system 5"},
        // x written in 16 columns: its zeros read as y, y as z, z as the displacement system.
        {"field over its columns", "GRID    1       0       55.000000000000040.000000.00E+00\n", QZV_NASTRAN_FORMAT,
         "line 1: GRID 1: displacement system '0.00E+00' is a real"},

    };
    const testsupport::TempDir dir("nastran_bad");
    const fs::path file = dir / "bad.bdf";
    for (const Case& c : cases) {
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the reader opens it.
        std::ofstream(file) << c.text;
        int status = -1;
        QZVNastranMeshReader r(file, 1, status);
        // The constructor reports bad data through the status and GetMessage, so both are checked,
        // and the case name tells which text failed.
        EXPECT_EQ(status, c.status) << c.name << ": " << r.GetMessage();
        EXPECT_NE(r.GetMessage().find(c.expect), std::string::npos) << c.name << ": " << r.GetMessage();
    }
    int status = -1;
    // A file that cannot be opened has a status of its own, apart from the format errors.
    QZVNastranMeshReader missing("/nonexistent/x.bdf", 1, status);
    EXPECT_EQ(status, QZV_NASTRAN_OPEN);
}

// The field after a node's coordinates, its displacement system, just inside the
// rule in every field form: blank, 0, another system's number or text that is no
// number (a line of asterisks read as the card's continuation) in fixed fields of 8
// columns, and any text in free and 16-column fields, read in inches and millimetres.
TEST(Nastran, SoundGridCardsOfEachFieldFormRead)
{
    // In the fixed cards only the columns part the values. "-2.500003" is z -2.50000 followed by
    // system 3; taken as one number, z would be off by 3e-6 and miss the tolerance of 1e-12.
    const std::string cards[] = {
        "GRID           7       0 55.000040.00000-2.50000\n",
        "GRID           7       0 55.000040.00000-2.50000       0\n",
        "GRID           7        55.0000040.00000-2.50000       3\n",
        "GRID           7       055.0000040.00000-2.500003\n",
        "GRID           7       0 55.000040.00000-2.50000\n" + std::string(48, '*') + "\n",
        "GRID,7,0,55.,40.,-2.5,0.00E+00\n",
        "GRID*                  7               0           55.00           40.00\n*                  -2.50"
        "            0.00\n",
    };
    const testsupport::TempDir dir("nastran_grid_forms");
    const fs::path file = dir / "p.bdf";
    for (const std::string& card : cards) {
        std::ofstream(file) << "BEGIN BULK\n" << card << "ENDDATA\n";
        // Each card is read in both units, since the choice of unit must not change how its fields
        // are split.
        for (const int unit : {1, 2}) {
            int status = -1;
            QZVNastranMeshReader r(file, unit, status);
            ASSERT_EQ(status, QZV_NASTRAN_OK) << card << r.GetMessage();
            const double f = unit == 2 ? 1 / 25.4 : 1.0;
            const NastranMesh& m = r.GetMesh();
            ASSERT_EQ(m.NodeCount(), 1) << card;
            EXPECT_EQ(m.nodeIds[1], 7);
            EXPECT_NEAR(m.coordinates[3], 55 * f, 1e-12) << card;
            EXPECT_NEAR(m.coordinates[4], 40 * f, 1e-12) << card;
            EXPECT_NEAR(m.coordinates[5], -2.5 * f, 1e-12) << card;
        }
    }
}

TEST(Nastran, ShortExponentsAndCommasRead)
{
    // A free field card with an empty coordinate system, and a 16-column card whose continuation
    // is tied to it by the mark *G000001.
    NastranMesh m = ParseNastranBulk("$ comment\nGRID,7,,1.5-3,-.25+2,2.E1\nGRID*   8                               "
                                     "1.0             2.0             *G000001\n*G000001 3.0D+00\n",
                                     "x.bdf", 1.0, false);
    ASSERT_EQ(m.NodeCount(), 2);
    // NASTRAN allows an exponent without its letter: 1.5-3 is 1.5e-3, and -.25+2 is -0.25 times
    // 100, so -25.
    EXPECT_DOUBLE_EQ(m.coordinates[3], 1.5e-3);
    EXPECT_DOUBLE_EQ(m.coordinates[4], -25.0);
    EXPECT_DOUBLE_EQ(m.coordinates[5], 20.0);
    // The z of the second node, at 3 * 2 + 2. It comes from the continuation line and is written
    // with a D exponent.
    EXPECT_DOUBLE_EQ(m.coordinates[8], 3.0);
}
