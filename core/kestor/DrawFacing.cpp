/*
 * Sums up a piece element by element, then measures how far its level lines are from sharing one
 * direction. Add puts each element's area, height component and unit normal into running totals,
 * and its level line into one of two sets by the side it faces. Result reads the totals without
 * changing them, so elements may still be added afterwards.
 */
#include "DrawFacing.h"

#include <cmath>

namespace kestor {

void DrawFacingTally::Add(const double (*corners)[3], int count)
{
    // The element's area vector (Newell), round its corners in their order.
    double a[3] = {0.0, 0.0, 0.0};
    for (int j = 0; j < count; ++j) {
        const double* p = corners[j];
        const double* r = corners[j + 1 == count ? 0 : j + 1];
        a[0] += 0.5 * (p[1] * r[2] - p[2] * r[1]);
        a[1] += 0.5 * (p[2] * r[0] - p[0] * r[2]);
        a[2] += 0.5 * (p[0] * r[1] - p[1] * r[0]);
    }
    const double area = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    ++m_facing.elements;
    m_facing.area += area;
    m_facing.seen += a[2];
    if (count == 3 || count == 4) {
        const double* p0 = corners[0];
        const double* p1 = corners[1];
        const double* p2 = corners[2];
        const double* p3 = corners[count - 1];
        double u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = count == 4 ? p2[i] - p0[i] : p1[i] - p0[i];
            v[i] = count == 4 ? p3[i] - p1[i] : p2[i] - p0[i];
        }
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Each element counts once whatever its size; a normal too short to divide by goes in as
        // it is.
        m_facing.normals += length > 1e-20 ? n[2] * (1.0 / length) : n[2];
    } else if (area > 0.0) {
        m_facing.normals += a[2] / area;
    }
    // An element seen edge on has no weight, and one without area must not reach the divisions
    // below.
    if (!(a[2] != 0.0)) return;
    const double nx = a[0] / area, ny = a[1] / area;
    if (std::fabs(nx) < kLevelLean && std::fabs(ny) < kLevelLean) return;
    // The level line runs along (-ny, nx); its doubled angle, weighted.
    const int side = a[2] < 0.0 ? 0 : 1;
    const double lean = nx * nx + ny * ny, weight = std::fabs(a[2]);
    m_weight[side] += weight;
    // Doubling the angle makes a line and its reverse the same: a line along x adds (1, 0) times
    // its weight, one along y (-1, 0).
    m_cos[side] += weight * (ny * ny - nx * nx) / lean;
    m_sin[side] += weight * (-2.0 * nx * ny) / lean;
}

DrawFacing DrawFacingTally::Result() const
{
    // The least over all lines of the weighted sine squared of the angle to them.
    const auto off = [this](int side) {
        // Weights 3 and 1 at right angles give 0.5 * (4 - 2) = 1, the lighter one whole; fmax
        // stops rounding from going below zero.
        return std::fmax(0.0, 0.5 * (m_weight[side] - std::hypot(m_cos[side], m_sin[side])));
    };
    DrawFacing facing = m_facing;
    facing.crossed = off(0);
    facing.crossedTurned = off(1);
    return facing;
}

}  // namespace kestor
