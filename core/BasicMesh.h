#pragma once

#include "Vec.h"

#include <vector>

// Array mesh of the desktop program: 1-based tables with slot 0 allocated.
// Node i has its x, y, z at coordinates 3i..3i+2; element e has four node
// numbers at 4e..4e+3 (a triangle repeats its first node in the fourth
// place) and one property id.
class BasicMesh {
public:
    BasicMesh();
    // Copies the 1-based tables (coordinates 3 (n+1), connectivity 4 (e+1),
    // property ids e+1; null property ids give 1 for every element).
    // QZVExceptionInput for a negative count or a node number outside 1..n,
    // QZVExceptionNullPointer for missing tables when the counts are not 0.
    BasicMesh(int nodeCount, int elementCount, const double* coordinates, const int* connectivity,
              const int* propertyIds);
    BasicMesh(const BasicMesh&) = default;
    BasicMesh& operator=(const BasicMesh&) = default;
    virtual ~BasicMesh();

    int GetNodeCount() const { return m_nodeCount; }
    int GetElementCount() const { return m_elementCount; }

    // Node i (1-based): its three coordinates; QZVExceptionOutOfRange outside.
    double* NodeCoords(int i);
    const double* NodeCoords(int i) const;
    // A Vec view (no count) of the coordinates of node i.
    Vec GetNodeVec(int i);
    // Element e (1-based): its four node numbers; QZVExceptionOutOfRange outside.
    int* ElementNodes(int e);
    const int* ElementNodes(int e) const;
    bool IsTriangle(int e) const { return ElementNodes(e)[3] == ElementNodes(e)[0]; }
    int GetElementNodeCount(int e) const { return IsTriangle(e) ? 3 : 4; }
    int GetPropertyId(int e) const;
    void SetPropertyId(int e, int id);

    // Whole tables (1-based, slot 0 allocated).
    std::vector<double>& Coordinates() { return m_coordinates; }
    const std::vector<double>& Coordinates() const { return m_coordinates; }
    std::vector<int>& Connectivity() { return m_connectivity; }
    const std::vector<int>& Connectivity() const { return m_connectivity; }
    std::vector<int>& PropertyIds() { return m_propertyIds; }
    const std::vector<int>& PropertyIds() const { return m_propertyIds; }

    // Resizes the tables (new entries 0, property ids 1).
    void Resize(int nodeCount, int elementCount);
    // Reverses element e's corner order (keeps the first corner).
    void FlipElement(int e);

protected:
    std::vector<double> m_coordinates;
    int m_nodeCount = 0;
    std::vector<int> m_connectivity;
    int m_elementCount = 0;
    std::vector<int> m_propertyIds;
};
