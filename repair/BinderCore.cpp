/*
 * Builds and links the records that the binder constructions work on, and supplies their small
 * plan and line geometry. Mesh arrays are checked and copied into a head record, then topology is
 * built on the finished mesh; a result is attached on request, and further records can be linked
 * behind the head. The current picks are the one piece of state shared across the program, stored
 * as a copy.
 */
#include "BinderCore.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

namespace {
// One set for the whole program with no locking, so constructions that use it must not run at the
// same time.
BinderPicks g_picks;
}

void SetCurrentPicks(const BinderPicks& picks) { g_picks = picks; }
const BinderPicks& CurrentPicks() { return g_picks; }

// Ownership depends on the arguments: an unlinked record belongs to the caller, a linked one to
// previous and must not be deleted by the caller. Inserting B after A in the chain A, C gives A,
// B, C. Null means memory ran out, and the chain is then unchanged.
BinderRecord* NewBinderRecord(BinderRecord* previous, bool link)
{
    auto* record = new (std::nothrow) BinderRecord;
    if (record == nullptr || !link || previous == nullptr) return record;
    // The rest of the chain has to be moved out first, otherwise the reset below would delete
    // every record after previous.
    record->next = std::move(previous->next);
    if (record->next) record->next->prev = record;
    record->prev = previous;
    previous->next.reset(record);
    return record;
}

int FillBinderRecord(BinderRecord& record, const int* elementNodes, const float* nodeXYZ, int nodeCount,
                     int elementCount, const int* nodeIds, const int* elementIds)
{
    if (elementNodes == nullptr || nodeXYZ == nullptr || nodeCount <= 0 || elementCount <= 0) return 1;
    MeshRecord& mesh = record.mesh;
    const float big = std::numeric_limits<float>::max();
    // The box starts inside out, so the first node sets both its low and high sides.
    record.minX = record.minY = record.minZ = big;
    record.maxX = record.maxY = record.maxZ = -big;
    try {
        for (int i = 0; i < nodeCount; ++i) {
            auto* n = new MeshNode;
            mesh.nodes.push_back(n);
            n->x = nodeXYZ[3 * i];
            n->y = nodeXYZ[3 * i + 1];
            n->z = nodeXYZ[3 * i + 2];
            n->nodeId = nodeIds != nullptr ? nodeIds[i] : i + 1;
            record.minX = std::min(record.minX, n->x), record.maxX = std::max(record.maxX, n->x);
            record.minY = std::min(record.minY, n->y), record.maxY = std::max(record.maxY, n->y);
            record.minZ = std::min(record.minZ, n->z), record.maxZ = std::max(record.maxZ, n->z);
        }
        mesh.nodeCount = nodeCount;
        for (int e = 0; e < elementCount; ++e) {
            auto* m = new MeshElement;
            mesh.elements.push_back(m);
            const int* c = elementNodes + 4 * static_cast<std::size_t>(e);
            // A repeated first node marks a triangle: 5 6 7 5 has three nodes and edges, 5 6 7 8
            // has four.
            const bool triangle = c[3] == c[0];
            m->type = triangle ? 2 : 1;
            m->nodeCount = m->edgeCount = triangle ? 3 : 4;
            for (int k = 0; k < m->nodeCount; ++k) {
                // Node numbers are 1-based positions in the coordinate array, not the ids in
                // nodeIds. With 8 nodes, 1 to 8 are accepted; 0 and 9 end the fill.
                if (c[k] < 1 || c[k] > nodeCount) {
                    std::fprintf(stderr, "binder: element %d names node %d, which does not exist\n",
                                 elementIds != nullptr ? elementIds[e] : e + 1, c[k]);
                    return 1;
                }
                m->nodeList[k] = c[k];
            }
            m->elementId = elementIds != nullptr ? elementIds[e] : e + 1;
        }
        mesh.elementCount = elementCount;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

std::unique_ptr<BinderRecord> BuildBinderRecord(const int* elementNodes, const float* nodeXYZ, int nodeCount,
                                                int elementCount, const int* nodeIds, const int* elementIds)
{
    std::unique_ptr<BinderRecord> record(NewBinderRecord(nullptr, false));
    if (!record) return nullptr;
    // On failure the half-filled record is released by its smart pointer, so callers never see a
    // partial mesh.
    if (FillBinderRecord(*record, elementNodes, nodeXYZ, nodeCount, elementCount, nodeIds, elementIds) != 0)
        return nullptr;
    if (BuildMeshTopology(record->mesh) != 0) return nullptr;
    return record;
}

BinderResult* EnsureBinderResult(BinderRecord& record)
{
    // An existing result is kept with its sections and surfaces, so repeated calls are harmless to
    // them.
    if (!record.result) record.result.reset(new (std::nothrow) BinderResult);
    return record.result.get();
}

// Twice the signed area of A, B, C: positive when they run counterclockwise, zero when they are in
// line. A (0,0), B (2,0), C (0,2) gives 4.
double PlanOrientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    return ay * cx + ax * by + cy * bx - cx * by - ay * bx - ax * cy;
}

bool FootOnLine(const float p[3], const float a[3], const float b[3], float foot[3])
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (len2 < 0.0001) return false;
    // The parameter is not limited to 0..1, so the foot can lie beyond either end. For p (3,5,0)
    // on the line from (0,0,0) to (2,0,0), t is 6/4 = 1.5 and the foot is (3,0,0). When the points
    // are too close, foot is left untouched.
    const double t = ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / len2;
    for (int k = 0; k < 3; ++k) foot[k] = static_cast<float>(a[k] + t * d[k]);
    return true;
}

void NodeCentroid(const MeshRecord& mesh, double& x, double& y)
{
    x = y = 0.0;
    for (int i = 0; i < mesh.nodeCount; ++i) x += mesh.nodes[static_cast<std::size_t>(i)]->x,
                                            y += mesh.nodes[static_cast<std::size_t>(i)]->y;
    // A mesh without nodes gives 0, 0 instead of a division by zero.
    if (mesh.nodeCount > 0) x /= mesh.nodeCount, y /= mesh.nodeCount;
}
