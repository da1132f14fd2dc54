// The patch loop, the context every patch mesher takes, and the small shared
// operations of the structured patch meshers.
#pragma once

#include "MeshSurf.h"
#include "SurfaceHost.h"

#include <array>
#include <string>

namespace pellum::patch {

constexpr int kLoopCap = 3000;     // points of a patch loop
constexpr int kCornerCap = 100;    // corners of a loop being built

// Error statuses of the patch meshers: those of MESH_SURF.
using surf::kErrElemFull;
using surf::kErrListFull;

// What every patch routine receives ahead of its own arguments: the shared
// tables (through the host), the surface, the part of its elements, the
// element size and the line mode (0: straight inner chains in (u, v)).
struct PatchCtx {
    SurfaceHost& host;
    int ns;
    int part;
    float size;
    int lineMode;
};

// A patch loop: positions 1 .. n, position n + 1 repeats position 1 when the
// loop is walked across its closing point; corner 1 is position 1.
struct PatchLoop {
    int n = 0;
    int ncorner = 0;
    std::array<int, kLoopCap + 2> ids{};
    std::array<float, kLoopCap + 2> u{};
    std::array<float, kLoopCap + 2> v{};
    std::array<int, kCornerCap + 1> corners{};

    void close()
    {
        ids[n + 1] = ids[1];
        u[n + 1] = u[1];
        v[n + 1] = v[1];
    }
    // Appends a point; false when the loop is full.
    bool push(int id, float pu, float pv)
    {
        if (n >= kLoopCap) return false;
        ++n;
        ids[n] = id;
        u[n] = pu;
        v[n] = pv;
        return true;
    }
    bool pushCorner(int pos)
    {
        if (ncorner >= kCornerCap) return false;
        corners[++ncorner] = pos;
        return true;
    }
    // Side counts of a four-cornered loop (index 1 .. 4).
    void sideCounts(int s[5]) const
    {
        s[1] = corners[2] - corners[1];
        s[2] = corners[3] - corners[2];
        s[3] = corners[4] - corners[3];
        s[4] = n - corners[4] + 1;
    }
};

// Side k of a four-cornered loop, wrapped into 1 .. 4.
inline int wrap4(int k) { return ((k - 1) % 4 + 4) % 4 + 1; }
// Loop position p of a closed loop, wrapped over its closing point.
inline int wrapPos(const PatchLoop& l, int p) { return ((p - 1) % l.n + l.n) % l.n + 1; }
// Rotates the loop so that position start comes first; the corners follow,
// in loop order from the new start, and the loop is closed again.
void rotateLoop(PatchLoop& l, int start);

// Writes the overflow message of a work list and returns kErrListFull.
int listFull(PatchCtx& c, const char* routine);

// A new free node on the surface at (u, v); returns ADD_NODE's status.
int newNode(PatchCtx& c, float u, float v, int& id);

// Adds a kind-4 element of nn nodes and enters it in its nodes' element
// lists; returns 0 or kErrElemFull.
int addElement(PatchCtx& c, const int* nodes, int nn);
int quad(PatchCtx& c, int a, int b, int d, int e);
int tri(PatchCtx& c, int a, int b, int d);

// Moves a new node of the surface to (u, v); other nodes stay where they are.
void moveNode(PatchCtx& c, int node, float u, float v);

// SEGINT2D: seg = start1 u, v, end1 u, v, start2 u, v, end2 u, v.
void SEGINT2D(const float seg[8], float& ui, float& vi, float& t, float& s, int& flag);

// THREE_QUADS: (B1, B2, B3, M), (B3, B4, B5, M), (B5, B6, B1, M).
int THREE_QUADS(PatchCtx& c, const int b[7]);

// Signed area of the loop in (u, v) (positive counter-clockwise).
float loopArea(const PatchLoop& l);

}  // namespace pellum::patch
