/*
 * Keeps a section profile as two matching lists of points, one in model and one in window
 * coordinates, and lets the user add points to it and cut it. A click is projected onto the window
 * segments; the share t found there also places the new model point, and its index goes into
 * m_inserted. FindTrimIndices later chooses the trim points among those indices, and TrimToPoints
 * cuts both lists alike. The line owns the points of both lists and deletes those it drops.
 */
#include "BinderLine.h"

#include <cmath>

#include "BinderCurve.h"
#include "BinderPoint.h"

namespace {
double PlanDistance(const QZVPoint3D& a, const QZVPoint3D& b) { return std::hypot(a.GetX() - b.GetX(), a.GetY() - b.GetY()); }
double Distance(const QZVPoint3D& a, const QZVPoint3D& b)
{
    return std::hypot(a.GetX() - b.GetX(), a.GetY() - b.GetY(), a.GetZ() - b.GetZ());
}
void DeleteAll(PtrVector<QZVPoint3D>& v)
{
    for (QZVPoint3D* p : v) delete p;
    v.clear();
}
}  // namespace

BinderLine::BinderLine(const BinderCurve& curve)
{
    // The positions are copied, so the line does not need the curve after construction.
    for (int i = 0; i < curve.GetCount(); ++i) m_points.push_back(new QZVPoint3D(curve.GetPoint(i)->position));
}

BinderLine::~BinderLine()
{
    DeleteAll(m_points);
    DeleteAll(m_screen);
}

void BinderLine::SetScreenPoints(const PtrVector<QZVPoint3D>& points)
{
    // The old points are deleted before the new pointers are stored. From then on the line deletes
    // the new points, so the caller must not.
    DeleteAll(m_screen);
    m_screen = points;
}

void BinderLine::ClearScreenPoints() { DeleteAll(m_screen); }

// Works in x and y and then interpolates z along the segment. With A (0,0,0), B (10,0,20) and C
// (4,3,0), len2 is 100, t is 0.4 and the foot is (4,0,8). The length test also guards the
// division. On false the foot is not written, though t may be.
bool BinderLine::ProjectOntoSegment(const QZVPoint3D& a, const QZVPoint3D& b, const QZVPoint3D& c, QZVPoint3D& foot,
                                    double& t)
{
    const double dx = b.GetX() - a.GetX(), dy = b.GetY() - a.GetY();
    const double len2 = dx * dx + dy * dy;
    if (len2 < 1e-6) return false;
    t = (dx * (c.GetX() - a.GetX()) + dy * (c.GetY() - a.GetY())) / len2;
    if (t < 0.0 || t > 1.0) return false;
    foot = QZVPoint3D(a.GetX() + t * dx, a.GetY() + t * dy, a.GetZ() + t * (b.GetZ() - a.GetZ()));
    return true;
}

// Takes the first segment in line order that is close enough, which need not be the nearest one.
bool BinderLine::InsertPointAt(double x, double y)
{
    const QZVPoint3D click(x, y, 0.0);
    // Window and model points must correspond one to one.
    if (m_screen.size() != m_points.size()) return false;
    for (std::size_t i = 0; i + 1 < m_screen.size(); ++i) {
        QZVPoint3D foot;
        double t = 0.0;
        if (!ProjectOntoSegment(*m_screen[i], *m_screen[i + 1], click, foot, t)) continue;
        if (PlanDistance(click, foot) > 10.0) continue;
        const int at = static_cast<int>(i) + 1;
        m_screen.insert(m_screen.begin() + at, new QZVPoint3D(foot));
        // Indices at or behind the new point move up by one so that they still name the same
        // points. With 3 and 6 stored and a point inserted at 5, the list becomes 3, 7, 5: it is
        // in order of insertion, not sorted.
        for (int& k : m_inserted)
            if (k >= at) ++k;
        m_inserted.push_back(at);
        // These refer to the point objects, not to slots of the list, so they stay valid while the
        // insert moves the pointers.
        const QZVPoint3D& a = *m_points[i];
        const QZVPoint3D& b = *m_points[i + 1];
        m_points.insert(m_points.begin() + at,
                        new QZVPoint3D(a.GetX() + t * (b.GetX() - a.GetX()), a.GetY() + t * (b.GetY() - a.GetY()),
                                       a.GetZ() + t * (b.GetZ() - a.GetZ())));
        return true;
    }
    return false;
}

bool BinderLine::HitTest(double x, double y, double& distance) const
{
    const QZVPoint3D click(x, y, 0.0);
    for (std::size_t i = 0; i + 1 < m_screen.size(); ++i) {
        QZVPoint3D foot;
        double t = 0.0;
        if (!ProjectOntoSegment(*m_screen[i], *m_screen[i + 1], click, foot, t)) continue;
        const double d = PlanDistance(click, foot);
        if (d <= 5.0) {
            distance = d;
            return true;
        }
    }
    distance = 3.4028235e38;
    return false;
}

bool BinderLine::FindTrimIndices(const PtrVector<QZVPoint3D>& picks, int& first, int& last) const
{
    first = last = -1;
    if (m_points.size() < 2 || picks.empty() || picks[0] == nullptr) return false;
    const QZVPoint3D& F = *m_points.front();
    const QZVPoint3D& L = *m_points.back();
    const QZVPoint3D& P1 = *picks[0];
    const double dF = Distance(P1, F), dL = Distance(P1, L);
    double bestF = 3.4028235e38, bestL = 3.4028235e38;
    // Distances are taken from the foot on the straight chord between the line's ends. With ends
    // at 0 and 100, P1 at 50 and inserted points at 20 and 70, the first trim point is 20 away
    // from its end and the last one 30; both are below 50, so both are kept.
    for (int index : m_inserted) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_points.size()) continue;
        QZVPoint3D foot;
        double t = 0.0;
        if (!ProjectOntoSegment(F, L, *m_points[static_cast<std::size_t>(index)], foot, t)) break;
        const double toF = Distance(foot, F), toL = Distance(foot, L);
        if (toF < bestF) bestF = toF, first = index;
        if (toL < bestL) bestL = toL, last = index;
    }
    if (first >= 0 && !(bestF < dF)) first = -1;
    if (last >= 0 && !(bestL < dL)) last = -1;
    // A point cannot end the line on both sides.
    if (first >= 0 && last >= 0 && first > last) {
        first = last = -1;
        return false;
    }
    return true;
}

void BinderLine::GetTrimPoints(const PtrVector<QZVPoint3D>& picks, const QZVPoint3D*& firstTrim,
                               const QZVPoint3D*& lastTrim) const
{
    int first = -1, last = -1;
    FindTrimIndices(picks, first, last);
    firstTrim = first >= 0 ? m_points[static_cast<std::size_t>(first)] : nullptr;
    lastTrim = last >= 0 ? m_points[static_cast<std::size_t>(last)] : nullptr;
}

void BinderLine::FindTrimPoints(const PtrVector<QZVPoint3D>& picks, QZVPoint3D*& firstTrim, QZVPoint3D*& lastTrim)
{
    int first = -1, last = -1;
    const bool found = FindTrimIndices(picks, first, last);
    // The pointers are taken before the cut because erasing the front shifts the indices. The cut
    // keeps its two end points, so the pointers remain valid.
    firstTrim = first >= 0 ? m_points[static_cast<std::size_t>(first)] : nullptr;
    lastTrim = last >= 0 ? m_points[static_cast<std::size_t>(last)] : nullptr;
    if (found) TrimToPoints(first, last);
}

void BinderLine::TrimToPoints(int firstIndex, int lastIndex)
{
    // The tail goes first, since erasing the front would shift lastIndex. With 10 points and
    // indices 2 and 6, points 7 to 9 go, then 0 and 1, and 5 remain. An index of -1 leaves its
    // side alone.
    auto cut = [](PtrVector<QZVPoint3D>& v, int firstIndex, int lastIndex) {
        if (lastIndex >= 0 && static_cast<std::size_t>(lastIndex) < v.size()) {
            for (std::size_t i = static_cast<std::size_t>(lastIndex) + 1; i < v.size(); ++i) delete v[i];
            v.erase(v.begin() + lastIndex + 1, v.end());
        }
        if (firstIndex >= 0 && static_cast<std::size_t>(firstIndex) < v.size()) {
            for (int i = 0; i < firstIndex; ++i) delete v[static_cast<std::size_t>(i)];
            v.erase(v.begin(), v.begin() + firstIndex);
        }
    };
    cut(m_points, firstIndex, lastIndex);
    cut(m_screen, firstIndex, lastIndex);
}
