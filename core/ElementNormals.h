#pragma once

#include "Vec.h"

#include <functional>
#include <vector>

class BasicMesh;

// One unit normal per element of a BasicMesh (1-based): quadrilateral from
// the cross product of the diagonals, triangle from the two edges leaving
// its first node.
class ElementNormals {
public:
    ElementNormals() = default;
    // Computes the normals of the mesh.
    explicit ElementNormals(const BasicMesh& mesh);
    virtual ~ElementNormals();

    void Compute(const BasicMesh& mesh);
    // Recomputes the normal of element e only.
    void ComputeElement(const BasicMesh& mesh, int e);

    int GetCount() const { return m_count; }
    // Normal of element e (1-based) as a view without count; QZVExceptionOutOfRange outside.
    Vec GetNormal(int e);
    const double* NormalData(int e) const;

    // Walks the element adjacency and flips every element whose shared edge
    // runs the same way as its already oriented neighbour's (reversing its
    // connectivity, recomputing its normal and calling onFlipped with its
    // number). 0 done, 1 when the mesh cannot be oriented consistently, 2 when
    // memory ran out (message 62802 shown).
    int MakeConsistent(BasicMesh& mesh, const std::function<void(int)>& onFlipped = {});
    static int MakeConsistent(ElementNormals& normals, BasicMesh& mesh,
                              const std::function<void(int)>& onFlipped = {});

private:
    int m_count = 0;
    std::vector<double> m_normals; // 3 per element, slot 0 unused
};
