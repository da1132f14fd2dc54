// A grid part in the part model and vertex lines on it, for the part-model tests.
#pragma once

#include "GridMesh.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVElement.h"
#include "QZVFEModel.h"

#include <array>
#include <vector>

// The model's mesh and part become an nx x ny grid of unit squares in z = 0.
inline void UseGrid(PartModel& model, int nx, int ny,
                    const std::function<std::array<double, 3>(int, int)>& position = UnitSquares)
{
    delete model.m_mesh;
    model.m_mesh = GridMesh(nx, ny, position).release();
    delete model.m_fePart;
    model.m_fePart = GridModel(*model.m_mesh).release();
}

// Vertices at the plan points (z from the element under them), each on its element.
inline void AddVertices(const QZVFEModel& part, Polyline& line, const std::vector<std::array<double, 2>>& points)
{
    for (const auto& xy : points) {
        double xi = 0.0, eta = 0.0;
        const QZVElement* e = part.FindNearestElement(QZVPoint3D(xy[0], xy[1], 0.0), xi, eta);
        const QZVPoint3D at = e->PointAt(xi, eta);
        auto* p = new PolylinePoint(xy[0], xy[1], at.GetZ());
        p->element = e->GetID();
        p->local[0] = xi;
        p->local[1] = eta;
        p->vertex = 1;
        p->marker = 1;
        line.AddPoint(p);
    }
}
