/*
 * Builds the patch in a half-edge structure: the rim becomes a closed cycle, its centroid the hub
 * of a fan, and refinement steps then split, flip and smooth until the inner edges are short
 * enough or the bound is reached. The steps share one HolePatch, whose vertices of kind 0, the
 * rim, are not moved and keep the edges between them. The result is copied into C arrays that
 * replace the caller's; the rim arrays are also freed on a return of 0.
 */
#include "FillMeshHole.h"

#include "HoleHalfEdges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

using hole_fill::HalfEdge;
using hole_fill::HolePatch;
using hole_fill::HoleVertex;

double SquaredLength(const HalfEdge* h)
{
    const HoleVertex* a = h->origin;
    const HoleVertex* b = h->twin->origin;
    const double dx = static_cast<double>(b->x) - a->x, dy = static_cast<double>(b->y) - a->y,
                 dz = static_cast<double>(b->z) - a->z;
    return dx * dx + dy * dy + dz * dz;
}

double SquaredDistance(const HoleVertex* a, const HoleVertex* b)
{
    const double dx = static_cast<double>(b->x) - a->x, dy = static_cast<double>(b->y) - a->y,
                 dz = static_cast<double>(b->z) - a->z;
    return dx * dx + dy * dy + dz * dz;
}

// Splits the longest edge that leaves an inner vertex at its midpoint (four
// triangles in place of two); returns its squared length, 0 when there is none.
double SplitLongestInnerEdge(HolePatch& patch, int step)
{
    HalfEdge* longest = nullptr;
    double best = -1.0;
    for (HoleVertex* v = patch.vertices; v != nullptr; v = v->next) {
        // Rim vertices are no starting point, so a side of the rim is no candidate; an edge
        // between an inner vertex and the rim is met from its inner end.
        if (v->kind == 0 || v->edge == nullptr) continue;
        HalfEdge* h = v->edge;
        do {
            const double l = SquaredLength(h);
            if (l > best) {
                best = l;
                longest = h;
            }
            h = h->twin->next;
        } while (h != v->edge);
    }
    if (longest == nullptr) return 0.0;
    HoleVertex* a = longest->origin;
    HoleVertex* b = longest->twin->origin;
    HalfEdge* following = longest->next;
    // Merges the two triangles into one four-sided face. The side that starts at b is fetched
    // beforehand, because the deletion clears the edge's own links.
    patch.DeleteHalfEdgePair(longest);
    HoleVertex* m = patch.NewInnerVertex(0.5f * (a->x + b->x), 0.5f * (a->y + b->y), 0.5f * (a->z + b->z), step);
    patch.AddSpikeEdge(following, m);
    HalfEdge* from = m->edge;
    // m is already joined to b. Each turn joins it to the corner two half-edges on and returns a
    // half-edge that again leaves m, so three turns reach the other three corners.
    for (int k = 0; k < 3; ++k) from = patch.ConnectEdges(from, from->next->next);
    return best;
}

// Around each vertex v made by a refinement step, replaces the opposite side p-q of a triangle by
// an edge from v to r, the far corner of the triangle behind it, when that is shorter.
void FlipLongDiagonals(HolePatch& patch)
{
    for (HoleVertex* v = patch.vertices; v != nullptr; v = v->next) {
        if (v->kind < 2) continue;
        HalfEdge* h = v->edge;
        for (;;) {
            HalfEdge* pq = h->next;
            HoleVertex* p = pq->origin;
            HoleVertex* q = pq->twin->origin;
            HoleVertex* r = pq->twin->next->next->origin;
            // Sides of the rim must stay, and the face test alone would not keep them: the outside
            // face of a three-node rim is a triangle too. If v already has an edge to r, a flip
            // would double it.
            const bool swap = (p->kind != 0 || q->kind != 0) && HolePatch::IsTriangleFace(h) == 1 &&
                              HolePatch::IsTriangleFace(pq->twin) == 1 && HolePatch::HasNoEdgeTo(v, r) &&
                              std::sqrt(SquaredDistance(p, q)) > std::sqrt(SquaredDistance(v, r));
            // h survives the flip with p-r as its new opposite side, so the same h is tested
            // again; at v's own edge the walk ends instead.
            if (swap) {
                patch.DeleteHalfEdgePair(pq);
                patch.ConnectEdges(h, h->next->next);
                if (h == v->edge) break;
                continue;
            }
            h = h->twin->next;
            if (h == v->edge) break;
        }
    }
}

// Moves each inner vertex to the mean of its neighbours. The moves are made in place, so vertices
// later in the list already use positions from the same pass.
void SmoothInnerVertices(HolePatch& patch)
{
    for (int pass = 0; pass < 5; ++pass)
        for (HoleVertex* v = patch.vertices; v != nullptr; v = v->next) {
            if (v->kind == 0) continue;
            double s[3] = {0, 0, 0};
            int n = 0;
            HalfEdge* h = v->edge;
            do {
                const HoleVertex* w = h->twin->origin;
                s[0] += w->x;
                s[1] += w->y;
                s[2] += w->z;
                ++n;
                h = h->twin->next;
            } while (h != v->edge);
            v->x = static_cast<float>(s[0] / n);
            v->y = static_cast<float>(s[1] / n);
            v->z = static_cast<float>(s[2] / n);
        }
}

// Frees the two rim arrays, which belong to this code from the call on; elements is output only
// and is just set to null.
void Empty(int& nodeCount, int*& nodeIds, float*& coordinates, int& elementCount, int*& elements)
{
    std::free(nodeIds);
    std::free(coordinates);
    nodeIds = nullptr;
    coordinates = nullptr;
    elements = nullptr;
    nodeCount = 0;
    elementCount = 0;
}

}  // namespace

int FillMeshHole(int& nodeCount, int*& nodeIds, float*& coordinates, int& nextFreeId, int& elementCount,
                 int*& elements, int bound)
{
    const int n = nodeCount;
    if (n < 3 || nodeIds == nullptr || coordinates == nullptr) {
        Empty(nodeCount, nodeIds, coordinates, elementCount, elements);
        return 0;
    }
    // A step adds one node and two triangles: a rim of 6 with bound 0 runs at most steps 2 to 5,
    // ending with 5 new nodes, the centroid included, and 6 + 2 * 4 = 14 triangles.
    if (bound <= 0) bound = n;
    HolePatch patch;
    HalfEdge* outside = nullptr;
    std::vector<HoleVertex*> rim;
    double target = 0.0;
    try {
        patch.SetFirstNewId(nextFreeId);
        for (int i = 0; i < n; ++i) rim.push_back(patch.NewRimVertex(nodeIds[i], coordinates + 3 * i));
        // Twice the signed area of the rim's XY projection.
        double s = 0.0;
        for (int i = 0; i < n; ++i) {
            const HoleVertex* a = rim[static_cast<size_t>(i)];
            const HoleVertex* b = rim[static_cast<size_t>((i + 1) % n)];
            s += (static_cast<double>(b->y) - a->y) * (static_cast<double>(b->x) + a->x);
        }
        // The unit square (0,0), (1,0), (1,1), (0,1) gives 2, its reverse -2. A rim without
        // projected area keeps its given order.
        if (s < 0.0) std::reverse(rim.begin(), rim.end());
        patch.MakeFirstEdge(rim[0], rim[1]);
        // Once the cycle is closed, each rim vertex's edge runs to the next rim vertex along the
        // inner face; the target and the fan below rely on that.
        for (int i = 2; i < n; ++i) {
            HoleVertex* previous = rim[static_cast<size_t>(i - 1)];
            previous->edge = patch.AddSpikeEdge(previous->edge, rim[static_cast<size_t>(i)]);
        }
        HoleVertex* last = rim.back();
        last->edge = patch.ConnectEdges(last->edge, rim[0]->edge);
        outside = last->edge->twin;
        // The mean is of squared lengths, to match what the split returns: sides 3, 4 and 5 give
        // 50 / 3, a length of about 4.08.
        for (int i = 0; i < n; ++i) target += SquaredLength(rim[static_cast<size_t>(i)]->edge);
        target /= n;
        // The centroid and a fan of n triangles.
        double c[3] = {0, 0, 0};
        for (const HoleVertex* v : rim) {
            c[0] += v->x;
            c[1] += v->y;
            c[2] += v->z;
        }
        HoleVertex* centre = patch.NewInnerVertex(static_cast<float>(c[0] / n), static_cast<float>(c[1] / n),
                                                  static_cast<float>(c[2] / n), 1);
        patch.AddSpikeEdge(rim[0]->edge, centre);
        for (int i = 1; i < n; ++i) centre->edge = patch.ConnectEdges(centre->edge, rim[static_cast<size_t>(i)]->edge);
        for (int step = 2; step < bound; ++step) {
            const double split = SplitLongestInnerEdge(patch, step);
            FlipLongDiagonals(patch);
            SmoothInnerVertices(patch);
            // split is the length before splitting, so the step that first finds the longest inner
            // edge below target still runs in full.
            if (split < target) break;
        }
    } catch (const std::bad_alloc&) {
        Empty(nodeCount, nodeIds, coordinates, elementCount, elements);
        return 0;
    }
    // Collect the inside triangles: the outside face's half-edges are marked first.
    std::vector<HoleVertex*> fresh;
    for (HoleVertex* v = patch.vertices; v != nullptr; v = v->next)
        if (v->kind != 0) fresh.push_back(v);
    std::reverse(fresh.begin(), fresh.end());  // ascending ids
    std::vector<int> triangles;
    HalfEdge* h = outside;
    do {
        // Ids count from 1, so a negative id can serve as a mark; it keeps the outside face of a
        // three-node rim from being collected.
        h->id = -h->id;
        h = h->next;
    } while (h != outside);
    std::vector<HalfEdge*> marked;
    for (HoleVertex* v = patch.vertices; v != nullptr; v = v->next) {
        HalfEdge* g = v->edge;
        do {
            if (g->id > 0 && HolePatch::IsTriangleFace(g) == 1) {
                triangles.push_back(g->origin->id);
                triangles.push_back(g->next->origin->id);
                triangles.push_back(g->prev->origin->id);
                // A triangle is met from each of its corners; marking its half-edges lets it be
                // collected once.
                for (HalfEdge* x : {g, g->next, g->prev}) {
                    x->id = -x->id;
                    marked.push_back(x);
                }
            }
            g = g->twin->next;
        } while (g != v->edge);
    }
    for (HalfEdge* x : marked) x->id = -x->id;
    h = outside;
    do {
        h->id = -h->id;
        h = h->next;
    } while (h != outside);

    const int newNodes = static_cast<int>(fresh.size());
    const int count = static_cast<int>(triangles.size() / 3);
    int* ids = static_cast<int*>(std::calloc(static_cast<size_t>(std::max(newNodes, 1)), sizeof(int)));
    // Row 0 stays zero because elements count from 1: a first triangle 7, 8, 9 fills en[4] to
    // en[7] with 7, 8, 9, 7.
    int* en = static_cast<int*>(std::calloc(static_cast<size_t>(count + 1) * 4, sizeof(int)));
    float* xyz = static_cast<float*>(std::calloc(static_cast<size_t>(std::max(newNodes, 1)) * 3, sizeof(float)));
    if (ids == nullptr || en == nullptr || xyz == nullptr) {
        std::free(ids);
        std::free(en);
        std::free(xyz);
        Empty(nodeCount, nodeIds, coordinates, elementCount, elements);
        return 0;
    }
    for (int k = 0; k < count; ++k) {
        for (int j = 0; j < 3; ++j) en[4 * (k + 1) + j] = triangles[static_cast<size_t>(3 * k + j)];
        en[4 * (k + 1) + 3] = en[4 * (k + 1)];
    }
    for (int k = 0; k < newNodes; ++k) {
        const HoleVertex* v = fresh[static_cast<size_t>(k)];
        ids[k] = v->id;
        xyz[3 * k] = v->x;
        xyz[3 * k + 1] = v->y;
        xyz[3 * k + 2] = v->z;
    }
    std::free(nodeIds);
    std::free(coordinates);
    nodeIds = ids;
    coordinates = xyz;
    nodeCount = newNodes;
    elements = en;
    elementCount = count;
    nextFreeId += newNodes;
    return 1;
}
