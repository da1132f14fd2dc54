// LS-DYNA keyword deck of a result model and the springback result reader.

#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVLsDynaWriter.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVSpringbackResultReader.h"
#include "ResultFEModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// A unit square and a triangle sharing the edge between nodes 2 and 3. Node 5 lies off the plane
// at z = 0.5, so that a test can check the scaling of z as well as x.
std::unique_ptr<QZVFEModel> TwoElements()
{
    std::unique_ptr<QZVFEModel> m(QZVFEModel::Create());
    m->CreateNode(1, 0, 0, 0);
    m->CreateNode(2, 1, 0, 0);
    m->CreateNode(3, 1, 1, 0);
    m->CreateNode(4, 0, 1, 0);
    m->CreateNode(5, 2, 0, 0.5);
    const int q[4] = {1, 2, 3, 4}, t[3] = {2, 5, 3};
    m->CreateElement(1, 10, q);
    m->CreateElement(2, 20, t, 2);
    return m;
}

// The records of one keyword, without comment lines.
std::vector<std::string> Keyword(const std::string& deck, const std::string& keyword)
{
    std::vector<std::string> out;
    std::istringstream in(deck);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("*", 0) == 0) {
            // The whole line must match, so asking for *ELEMENT_SHELL does not pick up
            // *ELEMENT_SHELL_THICKNESS. Blocks that repeat a keyword are joined in file order.
            inside = line == keyword;
            continue;
        }
        if (inside && line.rfind("$", 0) != 0) out.push_back(line);
    }
    return out;
}

}  // namespace

// The model is in inches and unit code 2 asks for millimetres: node 5 at x = 2, z = 0.5 must come
// out as 50.8 and 12.7.
TEST(LsDyna, KeywordDeckCarriesNodesShellsAndThicknesses)
{
    auto part = TwoElements();
    std::unique_ptr<QZVMaterial> mat(QZVMaterial::Create());
    mat->m_thickness = 0.04;
    mat->m_modulusE = 30e6;
    part->SetMaterial(mat.get());
    std::unique_ptr<ResultFEModel> r(ResultFEModel::Create(*part));
    r->SetUnitCode(2);
    r->NodeThickness() = {0.04, 0.039, 0.038, 0.037, 0.036};
    r->ElementThickness() = {0.0385, 0.0377};
    const std::string deck = QZVLsDynaWriter(r.get(), 3).WriteToText();
    EXPECT_EQ(deck.rfind("*KEYWORD", 0), 0u);
    EXPECT_NE(deck.find("*END"), std::string::npos);
    const auto nodes = Keyword(deck, "*NODE");
    ASSERT_EQ(nodes.size(), 5u);
    std::istringstream n5(nodes[4]);
    int id;
    double x, y, z;
    n5 >> id >> x >> y >> z;
    EXPECT_EQ(id, 5);
    EXPECT_NEAR(x, 50.8, 1e-9);
    EXPECT_NEAR(z, 12.7, 1e-9);
    const auto shells = Keyword(deck, "*ELEMENT_SHELL_THICKNESS");
    // Each shell takes two lines, connectivity and then corner thicknesses, so index 2 is the
    // triangle's connectivity and index 1 the square's thicknesses.
    ASSERT_EQ(shells.size(), 4u);
    std::istringstream tri(shells[2]);
    int eid, pid, a, b, c, d;
    tri >> eid >> pid >> a >> b >> c >> d;
    EXPECT_EQ(eid, 20);
    EXPECT_EQ(pid, 2);
    EXPECT_EQ(d, c);  // a triangle repeats its last node
    std::istringstream th(shells[1]);
    double t1;
    th >> t1;
    // The expected value is node 1's thickness, 0.04, not the element's 0.0385.
    EXPECT_NEAR(t1, 0.04 * 25.4, 1e-7);
    EXPECT_EQ(Keyword(deck, "*PART").size(), 4u);
    EXPECT_EQ(Keyword(deck, "*MAT_ELASTIC").size(), 2u);
    EXPECT_EQ(Keyword(QZVLsDynaWriter(r.get(), 0).WriteToText(), "*ELEMENT_SHELL").size(), 2u);
}

TEST(SpringbackResult, DisplacementsAreReadAndCheckedAgainstThePart)
{
    auto part = TwoElements();
    std::vector<QZVPoint3D> d;
    QZVSpringbackResultReader reader(part.get(), &d);
    // The last record uses a Fortran D exponent, 1.5D-2, which must be read as 0.015.
    const std::string good = "*** zvi control lines\n5 2 2 1 0 0 0 0 0 0\n*** Springback displacements\n5\n"
                             "1 0 0 0\n2 0.1 0 0\n3 0.1 0.2 -0.3\n4 0 0 0\n5 1.5D-2 0 0\n";
    ASSERT_EQ(reader.ReadText(good, "part.spo"), 0) << reader.GetMessage();
    ASSERT_EQ(d.size(), 5u);
    EXPECT_DOUBLE_EQ(d[2].GetZ(), -0.3);
    EXPECT_DOUBLE_EQ(d[4].GetX(), 0.015);
    std::string other = good;
    other.replace(other.find("\n4 0 0 0"), 8, "\n9 0 0 0");
    EXPECT_EQ(reader.ReadText(other, "part.spo"), 302);
    EXPECT_NE(reader.GetMessage().find("line 8"), std::string::npos) << reader.GetMessage();
    // Cutting 10 characters leaves "5 1" of the last record, a node with an incomplete
    // displacement.
    EXPECT_EQ(reader.ReadText(good.substr(0, good.size() - 10), "part.spo"), 301);
    EXPECT_EQ(reader.ReadText("nothing\n", "part.spo"), 301);
    EXPECT_EQ(reader.Read("/nonexistent/part.spo"), 102);
    EXPECT_EQ(d.size(), 5u);  // failed reads leave the list as it was
}
