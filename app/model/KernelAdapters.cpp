/*
 * Converts meshes and materials between the application's classes and the kernel's. The two mesh
 * builders create a whole part or mesh, while the two node copies only move coordinates between a
 * mesh and a model that already match in node count. Mesh nodes and elements count from 1 and
 * kernel indices from 0, so each crossing shifts by one. After coordinates change, the derived
 * normals are recomputed in the same call.
 */
#include "KernelAdapters.h"

#include "DisplayMesh.h"
#include "FormingLimit.h"
#include "MaterialRecord.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVList.h"
#include "QZVMaterial.h"
#include "QZVNode.h"

#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

// Nodes are added before elements because each element stores pointers to nodes already in the
// model. The derived data follows once the whole topology is there.
void BuildFEModel(const DisplayMesh& mesh, QZVFEModel& model)
{
    try {
        model.Clear();
        const int nodes = mesh.GetNodeCount();
        const int elements = mesh.GetElementCount();
        // The reserve calls get 10 for an empty mesh, so they are never given zero or a negative
        // size.
        model.ReserveElements(elements > 0 ? elements : 10);
        model.ReserveNodes(nodes > 0 ? nodes : 10);
        model.ReserveEdges(nodes > 0 ? 4 * nodes : 10);
        for (int i = 1; i <= nodes; ++i) {
            const double* p = mesh.NodeCoords(i);
            // A mesh id of 0 or less is replaced by the running number as label.
            const int label = mesh.GetNodeId(i) > 0 ? mesh.GetNodeId(i) : i;
            model.AddNode(new QZVNode(i, label, p[0], p[1], p[2]));
        }
        for (int e = 1; e <= elements; ++e) {
            const int* c = mesh.ElementNodes(e);
            // A triangle repeats its first corner as the fourth: corners 4, 7, 9, 4 give type 2,
            // while 4, 7, 9, 12 give type 1.
            const int type = c[3] == c[0] ? 2 : 1;
            const int label = mesh.GetElementId(e) > 0 ? mesh.GetElementId(e) : e;
            // The unique_ptr owns the element while its corners are set, so the throw below does
            // not leak it; release hands it over only when it is complete.
            std::unique_ptr<QZVElement> element(QZVElement::Create(type, e, label));
            element->SetPropertyID(mesh.GetPropertyId(e));
            const int corners = element->GetNodeCount();
            for (int j = 0; j < corners; ++j) {
                // Checked before the shift to a 0-based index. The exception does not leave this
                // function: the catch below turns it into an empty model.
                if (c[j] < 1 || c[j] > nodes) throw std::out_of_range("invalid vector<T> subscript");
                element->SetNode(j, model.GetNode(c[j] - 1));
            }
            model.AddElement(element.release());
        }
        model.BuildEdges();
        model.ComputeElementNormals();
        model.ComputeElementCenters();
        model.BuildBoundaries();
    } catch (...) {
        // The caller sees an empty part; nothing may escape.
        try {
            model.Clear();
        } catch (...) {
        }
    }
}

void BuildDisplayMeshFromModel(const QZVFEModel& model, DisplayMesh*& slot)
{
    // The slot is nulled right after the delete, so an exception further down leaves no dangling
    // pointer in it. The new mesh is stored only once all arrays are filled.
    delete slot;
    slot = nullptr;
    const int nodes = model.GetNodeCount();
    const int elements = model.GetElementCount();
    // All arrays have an unused entry 0, so mesh number i is also the index. Node 1 has its
    // coordinates at 3 to 5, element 1 its corners at 4 to 7.
    std::vector<int> nodeIds(static_cast<std::size_t>(nodes) + 1, 0);
    std::vector<double> coordinates(3 * (static_cast<std::size_t>(nodes) + 1), 0.0);
    for (int i = 0; i < nodes; ++i) {
        const QZVNode* node = model.GetNode(i);
        if (node == nullptr) throw std::out_of_range("invalid vector<T> subscript");
        nodeIds[static_cast<std::size_t>(i) + 1] = node->GetLabel();
        double* p = &coordinates[3 * (static_cast<std::size_t>(i) + 1)];
        p[0] = node->GetX();
        p[1] = node->GetY();
        p[2] = node->GetZ();
    }
    std::vector<int> elementIds(static_cast<std::size_t>(elements) + 1, 0);
    std::vector<int> propertyIds(static_cast<std::size_t>(elements) + 1, 0);
    std::vector<int> connectivity(4 * (static_cast<std::size_t>(elements) + 1), 0);
    std::vector<int> attributes(4 * (static_cast<std::size_t>(elements) + 1), 0);
    for (int e = 0; e < elements; ++e) {
        const QZVElement* element = model.GetElement(e);
        const std::size_t k = static_cast<std::size_t>(e) + 1;
        elementIds[k] = element->GetLabel();
        propertyIds[k] = element->GetPropertyID();
        const int corners = element->GetNodeCount();
        for (int j = 0; j < corners && j < 4; ++j) {
            const QZVNode* node = element->GetNode(j);
            if (node == nullptr) throw std::out_of_range("invalid vector<T> subscript");
            // Corners are stored by node ID, not by the label that goes into nodeIds.
            connectivity[4 * k + static_cast<std::size_t>(j)] = node->GetID();
        }
        // Writes the closed form of a triangle that BuildFEModel recognises: 4, 7, 9 becomes 4, 7,
        // 9, 4.
        if (corners == 3) connectivity[4 * k + 3] = connectivity[4 * k];
        attributes[4 * k] = 1;
        attributes[4 * k + 1] = 1;
        attributes[4 * k + 2] = 0;
        // Carries the same 2 for a triangle and 1 otherwise that BuildFEModel uses as element
        // type.
        attributes[4 * k + 3] = corners == 3 ? 2 : 1;
    }
    slot = new DisplayMesh(nodes, elements, model.GetMaxNodeLabel(), model.GetMaxElementLabel(), nodeIds.data(),
                           elementIds.data(), propertyIds.data(), coordinates.data(), connectivity.data(),
                           attributes.data());
}

bool CopyMeshNodesToModel(const DisplayMesh& mesh, QZVFEModel& model)
{
    const int nodes = mesh.GetNodeCount();
    if (nodes != model.GetNodeCount()) return false;
    // A separate pass looks for missing nodes first, so one found late in the list does not leave
    // the earlier nodes already moved.
    for (int i = 0; i < nodes; ++i)
        if (model.GetNodes()[static_cast<std::size_t>(i)] == nullptr) return false;
    for (int i = 0; i < nodes; ++i) {
        const double* p = mesh.NodeCoords(i + 1);
        model.GetNodes()[static_cast<std::size_t>(i)]->Set(p[0], p[1], p[2]);
    }
    try {
        model.OrientNormalsUp();
        model.ComputeNodeNormals();
        model.ComputeElementCenters();
        model.ComputeBoundaryNormals();
    } catch (const QZVException&) {
        return false;
    }
    return true;
}

bool CopyModelNodesToMesh(const QZVFEModel& model, DisplayMesh& mesh)
{
    const int nodes = mesh.GetNodeCount();
    if (nodes != model.GetNodeCount()) return false;
    // As in CopyMeshNodesToModel, all nodes are checked before the first coordinate is written.
    for (int i = 0; i < nodes; ++i)
        if (model.GetNodes()[static_cast<std::size_t>(i)] == nullptr) return false;
    for (int i = 0; i < nodes; ++i) {
        const QZVNode* node = model.GetNodes()[static_cast<std::size_t>(i)];
        double* p = mesh.NodeCoords(i + 1);
        p[0] = node->GetX();
        p[1] = node->GetY();
        p[2] = node->GetZ();
    }
    // The mesh keeps normals of its own, which would still describe the old shape without these
    // two calls.
    mesh.ComputeElementNormals();
    mesh.ComputeNodeNormals();
    return true;
}

QZVMaterial* MakeKernelMaterial(const MaterialRecord& record)
{
    QZVMaterial* m = QZVMaterial::Create();
    // The comparison is written so that NaN also ends up as 0, since NaN > 0 is false.
    const auto nonNegative = [](float v) { return v > 0.0f ? static_cast<double>(v) : 0.0; };
    m->m_id = record.id;
    // Kinds other than 0 and 1 fall back to 0.
    m->m_kind = record.kind == 0 || record.kind == 1 ? record.kind : 0;
    m->m_name = QZVString(record.title);
    m->m_secondName = QZVString(record.typeName());
    m->m_yieldStress = nonNegative(record.yieldStress);
    m->m_n = nonNegative(record.n);
    m->m_r = nonNegative(record.r);
    m->m_K = nonNegative(record.K);
    m->m_thickness = nonNegative(record.thickness);
    m->m_density = nonNegative(record.density);
    m->m_modulusE = nonNegative(record.modulus);
    m->m_poisson = nonNegative(record.poisson);
    m->m_friction = nonNegative(record.friction);
    m->m_baseCost = nonNegative(record.baseCost);
    m->m_scrapCost = nonNegative(record.scrapCost);
    m->m_additionalCost = nonNegative(record.additionalCost);
    m->m_consumables = nonNegative(record.consumables);
    m->m_maxThinning = nonNegative(record.maxThinning);
    m->m_maxShear = nonNegative(record.maxShear);
    m->m_tensileStrength = nonNegative(record.tensileStrength);
    // Testing k + 1 drops an unpaired last value: five numbers give two points. The forming-limit
    // loop does the same.
    for (std::size_t k = 0; k + 1 < record.stressStrain.size(); k += 2)
        m->AddStressStrainPoint(record.stressStrain[k], record.stressStrain[k + 1]);
    for (std::size_t k = 0; k + 1 < record.formingLimit.size(); k += 2)
        m->AddFlcPoint(record.formingLimit[k], record.formingLimit[k + 1]);
    m->m_userFlc = m->HasFlc() ? 1 : 0;
    // A record with fld0 34.33 and no curve keeps 34.33 with flag 0. The same record with a curve
    // gets flag 1 and the kernel's value.
    if (record.fld0 > 0.0f && record.formingLimit.empty()) {
        m->m_fld0FromCurve = 0;
        m->m_fld0 = record.fld0;
    } else {
        m->m_fld0FromCurve = 1;
        // The kernel function is given the material itself, so this stays after the properties and
        // curve points are filled in.
        const double fld0 = FldGetFLC0(*m);
        // A result that is not above 0, NaN included, is stored as 0.
        m->m_fld0 = fld0 > 0.0 ? fld0 : 0.0;
    }
    return m;
}

void CopyPointList(QZVList<QZVPoint3D>* source, PtrVector<QZVPoint3D>& points)
{
    if (source == nullptr) throw QZVExceptionNullPointer("CopyPointList: no point list");
    // The null test comes before this, so a null source leaves the vector as it was.
    points.clear();
    // First and Next move the list's own position, so no other walk over the same list may be in
    // progress.
    for (QZVPoint3D* p = source->First(); p != nullptr; p = source->Next()) points.push_back(p->CreateCopy());
}

double ScaleByExp(double a, double b) { return a * std::exp(b); }
