// Boundary loop preparation of the per-surface mesher: cleaning, vertex
// classes by interior angle, segment lengths and rotation to a corner.
#pragma once

#include "SurfaceHost.h"

#include <array>

namespace pellum {

constexpr int kLoopPositions = 3000;

// Six parallel 1-based position arrays that hold one or several loops.
struct LoopArrays {
    std::array<int, kLoopPositions + 2> ids{};
    std::array<float, kLoopPositions + 2> u{}, v{};
    std::array<int, kLoopPositions + 2> cls{};
    std::array<float, kLoopPositions + 2> cosv{};
    std::array<float, kLoopPositions + 2> seg{};

    // Copies position from to position to in all six arrays.
    void copy(int from, int to)
    {
        ids[to] = ids[from];
        u[to] = u[from];
        v[to] = v[from];
        cls[to] = cls[from];
        cosv[to] = cosv[from];
        seg[to] = seg[from];
    }
};

// Vertex class from the turn sign s and the cosine c of the angle.
int vertexClass(float s, float c);

void PREP_LOOP(SurfaceHost& h, LoopArrays& a, int first, int& last, int& sharp, float size,
               int pattern, int ns, int spike, float& longest, float& total);
// PREP_LOOP2 of the alternative pipeline: PREP_LOOP on 1-based ids, u, v (last in and
// out) that keeps the vertices of removed nodes, takes the class-4 limit big, removes a
// spike by the distance of a neighbour from the other edge (below min(0.008, small) the
// vertex and the one after it, below min(0.08, small) the vertex alone) and keeps the
// classes and lengths to itself (BSEGLEN is not written).
void PREP_LOOP2(SurfaceHost& h, int* ids, int first, int& last, float* u, float* v, int& sharp,
                float big, float small, int pattern, int ns, int spike, float& longest,
                float& total);
void ROTATE_LOOP(LoopArrays& a, int first, int last);
void COMPACT_LOOP(SurfaceHost& h, LoopArrays& a, int first, int& last, float size, int pattern,
                  int ns);

}  // namespace pellum
