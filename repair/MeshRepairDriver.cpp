/*
 * Repairs a mesh record in a loop of passes, each devoted to one defect kind. A pass picks the
 * kind, copies its pending entities into a list, hands them one by one to that kind's step,
 * compacts the record and examines the touched entities again, so the next choice sees fresh
 * defect counts. Counters in the pass state retire some kinds after a number of passes, and a
 * short history marks duplicate elements and folded edges that come back. The record must be
 * examined beforehand, because the choice of kind rests on its defect counts.
 */
#include "MeshRepairDriver.h"

#include "MeshChecks.h"
#include "MeshEdit.h"
#include "MeshRepairSteps.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace {

// What one run remembers between its passes; a new run starts from nothing, so the limits count
// per run.
struct PassState {
    int passCount = 0;
    int connectivityPasses = 0;
    bool connectivityStopped = false;
    int triMinPasses = 0;
    bool triMaxDone = false, quadMinDone = false, quadMaxDone = false;
    // Set by the first pass of the kind with at most kRepairHistory entities; longer lists before
    // that leave no history.
    bool duplicateHistory = false;
    std::vector<int> duplicates;
    bool foldHistory = false;
    std::vector<std::array<int, 3>> folds;  // edge, its first two elements
};

// The first allowed row with a defect wins, so the table order is the priority. Kind 12 stands
// twice: its first pass comes early, its second only when no row above applies, and after two
// passes neither row admits it. Kinds 3, 4 and 19 have no row and never start a pass.
void ChooseRepairKind(MeshRecord& r, const PassState& s)
{
    struct Choice {
        int kind;
        bool allowed;
    };
    const Choice order[] = {{1, true},
                            {0, true},
                            {2, true},
                            {8, true},
                            {9, true},
                            {17, true},
                            {16, true},
                            {5, true},
                            {12, s.triMinPasses == 0},
                            {7, true},
                            {18, true},
                            {6, !s.connectivityStopped},
                            {10, true},
                            {11, true},
                            {15, !s.quadMaxDone},
                            {14, !s.quadMinDone},
                            {12, s.triMinPasses == 1},
                            {13, !s.triMaxDone}};
    r.repairKind = kMeshNoRepairKind;
    for (const Choice& choice : order)
        if (choice.allowed && r.defectCount[choice.kind] > 0) {
            r.repairKind = choice.kind;
            return;
        }
}

// Places without an element stay 0, which is no element number because numbering starts at 1.
std::array<int, 2> FirstTwo(const MeshRecord& r, int edge)
{
    const MeshEdge* e = r.Edge(edge);
    std::array<int, 2> two{0, 0};
    for (size_t i = 0; e != nullptr && i < 2 && i < e->elementList.size(); ++i) two[i] = e->elementList[i];
    return two;
}

// Marks entities that were worked on in the previous pass of the kind with a minus sign.
void ApplyHistory(const MeshRecord& r, PassState& s, std::vector<int>& list)
{
    if (r.repairKind == 9) {
        if (s.duplicateHistory) {
            // The marks go into a copy, so the searches in list and the history saved below still
            // see positive numbers.
            std::vector<int> marked = list;
            for (size_t i = 0; i < list.size(); ++i) {
                if (std::find(s.duplicates.begin(), s.duplicates.end(), list[i]) == s.duplicates.end()) continue;
                marked[i] = -list[i];
                // The lookup takes the element counted from 0, hence the - 1. The partner is
                // marked even when it is not in the history itself.
                const int partner = r.Element(list[i]) ? FindDuplicateElement(r, list[i] - 1) : 0;
                for (size_t j = 0; j < list.size(); ++j)
                    if (list[j] == partner) marked[j] = -partner;
            }
            s.duplicates.assign(list.begin(), list.begin() + std::min<size_t>(kRepairHistory, list.size()));
            list = marked;
        } else if (list.size() <= static_cast<size_t>(kRepairHistory)) {
            s.duplicates = list;
            s.duplicateHistory = true;
        }
    } else if (r.repairKind == 7) {
        // Gathered before any number is negated, because Edge returns null for a negative number.
        std::vector<std::array<int, 3>> now;
        for (size_t i = 0; i < list.size() && now.size() < static_cast<size_t>(kRepairHistory); ++i)
            if (r.Edge(list[i]) != nullptr) {
                const std::array<int, 2> two = FirstTwo(r, list[i]);
                now.push_back({list[i], two[0], two[1]});
            }
        if (s.foldHistory) {
            for (int& x : list) {
                if (r.Edge(x) == nullptr) continue;
                const std::array<int, 2> two = FirstTwo(r, x);
                // A fold is recognised by its edge number or by its two elements in the same
                // order. With {12, 4, 9} in the history, edge 30 with elements 4 and 9 becomes
                // -30.
                for (const auto& h : s.folds)
                    if (h[0] == x || (h[1] == two[0] && h[2] == two[1])) {
                        x = -x;
                        break;
                    }
            }
            s.folds = now;
        } else if (list.size() <= static_cast<size_t>(kRepairHistory)) {
            s.folds = now;
            s.foldHistory = true;
        }
    }
}

// The kind's step on one entity; true when the result ends the run.
bool RunStep(MeshRecord& r, int kind, int entity)
{
    // Some steps fail on any nonzero result, others only on a positive one; the results of kinds 1
    // and 6 are ignored.
    switch (kind) {
    case 0: return RepairDuplicateNode(r, entity) != 0;
    case 1: RepairFreeNode(r, entity); return false;
    case 2: return RepairCoincidentNode(r, entity) != 0;
    case 5: return RepairBifurcation(r, entity) > 0;
    case 6: RepairConnectivity(r, entity); return false;
    case 7: return RepairFolded(r, entity) > 0;
    case 8: return RepairOrientation(r, entity) != 0;
    case 9: return RepairDuplicateElement(r, entity) != 0;
    case 10: return RepairWarpage(r, entity) != 0;
    case 11: return RepairAspectRatio(r, entity) > 0;
    case 12: return RepairTriMinAngle(r, entity) > 0;
    case 13: return RepairTriMaxAngle(r, entity) > 0;
    case 14: return RepairQuadMinAngle(r, entity) != 0;
    case 15: return RepairQuadMaxAngle(r, entity) != 0;
    case 16: return RepairJacobianRatio(r, entity) != 0;
    case 17: return RepairIllShaped(r, entity) != 0;
    case 18: return RepairMultipleMesh(r, entity) > 0;
    default: return false;
    }
}

int Run(MeshRecord& r)
{
    PassState s;
    for (; s.passCount < kMaxRepairPasses; ++s.passCount) {
        ChooseRepairKind(r, s);
        const int kind = r.repairKind;
        if (kind == kMeshNoRepairKind) break;
        // The steps work from this copy, so edits to the pending lists cannot disturb the loop
        // over the entities.
        std::vector<int> list(static_cast<size_t>(r.defectCount[kind]));
        list.resize(static_cast<size_t>(CollectDefects(r, list.data(), static_cast<int>(list.size()))));
        // The pass that reaches the limit still runs; the flag only keeps kind 6 from being chosen
        // afterwards.
        if (kind == 6 && ++s.connectivityPasses >= kMaxConnectivityPasses) s.connectivityStopped = true;
        if (kind == 12) ++s.triMinPasses;
        if (kind == 13) s.triMaxDone = true;
        if (kind == 14) s.quadMinDone = true;
        if (kind == 15) s.quadMaxDone = true;
        if (kind == 7 || kind == 9) ApplyHistory(r, s, list);
        for (int entity : list)
            if (RunStep(r, kind, entity)) return 1;
        CompactNodes(r);
        CompactEdges(r);
        CompactElements(r);
        if (kind == 2 || kind == 6 || kind == 7 || kind == 10 || kind == 17) {
            if (UnifyElementOrientation(r) != 0) return 1;
            OrientMeshUpwards(r);
            if (RecheckFolded(r) != 0) return 1;
        }
        if (RecheckTouched(r) != 0) return 1;
    }
    // Also reached when the pass limit is used up, so a result of 0 does not mean that every
    // defect is gone.
    if (UnifyElementOrientation(r) != 0) return 1;
    OrientMeshUpwards(r);
    return 0;
}

}  // namespace

int CollectDefects(const MeshRecord& r, int* out, int n)
{
    int count = 0;
    const int kind = r.repairKind;
    // kMeshNoRepairKind falls outside this range, so nothing is collected when no kind is chosen,
    // and the shift below stays valid. Kind 7, for example, tests the mask 128.
    if (kind < 0 || kind >= kMeshCheckKinds) return 0;
    for (const DefectEntry* e = r.pending[CheckKindClass(kind)].head; e != nullptr && count < n; e = e->next)
        if ((e->kindBits & (1u << kind)) != 0) out[count++] = e->entity;
    return count;
}

int RepairMeshRecord(MeshRecord& r)
{
    try {
        // The vectors used during a run throw when memory runs out; callers get the status 1
        // instead of the exception.
        return Run(r);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int RepairMeshRecordOnCurrent()
{
    MeshRecord* r = CurrentMeshRecord();
    return r == nullptr || RepairMeshRecord(*r) > 0 ? 1 : 0;
}
