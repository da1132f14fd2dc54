#pragma once

#include "PolygonVertex.h"

// The plane polygon of the outline code, closed implicitly (the last vertex
// joins the first); counterclockwise order has a positive signed area. Owns
// its C-heap vertex block; growth that cannot get memory answers false and
// leaves the polygon as it was. Vertex indices are not range-checked.
class Polygon2D {
public:
    Polygon2D() = default;
    explicit Polygon2D(int n);
    Polygon2D(const PolygonVertex* vertices, int n);
    Polygon2D(const Polygon2D& other);
    Polygon2D& operator=(const Polygon2D& other);
    ~Polygon2D() { Free(); }

    void Free();
    bool Resize(int n);
    void Assign(const Polygon2D& other);
    PolygonVertex* GetVertex(int i) { return &m_vertices[i]; }
    const PolygonVertex* GetVertex(int i) const { return &m_vertices[i]; }
    PolygonVertex& operator[](int i) { return m_vertices[i]; }
    const PolygonVertex& operator[](int i) const { return m_vertices[i]; }
    int GetCount() const { return m_count; }
    bool Append(PolygonVertex v);
    bool Insert(int i, PolygonVertex v);
    void Remove(int i);
    void Reverse();

    double SignedArea() const;
    double Perimeter() const;
    // box = {x min, x max, y max, y min}; initialise sets it to the empty box first.
    void GetBoundingBox(float box[4], bool initialise) const;
    // Appends (x max, y min), (x min, y min), (x min, y max), (x max, y max);
    // mode 1 widens x by 1.0 outward, mode 0 widens y.
    void MakeBoundingRectangle(Polygon2D& out, int mode) const;
    void Translate(const PolygonVertex& v);
    void Rotate(double degrees);
    void RotateAbout(double degrees, const PolygonVertex& centre);

    PolygonVertex GetLowestVertex() const;
    PolygonVertex GetBottomLeftVertex() const;
    PolygonVertex GetBottomRightVertex() const;
    PolygonVertex GetHighestVertex() const;
    PolygonVertex GetTopLeftVertex() const;
    PolygonVertex GetTopRightVertex() const;
    bool IsConvexVertex(int i) const;
    // No two edges cross (edges sharing an end point never count).
    bool IsSimple() const;

    // Boolean operations through the clipping layer (PolygonClip.cpp).
    // gpc operation code, A op B: one result contour is appended to this
    // polygon, of several the largest replaces its vertices, none leaves it.
    void Clip(int op, const Polygon2D& a, const Polygon2D& b);
    // ((A - B) - C) - D; contour 0 of a non-empty result is appended.
    void SetDifference(const Polygon2D& a, const Polygon2D& b, const Polygon2D& c, const Polygon2D& d);

private:
    bool Reserve(int n);
    PolygonVertex* m_vertices = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};
