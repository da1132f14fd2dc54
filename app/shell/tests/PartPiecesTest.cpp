// The pieces of a part's mesh, joined through the nodes their elements share,
// and the message that names them.
#include "PartPieces.h"

#include "QZVFEModel.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Element {
    std::vector<std::array<double, 3>> corners;  // 3 or 4, joined to a node at the same place
};

// The elements on shared nodes: corners at one place are one node.
std::unique_ptr<QZVFEModel> MeshOf(const std::vector<Element>& elements)
{
    auto model = std::make_unique<QZVFEModel>();
    std::vector<std::array<double, 3>> placed;
    for (const Element& e : elements) {
        int ids[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < e.corners.size(); ++k) {
            std::size_t at = 0;
            while (at < placed.size() && placed[at] != e.corners[k]) ++at;
            if (at == placed.size()) {
                placed.push_back(e.corners[k]);
                model->CreateNode(static_cast<int>(at + 1), e.corners[k][0], e.corners[k][1], e.corners[k][2]);
            }
            ids[k] = static_cast<int>(at + 1);
        }
        model->CreateElement(e.corners.size() == 4 ? 1 : 2, model->GetElementCount() + 1, ids);
    }
    return model;
}

// A square of side s in the plane z with its corner at (x, y).
Element Square(double x, double y, double z, double s = 1.0)
{
    return {{{x, y, z}, {x + s, y, z}, {x + s, y + s, z}, {x, y + s, z}}};
}

}  // namespace

TEST(PartPieces, ElementsJoinedThroughSharedNodes)
{
    struct Case {
        const char* what;
        std::vector<Element> elements;
        std::vector<int> elementCounts;  // of each piece, largest first
        std::vector<double> areas;
    };
    const Element bridge = {{{1, 0, 0}, {3, 0, 0}, {2, 1, 0}}};  // from the first square's corner to the second's
    const Case cases[] = {
        {"no elements", {}, {}, {}},
        {"two plates one above the other", {Square(0, 0, 0), Square(0, 0, 5)}, {1, 1}, {1.0, 1.0}},
        {"two squares touching at one corner", {Square(0, 0, 0), Square(1, 1, 0)}, {2}, {2.0}},
        {"two squares joined by a triangle listed after both", {Square(0, 0, 0), Square(3, 0, 0), bridge}, {3}, {3.0}},
        {"a triangle alone before two squares on an edge",
         {{{{10, 0, 0}, {11, 0, 0}, {10, 1, 0}}}, Square(0, 0, 0), Square(1, 0, 0)},
         {2, 1},
         {2.0, 0.5}},
    };
    for (const Case& c : cases) {
        const std::vector<MeshPiece> pieces = PartPieces(*MeshOf(c.elements));
        ASSERT_EQ(pieces.size(), c.elementCounts.size()) << c.what;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].elements, c.elementCounts[i]) << c.what << ", piece " << i + 1;
            EXPECT_NEAR(pieces[i].area, c.areas[i], 1e-12) << c.what << ", piece " << i + 1;
        }
    }
}

// Each piece by its elements, area and box in the user's units (the model is
// in inches), the largest first; past ten pieces the rest are counted.
TEST(PartPieces, MessageNamesEachPieceInTheUsersUnits)
{
    const std::unique_ptr<QZVFEModel> plates = MeshOf({Square(0, 0, 2, 2), Square(4, 0, 0, 1)});
    const std::vector<MeshPiece> pieces = PartPieces(*plates);
    const std::string mm = PartInPiecesMessage(pieces, 2);
    EXPECT_EQ(mm.rfind("Das Teil besteht aus 2 getrennten Stücken", 0), 0u) << mm;
    EXPECT_NE(mm.find("\nStück 1: 1 Elemente, 2581 mm², x 0.00 bis 50.80, y 0.00 bis 50.80, z 50.80 bis 50.80 mm\n"),
              std::string::npos)
        << mm;
    EXPECT_NE(mm.find("\nStück 2: 1 Elemente, 645 mm², x 101.60 bis 127.00, y 0.00 bis 25.40, z 0.00 bis 0.00 mm\n"),
              std::string::npos)
        << mm;
    EXPECT_NE(mm.find("\nBerechnen Sie jedes Stück für sich"), std::string::npos) << mm;
    const std::string in = PartInPiecesMessage(pieces, 1);
    EXPECT_NE(in.find("\nStück 1: 1 Elemente, 4.00 in², x 0.000 bis 2.000, y 0.000 bis 2.000, z 2.000 bis 2.000 in\n"),
              std::string::npos)
        << in;

    std::vector<Element> squares;
    for (int i = 0; i < 12; ++i) squares.push_back(Square(2.0 * i, 0, 0));
    const std::string many = PartInPiecesMessage(PartPieces(*MeshOf(squares)), 2);
    EXPECT_NE(many.find("\nStück 10: "), std::string::npos) << many;
    EXPECT_EQ(many.find("\nStück 11: "), std::string::npos) << many;
    EXPECT_NE(many.find("\n... und 2 weitere Stücke.\n"), std::string::npos) << many;
}
