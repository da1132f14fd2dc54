#pragma once

#include "QZVObject.h"

#include <string>

class MeshRepairSettings;

// The desktop program's name of a mesh-check kind (0..18); "Undefined" outside.
const char* MeshCheckKindName(int kind);
// A kind below 0 or above 19 becomes 19 (undefined); others stay.
int ClampMeshCheckKind(int kind);

// Defects found per mesh-check kind by the last check or repair.
class MeshCheckCounts : public QZVObject {
public:
    static constexpr int kKinds = 19;

    // Takes the 19 counts of a run (index = check kind): a negative count is
    // kept as 0, the count of a kind the settings leave off as 0.
    void SetFromCheck(const int counts[kKinds], const MeshRepairSettings& settings);
    // The count of a kind; 0 outside 0..18.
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
};
