#pragma once

#include "MeshRecord.h"

// Repairs a prepared and examined record pass by pass: the most urgent kind
// with defects, every defective entity of it to the kind's step, compaction,
// the touched entities examined again; at most kMaxRepairPasses passes.
// 0 when the run ends normally, 1 when a step or a re-check fails or memory
// runs out (the record is then partly repaired but consistent).
int RepairMeshRecord(MeshRecord& record);
// On the current record: 1 when there is none or the run fails.
int RepairMeshRecordOnCurrent();

constexpr int kMaxRepairPasses = 150;
constexpr int kMaxConnectivityPasses = 30;
constexpr int kRepairHistory = 10;

// The entity numbers of the pending defects of the record's repair kind, newest first, at most n.
int CollectDefects(const MeshRecord& record, int* out, int n);
