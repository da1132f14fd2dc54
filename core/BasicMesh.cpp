/*
 * Stores nodes, elements and property ids in flat tables that share 1-based numbering, so entry 0
 * is only padding. The constructor checks node numbers as it copies; later writes through
 * ElementNodes or the table accessors are not checked. Pointers and views lead straight into the
 * tables and go stale when a Resize reallocates them.
 */
#include "BasicMesh.h"

#include "QZVException.h"

#include <algorithm>

BasicMesh::BasicMesh() : m_coordinates(3, 0.0), m_connectivity(4, 0), m_propertyIds(1, 0)
{
}

BasicMesh::BasicMesh(int nodeCount, int elementCount, const double* coordinates, const int* connectivity,
                     const int* propertyIds)
    : BasicMesh()
{
    if (nodeCount < 0 || elementCount < 0)
        throw QZVExceptionInput("negative mesh size");
    if ((nodeCount > 0 && coordinates == nullptr) || (elementCount > 0 && connectivity == nullptr))
        throw QZVExceptionNullPointer("mesh table");
    Resize(nodeCount, elementCount);
    // Skips the caller's slot 0: for 2 nodes, values 3 to 8 are copied.
    if (nodeCount > 0)
        std::copy(coordinates + 3, coordinates + 3 * (nodeCount + 1), m_coordinates.begin() + 3);
    for (int e = 1; e <= elementCount; ++e) {
        for (int k = 0; k < 4; ++k) {
            const int node = connectivity[4 * e + k];
            if (node < 1 || node > nodeCount)
                throw QZVExceptionInput("element " + std::to_string(e) + " refers to node " + std::to_string(node));
            m_connectivity[static_cast<size_t>(4 * e + k)] = node;
        }
        m_propertyIds[static_cast<size_t>(e)] = propertyIds ? propertyIds[e] : 1;
    }
}

BasicMesh::~BasicMesh() = default;

// Entries that remain keep their values. Dropping nodes leaves element node numbers as they are,
// so the caller must renumber elements that used them.
void BasicMesh::Resize(int nodeCount, int elementCount)
{
    if (nodeCount < 0 || elementCount < 0)
        throw QZVExceptionInput("negative mesh size");
    m_nodeCount = nodeCount;
    m_elementCount = elementCount;
    m_coordinates.resize(3 * static_cast<size_t>(nodeCount + 1), 0.0);
    m_connectivity.resize(4 * static_cast<size_t>(elementCount + 1), 0);
    m_propertyIds.resize(static_cast<size_t>(elementCount + 1), 1);
    m_propertyIds[0] = 0;
}

double* BasicMesh::NodeCoords(int i)
{
    if (i < 1 || i > m_nodeCount)
        throw QZVExceptionOutOfRange("node " + std::to_string(i));
    return &m_coordinates[3 * static_cast<size_t>(i)];
}

const double* BasicMesh::NodeCoords(int i) const
{
    // The other overload only checks the number and returns an address, so casting const away
    // changes nothing.
    return const_cast<BasicMesh*>(this)->NodeCoords(i);
}

Vec BasicMesh::GetNodeVec(int i)
{
    return Vec::View(NodeCoords(i));
}

int* BasicMesh::ElementNodes(int e)
{
    if (e < 1 || e > m_elementCount)
        throw QZVExceptionOutOfRange("element " + std::to_string(e));
    return &m_connectivity[4 * static_cast<size_t>(e)];
}

const int* BasicMesh::ElementNodes(int e) const
{
    return const_cast<BasicMesh*>(this)->ElementNodes(e);
}

int BasicMesh::GetPropertyId(int e) const
{
    if (e < 1 || e > m_elementCount)
        throw QZVExceptionOutOfRange("element " + std::to_string(e));
    return m_propertyIds[static_cast<size_t>(e)];
}

void BasicMesh::SetPropertyId(int e, int id)
{
    if (e < 1 || e > m_elementCount)
        throw QZVExceptionOutOfRange("element " + std::to_string(e));
    m_propertyIds[static_cast<size_t>(e)] = id;
}

void BasicMesh::FlipElement(int e)
{
    int* n = ElementNodes(e);
    // A triangle is marked by its fourth entry repeating the first, so only the middle two may
    // change: 5,6,7,5 becomes 5,7,6,5. A quad 1,2,3,4 becomes 1,4,3,2.
    if (n[3] == n[0])
        std::swap(n[1], n[2]);
    else
        std::swap(n[1], n[3]);
}
