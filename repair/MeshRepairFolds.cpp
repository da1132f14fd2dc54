// Repair step of folded edges: the line of folded edges through the pending
// edge is traced, slivers along it collapse, or the strip of elements folded
// over along it is merged onto its side nodes.
#include "MeshChecks.h"
#include "MeshEdit.h"
#include "MeshRepairSteps.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// One walked edge of the fold line: the edge, the node it leads to, its first
// two elements, and whether it belongs to the second direction.
struct FoldRecord {
    // The walk goes on from node, so the next edge of the line starts there.
    int edge = 0, node = 0;
    // Copied while the line is traced; 0 fills the place of an absent element.
    std::array<int, 2> elements{0, 0};
    bool second = false;
    // Set by MostFrequentElement when one of the two elements occurs more than once along the
    // line.
    bool marked = false;
};

// The first record is the pending edge. With two directions it is recorded again for its other
// end; a closed line holds it once.
struct FoldLine {
    std::vector<FoldRecord> records;
    bool twoDirections = false;
};

std::array<int, 2> FirstTwoElements(const MeshEdge& e)
{
    std::array<int, 2> two{0, 0};
    for (size_t i = 0; i < 2 && i < e.elementList.size(); ++i) two[i] = e.elementList[i];
    return two;
}

// The folded edges at a node other than the given edge.
std::vector<int> OtherFoldedEdges(const MeshRecord& r, int node, int except)
{
    std::vector<int> out;
    for (int ed : r.Node(node)->edgeList)
        if (ed != except && r.Edge(ed) != nullptr && IsFoldedEdge(r, ed)) out.push_back(ed);
    return out;
}

// The edge must be live, as it is read without a null test.
void RecordEdge(const MeshRecord& r, FoldLine& line, int edge, int node, bool second)
{
    FoldRecord record;
    record.edge = edge;
    record.node = node;
    record.elements = FirstTwoElements(*r.Edge(edge));
    record.second = second;
    line.records.push_back(record);
}

// Walks from node1 of the pending edge for as long as exactly one other folded edge continues the
// line, then from node2 in the same way. For folded edges 1-2, 2-3 and 3-4 with 2-3 pending, the
// records lead to nodes 2 and 1, then in the second direction to 3 and 4.
FoldLine TraceFoldLine(const MeshRecord& r, int f)
{
    FoldLine line;
    const MeshEdge* fe = r.Edge(f);
    const int first = fe->node1, second = fe->node2;
    RecordEdge(r, line, f, first, false);
    int node = first, edge = f;
    bool closed = false;
    // A line cannot have more edges than the record, so the edge count bounds the walk.
    for (int steps = 0; steps < r.edgeCount; ++steps) {
        const std::vector<int> next = OtherFoldedEdges(r, node, edge);
        if (next.size() != 1) break;
        const int far = OtherEdgeEnd(*r.Edge(next[0]), node);
        if (far == first) break;
        RecordEdge(r, line, next[0], far, false);
        // The line has come round to the other end of the pending edge. The closing edge is
        // already recorded, and a second direction would only walk the same edges again.
        if (far == second) {
            closed = true;
            break;
        }
        node = far;
        edge = next[0];
    }
    if (closed) return line;
    line.twoDirections = true;
    RecordEdge(r, line, f, second, true);
    node = second;
    edge = f;
    for (int steps = 0; steps < r.edgeCount; ++steps) {
        const std::vector<int> next = OtherFoldedEdges(r, node, edge);
        if (next.size() != 1) break;
        const int far = OtherEdgeEnd(*r.Edge(next[0]), node);
        if (far == first || far == second) break;
        RecordEdge(r, line, next[0], far, true);
        node = far;
        edge = next[0];
    }
    return line;
}

// Merges each pair, the first node into the second, while both are live with elements.
void MergePairs(MeshRecord& r, const std::vector<std::pair<int, int>>& pairs)
{
    // An earlier merge can use up a node of a later pair, so both nodes are tested right before
    // each merge.
    for (const auto& [a, b] : pairs)
        if (a != b && NodeHasElements(r, a) && NodeHasElements(r, b)) MergeNodes(r, a, b);
}

// Slivers along the fold line; true when any pair to merge was found.
bool CollapseFoldSlivers(MeshRecord& r, const FoldLine& line)
{
    // Pairs are only collected at first and merged at the end, so every angle is measured on the
    // unchanged mesh and the edges in the line stay valid meanwhile.
    std::vector<std::pair<int, int>> pairs;
    for (const FoldRecord& record : line.records) {
        const MeshEdge* e = r.Edge(record.edge);
        for (int x : record.elements) {
            const MeshElement* m = r.Element(x);
            if (m == nullptr || m->nodeCount != 3) continue;
            int apex = 0;
            for (int k = 0; k < 3; ++k)
                if (m->nodeList[k] != e->node1 && m->nodeList[k] != e->node2) apex = m->nodeList[k];
            // A narrow corner opposite the folded edge means the edge itself is short for the
            // triangle, so its two ends are merged. With the default limit of 15, an apex angle of
            // 10 qualifies.
            if (apex != 0 && AngleAtNode(r, e->node1, apex, e->node2) <= r.triMinAngle) {
                pairs.emplace_back(e->node1, e->node2);
                break;
            }
        }
    }
    // Second search: triangles at a node inside the line, reached over edges that are not part of
    // it. Here the narrow corner lies at the line's node, so the side opposite that node is
    // collapsed.
    for (const FoldRecord& record : line.records) {
        const std::vector<int> next = OtherFoldedEdges(r, record.node, record.edge);
        if (next.size() != 1) continue;
        const int n = record.node;
        for (int ed : r.Node(n)->edgeList) {
            if (ed == record.edge || ed == next[0] || r.Edge(ed) == nullptr) continue;
            for (int x : r.Edge(ed)->elementList) {
                const MeshElement* m = r.Element(x);
                if (m == nullptr || m->nodeCount != 3) continue;
                int k = 0;
                while (k < 3 && m->nodeList[k] != n) ++k;
                if (k == 3) continue;
                const int after = m->nodeList[(k + 1) % 3], last = m->nodeList[(k + 2) % 3];
                // The same triangle can be reached over two edges at n, so a pair already listed
                // is not added again.
                if (AngleAtNode(r, after, n, last) <= r.triMinAngle &&
                    std::find(pairs.begin(), pairs.end(), std::make_pair(after, last)) == pairs.end())
                    pairs.emplace_back(after, last);
            }
        }
    }
    MergePairs(r, pairs);
    return !pairs.empty();
}

// The element listed most often along the line (each edge's two elements, the
// pending edge's once) with its count; marks the records of repeated elements.
std::pair<int, int> MostFrequentElement(FoldLine& line, int& listed)
{
    std::unordered_map<int, int> count;
    std::vector<int> order;
    listed = 0;
    for (size_t i = 0; i < line.records.size(); ++i) {
        // The pending edge's second record would count its elements twice.
        if (i > 0 && line.records[i].edge == line.records[0].edge) continue;
        for (int x : line.records[i].elements) {
            // Absent elements count here too, so listed is twice the number of edges taken, which
            // the caller's comparison relies on.
            ++listed;
            if (x == 0) continue;
            if (count[x]++ == 0) order.push_back(x);
        }
    }
    int best = 0, bestCount = 0;
    // Going through the elements in the order they were met gives a tie to the earliest one,
    // whatever the order of the map.
    for (int x : order)
        if (count[x] > bestCount) {
            bestCount = count[x];
            best = x;
        }
    for (FoldRecord& record : line.records)
        for (int x : record.elements) record.marked |= x != 0 && count[x] > 1;
    return {best, bestCount};
}

// The nodes where the strip to be removed ends (0 for none).
void FoldEnds(const FoldLine& line, int& firstEnd, int& secondEnd)
{
    firstEnd = secondEnd = 0;
    const std::vector<FoldRecord>& records = line.records;
    auto firstMarked = [&](size_t from, bool second) {
        for (size_t i = from; i < records.size(); ++i)
            if (records[i].marked && records[i].second == second) return static_cast<int>(i);
        return -1;
    };
    // Records run outwards from the pending edge, so the first marked one in each direction gives
    // the end on that side.
    if (line.twoDirections) {
        int i = firstMarked(0, false);
        if (i >= 0) {
            firstEnd = records[static_cast<size_t>(i)].node;
            if (const int j = firstMarked(0, true); j >= 0) secondEnd = records[static_cast<size_t>(j)].node;
        } else if ((i = firstMarked(0, true)) >= 0) {
            secondEnd = records[static_cast<size_t>(i)].node;
        }
        return;
    }
    const int i = firstMarked(0, false);
    if (i < 0) return;
    firstEnd = records[static_cast<size_t>(i)].node;
    // A closed line has one direction, so its second end is sought from the back. With 5 records
    // and i = 1, the loop visits 4, 3 and 2.
    for (size_t j = records.size(); j-- > static_cast<size_t>(i) + 1;)
        if (records[j].marked) {
            secondEnd = records[j].node;
            break;
        }
}

// The element of the edge with the most counted free edges, else the smallest of those sharing the most.
int ChooseFoldElement(const MeshRecord& r, int f)
{
    const std::array<int, 2> two = FirstTwoElements(*r.Edge(f));
    std::vector<int> best;
    int most = 0;
    for (int x : two) {
        if (r.Element(x) == nullptr) continue;
        const int c = CountedFreeEdges(r, x);
        // Free edge counts of 1 and 2 pick the second element; equal counts, including 0 and 0,
        // keep both and leave the choice to the area.
        if (c > most) {
            most = c;
            best.assign(1, x);
        } else if (c == most) {
            best.push_back(x);
        }
    }
    if (best.size() == 1) return best[0];
    std::vector<int> all;
    for (int x : two)
        if (r.Element(x) != nullptr) all.push_back(x);
    return SmallestAreaElement(r, best.empty() ? all : best);
}

// False for an element that is no longer live.
bool ElementHolds(const MeshRecord& r, int element, int node)
{
    const MeshElement* m = r.Element(element);
    return m != nullptr && std::find(m->nodeList, m->nodeList + m->nodeCount, node) != m->nodeList + m->nodeCount;
}

// One place of the strip: fold is a node on the fold line, side its neighbour in element away from
// the line, onto which it is to be merged.
struct StripTriple {
    int fold = 0, side = 0, element = 0;
};

// Walks along the fold line on the start element's side; the (fold node, side node, element) triples.
std::vector<StripTriple> TraceFoldStrip(const MeshRecord& r, int f, int start, int firstEnd, int secondEnd)
{
    constexpr int kMaxTurns = 299;
    std::vector<StripTriple> triples;
    const MeshEdge* fe = r.Edge(f);
    // The walk starts in the start element at node1, coming from node2. When that direction is
    // exhausted, it restarts once from node2 in the same element.
    int node = fe->node1, previous = fe->node2, current = start, foldEdge = f;
    bool firstDirection = true;
    for (int steps = 0; steps <= 2 * r.edgeCount + 2; ++steps) {
        bool switchDirection = false;
        const int side = OtherSideNode(r, node, previous, current);
        if (side <= 0) break;
        triples.push_back({node, side, current});
        if (node == secondEnd) break;
        const std::vector<int> folded = OtherFoldedEdges(r, node, foldEdge);
        int next = 0, reached = 0;
        // A branch of the fold line ends the whole walk, while a plain end only ends this
        // direction.
        if (folded.size() > 1) break;
        if (folded.empty()) {
            switchDirection = true;
        } else {
            next = OtherEdgeEnd(*r.Edge(folded[0]), node);
            // An end of 0 matches no node, so without marked ends the walk runs to the end of the
            // line.
            if (next == firstEnd) switchDirection = true;
        }
        if (!switchDirection) {
            // Turn around the node, side by side, to the element that holds the next fold node.
            int x = current, crossedFrom = previous, through = side;
            bool ended = false;
            // No turning is needed when the current element already has the next fold node, as at
            // a corner between two folded edges.
            reached = ElementHolds(r, x, next) ? x : 0;
            for (int turns = 0; reached == 0; ++turns) {
                if (turns >= kMaxTurns) {
                    ended = true;
                    break;
                }
                int y = 0;
                // No further element lies across the edge, so this direction is over, but the
                // other may still be walked.
                if (FindEdgeElement(r, node, through, y, crossedFrom) < 0 || y <= 0 || y == x) {
                    switchDirection = true;
                    break;
                }
                // Back at the start element without meeting the next fold node: the walk ends.
                if (y == start) {
                    ended = true;
                    break;
                }
                if (ElementHolds(r, y, next)) {
                    reached = y;
                    break;
                }
                const int beyond = OtherSideNode(r, node, through, y);
                if (beyond <= 0) {
                    ended = true;
                    break;
                }
                // The edge just crossed becomes the one behind, and the far edge of y at this node
                // is crossed next.
                crossedFrom = through;
                through = beyond;
                x = y;
            }
            if (ended) break;
        }
        if (switchDirection) {
            if (!firstDirection) break;
            firstDirection = false;
            node = fe->node2;
            previous = fe->node1;
            current = start;
            foldEdge = f;
            continue;
        }
        // On a closed line the walk arrives back at the pending edge and must not go round again.
        if (next == fe->node1 || next == fe->node2) break;
        int unused = 0;
        foldEdge = FindEdgeBetween(r, node, next, unused);
        previous = node;
        node = next;
        current = reached;
    }
    return triples;
}

}  // namespace

int RepairFolded(MeshRecord& r, int signedEdge)
{
    const int f = std::abs(signedEdge);
    const MeshEdge* e = r.Edge(f);
    if (e == nullptr || e->elementList.empty() || !IsFoldedEdge(r, f)) return 0;
    // The minus sign is set by the driver for a fold that was already worked on in the previous
    // pass; its two elements are deleted instead of trying another merge.
    if (signedEdge < 0) {
        // The numbers are copied first, so the second deletion does not read the edge after the
        // mesh has changed.
        const std::array<int, 2> two = FirstTwoElements(*e);
        DeleteElement(r, two[0]);
        DeleteElement(r, two[1]);
        return 0;
    }
    FoldLine line = TraceFoldLine(r, f);
    // After these merges the traced line no longer describes the mesh, so the rest is left to a
    // later pass.
    if (CollapseFoldSlivers(r, line)) return 0;
    if (r.Edge(f) == nullptr) return 0;
    int listed = 0;
    const auto [frequent, count] = MostFrequentElement(line, listed);
    // An element on every edge of a line of several edges is folded onto itself.
    if (count > 1 && 2 * count == listed) {
        CollapseShortestSide(r, frequent);
        return 0;
    }
    int firstEnd = 0, secondEnd = 0, start = 0;
    // Only a repeated element marks records, so only then are there ends to find; otherwise both
    // stay 0.
    if (count > 1) {
        FoldEnds(line, firstEnd, secondEnd);
        start = frequent;
    } else {
        start = ChooseFoldElement(r, f);
    }
    if (r.Element(start) == nullptr) return 0;
    std::vector<StripTriple> triples = TraceFoldStrip(r, f, start, firstEnd, secondEnd);
    // Triangles of the strip go; each quadrilateral also merges its far side.
    for (const StripTriple& t : triples)
        if (r.Element(t.element) != nullptr && r.Element(t.element)->nodeCount == 3) DeleteElement(r, t.element);
    std::vector<std::pair<int, int>> pairs, further;
    for (const StripTriple& t : triples) {
        // Skips the triangles deleted above.
        if (r.Element(t.element) == nullptr) continue;
        // In a quadrilateral A, B, C, D with fold node A and side node B, this pairs A with B, and
        // the next line pairs D with C, which closes the element onto side BC. Both are read
        // before any merge changes the corners.
        pairs.emplace_back(t.fold, t.side);
        further.emplace_back(OtherSideNode(r, t.fold, t.side, t.element), OtherSideNode(r, t.side, t.fold, t.element));
    }
    // The far sides come last, so the nodes of the fold line are merged onto their side nodes
    // first.
    pairs.insert(pairs.end(), further.begin(), further.end());
    MergePairs(r, pairs);
    return 0;
}
