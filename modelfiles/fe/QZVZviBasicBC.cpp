// The solver deck and the kernel objects of the part model: materials, mesh,
// process entities and condition lines in both directions.

#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVDrawBead.h"
#include "QZVElement.h"
#include "QZVElementLinePoint.h"
#include "QZVElementPointValues.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVFeText.h"
#include "QZVMappedPoint.h"
#include "QZVMappedPointTable.h"
#include "QZVMaterial.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"
#include "QZVPressurePad.h"
#include "QZVProcessEntityList.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"
#include "QZVZviBasicBCReader.h"
#include "QZVZviBasicBCWriter.h"

#include <algorithm>
#include <functional>
#include <memory>

using fetext::Format;

// ---------------------------------------------------------------- materials

ZviMaterial ZviMaterialFromKernel(const QZVMaterial& m, int number)
{
    // The slot indices must mirror ZviMaterialToKernel. Slots 3, 8 and 16 have no kernel field and
    // keep what a new ZviMaterial holds. Slot 0 takes the number passed in, not the material's
    // m_id.
    ZviMaterial z;
    z.kind = m.m_kind;
    z.title = m.m_name.GetData();
    z.name = m.m_secondName.GetData();
    double* v = z.values.data();
    v[0] = number;
    v[1] = m.m_modulusE;
    v[2] = m.m_poisson;
    v[4] = m.m_yieldStress;
    v[5] = m.m_n;
    v[6] = m.m_r;
    v[7] = m.m_K;
    v[9] = m.m_furtherA;
    v[10] = m.m_furtherB;
    v[11] = m.m_maxThinning;
    v[12] = m.m_maxShear;
    v[13] = m.m_thickness;
    v[14] = m.m_fld0;
    v[15] = m.m_tensileStrength;
    v[17] = m.m_friction;
    v[18] = m.m_baseCost;
    v[19] = m.m_scrapCost;
    v[20] = m.m_additionalCost;
    v[21] = m.m_furtherC;
    v[22] = m.m_density;
    v[23] = m.m_consumables;
    for (const QZVPoint2D& p : m.m_stressStrain) z.points.emplace_back(p.GetX(), p.GetY());
    for (const QZVPoint2D& p : m.m_flcPoints) z.flc.emplace_back(p.GetX(), p.GetY());
    z.userFlc = m.m_userFlc;
    z.fld0FromCurve = m.m_fld0FromCurve;
    return z;
}

// Reverses ZviMaterialFromKernel slot by slot. The number in slot 0 ends up in m_id; m_number is
// left to the caller, which sets it from the position in the deck.
void ZviMaterialToKernel(const ZviMaterial& z, QZVMaterial& m)
{
    const double* v = z.values.data();
    m.m_kind = z.kind;
    m.m_name = QZVString(z.title.c_str());
    m.m_secondName = QZVString(z.name.c_str());
    m.m_id = static_cast<int>(v[0]);
    m.m_modulusE = v[1];
    m.m_poisson = v[2];
    m.m_yieldStress = v[4];
    m.m_n = v[5];
    m.m_r = v[6];
    m.m_K = v[7];
    m.m_furtherA = v[9];
    m.m_furtherB = v[10];
    m.m_maxThinning = v[11];
    m.m_maxShear = v[12];
    m.m_thickness = v[13];
    m.m_fld0 = v[14];
    m.m_tensileStrength = v[15];
    m.m_friction = v[17];
    m.m_baseCost = v[18];
    m.m_scrapCost = v[19];
    m.m_additionalCost = v[20];
    m.m_furtherC = v[21];
    m.m_density = v[22];
    m.m_consumables = v[23];
    // Both curves are emptied first, so a material that already had points does not end up with
    // the old and the new ones.
    m.m_stressStrain.clear();
    for (const auto& p : z.points) m.m_stressStrain.emplace_back(p.first, p.second);
    m.m_flcPoints.clear();
    for (const auto& p : z.flc) m.m_flcPoints.emplace_back(p.first, p.second);
    m.m_userFlc = static_cast<unsigned char>(z.userFlc);
    m.m_fld0FromCurve = z.fld0FromCurve;
}

// Drops the last extension and appends to the file name itself, in the same folder: "part.zvi"
// gives "part-binder.zvi", and "a.b.zvi" gives "a.b-binder.zvi".
std::filesystem::path ZviBinderDeckPath(const std::filesystem::path& deck)
{
    std::filesystem::path p = deck;
    p.replace_extension();
    return p.string() + "-binder.zvi";
}

// ---------------------------------------------------------------- writers

QZVZviModelWriter::QZVZviModelWriter(const QZVFEModel* part, const std::vector<QZVMaterial*>& materials)
    : QZVZviWriter(part, materials)
{
}

QZVZviBasicBCWriter::QZVZviBasicBCWriter(const QZVFEModel* part, const std::vector<QZVMaterial*>& materials,
                                         const QZVProcessEntityList* entities,
                                         const std::vector<const QZVObject*>& lines,
                                         const std::array<double, 16>& orientation, const ZviLineAdapter* adapter)
    : QZVZviModelWriter(part, materials), m_entities(entities), m_lines(lines), m_orientation(orientation),
      m_adapter(adapter)
{
}

void QZVZviBasicBCWriter::SetAnalysisValues(int state, int uniform, const std::array<double, 5>& values)
{
    // Without this flag Prepare leaves the mesh generation block of the data alone, so the values
    // reach the deck only after this call.
    m_hasValues = true;
    m_values = {state, uniform, values[0], values[1], values[2], values[3], values[4]};
}

// Decides which entities Prepare packs. One refused here gets neither solver data nor an entity
// record, and its line is no longer treated as owned.
bool QZVZviBasicBCWriter::Writes(const QZVProcessEntity& e) const
{
    return e.IsValid() && !e.IsTrimArea() && !e.IsSpringbackConstraint();
}

// Validity alone counts here, so trim areas and springback constraints, which the basic filter
// drops, pass as well.
bool QZVZviSpringbackBCWriter::Writes(const QZVProcessEntity& e) const { return e.IsValid(); }

namespace {

// Block XXX packing of one entity; the solver blocks get the same data below.
ZviEntityRecord PackEntity(const QZVProcessEntity& e, const std::vector<int>& beadNumbers, int materialNumber,
                           const std::function<int(const QZVElement*)>& deckElement)
{
    // The order in which integers and reals are appended is a contract with
    // QZVZviBasicBCReader::Finish, which picks them out by position. A change in one branch needs
    // the same change in the matching branch there.
    ZviEntityRecord r;
    r.type = e.GetType();
    r.active = e.IsActive() ? 1 : 0;
    if (const auto* b = dynamic_cast<const QZVBlankHolder*>(&e)) {
        r.reals = {b->GetForce(), b->GetEdgeForce()};
        for (const QZVNode* n : b->GetNodes()) r.ints.push_back(n->GetID());
    } else if (const auto* d = dynamic_cast<const QZVDrawBead*>(&e)) {
        r.reals = {d->GetStrain(), d->GetRestrainingForce()};
        // These are positions, counted from 1, in the data's bead segment list, which Prepare
        // fills before it packs the bead. The segment geometry itself is not repeated in the
        // record.
        r.ints = beadNumbers;
    } else if (const auto* w = dynamic_cast<const QZVWeldedBlank*>(&e)) {
        r.ints.push_back(materialNumber);
        for (const QZVElement* el : w->GetElementList()) r.ints.push_back(deckElement(el));
    } else if (const auto* t = dynamic_cast<const QZVTrimArea*>(&e)) {
        r.ints.push_back(t->m_trimFlag);
        for (const QZVElement* el : t->GetElementList()) r.ints.push_back(deckElement(el));
    } else if (const auto* s = dynamic_cast<const QZVSymmetry*>(&e)) {
        // A constraint is also a symmetry, so this branch serves both. The head has 6 reals and 8
        // integers, for a constraint 9 and 9, and each node record adds 6 reals and 7 integers. A
        // constraint on two nodes thus has 9 + 12 = 21 reals and 9 + 14 = 23 integers.
        r.reals.assign(s->m_values, s->m_values + 6);
        r.ints.assign(s->m_flags, s->m_flags + 6);
        r.ints.push_back(s->m_mode);
        r.ints.push_back(s->m_verticesOnly);
        if (const auto* c = dynamic_cast<const QZVConstraint*>(&e)) {
            r.reals.insert(r.reals.end(), {c->m_direction, c->m_magnitude, c->m_normalMagnitude});
            r.ints.push_back(c->m_lineEditState);
        }
        for (const QZVNodalConstraint* nc : s->GetConstraints()) {
            // Prepare refuses a record without a node before it packs the entity, so the 0 does
            // not reach the deck from there.
            r.ints.push_back(nc->GetNode() ? nc->GetNode()->GetID() : 0);
            r.ints.insert(r.ints.end(), nc->m_flags, nc->m_flags + 6);
            r.reals.insert(r.reals.end(), nc->m_values, nc->m_values + 6);
        }
    } else if (const auto* p = dynamic_cast<const QZVPressurePad*>(&e)) {
        r.reals = {p->GetPressure(), p->GetForce(), p->GetArea()};
        for (const QZVElementPointValues* v : p->GetElementValues()) {
            r.ints.push_back(v->GetElement() ? deckElement(v->GetElement()) : 0);
            // The count has to equal the number of values appended after it, because the reader
            // steps from one record to the next by it.
            r.ints.push_back(v->GetIntegrationPointCount());
            r.ints.insert(r.ints.end(), v->m_values.begin(), v->m_values.end());
        }
    }
    return r;
}

// The element holding the side from node a to node b, 0 when none does.
int ElementOfSide(const QZVNode* a, const QZVNode* b)
{
    // When two elements share the side, the one that comes first in the list of node a is taken.
    // The result is the part's element number, which the caller still has to convert with
    // DeckElement.
    for (const QZVElement* e : a->GetElements())
        if (e->IndexOfNode(b) >= 0) return e->GetID();
    return 0;
}

}  // namespace

void QZVZviBasicBCWriter::Prepare()
{
    m_fromPart = true;
    // The base step runs first; everything below adds to m_data or replaces parts of it.
    QZVZviWriter::Prepare();
    // Entities hold element pointers, while the deck wants the element's number in the deck, which
    // can differ from its ID in the part.
    const std::function<int(const QZVElement*)> deckElement = [this](const QZVElement* el) {
        if (!el) throw QZVExceptionNullPointer("entity refers to no element");
        return DeckElement(el->GetID());
    };
    m_data.bendLines = m_bendLines;
    // Element numbers given from outside move with their element; others stay as given.
    const auto deckNumber = [this](int id) {
        // Numbers outside 1 to the element count are not looked up, so a 0 stays 0.
        return id > 0 && id <= m_part->GetElementCount() ? DeckElement(id) : id;
    };
    // The conversion works on the copy in m_data, so m_bendLines keeps the part's numbers and a
    // second Prepare does not convert them twice.
    for (ZviBendLine& b : m_data.bendLines) b.element = deckNumber(b.element);
    m_written.clear();
    if (m_entities) {
        int beadNumber = 0, weldedNumber = 0;
        for (const QZVProcessEntity* e : m_entities->GetEntities()) {
            // Counted before the filter, so the number in the error text is the blank's place
            // among all welded blanks of the list, even when an earlier one is not written.
            if (e && e->IsWeldedBlank()) ++weldedNumber;
            if (!e || !Writes(*e)) continue;
            // Gains one entry for each entity record packed at the end of the loop body, in the
            // same order. The line references below are built from these positions.
            m_written.push_back(e);
            std::vector<int> beads;
            int materialNumber = 0;
            if (const auto* b = dynamic_cast<const QZVBlankHolder*>(e)) {
                ZviTractionZone z;
                z.number = static_cast<int>(m_data.zones.size()) + 1;
                z.force = b->GetForce();
                z.active = b->IsActive() ? 1 : 0;
                const std::vector<QZVNode*>& nodes = b->GetNodes();
                // Each pair of neighbouring nodes gives one line, so 5 nodes give 4 lines and a
                // single node gives none. A closed outline needs its first node repeated at the
                // end. Writing k + 1 < size() also keeps an empty list from wrapping around, as
                // size() - 1 would.
                for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
                    const int el = ElementOfSide(nodes[k], nodes[k + 1]);
                    if (el == 0)
                        throw QZVExceptionInput(Format("blank holder: nodes %d and %d share no element",
                                                       nodes[k]->GetLabel(), nodes[k + 1]->GetLabel()));
                    const double p = b->GetEdgeForce();
                    // The edge force is set at both end nodes, which makes it constant along the
                    // side; the middle node of the three is 0.
                    z.lines.push_back(
                        {DeckElement(el), {nodes[k]->GetID(), 0, nodes[k + 1]->GetID()}, {p, 0.0, p, 0.0}});
                }
                m_data.zones.push_back(std::move(z));
            } else if (const auto* d = dynamic_cast<const QZVDrawBead*>(e)) {
                // All segments of one draw bead share this number, while the positions collected
                // in beads run on over all draw beads. If the first has 3 segments and the second
                // 2, their records refer to 1, 2, 3 and 4, 5.
                ++beadNumber;
                for (const QZVElementLinePoint* lp : d->GetLinePoints()) {
                    if (!lp || !lp->GetElement()) throw QZVExceptionNullPointer("draw bead point without element");
                    const QZVPoint2D a = lp->GetLocal1(), b = lp->GetLocal2();
                    m_data.beads.push_back({deckElement(lp->GetElement()), beadNumber, a.GetX(), a.GetY(), b.GetX(),
                                            b.GetY(), d->GetRestrainingForce(), d->GetStrain()});
                    // Taken after the push, so the size is already the position of the new segment
                    // counted from 1.
                    beads.push_back(static_cast<int>(m_data.beads.size()));
                }
            } else if (const auto* w = dynamic_cast<const QZVWeldedBlank*>(e)) {
                // Its region would be solved in the part material while the user meant another.
                if (w->IsActive() && !w->GetMaterial())
                    throw QZVExceptionInput(Format("Geschweißte Platine %d hat kein Material: wählen Sie unter "
                                                   "Schweißlinien auf ihrer Seite eines.", weldedNumber));
                // Goes into the entity record as its first integer; the reader uses it as a
                // position, counted from 1, in the materials it has read.
                materialNumber = MaterialNumber(w->GetMaterial());
            } else if (const auto* s = dynamic_cast<const QZVSymmetry*>(e)) {
                ZviDispTable t;
                t.number = static_cast<int>(m_data.dispTables.size()) + 1;
                t.direction = 1;
                t.kind = 1;
                t.fourth = e->GetType();
                t.sixth = s->m_mode;
                for (const QZVNodalConstraint* nc : s->GetConstraints()) {
                    if (!nc->GetNode()) throw QZVExceptionNullPointer("constraint record without node");
                    ZviDispLine l;
                    l.node = nc->GetNode()->GetID();
                    // Packs the six flags as decimal digits, the first flag leftmost: 1, 1, 0, 0,
                    // 0, 1 becomes 110001, and 0, 0, 1, 0, 0, 0 becomes 1000. Any flag other than
                    // 0 counts as 1 here, whereas the entity record keeps the raw value.
                    for (int k = 0; k < 6; ++k) l.code = l.code * 10 + (nc->m_flags[k] ? 1 : 0);
                    l.a = nc->m_values[0];
                    l.b = nc->m_values[1];
                    l.r1 = nc->m_values[2];
                    l.r2 = nc->m_values[3];
                    l.r3 = nc->m_values[4];
                    l.g = nc->m_values[5];
                    t.lines.push_back(l);
                }
                m_data.dispTables.push_back(std::move(t));
            } else if (const auto* p = dynamic_cast<const QZVPressurePad*>(e)) {
                ZviPad pad;
                pad.pressure = p->GetPressure();
                for (const QZVElementPointValues* v : p->GetElementValues()) {
                    if (!v || !v->GetElement()) throw QZVExceptionNullPointer("pressure pad record without element");
                    ZviPadLine l;
                    l.element = deckElement(v->GetElement());
                    // The state and the pressure belong to the whole pad but are repeated on each
                    // element line.
                    l.on = p->IsActive() ? 1 : 0;
                    l.pressure = p->GetPressure();
                    // A pad line takes four flags at most, and with fewer integration points the
                    // rest keep their defaults. The entity record carries the full list of values.
                    for (int k = 0; k < 4 && k < v->GetIntegrationPointCount(); ++k) l.flags[k] = v->GetValue(k);
                    pad.lines.push_back(l);
                }
                m_data.pads.push_back(std::move(pad));
            }
            // Packed last, since the bead positions and the material number are known only after
            // the branches above.
            m_data.entities.push_back(PackEntity(*e, beads, materialNumber, deckElement));
        }
    }
    // Lines: those of the written entities first, each with its entity's position, then the free lines.
    if (m_adapter) {
        // Without an adapter no lines are written at all, neither owned nor free ones.
        for (std::size_t i = 0; i < m_written.size(); ++i) {
            if (!m_written[i]->GetLineObject()) continue;
            ZviLine l = m_adapter->ToDeck(m_written[i]->GetLineObject());
            // Counted from 1, so that 0 can mean a free line. The entity at index 2 of m_written
            // gives 3, which the reader resolves to the third entity record.
            l.entity = static_cast<int>(i) + 1;
            m_data.lines.push_back(std::move(l));
        }
        for (const QZVObject* line : m_lines) {
            if (!line) continue;
            bool owned = false;
            // Only written entities are searched. The line of an entity that the filter left out
            // therefore goes out as a free line if it is also in m_lines.
            for (const QZVProcessEntity* e : m_written) owned = owned || e->GetLineObject() == line;
            if (owned) continue;
            ZviLine l = m_adapter->ToDeck(line);
            l.entity = 0;
            m_data.lines.push_back(std::move(l));
        }
    }
    for (const QZVMappedPointTable* t : m_mapped) {
        // A null table is skipped and the later ones move up, while an empty table is written and
        // keeps its place.
        if (!t) continue;
        std::vector<ZviMappedPoint> table;
        for (int i = 0; i < t->GetCount(); ++i) {
            const QZVMappedPoint& p = t->GetPoint(i);
            table.push_back({p.m_position.GetX(), p.m_position.GetY(), p.m_position.GetZ(), deckNumber(p.m_element),
                             p.m_xi, p.m_eta});
        }
        m_data.mapped.push_back(std::move(table));
    }
    m_data.matrix = m_orientation;
    if (m_hasValues) {
        m_data.hasMeshGeneration = true;
        m_data.meshGeneration = m_values;
    }
    // Built after the zones and lines, because three of its entries depend on what was collected
    // above.
    ZviControlLine c = m_control.ToControlLine();
    c.Set(5, m_binder ? 1 : 0);
    bool udb = false;
    for (const ZviLine& l : m_data.lines) udb = udb || l.kind == 10;
    // Without a line of kind 10 the entry is forced to 0, whatever the control settings say; with
    // one, their value stays.
    if (!udb) c.Set(8, 0);
    // Reset first because the loop adds to it. Zones with 3 and 4 lines give 7.
    c.Set(12, 0);
    for (const ZviTractionZone& z : m_data.zones) c.Set(12, c.Get(12) + static_cast<int>(z.lines.size()));
    m_data.control = c;
}

// ---------------------------------------------------------------- readers

QZVZviModelReader::QZVZviModelReader(QZVFEModel* part, std::vector<QZVMaterial*>* materials)
    : m_part(part), m_materials(materials)
{
}

// Turns the parsed deck data into kernel objects: materials first, then nodes, then elements with
// their materials. The reader of process entities calls this before its own work.
void QZVZviModelReader::Finish(const fetext::TextSource& source)
{
    QZVZviReader::Finish(source);
    if (!m_part) throw QZVExceptionNullPointer("deck reader without a part");
    m_read.clear();
    // Owned here until the mesh is complete, so an exception on the way frees the materials and
    // adds nothing to the caller's list.
    std::vector<std::unique_ptr<QZVMaterial>> made;
    for (const ZviMaterial& z : m_data.materials) {
        made.emplace_back(QZVMaterial::Create());
        ZviMaterialToKernel(z, *made.back());
        // The position in the deck counted from 1. The number written in the deck itself is in
        // m_id and plays no part in the assignment below.
        made.back()->m_number = static_cast<int>(made.size());
    }
    // The old mesh is dropped only after the base step and the material conversion have succeeded,
    // so a failure in those leaves the part as it was.
    m_part->Clear();
    m_part->ReserveNodes(m_data.GetNodeCount());
    m_part->ReserveElements(m_data.GetElementCount());
    for (const ZviNode& n : m_data.nodes) m_part->CreateNode(n.label, n.x, n.y, n.z);
    for (std::size_t i = 0; i < m_data.elements.size(); ++i) {
        const ZviElement& e = m_data.elements[i];
        if (e.kind != 1 && e.kind != 2)
            source.Fail(source.Count(), Format("element %d: quadratic kind %d is not supported", e.label, e.kind));
        // Only the size of the set number selects the material: 2 and -2 both mean the second one.
        // With 0 or a number beyond the list the element is given no material here.
        const int set = e.set < 0 ? -e.set : e.set;
        QZVElement* el = m_part->CreateElement(e.kind, e.label, e.nodes.data(), set);
        if (set >= 1 && static_cast<std::size_t>(set) <= made.size()) el->SetMaterial(made[set - 1].get());
    }
    for (auto& m : made) {
        m_read.push_back(m.get());
        // The caller's list is appended to, not cleared, and takes over the ownership.
        if (m_materials) m_materials->push_back(m.release());
    }
}

QZVZviBasicBCReader::QZVZviBasicBCReader(QZVFEModel* part, std::vector<QZVMaterial*>* materials,
                                         QZVProcessEntityList* entities, std::vector<QZVObject*>* lines,
                                         std::array<double, 16>* orientation, const ZviLineAdapter* adapter)
    : QZVZviModelReader(part, materials), m_entities(entities), m_lines(lines), m_orientation(orientation),
      m_adapter(adapter)
{
}

namespace {

// Hands owned records over as the raw pointers the entities take.
template <class T>
std::vector<T*> Release(std::vector<std::unique_ptr<T>>& owned)
{
    std::vector<T*> raw;
    for (auto& p : owned) raw.push_back(p.release());
    return raw;
}

// Deck numbers count from 1 in the order in which the elements were just created, so number 1 is
// element 0 of the part. Any number outside the range ends the read, which keeps bad records from
// indexing past the mesh.
QZVElement* ElementAt(QZVFEModel* part, const fetext::TextSource& src, int id)
{
    if (id < 1 || id > part->GetElementCount()) src.Fail(src.Count(), Format("entity refers to element %d", id));
    return part->GetElement(id - 1);
}

// The same rule for nodes: the number is a position from 1, not the node's label.
QZVNode* NodeAt(QZVFEModel* part, const fetext::TextSource& src, int id)
{
    if (id < 1 || id > part->GetNodeCount()) src.Fail(src.Count(), Format("entity refers to node %d", id));
    return part->GetNode(id - 1);
}

}  // namespace

void QZVZviBasicBCReader::Finish(const fetext::TextSource& src)
{
    // Must come first: the entities below point to nodes, elements and materials that this call
    // creates.
    QZVZviModelReader::Finish(src);
    if (m_orientation) *m_orientation = m_data.matrix;
    // Holds the entities in record order for the line references at the end. It stays empty when
    // the caller wants no entities, and then no line is attached.
    std::vector<QZVProcessEntity*> made;
    if (m_entities) {
        // A temporary list collects the entities, so a bad record in the middle leaves the
        // caller's list untouched.
        std::unique_ptr<QZVProcessEntityList> list(new QZVProcessEntityList(m_part));
        for (const ZviEntityRecord& r : m_data.entities) {
            std::unique_ptr<QZVProcessEntity> e(CreateProcessEntity(r.type, m_part));
            e->SetActive(r.active != 0);
            const std::vector<int>& in = r.ints;
            const std::vector<double>& re = r.reals;
            // Has to be called before a branch indexes the record, as the fixed leading values are
            // then read without further checks.
            auto need = [&](std::size_t reals, std::size_t ints) {
                if (re.size() < reals || in.size() < ints)
                    src.Fail(src.Count(), Format("entity record of type %d is too short", r.type));
            };
            if (auto* b = dynamic_cast<QZVBlankHolder*>(e.get())) {
                need(2, 0);
                std::vector<QZVNode*> nodes;
                for (int id : in) nodes.push_back(NodeAt(m_part, src, id));
                b->SetNodes(nodes);
                b->m_force = re[0];
                b->m_edgeForce = re[1];
            } else if (auto* d = dynamic_cast<QZVDrawBead*>(e.get())) {
                need(2, 0);
                std::vector<std::unique_ptr<QZVElementLinePoint>> points;
                for (int k : in) {
                    // The integers are positions from 1 in the segment list. The segment supplies
                    // the element and the end points; strain and force come from the record's
                    // reals.
                    if (k < 1 || k > static_cast<int>(m_data.beads.size()))
                        src.Fail(src.Count(), Format("draw bead refers to segment %d", k));
                    const ZviBead& s = m_data.beads[static_cast<std::size_t>(k - 1)];
                    auto p = std::make_unique<QZVElementLinePoint>(ElementAt(m_part, src, s.element));
                    p->SetLocal1(s.xi1, s.eta1);
                    p->SetLocal2(s.xi2, s.eta2);
                    points.push_back(std::move(p));
                }
                d->SetLinePoints(Release(points));
                d->m_strain = re[0];
                d->m_restrainingForce = re[1];
            } else if (auto* w = dynamic_cast<QZVWeldedBlank*>(e.get())) {
                need(0, 1);
                // A material number outside the list is not an error: the blank just gets no
                // material. A wrong element number, in contrast, ends the read.
                if (in[0] >= 1 && static_cast<std::size_t>(in[0]) <= m_read.size()) w->SetMaterial(m_read[in[0] - 1]);
                std::vector<QZVElement*> els;
                for (std::size_t k = 1; k < in.size(); ++k) els.push_back(ElementAt(m_part, src, in[k]));
                w->SetElements(els);
            } else if (auto* t = dynamic_cast<QZVTrimArea*>(e.get())) {
                need(0, 1);
                t->m_trimFlag = static_cast<unsigned char>(in[0]);
                std::vector<QZVElement*> els;
                // Starts at 1 because the first integer is the trim flag.
                for (std::size_t k = 1; k < in.size(); ++k) els.push_back(ElementAt(m_part, src, in[k]));
                t->SetElements(els);
            } else if (auto* s = dynamic_cast<QZVSymmetry*>(e.get())) {
                auto* c = dynamic_cast<QZVConstraint*>(s);
                // Sizes of the fixed head that PackEntity writes for a constraint and for a plain
                // symmetry.
                const std::size_t headReals = c ? 9 : 6, headInts = c ? 9 : 8;
                need(headReals, headInts);
                std::copy(re.begin(), re.begin() + 6, s->m_values);
                for (int k = 0; k < 6; ++k) s->m_flags[k] = static_cast<unsigned char>(in[static_cast<std::size_t>(k)]);
                s->m_mode = in[6];
                s->m_verticesOnly = static_cast<unsigned char>(in[7]);
                if (c) {
                    c->m_direction = re[6];
                    c->m_magnitude = re[7];
                    c->m_normalMagnitude = re[8];
                    c->m_lineEditState = in[8];
                }
                // The subtraction is unsigned and relies on the length check above. With 23
                // integers of a constraint, (23 - 9) / 7 = 2 node records follow, and the reals
                // must then be exactly 9 + 6 * 2 = 21.
                const std::size_t records = (in.size() - headInts) / 7;
                if ((in.size() - headInts) % 7 != 0 || re.size() != headReals + 6 * records)
                    src.Fail(src.Count(), "constraint record with incomplete node records");
                std::vector<std::unique_ptr<QZVNodalConstraint>> ncs;
                for (std::size_t k = 0; k < records; ++k) {
                    // For the second node of a constraint (k = 1) the node number is at 9 + 7 =
                    // 16, its flags are at 17 to 22 and its values at 9 + 6 = 15 to 20 of the
                    // reals.
                    auto nc = std::make_unique<QZVNodalConstraint>(NodeAt(m_part, src, in[headInts + 7 * k]));
                    for (int j = 0; j < 6; ++j) {
                        nc->m_flags[j] = static_cast<unsigned char>(in[headInts + 7 * k + 1 + j]);
                        nc->m_values[j] = re[headReals + 6 * k + j];
                    }
                    ncs.push_back(std::move(nc));
                }
                s->SetConstraints(Release(ncs));
            } else if (auto* p = dynamic_cast<QZVPressurePad*>(e.get())) {
                need(3, 0);
                std::vector<std::unique_ptr<QZVElementPointValues>> values;
                // The records vary in length: element, count n, then n values. The integers 12, 1,
                // 1, 30, 4, 1, 0, 0, 1 hold one record at 0 and one at 3, and the loop ends at 9.
                for (std::size_t k = 0; k < in.size();) {
                    if (k + 2 > in.size()) src.Fail(src.Count(), "pressure pad record is too short");
                    auto v = std::make_unique<QZVElementPointValues>(ElementAt(m_part, src, in[k]));
                    const int n = in[k + 1];
                    // The sign is tested before the cast, since a negative count would turn into a
                    // huge unsigned number.
                    if (n < 0 || k + 2 + static_cast<std::size_t>(n) > in.size())
                        src.Fail(src.Count(), "pressure pad record is too short");
                    v->m_values.assign(in.begin() + static_cast<long>(k + 2), in.begin() + static_cast<long>(k + 2 + n));
                    values.push_back(std::move(v));
                    k += 2 + static_cast<std::size_t>(n);
                }
                p->SetElementValues(Release(values));
                p->m_pressure = re[0];
                p->m_force = re[1];
                p->m_area = re[2];
            }
            // The pointer is noted before release() gives it up to the temporary list.
            made.push_back(e.get());
            list->Append(e.release());
        }
        // Hand the entities over only when all were read.
        for (QZVProcessEntity* e : made) {
            // Each entity leaves the temporary list before it joins the caller's, so the two never
            // hold it together.
            list->Take(e);
            m_entities->Append(e);
        }
    }
    if (m_mapped) {
        for (const auto& table : m_data.mapped) {
            std::unique_ptr<QZVMappedPointTable> t(QZVMappedPointTable::Create());
            // An empty table gets no point array but is still handed over, so the tables keep
            // their positions from the deck.
            if (!table.empty()) {
                QZVMappedPoint* points = QZVMappedPoint::CreateArray(static_cast<int>(table.size()));
                for (std::size_t i = 0; i < table.size(); ++i) {
                    points[i].m_position = QZVPoint3D(table[i].x, table[i].y, table[i].z);
                    // Kept as the deck number, which is also the element's position from 1 in the
                    // part just built.
                    points[i].m_element = table[i].element;
                    points[i].m_xi = table[i].xi;
                    points[i].m_eta = table[i].eta;
                }
                t->SetPoints(static_cast<int>(table.size()), points);
            }
            m_mapped->push_back(t.release());
        }
    }
    if (m_lines && m_adapter) {
        for (const ZviLine& l : m_data.lines) {
            QZVObject* obj = m_adapter->FromDeck(l);
            m_lines->push_back(obj);
            // A line with entity 3 is attached to the third entity record; 0 or a number beyond
            // the list leaves it free. Attached lines are in the caller's line list as well.
            if (l.entity >= 1 && static_cast<std::size_t>(l.entity) <= made.size()) made[l.entity - 1]->Attach(obj);
        }
    }
}
