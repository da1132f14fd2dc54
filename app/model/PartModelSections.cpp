// Section lines, result lines and mapped points carried between the part and
// the developed blank by element number and local coordinates.

#include "PartModel.h"

#include "ConditionMapping.h"
#include "DisplayMesh.h"
#include "EntityDisplayRecord.h"
#include "ModelPoint.h"
#include "Polyline.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMappedPoint.h"
#include "QZVMappedPointTable.h"
#include "QZVNode.h"
#include "QZVProcessEntity.h"
#include "ResultData.h"
#include "SurfaceModel.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Moves the copy's points onto the model's elements at their local
// coordinates. On the blank a point without element takes the element of the
// point before it (the first points of a line: of the first point after them
// that has one) and every point the given z.
void PlaceOnModel(Polyline& line, const QZVFEModel& model, bool onBlank, double z)
{
    // Minus one stands for no element yet. Off the blank no search is made, so each point must
    // then bring its own element.
    int element = -1;
    // The first element found seeds the loop below, so leading points without one have something
    // to borrow. Elements 0, 7, 0, 9 along a line are placed on 7, 7, 7, 9. A line with no element
    // at all keeps -1 and throws at its first point; a line without points passes through
    // unchanged.
    if (onBlank)
        for (int i = 0; i < line.GetPointCount(); ++i)
            if (line.GetPoint(i)->element >= 1) {
                element = line.GetPoint(i)->element;
                break;
            }
    for (int i = 0; i < line.GetPointCount(); ++i) {
        PolylinePoint* p = line.GetPoint(i);
        // On the part the point's own element is taken even when it is 0, so a gap there throws at
        // the next line instead of borrowing a neighbour. A borrowed element is still evaluated at
        // the point's own local coordinates.
        if (p->element >= 1 || !onBlank) element = p->element;
        if (element < 1) throw QZVExceptionInput("a section line lies on no element");
        // Element numbers on points start at 1 and GetElement counts from 0, so number 7 is read
        // as GetElement(6).
        const QZVPoint3D at = model.GetElement(element - 1)->PointAt(p->local[0], p->local[1]);
        p->Set(at.GetX(), at.GetY(), onBlank ? z : at.GetZ());
    }
}

// The points of from move into into (whose old points go); from is deleted.
void MovePoints(Polyline* from, Polyline* into)
{
    // Only the points change hands: into keeps its address, so displays and line pairs that hold
    // its pointer stay valid. The two must be different lines, since into is emptied before from
    // is read.
    into->DeleteAllPoints();
    for (int i = 0; i < from->GetPointCount(); ++i) into->AddPoint(from->GetPoint(i));
    // Both lines hold the same point pointers at this moment. Without the detach, the destructor
    // of from would delete the points that into has just taken over.
    from->DetachAllPoints();
    delete from;
}

}  // namespace

// The one z used for everything placed on the blank: display mesh, trace part, section and result
// lines and mapped points. It is 0 without results.
double PartModel::GetBlankDisplayLevel() const
{
    return m_results ? m_results->BlankDisplayLevel() : 0.0;
}

// Copies the part's display mesh and puts each node at its blank x and y from the results, flat at
// the display level. Null without mesh or results; the caller owns the copy, and m_mesh is not
// touched.
std::unique_ptr<DisplayMesh> PartModel::MakeBlankDisplayMesh() const
{
    if (!m_mesh || !m_results) return nullptr;
    auto blank = std::make_unique<DisplayMesh>(*m_mesh);
    const double z = GetBlankDisplayLevel();
    // The two lists can differ in length; mesh nodes past the shorter one keep the coordinates
    // they were copied with.
    const int n = std::min<int>(blank->GetNodeCount(), static_cast<int>(m_results->nodes.size()));
    for (int i = 1; i <= n; ++i) {
        // Mesh nodes count from 1 and results from 0: mesh node 1 takes nodes[0].
        const float* b = m_results->nodes[static_cast<std::size_t>(i) - 1]->blank;
        double* c = blank->NodeCoords(i);
        c[0] = b[0];
        c[1] = b[1];
        c[2] = z;
    }
    // The copied normals belong to the shape before the move, so both sets are computed again once
    // all nodes are in place.
    blank->ComputeElementNormals();
    blank->ComputeNodeNormals();
    return blank;
}

// The same flattening for the finite element blank, done on a copy so that m_feBlank keeps its own
// coordinates. Here model nodes and results both count from 0, so index i serves both. Null when
// the blank part or the results are absent.
std::unique_ptr<QZVFEModel> PartModel::MakeBlankTracePart() const
{
    if (!m_feBlank || !m_results) return nullptr;
    std::unique_ptr<QZVFEModel> blank(QZVFEModel::CreateCopy(*m_feBlank));
    const double z = GetBlankDisplayLevel();
    const int n = std::min<int>(blank->GetNodeCount(), static_cast<int>(m_results->nodes.size()));
    for (int i = 0; i < n; ++i) {
        const float* b = m_results->nodes[static_cast<std::size_t>(i)]->blank;
        blank->GetNode(i)->Set(b[0], b[1], z);
    }
    blank->ComputeNodeNormals();
    return blank;
}

// Section line i on the part belongs to blank line i: position in the two lists is what pairs
// them. Blank lines past the end of the part's list are left alone. A line that can't be placed
// ends the call with the exception, and the lines before it stay mapped.
void PartModel::MapSectionLinesToBlank(int tag)
{
    if (!m_feBlank) BuildBlankPart();
    const double z = GetBlankDisplayLevel();
    for (std::size_t i = 0; i < m_sectionLines.size(); ++i) {
        // The placing is done on a copy, so the part's line keeps its coordinates and a failure
        // halfway leaves the existing blank line as it was.
        Polyline* copy = CopyPolyline(*m_sectionLines[i]);
        try {
            PlaceOnModel(*copy, *m_feBlank, true, z);
        } catch (...) {
            // No list owns the copy yet, so it has to be deleted here before the exception goes
            // on.
            delete copy;
            throw;
        }
        if (i >= m_blankSectionLines.size()) {
            m_blankSectionLines.push_back(copy);
            FindOrAddLineDisplay(copy, tag);
            m_lineMap.emplace(m_sectionLines[i], copy);
        } else {
            FindOrAddLineDisplay(m_blankSectionLines[i], tag);
            // An existing blank line is refilled instead of replaced, because its display and its
            // pair refer to it by pointer. The copy is deleted inside this call and must not be
            // used afterwards.
            MovePoints(copy, m_blankSectionLines[i]);
            // emplace adds a pair only when the part line has none; an existing entry is kept.
            m_lineMap.emplace(m_sectionLines[i], m_blankSectionLines[i]);
        }
    }
}

// The way back: blank line i gives its points to part line i. Elements aren't borrowed here, so a
// blank line with a point that has no element throws, and the z argument of 0.0 has no effect
// because the height comes from the element.
void PartModel::MapSectionLinesToPart(int tag)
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
            FindOrAddLineDisplay(copy, tag);
            // The part line is the key and the blank line the value in both directions of mapping,
            // so the new copy goes first here.
            m_lineMap.emplace(copy, m_blankSectionLines[i]);
        } else {
            MovePoints(copy, m_sectionLines[i]);
            m_lineMap.emplace(m_sectionLines[i], m_blankSectionLines[i]);
        }
    }
}

// Displays and pairs hold pointers to the lines, so they go before the lines themselves. The
// backup is separate and stays.
void PartModel::DeleteSectionLines()
{
    DropLineDisplays(m_sectionLines);
    DropLineDisplays(m_blankSectionLines);
    m_lineMap.clear();
    for (Polyline* l : m_sectionLines) delete l;
    m_sectionLines.clear();
    for (Polyline* l : m_blankSectionLines) delete l;
    m_blankSectionLines.clear();
}

// Starts the result lines afresh from copies of the condition lines whose entity is a welded
// blank, then maps them. The condition lines themselves are not changed by the splitting that
// follows.
void PartModel::CollectResultLines()
{
    for (Polyline* l : m_resultLines) delete l;
    m_resultLines.clear();
    for (const Polyline* line : m_conditionLines) {
        const QZVProcessEntity* e = line ? FindEntityOfLine(line) : nullptr;
        if (e && e->IsWeldedBlank()) m_resultLines.push_back(CopyPolyline(*line));
    }
    MapResultLines();
}

// Afterwards m_resultLines holds the pieces on the part first and their blank copies behind them
// in the same order: with 3 pieces, entry 0 pairs with entry 3.
void PartModel::MapResultLines()
{
    SplitResultLines();
    for (Polyline* line : m_resultLines) MoveVerticesOntoMesh(*line, *GetFePart());
    BuildBlankPart();
    const double z = GetBlankDisplayLevel();
    // The copies are collected apart because appending to m_resultLines inside the loop would
    // invalidate its iteration. Being owned here, they are also freed if PlaceOnModel throws.
    std::vector<std::unique_ptr<Polyline>> copies;
    for (const Polyline* line : m_resultLines) {
        copies.emplace_back(CopyPolyline(*line));
        PlaceOnModel(*copies.back(), *m_feBlank, true, z);
    }
    for (auto& c : copies) m_resultLines.push_back(c.release());
    RebuildResultLineDisplays();
}

// Cuts each result line at its vertices into pieces that run from vertex to vertex, each with its
// own copies of the points. For V0 a b V1 V2 c the pieces are V0 a b V1 and V2 c V0; V1 V2 is
// dropped. Points before the first vertex belong to no piece.
void PartModel::SplitResultLines()
{
    std::vector<Polyline*> pieces;
    for (const Polyline* line : m_resultLines) {
        Polyline* piece = nullptr;
        const int last = line->GetPointCount() - 1;
        for (int j = 0; j <= last; ++j) {
            const PolylinePoint* p = line->GetPoint(j);
            if (p->IsVertex() && j != 0 && piece) {
                // The vertex ends this piece, and a second copy of it starts the next one below.
                // Each piece owns its points, so they can't share one object.
                piece->AddPoint(new PolylinePoint(*p));
                // A piece of its two vertices alone carries no traced point.
                if (piece->GetPointCount() == 2) {
                    pieces.erase(std::find(pieces.begin(), pieces.end(), piece));
                    delete piece;
                }
                piece = nullptr;
                // A vertex at the very end closes the piece and must not open another that would
                // hold just this point.
                if (j == last) continue;
            }
            if (p->IsVertex()) {
                pieces.push_back(new Polyline);
                piece = pieces.back();
                piece->SetDisplayState(3);
                piece->AddPoint(new PolylinePoint(*p));
            } else if (piece) {
                piece->AddPoint(new PolylinePoint(*p));
                // A line ending on a traced point runs back to its start, so the last piece is
                // closed with a copy of point 0.
                if (j == last) piece->AddPoint(new PolylinePoint(*line->GetPoint(0)));
            }
        }
    }
    // The pieces hold copies only, so the old lines can go now.
    for (Polyline* l : m_resultLines) delete l;
    m_resultLines = std::move(pieces);
}

void PartModel::DeleteResultLineDisplays()
{
    for (EntityDisplayRecord* d : m_resultLineDisplays) delete d;
    m_resultLineDisplays.clear();
}

void PartModel::RebuildResultLineDisplays()
{
    DeleteResultLineDisplays();
    for (Polyline* line : m_resultLines) {
        const bool shown = std::any_of(m_resultLineDisplays.begin(), m_resultLineDisplays.end(),
                                       [line](const EntityDisplayRecord* d) { return d->GetPolyline() == line; });
        if (shown) break;
        m_resultLineDisplays.push_back(new EntityDisplayRecord(line, 0));
        m_resultLineDisplays.back()->extraFlag = false;
    }
}

// Splits and moves the vertices again without building blank copies or displays; returns the
// number of lines after the split.
int PartModel::RemapResultLines()
{
    SplitResultLines();
    for (Polyline* line : m_resultLines) MoveVerticesOntoMesh(*line, *GetFePart());
    return static_cast<int>(m_resultLines.size());
}

// Gives each geometry point a table of its own with one entry: the nearest element and the local
// coordinates there. Tables follow the order of the point list. Without geometry or elements the
// earlier tables stay.
void PartModel::MapGeometryPoints()
{
    if (!m_geometry || !m_fePart || m_fePart->GetElementCount() == 0) return;
    for (QZVMappedPointTable* t : m_mappedPoints) delete t;
    m_mappedPoints.clear();
    for (const ModelPoint* p = m_geometry->firstPoint; p; p = p->next) {
        std::unique_ptr<QZVMappedPointTable> table(QZVMappedPointTable::Create());
        table->SetPoints(1, QZVMappedPoint::CreateArray(1));
        QZVMappedPoint& m = table->GetPoint(0);
        m.m_position = QZVPoint3D(p->x, p->y, p->z);
        double xi = 0.0, eta = 0.0;
        const QZVElement* e = m_fePart->FindNearestElement(m.m_position, xi, eta);
        // 0 marks a point for which no element was found; real numbers start at 1.
        m.m_element = e ? e->GetID() : 0;
        m.m_xi = xi;
        m.m_eta = eta;
        ::UpdateMappedPoints(m_fePart, table.get());
        m_mappedPoints.push_back(table.release());
    }
}

// Evaluates copies of the part's tables on the blank, so MapGeometryPoints has to run first. With
// nothing to map, or no blank, the earlier blank tables stay.
void PartModel::MapPointsToBlank()
{
    if (m_mappedPoints.empty() || !m_fePart || m_fePart->GetElementCount() == 0 || !m_feBlank) return;
    for (QZVMappedPointTable* t : m_blankMappedPoints) delete t;
    m_blankMappedPoints.clear();
    const double z = GetBlankDisplayLevel();
    for (const QZVMappedPointTable* t : m_mappedPoints) {
        m_blankMappedPoints.push_back(t->CreateCopy());
        QZVMappedPointTable& copy = *m_blankMappedPoints.back();
        ::UpdateMappedPoints(m_feBlank, &copy);
        for (int i = 0; i < copy.GetCount(); ++i) {
            QZVPoint3D& r = copy.GetPoint(i).m_result;
            // x and y come from the blank's elements, while z is set to the display level so that
            // points and blank mesh lie in one plane.
            r = QZVPoint3D(r.GetX(), r.GetY(), z);
        }
    }
}

void PartModel::UpdateMappedPoints()
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    for (QZVMappedPointTable* t : m_mappedPoints) ::UpdateMappedPoints(m_fePart, t);
}

// Side 1 saves the blank lines, any other value the part lines. There is one backup for both
// sides, so saving one side discards the other's. An empty list saves nothing and leaves the
// earlier backup in place.
void PartModel::BackupSectionLines(int side)
{
    const std::vector<Polyline*>& lines = side == 1 ? m_blankSectionLines : m_sectionLines;
    if (lines.empty()) return;
    DeleteSectionLineBackup();
    m_sectionLineBackupSide = side == 1 ? 1 : 0;
    // A null entry is kept as null so that positions in the backup match those in the list.
    for (const Polyline* l : lines) m_sectionLineBackup.push_back(l ? CopyPolyline(*l) : nullptr);
}

// Puts the backup back and tells the caller which line now stands where the given one stood. With
// the line at position 2 and a backup of 2 lines the answer is null.
Polyline* PartModel::RestoreSectionLines(Polyline* line)
{
    const std::vector<Polyline*>& lines = m_sectionLineBackupSide == 1 ? m_blankSectionLines : m_sectionLines;
    const auto at = std::find(lines.begin(), lines.end(), line);
    if (!line || at == lines.end()) {
        // A line outside the restored side isn't deleted by the exchange, so the same pointer can
        // be returned.
        ReplaceSectionLines();
        return line;
    }
    // The position must be taken now, because ReplaceSectionLines deletes the line that the
    // iterator points to.
    const auto k = static_cast<std::size_t>(at - lines.begin());
    ReplaceSectionLines();
    // The given line is gone with the old list: null when the backup is shorter.
    return k < lines.size() ? lines[k] : nullptr;
}

// The backup takes the place of the section lines of its side; the old lines,
// their displays and their pairs go, and the lines pair again by position.
void PartModel::ReplaceSectionLines()
{
    // Read before the side is set back to 0 below; the display step at the end still needs it.
    const bool blankSide = m_sectionLineBackupSide == 1;
    std::vector<Polyline*>& lines = blankSide ? m_blankSectionLines : m_sectionLines;
    DropLineDisplays(lines);
    for (Polyline* l : lines) {
        // A line may be the key or the value of a pair depending on its side, so both are compared
        // before it is deleted.
        for (auto it = m_lineMap.begin(); it != m_lineMap.end();)
            it = it->first == l || it->second == l ? m_lineMap.erase(it) : std::next(it);
        delete l;
    }
    lines = std::move(m_sectionLineBackup);
    m_sectionLineBackup.clear();
    m_sectionLineBackupSide = 0;
    const std::size_t pairs = std::min(m_sectionLines.size(), m_blankSectionLines.size());
    // Pairs on both sides are written anew; lines past the shorter list remain without a partner.
    for (std::size_t i = 0; i < pairs; ++i)
        if (m_sectionLines[i] && m_blankSectionLines[i]) m_lineMap[m_sectionLines[i]] = m_blankSectionLines[i];
    if (blankSide)
        for (Polyline* l : lines)
            if (l) FindOrAddLineDisplay(l, 1);
}

// Deletes the records that show one of the given lines, in both display lists. Call it while the
// list still holds the line pointers, since they are what the records are matched by.
void PartModel::DropLineDisplays(const std::vector<Polyline*>& lines)
{
    const auto gone = [&lines](const EntityDisplayRecord* d) {
        return std::find(lines.begin(), lines.end(), d->GetPolyline()) != lines.end();
    };
    for (std::vector<EntityDisplayRecord*>* list : {&m_displayObjects, &m_resultLineDisplays}) {
        for (EntityDisplayRecord*& d : *list)
            if (gone(d)) {
                delete d;
                // Nulled first and removed together afterwards, so the list isn't changed while it
                // is being walked.
                d = nullptr;
            }
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    }
}

void PartModel::DeleteSectionLineBackup()
{
    for (Polyline* l : m_sectionLineBackup) delete l;
    m_sectionLineBackup.clear();
    m_sectionLineBackupSide = 0;
}
