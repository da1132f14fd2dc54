#include "SelectionSet.h"

#include "BSplineSurface.h"
#include "DisplayMesh.h"
#include "FreeEdgeLoops.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PickBuffer.h"
#include "SurfaceModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

int WindowX(const ModelPoint& p) { return p.work[0]; }
int WindowY(const ModelPoint& p) { return p.work[1]; }

int PickKindOfMode(int mode)
{
    switch (mode) {
    case 0: return 10;
    case 1: return 11;
    case 2: return 8;
    case 3: return 9;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: return 7;
    case 9: return 15;
    case 10: return 16;
    default: return -1;
    }
}

// Distance of the first segment of a curve within the tolerance, negative when none.
double CurveHit(const ModelCurve* curve, int x, int y, double tolerance)
{
    for (const ModelPoint* p = curve->first; p != nullptr; p = p->next) {
        const ModelPoint* q = p->next;
        if (q == nullptr || q == curve->first) break;
        const double d = WindowSegmentDistance(*p, *q, x, y, tolerance);
        if (d >= 0.0) return d;
    }
    return -1.0;
}

bool CurveInside(const ModelCurve* curve, const int* polygon, int n)
{
    int count = 0;
    for (const ModelPoint* p = curve->first; p != nullptr && count <= curve->pointCount + 1; p = p->next, ++count) {
        if (!PointInWindowPolygon(WindowX(*p), WindowY(*p), polygon, n)) return false;
        if (p->next == curve->first) break;
    }
    return true;
}

bool SurfaceInside(const BSplineSurface* s, const int* polygon, int n)
{
    for (const ModelCurve* c = s->firstDisplay; c != nullptr; c = c->next)
        if (!CurveInside(c, polygon, n)) return false;
    for (const ModelCurve* c = s->firstLoop; c != nullptr; c = c->next)
        if (!CurveInside(c, polygon, n)) return false;
    return true;
}

}  // namespace

double WindowSegmentDistance(const ModelPoint& p, const ModelPoint& q, int cx, int cy, double tolerance)
{
    const double dx = static_cast<double>(WindowX(q)) - WindowX(p);
    const double dy = static_cast<double>(WindowY(q)) - WindowY(p);
    const double length = dx * dx + dy * dy;
    if (length < 0.000001) return -1.0;
    const double s = ((cx - WindowX(p)) * dx + (cy - WindowY(p)) * dy) / length;
    if (!(s >= 0.0 && s <= 1.0)) return -1.0;
    const double fx = WindowX(p) + s * dx;
    const double fy = WindowY(p) + s * dy;
    const double d = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy));
    return d > tolerance ? -1.0 : d;
}

bool PointInWindowPolygon(int x, int y, const int* polygon, int n)
{
    if (polygon == nullptr || n <= 0) return false;
    int count = 0;
    int xmin = INT_MAX, xmax = INT_MIN, ymin = INT_MAX, ymax = INT_MIN;
    for (int i = 0; i < n; ++i) {
        const int j = i == 0 ? n - 1 : i - 1;
        const double ax = static_cast<double>(polygon[2 * j]) - x, ay = static_cast<double>(polygon[2 * j + 1]) - y;
        const double bx = static_cast<double>(polygon[2 * i]) - x, by = static_cast<double>(polygon[2 * i + 1]) - y;
        if (((ay > 0) != (by > 0)) && (by * ax - bx * ay) * (by - ay) > 0) ++count;
        xmin = std::min(xmin, polygon[2 * i]);
        xmax = std::max(xmax, polygon[2 * i]);
        ymin = std::min(ymin, polygon[2 * i + 1]);
        ymax = std::max(ymax, polygon[2 * i + 1]);
    }
    return count % 2 == 1 && x >= xmin && x <= xmax && y >= ymin && y <= ymax;
}

SelectionSet::SelectionSet() : m_pickBuffer(std::make_unique<PickBuffer>()) {}

SelectionSet::~SelectionSet() = default;

void SelectionSet::SetMode(int mode)
{
    m_pickKind = PickKindOfMode(mode);
    if (mode != 11) m_mode = mode;
    m_points.clear();
    m_lines.clear();
    m_surfaces.clear();
    ReleaseCandidates();
    m_meshPick.reset();
    m_holeNodes.clear();
    m_holeSelected.clear();
    m_pickCount = 0;
    m_cursorX = m_cursorY = 0;
    m_meshPickState = 0;
    m_meshPickSubState = 0;
}

std::vector<QZVObject*> SelectionSet::GetSelection(int kind) const
{
    if (kind == 7) return m_surfaces;
    if (kind == 8) return m_lines;
    if (kind == 10) return m_points;
    return {};
}

std::vector<QZVObject*>* SelectionSet::SelectionOfKind(int kind)
{
    if (kind == 7) return &m_surfaces;
    if (kind == 8) return &m_lines;
    if (kind == 10) return &m_points;
    return nullptr;
}

void SelectionSet::ReleaseCandidates()
{
    m_candidates.clear();
    m_currentCandidate = -1;
}

QZVObject* SelectionSet::GetCandidate(int i) const
{
    return i >= 0 && i < GetCandidateCount() ? m_candidates[static_cast<std::size_t>(i)] : nullptr;
}

void SelectionSet::PutNearestFirst(const std::vector<double>& distances)
{
    if (m_candidates.size() < 2) return;
    std::size_t best = 0;
    for (std::size_t k = 1; k < distances.size(); ++k)
        if (distances[k] < distances[best]) best = k;
    std::swap(m_candidates[0], m_candidates[best]);
}

int SelectionSet::FindPointsAt(int x, int y, const SurfaceModel* model)
{
    ReleaseCandidates();
    if (model == nullptr) return 0;
    std::vector<double> distances;
    int guard = 0;
    for (ModelPoint* p = model->firstPoint; p != nullptr && guard <= model->pointCount; p = p->next, ++guard) {
        const int dx = std::abs(WindowX(*p) - x);
        const int dy = std::abs(WindowY(*p) - y);
        if (dx <= 7 && dy <= 7) {
            m_candidates.push_back(p);
            distances.push_back(dx + dy);
        }
    }
    PutNearestFirst(distances);
    return GetCandidateCount();
}

int SelectionSet::FindLinesAt(int x, int y, const SurfaceModel* model)
{
    ReleaseCandidates();
    if (model == nullptr) return 0;
    std::vector<double> distances;
    for (ModelCurve* c = model->firstCurve; c != nullptr; c = c->next) {
        const double d = CurveHit(c, x, y, 5.0);
        if (d >= 0.0) {
            m_candidates.push_back(c);
            distances.push_back(d);
        }
    }
    PutNearestFirst(distances);
    return GetCandidateCount();
}

int SelectionSet::FindSurfacesAt(int x, int y, const SurfaceModel* model)
{
    ReleaseCandidates();
    if (model == nullptr) return 0;
    std::vector<double> distances;
    for (BSplineSurface* s = model->firstSurface; s != nullptr; s = s->next) {
        double d = -1.0;
        for (const ModelCurve* c = s->firstDisplay; c != nullptr && d < 0.0; c = c->next) d = CurveHit(c, x, y, 3.0);
        for (const ModelCurve* c = s->firstLoop; c != nullptr && d < 0.0; c = c->next) d = CurveHit(c, x, y, 3.0);
        if (d >= 0.0) {
            m_candidates.push_back(s);
            distances.push_back(d);
        }
    }
    PutNearestFirst(distances);
    return GetCandidateCount();
}

void SelectionSet::ToggleCandidate()
{
    std::vector<QZVObject*>* selection = SelectionOfKind(m_pickKind);
    if (selection == nullptr) return;
    QZVObject* candidate = GetCurrentCandidate();
    if (candidate != nullptr) {
        const auto at = std::find(selection->begin(), selection->end(), candidate);
        if (at != selection->end()) selection->erase(at);
        else selection->push_back(candidate);
    }
    m_state = 1;
}

void SelectionSet::SelectInPolygon(int, int, const int* polygon, int n, const SurfaceModel* model)
{
    std::vector<QZVObject*>* selection = SelectionOfKind(m_pickKind);
    if (selection == nullptr || model == nullptr) return;
    std::vector<QZVObject*> inside;
    if (m_pickKind == 10) {
        for (ModelPoint* p = model->firstPoint; p != nullptr; p = p->next)
            if (PointInWindowPolygon(WindowX(*p), WindowY(*p), polygon, n)) inside.push_back(p);
    } else if (m_pickKind == 8) {
        for (ModelCurve* c = model->firstCurve; c != nullptr; c = c->next)
            if (CurveInside(c, polygon, n)) inside.push_back(c);
    } else {
        for (BSplineSurface* s = model->firstSurface; s != nullptr; s = s->next)
            if (SurfaceInside(s, polygon, n)) inside.push_back(s);
    }
    ReleaseCandidates();
    for (QZVObject* object : inside) {
        const auto at = std::find(selection->begin(), selection->end(), object);
        if (at != selection->end()) selection->erase(at);
        else m_candidates.push_back(object);
    }
    selection->insert(selection->end(), m_candidates.begin(), m_candidates.end());
    m_currentCandidate = -1;
    m_state = 1;
}

int SelectionSet::PickAt(int x, int y, const SurfaceModel* model, PickChoicePrompt& prompt)
{
    int found = 0;
    if (m_pickKind == 7) found = FindSurfacesAt(x, y, model);
    else if (m_pickKind == 8) found = FindLinesAt(x, y, model);
    else if (m_pickKind == 10) found = FindPointsAt(x, y, model);
    else return 0;
    if (found == 1) {
        ResetCandidate();
        ToggleCandidate();
    } else if (found > 1) {
        prompt.Run(*this, found);
    }
    return found;
}

void SelectionSet::SelectAllPoints(const SurfaceModel* model)
{
    m_points.clear();
    if (model != nullptr)
        for (ModelPoint* p = model->firstPoint; p != nullptr; p = p->next) m_points.push_back(p);
    m_pickKind = 10;
}

void SelectionSet::SelectAllLines(const SurfaceModel* model)
{
    m_lines.clear();
    if (model != nullptr)
        for (ModelCurve* c = model->firstCurve; c != nullptr; c = c->next) m_lines.push_back(c);
    m_pickKind = 8;
}

void SelectionSet::CreateMeshPickRecord() { m_meshPick = std::make_unique<std::vector<int>>(3, 0); }

void SelectionSet::FindNodeAt(const NodePickSource& source, int x, int y, int kind)
{
    if (x == m_pickBuffer->lastX && y == m_pickBuffer->lastY && kind != 0) return;
    m_pickBuffer->element = 0;
    m_pickBuffer->node = source.FindNearestNode(x, y);
    m_pickBuffer->lastX = x;
    m_pickBuffer->lastY = y;
}

int SelectionSet::PickMeshNode(int x, int y, const NodePickSource& source, int kind, bool click, int tool)
{
    FindNodeAt(source, x, y, kind);
    if (kind != 4) return 1;
    const int d = m_pickBuffer->node;
    if (d <= 0 || d > source.GetNodeCount()) return 0;
    if (!m_meshPick) CreateMeshPickRecord();
    std::vector<int>& r = *m_meshPick;
    int& s = m_meshPickState;
    int& t = m_meshPickSubState;
    switch (s) {
    case 0:
        s = 1;
        t = 1;
        r[0] = d;
        break;
    case 1:
        if ((!click && (tool == 12 || tool == 14)) || tool == 13) {
            r[1] = d;
            s = 2;
        } else {
            r[0] = d;
        }
        break;
    case 2:
        if (click && tool == 12) {
            r[0] = d;
            s = 1;
        } else if (click && tool == 14) {
            r[1] = d;
        } else if (click && tool == 13) {
            r[1] = d;
            t = 2;
        } else if (!click && tool == 13 && t == 2) {
            r[2] = d;
            s = 3;
        } else {
            r[1] = d;
        }
        break;
    default:
        if (click) {
            s = 1;
            t = 1;
            r[0] = d;
        } else {
            r[2] = d;
        }
        break;
    }
    return 1;
}

int SelectionSet::FindHoles(const DisplayMesh& mesh)
{
    FreeEdgeLoops loops;
    try {
        loops = FreeEdgeLoops::Trace(mesh);
    } catch (const QZVException&) {
        return 1;
    }
    if (loops.GetLoopCount() <= 1) return 1;
    m_holeNodes.clear();
    m_holeSelected.clear();
    for (int loop = 1; loop <= loops.GetLoopCount(); ++loop) {
        if (loop == loops.GetOuterLoop()) continue;
        std::vector<int> nodes;
        const int start = loops.GetLoopStart(loop);
        for (int j = 0; j < loops.GetLoopSize(loop); ++j) nodes.push_back(loops.GetNode(start + j));
        m_holeNodes.push_back(std::move(nodes));
        m_holeSelected.push_back(1);
    }
    return 0;
}

void SelectionSet::ToggleHoleOfNode(int node)
{
    if (node < 1) return;
    for (std::size_t i = m_holeNodes.size(); i-- > 0;) {
        const std::vector<int>& nodes = m_holeNodes[i];
        if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) {
            m_holeSelected[i] = m_holeSelected[i] ? 0 : 1;
            return;
        }
    }
}

int SelectionSet::SelectAllHoles()
{
    std::fill(m_holeSelected.begin(), m_holeSelected.end(), 1);
    return GetHoleCount();
}

int SelectionSet::IsHoleSelected(int i) const
{
    return i >= 0 && i < static_cast<int>(m_holeSelected.size()) ? m_holeSelected[static_cast<std::size_t>(i)] : 0;
}

bool SelectionSet::AnyHoleSelected() const
{
    return std::any_of(m_holeSelected.begin(), m_holeSelected.end(), [](int f) { return f != 0; });
}
