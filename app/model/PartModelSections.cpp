// Section lines carried between the part and the developed blank by element
// number and local coordinates.

#include "PartModel.h"

#include "Polyline.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "ResultData.h"

namespace {

// Moves the copy's points onto the model's elements at their local
// coordinates. On the blank a point without element takes the element of the
// point before it (the first points of a line: of the first point after them
// that has one) and every point the given z.
void PlaceOnModel(Polyline& line, const QZVFEModel& model, bool onBlank, double z)
{
    int element = -1;
    if (onBlank)
        for (int i = 0; i < line.GetPointCount(); ++i)
            if (line.GetPoint(i)->element >= 1) {
                element = line.GetPoint(i)->element;
                break;
            }
    for (int i = 0; i < line.GetPointCount(); ++i) {
        PolylinePoint* p = line.GetPoint(i);
        if (p->element >= 1 || !onBlank) element = p->element;
        if (element < 1) throw QZVExceptionInput("a section line lies on no element");
        const QZVPoint3D at = model.GetElement(element - 1)->PointAt(p->local[0], p->local[1]);
        p->Set(at.GetX(), at.GetY(), onBlank ? z : at.GetZ());
    }
}

// The points of from move into into (whose old points go); from is deleted.
void MovePoints(Polyline* from, Polyline* into)
{
    into->DeleteAllPoints();
    for (int i = 0; i < from->GetPointCount(); ++i) into->AddPoint(from->GetPoint(i));
    from->DetachAllPoints();
    delete from;
}

}  // namespace

double PartModel::GetBlankDisplayLevel() const
{
    return m_results ? m_results->lowestZ - m_results->blankOffset : 0.0;
}

void PartModel::MapSectionLinesToBlank()
{
    if (!m_feBlank) BuildBlankPart();
    const double z = GetBlankDisplayLevel();
    for (std::size_t i = 0; i < m_sectionLines.size(); ++i) {
        Polyline* copy = CopyPolyline(*m_sectionLines[i]);
        try {
            PlaceOnModel(*copy, *m_feBlank, true, z);
        } catch (...) {
            delete copy;
            throw;
        }
        if (i >= m_blankSectionLines.size()) {
            m_blankSectionLines.push_back(copy);
            m_lineMap.emplace(m_sectionLines[i], copy);
        } else {
            MovePoints(copy, m_blankSectionLines[i]);
            m_lineMap.emplace(m_sectionLines[i], m_blankSectionLines[i]);
        }
    }
}

void PartModel::MapSectionLinesToPart()
{
    for (std::size_t i = 0; i < m_blankSectionLines.size(); ++i) {
        Polyline* copy = CopyPolyline(*m_blankSectionLines[i]);
        try {
            PlaceOnModel(*copy, *GetFePart(), false, 0.0);
        } catch (...) {
            delete copy;
            throw;
        }
        if (i >= m_sectionLines.size()) {
            m_sectionLines.push_back(copy);
            m_lineMap.emplace(copy, m_blankSectionLines[i]);
        } else {
            MovePoints(copy, m_sectionLines[i]);
            m_lineMap.emplace(m_sectionLines[i], m_blankSectionLines[i]);
        }
    }
}

void PartModel::DeleteSectionLines()
{
    m_lineMap.clear();
    for (Polyline* l : m_sectionLines) delete l;
    m_sectionLines.clear();
    for (Polyline* l : m_blankSectionLines) delete l;
    m_blankSectionLines.clear();
}
