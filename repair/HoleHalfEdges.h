// The half-edge structure of a hole patch: vertices in a list (newest first),
// two half-edges per edge, a face as the cycle of half-edges linked by next.
// The half-edges leaving a vertex are reached from its edge by twin-then-next.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace hole_fill {

struct HalfEdge;

struct HoleVertex {
    int id = 0;
    HalfEdge* edge = nullptr;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int kind = 0;  // 0 rim, 1 centroid, 2 and up: made by that refinement step
    HoleVertex* next = nullptr;
};

struct HalfEdge {
    int id = 0;
    HoleVertex* origin = nullptr;
    HalfEdge* next = nullptr;
    HalfEdge* prev = nullptr;
    HalfEdge* twin = nullptr;
};

// The half-edge structure of one patch; owns its records.
class HolePatch {
public:
    HoleVertex* vertices = nullptr;  // newest first
    int vertexCount = 0;

    HoleVertex* NewRimVertex(int id, const float* p)
    {
        HoleVertex* v = NewVertex(id);
        v->x = p[0];
        v->y = p[1];
        v->z = p[2];
        return v;
    }
    HoleVertex* NewInnerVertex(float x, float y, float z, int kind)
    {
        HoleVertex* v = NewVertex(nextVertexId++);
        v->x = x;
        v->y = y;
        v->z = z;
        v->kind = kind;
        return v;
    }
    void SetFirstNewId(int id) { nextVertexId = id; }

    HalfEdge* MakeEdgePair(HoleVertex* a, HoleVertex* b)
    {
        halfEdges.push_back(std::make_unique<HalfEdge>());
        HalfEdge* h = halfEdges.back().get();
        halfEdges.push_back(std::make_unique<HalfEdge>());
        HalfEdge* t = halfEdges.back().get();
        h->id = nextEdgeId++;
        t->id = nextEdgeId++;
        h->origin = a;
        t->origin = b;
        h->twin = t;
        t->twin = h;
        return h;
    }
    HalfEdge* MakeFirstEdge(HoleVertex* a, HoleVertex* b)
    {
        HalfEdge* h = MakeEdgePair(a, b);
        HalfEdge* t = h->twin;
        h->next = h->prev = t;
        t->next = t->prev = h;
        a->edge = h;
        b->edge = t;
        return h;
    }
    // Links the new half-edge h in front of g: h follows g's old predecessor,
    // and h's twin precedes g.
    static void SpliceEdge(HalfEdge* h, HalfEdge* g)
    {
        HalfEdge* p = g->prev;
        HalfEdge* t = h->twin;
        p->next = h;
        h->prev = p;
        h->next = t;
        t->prev = h;
        t->next = g;
        g->prev = t;
    }
    // A new edge from g's origin to v spliced in front of g; returns the
    // half-edge leaving g's origin. v's own edge is left as it was.
    HalfEdge* InsertEdgeBefore(HoleVertex* v, HalfEdge* g)
    {
        HalfEdge* h = MakeEdgePair(g->origin, v);
        SpliceEdge(h, g);
        return h;
    }
    // The edge from g's origin to v, in front of g, which becomes v's edge
    // back; returns the half-edge leaving g's origin.
    HalfEdge* AddSpikeEdge(HalfEdge* g, HoleVertex* v)
    {
        HalfEdge* h = InsertEdgeBefore(v, g);
        v->edge = h->twin;
        return h;
    }
    // The edge from a's origin to b's origin across their face; returns the half-edge leaving a's origin.
    HalfEdge* ConnectEdges(HalfEdge* a, HalfEdge* b)
    {
        HalfEdge* pa = a->prev;
        HalfEdge* pb = b->prev;
        HalfEdge* h = MakeEdgePair(a->origin, b->origin);
        HalfEdge* t = h->twin;
        pa->next = h;
        h->prev = pa;
        h->next = b;
        b->prev = h;
        pb->next = t;
        t->prev = pb;
        t->next = a;
        a->prev = t;
        return h;
    }
    void DeleteHalfEdgePair(HalfEdge* h)
    {
        HalfEdge* t = h->twin;
        if (h->origin->edge == h) h->origin->edge = h->prev->twin;
        if (t->origin->edge == t) t->origin->edge = t->prev->twin;
        h->prev->next = t->next;
        t->next->prev = h->prev;
        t->prev->next = h->next;
        h->next->prev = t->prev;
        h->next = h->prev = t->next = t->prev = nullptr;  // the records stay until the patch goes
    }
    static bool HasNoEdgeTo(const HoleVertex* v, const HoleVertex* w)
    {
        const HalfEdge* h = v->edge;
        do {
            if (h->twin->origin == w) return false;
            h = h->twin->next;
        } while (h != v->edge);
        return true;
    }
    static int IsTriangleFace(const HalfEdge* h)
    {
        if (h == nullptr) return -1;
        return h->next->next->next == h ? 1 : 0;
    }
    // The largest id of the vertex list; 0 for an empty list.
    int MaxVertexId() const
    {
        if (vertices == nullptr) return 0;
        int largest = vertices->id;
        for (const HoleVertex* v = vertices->next; v != nullptr; v = v->next) largest = std::max(largest, v->id);
        return largest;
    }

private:
    HoleVertex* NewVertex(int id)
    {
        vertexStore.push_back(std::make_unique<HoleVertex>());
        HoleVertex* v = vertexStore.back().get();
        v->id = id;
        v->next = vertices;
        vertices = v;
        ++vertexCount;
        return v;
    }

    std::vector<std::unique_ptr<HoleVertex>> vertexStore;
    std::vector<std::unique_ptr<HalfEdge>> halfEdges;
    int nextEdgeId = 1;
    int nextVertexId = 0;
};

}  // namespace hole_fill
