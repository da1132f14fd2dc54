/*
 * Gives the part rotation access to a part model's mesh, attached points and orientation matrix,
 * and can take an accumulated rotation back. The adapter copies none of these: it works on the
 * model's own data, so the model must outlive it. Mesh, points and matrix describe one state and
 * have to change together, after which bounds and normals are derived anew.
 */
#include "PartModelRotation.h"

#include "DisplayMesh.h"
#include "PartModel.h"
#include "PartRotation.h"
#include "Polyline.h"
#include "PolylinePoint.h"
#include "QZVMappedPoint.h"
#include "QZVMappedPointTable.h"

PartModelRotation::PartModelRotation(PartModel& model) : m_model(model)
{
    UpdatePartBounds(*this);
}

BasicMesh& PartModelRotation::DisplayMesh()
{
    return *m_model.m_mesh;
}

void PartModelRotation::SetCentre(const float centre[3], bool)
{
    for (int k = 0; k < 3; ++k)
        m_centre[k] = centre[k];
}

double* PartModelRotation::Transform()
{
    return m_model.m_orientationMatrix.data();
}

// Null lines, points and tables are skipped. Of a mapped point only its result position is handed
// to the callback, which changes it in place.
void PartModelRotation::ForEachMovedPoint(const std::function<void(QZVPoint3D&)>& move)
{
    for (Polyline* line : m_model.m_conditionLines) {
        if (!line)
            continue;
        for (int i = 0; i < line->GetPointCount(); ++i)
            if (PolylinePoint* p = line->GetPoint(i))
                move(*p);
    }
    for (QZVMappedPointTable* table : m_model.m_mappedPoints) {
        if (!table)
            continue;
        for (int i = 0; i < table->GetCount(); ++i)
            move(table->GetPoint(i).m_result);
    }
}

void PartModelRotation::SetCoordinateSystem(const double[3][3], const double[3], const double[3])
{
    // The part model keeps its frame in the orientation matrix itself.
}

void PartModelRotation::RecomputeNormals()
{
    m_model.m_mesh->ComputeElementNormals();
    m_model.m_mesh->ComputeNodeNormals();
}

// Valid only while the matrix holds a pure rotation and a translation, since the transpose then
// serves as the inverse. With a quarter turn about z and a shift of 5 in x, (1,0,0) had become
// (5,1,0); subtracting the shift gives (0,1,0), and the columns of R turn that back into (1,0,0).
void PartModelRotation::UndoTransform()
{
    std::array<double, 16>& t = m_model.m_orientationMatrix;
    // x = R^T (x' - t) for the accumulated x' = R x + t.
    auto back = [&](double x[3]) {
        const double d[3] = {x[0] - t[3], x[1] - t[7], x[2] - t[11]};
        for (int r = 0; r < 3; ++r)
            x[r] = t[r] * d[0] + t[4 + r] * d[1] + t[8 + r] * d[2];
    };
    BasicMesh& mesh = *m_model.m_mesh;
    // Node numbers start at 1, so the count itself is a valid index.
    for (int i = 1; i <= mesh.GetNodeCount(); ++i)
        back(mesh.NodeCoords(i));
    ForEachMovedPoint([&](QZVPoint3D& p) {
        double x[3] = {p.GetComponent(0), p.GetComponent(1), p.GetComponent(2)};
        back(x);
        for (int k = 0; k < 3; ++k)
            p.SetComponent(k, x[k]);
    });
    // Reset only after the last point is moved, because the lambda reads the matrix by reference.
    t = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    UpdatePartBounds(*this);
    RecomputeNormals();
}
