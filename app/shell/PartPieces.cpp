/*
 * Splits a mesh into connected pieces with a union-find over node indices and words the message
 * that lists them. PartPieces first joins the corners of each element, then sums elements, area
 * and box for each root. PartInPiecesMessage passes the pieces through FiguresOf, which converts
 * from inches to the user's units.
 */
#include "PartPieces.h"

#include "DocMessages.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "ShellStrings.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {

constexpr std::size_t kPiecesNamed = 10;

// The root of node i, halving the paths on the way.
int Root(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i) {
        const std::size_t at = static_cast<std::size_t>(i);
        parent[at] = parent[static_cast<std::size_t>(parent[at])];
        i = parent[at];
    }
    return i;
}

}  // namespace

std::vector<MeshPiece> PartPieces(const QZVFEModel& part)
{
    const std::vector<QZVNode*>& nodes = part.GetNodes();
    std::unordered_map<const QZVNode*, int> index;
    index.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) index.emplace(nodes[i], static_cast<int>(i));
    std::vector<int> parent(nodes.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Each element's corners joined; a corner that is not the part's own node joins nothing.
    auto cornerOf = [&index](const QZVElement& e, int k) {
        const auto found = index.find(e.GetNode(k));
        return found == index.end() ? -1 : found->second;
    };
    const std::vector<QZVElement*>& elements = part.GetElements();
    // The first own corner of each element, -1 while none is found. It stands for the element in
    // the second pass, as all its own corners share one root by then.
    std::vector<int> first(elements.size(), -1);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        for (int k = 0; k < elements[e]->GetNodeCount(); ++k) {
            const int corner = cornerOf(*elements[e], k);
            if (corner < 0) continue;
            if (first[e] < 0)
                first[e] = corner;
            else
                parent[static_cast<std::size_t>(Root(parent, corner))] = Root(parent, first[e]);
        }
    }
    // One piece for each root, in the order of its first element.
    std::unordered_map<int, std::size_t> pieceOf;
    std::vector<MeshPiece> pieces;
    // Roots are final only after every element has been joined, hence a second loop. An element
    // without a corner among the part's nodes counts in no piece.
    for (std::size_t e = 0; e < elements.size(); ++e) {
        if (first[e] < 0) continue;
        // The emplace does nothing when the root is already known, so the size passed in becomes
        // the index of a new piece only.
        const auto [at, added] = pieceOf.emplace(Root(parent, first[e]), pieces.size());
        if (added) {
            MeshPiece piece;
            // An inverted infinite box, so that the first corner sets both limits.
            std::fill(piece.lo, piece.lo + 3, HUGE_VAL);
            std::fill(piece.hi, piece.hi + 3, -HUGE_VAL);
            pieces.push_back(piece);
        }
        MeshPiece& piece = pieces[at->second];
        const QZVElement& element = *elements[e];
        ++piece.elements;
        piece.area += element.GetArea();
        for (int k = 0; k < element.GetNodeCount(); ++k) {
            const QZVNode& n = *element.GetNode(k);
            const double p[3] = {n.GetX(), n.GetY(), n.GetZ()};
            for (int c = 0; c < 3; ++c) {
                piece.lo[c] = std::min(piece.lo[c], p[c]);
                piece.hi[c] = std::max(piece.hi[c], p[c]);
            }
        }
    }
    // The stable sort keeps pieces of equal element count in the order of their first elements.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const MeshPiece& a, const MeshPiece& b) { return a.elements > b.elements; });
    return pieces;
}

PieceFigures FiguresOf(const MeshPiece& piece, int units)
{
    const bool mm = units == 2;
    const double length = mm ? kestor::kMillimetresPerInch : 1.0;
    PieceFigures f;
    f.area = piece.area * length * length;
    // Digits after the point that leave three significant ones: 12.3 gets 1, 0.05 gets 4 and
    // prints as 0.0500, and 1234.5 gets 0. The clamp stops at 6, and a zero area skips the
    // logarithm, which has no finite value there.
    f.areaDigits = f.area > 0.0 ? std::clamp(2 - static_cast<int>(std::floor(std::log10(f.area))), 0, 6) : 0;
    f.areaUnit = mm ? "mm²" : "in²";
    for (int c = 0; c < 3; ++c) {
        f.lo[c] = piece.lo[c] * length;
        f.hi[c] = piece.hi[c] * length;
    }
    f.decimals = mm ? 2 : 3;
    f.lengthUnit = mm ? "mm" : "in";
    return f;
}

std::string PartInPiecesMessage(const std::vector<MeshPiece>& pieces, int units)
{
    std::string text = FormatDocMessage(kMsgPartInPieces, static_cast<int>(pieces.size()));
    // Pieces are numbered from 1 in the sorted order. Of twelve pieces ten get a line each, and
    // the closing count says 2.
    for (std::size_t i = 0; i < pieces.size() && i < kPiecesNamed; ++i) {
        const PieceFigures f = FiguresOf(pieces[i], units);
        const int d = f.decimals;
        text += "\n" + FormatDocMessage(kMsgPartPiece, static_cast<int>(i + 1), pieces[i].elements, f.areaDigits,
                                        f.area, f.areaUnit, d, f.lo[0], d, f.hi[0], d, f.lo[1], d, f.hi[1], d,
                                        f.lo[2], d, f.hi[2], f.lengthUnit);
    }
    if (pieces.size() > kPiecesNamed)
        text += "\n" + FormatDocMessage(kMsgMorePieces, static_cast<int>(pieces.size() - kPiecesNamed));
    return text + "\n" + ShellString(kMsgDevelopEachPiece.id);
}
