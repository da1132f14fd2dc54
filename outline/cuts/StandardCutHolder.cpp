/*
 * Owns at most one standard cut, chooses its class from a type number and gives callers its
 * figures even when there is no cut. BuildStandardCut gathers the boundary nodes of a blank into
 * an outline, records the type and has the holder create the cut. ExportOutlineDxf turns the same
 * boundary, and the cut if there is one, into line segments for a writer supplied by the caller.
 */
#include "StandardCutHolder.h"

#include "AngleCut.h"
#include "ChamferedCut.h"
#include "ParallelogramCut.h"
#include "PlaneRoutines.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVPoint2D.h"
#include "RectangleCut.h"
#include "TrapezoidCut.h"

#include <cmath>
#include <memory>

namespace {

// The getters return pointers, so the zero for an empty holder needs an address that outlives the
// call.
const double kZero = 0.0;

// The blank's ordered boundary nodes; QZVExceptionNullPointer without a part or a boundary.
std::vector<QZVNode*> BoundaryNodes(QZVFEModel* blank)
{
    if (blank == nullptr)
        throw QZVExceptionNullPointer("blank part");
    std::vector<QZVNode*> nodes;
    if (blank->GetBoundaryNodes(nodes) != 0)
        throw QZVExceptionNullPointer("blank boundary");
    return nodes;
}

}  // namespace

StandardCutHolder::~StandardCutHolder() { delete m_cut; }

void StandardCutHolder::Init()
{
    // Type 5 matches no case in Create, so it stands for no cut chosen. The pointer is reset
    // without being freed.
    m_type = 5;
    m_cut = nullptr;
}

void StandardCutHolder::Clear()
{
    delete m_cut;
    m_cut = nullptr;
}

void StandardCutHolder::Create(const Polygon2D& outline, unsigned int type)
{
    // The old cut goes first, leaving the holder empty if a constructor below throws. An unknown
    // type also leaves it empty, and -1 from BuildStandardCut arrives as a large unsigned value
    // and does the same.
    Clear();
    switch (type) {
    case 0: m_cut = new RectangleCut(outline); break;
    case 1: m_cut = new ParallelogramCut(outline); break;
    case 2: m_cut = new AngleCut(outline); break;
    case 3: m_cut = new ChamferedCut(outline); break;
    case 4: m_cut = new TrapezoidCut(outline); break;
    default: break;
    }
}

// The cut's area is signed by its direction, hence the absolute value.
double StandardCutHolder::GetArea() const { return m_cut ? std::fabs(*m_cut->GetArea()) : 0.0; }
const double* StandardCutHolder::GetUtilisation() const { return m_cut ? m_cut->GetUtilisation() : &kZero; }
const double* StandardCutHolder::GetWidth() const { return m_cut ? m_cut->GetWidth() : &kZero; }
const double* StandardCutHolder::GetLength() const { return m_cut ? m_cut->GetLength() : &kZero; }
const double* StandardCutHolder::GetAngle() const { return m_cut ? m_cut->GetAngle() : &kZero; }

void StandardCutHolder::GetRectangleSides(float& longer, float& shorter) const
{
    // Both outputs keep the caller's values when there is no rectangle, so set them beforehand.
    if (m_type != 0 || m_cut == nullptr || m_cut->GetCutPolygon()->GetCount() < 3)
        return;
    const Polygon2D& p = *m_cut->GetCutPolygon();
    const float a = static_cast<float>(Distance2D(p[0], p[1]));
    const float b = static_cast<float>(Distance2D(p[1], p[2]));
    longer = a > b ? a : b;
    shorter = a > b ? b : a;
}

void StandardCutHolder::GetBoundingBox(double& xmin, double& xmax, double& ymin, double& ymax) const
{
    float box[4];
    // The box of an empty polygon serves as the answer when no cut exists. The array runs x min, x
    // max, y max, y min, which is why the last two are read crosswise.
    Polygon2D().GetBoundingBox(box, true);
    if (m_cut != nullptr)
        m_cut->GetCutPolygon()->GetBoundingBox(box, true);
    xmin = box[0];
    xmax = box[1];
    ymax = box[2];
    ymin = box[3];
}

int StandardCutHolder::GetVertexCount() const { return m_cut ? m_cut->GetCutPolygon()->GetCount() : 0; }

QZVPoint2D* StandardCutHolder::GetVertex(const int& index) const
{
    if (m_cut == nullptr || index < 0 || index >= GetVertexCount())
        throw QZVExceptionOutOfRange("standard cut vertex " + std::to_string(index));
    const PolygonVertex& v = (*m_cut->GetCutPolygon())[index];
    // Each call creates a new point that the caller must delete; ExportOutlineDxf wraps it in a
    // unique_ptr for that.
    return QZVPoint2D::Create(v.x, v.y);
}

void BuildStandardCut(QZVFEModel* blank, const int& type, StandardCutHolder& holder)
{
    if (blank == nullptr)
        throw QZVExceptionNullPointer("blank part");
    holder.Clear();
    const std::vector<QZVNode*> nodes = BoundaryNodes(blank);
    // A boundary without nodes is no error: the holder stays empty and its type unchanged.
    if (nodes.empty())
        return;
    Polygon2D outline;
    for (const QZVNode* node : nodes)
        if (!outline.Append({node->GetX(), node->GetY()}))
            throw QZVExceptionMemory("standard cut");
    // SetType and Create go together, because Create does not store the type and GetRectangleSides
    // relies on it.
    holder.SetType(type);
    holder.Create(outline, static_cast<unsigned int>(type));
}

bool ExportOutlineDxf(const std::filesystem::path& path, QZVFEModel* blank, const StandardCutHolder* holder,
                      const CutExportWriter& writer)
{
    const std::vector<QZVNode*> nodes = BoundaryNodes(blank);
    std::vector<CutExportLine> lines;
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QZVNode* a = nodes[i];
        // The modulo closes the loop: with four nodes the last line runs from node 3 to node 0.
        // With none the loop body is not entered, so there is no division by zero.
        const QZVNode* b = nodes[(i + 1) % n];
        lines.push_back({a->GetX(), a->GetY(), b->GetX(), b->GetY()});
    }
    if (holder != nullptr) {
        const int m = holder->GetVertexCount();
        for (int j = 0; j < m; ++j) {
            const int k = (j + 1) % m;
            const std::unique_ptr<QZVPoint2D> a(holder->GetVertex(j));
            const std::unique_ptr<QZVPoint2D> b(holder->GetVertex(k));
            lines.push_back({a->GetX(), a->GetY(), b->GetX(), b->GetY()});
        }
    }
    // Without a writer nothing is written and the result is false.
    return writer ? writer(lines, path) : false;
}
