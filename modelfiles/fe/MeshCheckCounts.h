#pragma once

#include "QZVObject.h"

#include <string>

class MeshRepairSettings;

// The kind of the nodes lying on another element's side, and the kind that names no check.
inline constexpr int kMeshCheckHangingNodeKind = 19;
inline constexpr int kMeshCheckKindUndefined = 20;

// The desktop program's name of a mesh-check kind (0..19); "Undefined" outside.
const char* MeshCheckKindName(int kind);
// A kind below 0 or above 20 becomes 20 (undefined); others stay.
int ClampMeshCheckKind(int kind);

// Defects found per mesh-check kind by the last check or repair.
class MeshCheckCounts : public QZVObject {
public:
    static constexpr int kKinds = 20;

    // Takes the 20 counts of a run (index = check kind): a negative count is
    // kept as 0, the count of a kind the settings leave off as 0. The count of
    // bifurcations with elements on each other becomes 0.
    void SetFromCheck(const int counts[kKinds], const MeshRepairSettings& settings);
    // Of the bifurcations (kind 5), those at which two elements lie on each
    // other: no more than the bifurcations, 0 when the settings leave them off.
    void SetElementsOnEachOther(int count, const MeshRepairSettings& settings);
    int GetElementsOnEachOther() const { return m_elementsOnEachOther; }
    // The count of a kind; 0 outside 0..19.
    int GetCount(int kind) const;
    // All counts 0.
    void Reset();
    // Number of kinds with defects: the lines of the defect list.
    int GetDefectKindCount() const;
    // Line n (1-based) of the defect list: "<count> - <kind name>" of the
    // n-th kind with defects; "0 - Undefined" when there is none.
    std::string FormatEntry(int n) const;

private:
    int m_counts[kKinds] = {};
    int m_elementsOnEachOther = 0;
};
