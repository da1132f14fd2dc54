#pragma once

#include "PtrVector.h"

#include <vector>

class DisplayMesh;
class MaterialRecord;
class QZVFEModel;
class QZVMaterial;
class QZVPoint3D;
template <class T>
class QZVList;

// Conversions between the application model (DisplayMesh, MaterialRecord)
// and the kernel classes (QZVFEModel, QZVMaterial).

// Empties the kernel part and fills it from the mesh (nodes, elements,
// edges, normals, centres, boundaries). Never throws: on any failure the
// kernel part is left empty.
void BuildFEModel(const DisplayMesh& mesh, QZVFEModel& model);
// Replaces the mesh in the slot by one made from the kernel part (the slot is
// empty when that fails with an out-of-range error, which passes on).
void BuildDisplayMeshFromModel(const QZVFEModel& model, DisplayMesh*& slot);
// Moves the kernel nodes to the mesh's coordinates; false (nothing moved)
// when the node counts differ or a node is missing.
bool CopyMeshNodesToModel(const DisplayMesh& mesh, QZVFEModel& model);
// Moves the mesh nodes to the kernel coordinates; false as above.
bool CopyModelNodesToMesh(const QZVFEModel& model, DisplayMesh& mesh);
// A new kernel material (owned by the caller) from the record; negative
// values become 0; FLD0 from the record when it is above 0 and there is no
// forming-limit curve, else computed by the kernel (flag 1).
QZVMaterial* MakeKernelMaterial(const MaterialRecord& record);
// Refills the vector with copies of the source list's points (the old
// entries are not deleted); QZVExceptionNullPointer for a null source.
void CopyPointList(QZVList<QZVPoint3D>* source, PtrVector<QZVPoint3D>& points);
// a e^b.
double ScaleByExp(double a, double b);
