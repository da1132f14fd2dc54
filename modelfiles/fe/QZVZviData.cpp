/*
 * Supports the plain-data form of a solver deck with lookups by element kind, a loading
 * constructor that turns exceptions into a status number, and figures derived from the lists.
 * Loading runs a QZVZviReader and copies its data; MakeMeshArrays flattens nodes and elements into
 * tables, and CompleteControl recounts the lists for the control line. Derived figures are
 * computed on each call, so they follow changes to the lists.
 */
#include "QZVZviData.h"

#include "QZVException.h"
#include "QZVZviReader.h"

#include <algorithm>
#include <new>

int ZviNodesOfKind(int kind)
{
    switch (kind) {
    case 1: return 4;
    case 2: return 3;
    case 4: return 9;
    case 5: return 6;
    default: return 0;
    }
}

int ZviPointsOfKind(int kind)
{
    switch (kind) {
    case 1: return 4;
    case 2: return 1;
    case 4: return 9;
    case 5: return 7;
    default: return 0;
    }
}

QZVZviData::QZVZviData()
{
    // In a row-by-row 4x4 matrix the diagonal sits at 0, 5, 10 and 15, so a fresh object holds the
    // identity.
    for (int i = 0; i < 4; ++i) matrix[i * 5] = 1.0;
}

QZVZviData::QZVZviData(const std::filesystem::path& path, int& status) : QZVZviData()
{
    status = 0;
    try {
        QZVZviReader reader;
        // The data is assigned only after Read returns, so a failed read leaves this object in its
        // default state.
        reader.Read(path);
        *this = reader.GetData();
    } catch (const QZVExceptionFileOpen&) {
        status = 102;
    } catch (const std::bad_alloc&) {
        status = 304;
    } catch (const QZVExceptionMemory&) {
        status = 304;
    } catch (const QZVException&) {
        status = 101;
    }
}

int QZVZviData::GetMaxNodeId() const
{
    int m = 0;
    for (const ZviNode& n : nodes) m = std::max(m, n.label);
    return m;
}

int QZVZviData::GetMaxElementId() const
{
    int m = 0;
    for (const ZviElement& e : elements) m = std::max(m, e.label);
    return m;
}

std::array<int, 4> QZVZviData::GetCornerNodes(int i) const
{
    const ZviElement& e = elements.at(static_cast<std::size_t>(i));
    std::array<int, 4> c{};
    // Only the leading nodes count as corners: three of the six for kind 5, four of the nine for
    // kind 4.
    const int corners = (e.kind == 2 || e.kind == 5) ? 3 : 4;
    for (int k = 0; k < corners && k < static_cast<int>(e.nodes.size()); ++k) c[k] = e.nodes[k];
    if (corners == 3) c[3] = c[0];
    return c;
}

std::array<int, 4> QZVZviData::GetElementHeader(int i) const
{
    const ZviElement& e = elements.at(static_cast<std::size_t>(i));
    return {e.set, e.marker, e.fourth, e.kind};
}

ZviMeshArrays QZVZviData::MakeMeshArrays() const
{
    ZviMeshArrays a;
    a.nodeCount = GetNodeCount();
    a.elementCount = GetElementCount();
    a.maxNodeId = GetMaxNodeId();
    a.maxElementId = GetMaxElementId();
    a.nodeIds.assign(1, 0);
    a.coordinates.assign(3, 0.0);
    for (const ZviNode& n : nodes) {
        a.nodeIds.push_back(n.label);
        a.coordinates.insert(a.coordinates.end(), {n.x, n.y, n.z});
    }
    a.elementIds.assign(1, 0);
    a.propertyIds.assign(1, 0);
    a.connectivity.assign(4, 0);
    a.headers.assign(4, 0);
    for (int i = 0; i < GetElementCount(); ++i) {
        const ZviElement& e = elements[static_cast<std::size_t>(i)];
        a.elementIds.push_back(e.label);
        // The sign only marks a welded-blank element; set -2 belongs to material 2.
        a.propertyIds.push_back(e.set < 0 ? -e.set : e.set);
        const std::array<int, 4> c = GetCornerNodes(i);
        a.connectivity.insert(a.connectivity.end(), c.begin(), c.end());
        const std::array<int, 4> h = GetElementHeader(i);
        a.headers.insert(a.headers.end(), h.begin(), h.end());
    }
    return a;
}

int QZVZviData::GetEffectiveElementCount() const
{
    int n = 0;
    for (const ZviElement& e : elements)
        if (e.set != 0) ++n;
    return n;
}

ZviControlLine QZVZviData::CompleteControl() const
{
    ZviControlLine c = control;
    c.MakeComplete();
    int nvfix = 0;
    // Ignored tables still count in slot 40 below, but their lines stay out of this sum.
    for (const ZviDispTable& t : dispTables)
        if (t.kind != 0) nvfix += static_cast<int>(t.lines.size());
    c.Set(1, GetNodeCount());
    c.Set(2, GetEffectiveElementCount());
    // One row more than the stored materials, for the extra last row: 2 materials give 3.
    c.Set(3, static_cast<int>(materials.size()) + 1);
    c.Set(4, static_cast<int>(materials.size()));
    c.Set(6, nvfix);
    c.Set(28, static_cast<int>(zones.size()));
    c.Set(40, static_cast<int>(dispTables.size()));
    c.Set(43, 22);
    return c;
}

void QZVZviData::Release() { *this = QZVZviData(); }
