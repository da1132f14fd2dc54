/*
 * Turns a deck data set into the text of a solver deck, and optionally commits that text to a
 * file. When the deck comes from a part, Prepare first rebuilds the data set from its nodes,
 * elements and materials. The blocks are then printed from that shared data set in a fixed order
 * through one record writer limited to 80 columns. Each block opens with a separator and a title,
 * and its counts come from the lists that are printed, so headers and lines agree. Prepare also
 * fills the table from element id to deck position, which DeckElement needs.
 */
#include "QZVZviWriter.h"

#include "QZVException.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVFeText.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVZviBasicBCWriter.h"

#include <cmath>

using fetext::Format;
using fetext::RecordWriter;

namespace {

// Ten asterisks, the same length WriteHeader compares, so that no header record can pass for a
// block boundary.
const char* const kSeparator = "**********";

// Block V writes each material line as an integer and seven fixed-point reals.
void MaterialLine(RecordWriter& out, const ZviMaterial& m, int first, int number)
{
    // The integer takes the place of values[first]; the reals are the seven values after it. With
    // first = 8 the line holds number and values[9] to values[15].
    std::string line = std::to_string(number);
    for (int k = first + 1; k < first + 8; ++k) line += fetext::Format(" %f", m.values[k]);
    // Seven zeros print as 0.000000 and take 64 columns with a one-digit number, but a value such
    // as 1e20 needs 28 characters on its own.
    if (line.size() > 80) {
        // A value too large for one record: let the record writer break it.
        out.Int(number);
        // The same %f text as in the one-line form, so a value reads the same whichever way the
        // record is broken.
        for (int k = first + 1; k < first + 8; ++k) out.Value(fetext::Format("%f", m.values[k]));
        out.End();
        return;
    }
    out.Line(line);
}

// Truncates toward zero, so 2.9 gives 2. NaN, infinities and values beyond the int range give 0,
// because casting them would be undefined behaviour.
int AsInt(double v)
{
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) return 0;
    return static_cast<int>(v);
}

}  // namespace

// The separator comes before the title, so it also ends the previous block or the header records.
void QZVZviWriter::BeginBlock(RecordWriter& out, const char* title)
{
    out.Line(kSeparator);
    out.Line(title);
}

std::string QZVZviWriter::WriteToText()
{
    // Must come before any output: it may replace the whole data set that the blocks print, the
    // header records included.
    Prepare();
    RecordWriter out(80);
    WriteHeader(out);
    WriteBlockII(out);
    WriteBlockIII(out);
    WriteBlockIV(out);
    WriteBlockV(out);
    WriteBlockVI(out);
    WriteBlockVII(out);
    WriteBlockVIII(out);
    WriteBlockIX(out);
    WriteBlockX(out);
    WriteBlockXI(out);
    WriteBlockXII(out);
    WriteBlockXIII(out);
    WriteBlockXIV(out);
    WriteBlockXV(out);
    // The sequence passes from XV straight to XVII; no title is written for a block XVI.
    WriteBlockXVII(out);
    WriteBlockXVIII(out);
    WriteBlocksXIXtoXXV(out);
    WriteBlockXXVI(out);
    WriteBlockXXVII(out);
    WriteBlockXXVIII(out);
    WriteBlockXXIX(out);
    WriteBlockXXX(out);
    WriteBlockXXXI(out);
    WriteBlockXXXII(out);
    WriteBlockXXXIII(out);
    WriteBlockXXXIV(out);
    WriteBlockXXXV(out);
    // The last block has no successor to end it, so its closing separator is written here.
    out.Line(kSeparator);
    return out.Text();
}

void QZVZviWriter::Write(const std::filesystem::path& path)
{
    if (path.empty()) throw QZVExceptionFile("empty deck file name");
    // The whole text is built before the file is touched. An exception from a block check
    // therefore leaves this method before CommitFile is reached.
    const std::string text = WriteToText();
    fetext::CommitFile(path, text);
}

void QZVZviWriter::WriteHeader(RecordWriter& out)
{
    // A deck without header records still gets one line ahead of the first separator.
    if (m_data.header.empty()) {
        out.Line("Drevanto solver deck");
        return;
    }
    for (const std::string& h : m_data.header) {
        // Such a record would split the deck in the wrong place. A record shorter than ten
        // characters never compares equal, so short and empty ones pass.
        if (h.compare(0, 10, kSeparator) == 0) throw QZVExceptionInput("deck header record begins with ten '*'");
        out.Line(h);
    }
}

void QZVZviWriter::WriteBlockII(RecordWriter& out)
{
    BeginBlock(out, "**********BLOCK II - Control Line");
    m_data.CompleteControl().Write(out);
}

void QZVZviWriter::WriteBlockIII(RecordWriter& out)
{
    BeginBlock(out, "block III - Nodal Coordinates");
    for (const ZviNode& n : m_data.nodes) {
        out.Int(n.label).Real(n.x).Real(n.y).Real(n.z);
        out.End();
    }
}

// Nodes are named by number in 1..npoin, not by the label that block III prints. Every element is
// checked before its record is started, apart from its node numbers, which are checked as they are
// written.
void QZVZviWriter::WriteBlockIV(RecordWriter& out)
{
    BeginBlock(out, "block IV - Element Connectivities");
    const int npoin = m_data.GetNodeCount();
    bool ignoredBefore = false;
    for (const ZviElement& e : m_data.elements) {
        // The control line counts the effective elements; the ignored lines follow them.
        if (e.set != 0 && ignoredBefore)
            throw QZVExceptionInput(fetext::Format("element %d follows an element line with set 0", e.label));
        // Updated after the test, so the first line with set 0 is accepted. Sets 1, -2, 0, 0 pass,
        // while 1, 0, 1 throws at the third element.
        ignoredBefore = ignoredBefore || e.set == 0;
        const int n = ZviNodesOfKind(e.kind);
        // A node count of 0 from the kind is refused as well, since the connectivity could not be
        // matched to it.
        if (n == 0 || static_cast<int>(e.nodes.size()) != n)
            throw QZVExceptionInput(fetext::Format("element %d: kind %d with %zu nodes", e.label, e.kind,
                                                   e.nodes.size()));
        out.Int(e.label).Int(e.set).Int(e.marker).Int(e.fourth).Int(e.kind);
        for (int node : e.nodes) {
            if (node < 1 || node > npoin)
                throw QZVExceptionInput(fetext::Format("element %d: node number %d outside 1..%d", e.label, node,
                                                       npoin));
            out.Int(node);
        }
        out.End();
    }
}

void QZVZviWriter::WriteBlockV(RecordWriter& out)
{
    BeginBlock(out, "block V - Material Properties");
    if (m_data.materials.empty()) throw QZVExceptionInput("the deck has no material");
    const int count = static_cast<int>(m_data.materials.size());
    // Runs one step past the last material. Two materials give three rows: the first, the second,
    // and the first again under number 3.
    for (int m = 0; m <= count; ++m) {
        // The solver's extra last row repeats the part material under number count + 1.
        const ZviMaterial& mat = m < count ? m_data.materials[m] : m_data.materials.front();
        const int number = m < count ? AsInt(mat.values[0]) : count + 1;
        // The 24 values of a material fill three lines of eight; values[0], values[8] and
        // values[16] lead them as integers.
        MaterialLine(out, mat, 0, number);
        MaterialLine(out, mat, 8, AsInt(mat.values[8]));
        MaterialLine(out, mat, 16, AsInt(mat.values[16]));
        if (count == 0) break;
    }
}

void QZVZviWriter::WriteBlockVI(RecordWriter& out)
{
    BeginBlock(out, "block VI - Kvik Boundary Condition Tables");
    const ZviKvikLine& k = m_data.kvik;
    // Without this data the block consists of its title alone.
    if (!k.present) return;
    out.Real(k.r1).Real(k.r2).Int(k.refNode).Real(k.cxx).Real(k.cyy).Real(k.cxy);
    out.End();
    if (k.path.size() > 256) throw QZVExceptionInput("reference result path longer than 256 characters");
    out.Quoted(k.path).Int(k.separateFile);
    out.End();
}

void QZVZviWriter::WriteBlockVII(RecordWriter& out) { BeginBlock(out, "block VII - Beam Tables"); }

// All table headers come first, then the lines of all tables in the same order. Only the line
// counts in the headers tell where one table ends and the next begins.
void QZVZviWriter::WriteBlockVIII(RecordWriter& out)
{
    BeginBlock(out, "block VIII - Nodal Displacement Tables");
    for (const ZviDispTable& t : m_data.dispTables) {
        out.Int(t.number).Int(static_cast<long long>(t.lines.size())).Int(t.direction).Int(t.fourth).Int(t.kind)
            .Int(t.sixth);
        out.End();
    }
    for (const ZviDispTable& t : m_data.dispTables) {
        for (const ZviDispLine& l : t.lines) {
            out.Int(l.node).Int(l.code).Real(l.a).Real(l.b);
            // The table's kind sets the record length: four fields for kind 0, nine for any other.
            if (t.kind != 0) out.Real(l.r1).Real(l.r2).Real(l.r3).Real(l.g).Real(l.h);
            out.End();
        }
    }
}

// Unlike blocks VIII and XII, each pad header is followed directly by its own lines.
void QZVZviWriter::WriteBlockIX(RecordWriter& out)
{
    BeginBlock(out, "block IX PRESSURE PAD");
    out.Int(0).Int(static_cast<long long>(m_data.pads.size()));
    out.End();
    for (const ZviPad& p : m_data.pads) {
        out.Int(0).Int(static_cast<long long>(p.lines.size())).Real(p.pressure).Int(0).Int(0);
        out.End();
        for (const ZviPadLine& l : p.lines) {
            out.Int(l.element).Int(l.on).Real(l.pressure);
            for (int f : l.flags) out.Int(f);
            out.End();
        }
    }
}

void QZVZviWriter::WriteBlockX(RecordWriter& out) { BeginBlock(out, "block X - Rigid Constraint Equations"); }
void QZVZviWriter::WriteBlockXI(RecordWriter& out) { BeginBlock(out, "block XI - Force Boundary Condition"); }

// Zone headers are grouped ahead of all lines, and each line takes two records: the element with
// its three nodes, then the reals.
void QZVZviWriter::WriteBlockXII(RecordWriter& out)
{
    BeginBlock(out, "block XII - Blankholder Force");
    for (const ZviTractionZone& z : m_data.zones) {
        out.Int(z.number).Int(static_cast<long long>(z.lines.size())).Real(z.force).Int(z.i1).Real(z.r2).Real(z.r3)
            .Int(z.active).Int(z.i2).Int(z.i3).Real(z.r4).Int(z.i4);
        out.End();
    }
    for (const ZviTractionZone& z : m_data.zones) {
        for (const ZviTractionLine& l : z.lines) {
            out.Int(l.element).Int(l.nodes[0]).Int(l.nodes[1]).Int(l.nodes[2]);
            out.End();
            for (double v : l.values) out.Real(v);
            out.End();
        }
    }
}

void QZVZviWriter::WriteBlockXIII(RecordWriter& out) { BeginBlock(out, "block XIII - Friction Tables"); }
void QZVZviWriter::WriteBlockXIV(RecordWriter& out) { BeginBlock(out, "block XIV - Friction Nodes"); }

void QZVZviWriter::WriteBlockXV(RecordWriter& out)
{
    BeginBlock(out, "block XV - Bendline Tables");
    long long active = 0;
    // Only the count is limited to active lines; inactive ones are still written below. Flags 1,
    // 0, 2 give the header 0 3 2 and three lines.
    for (const ZviBendLine& b : m_data.bendLines)
        if (b.flag != 0) ++active;
    out.Int(0).Int(static_cast<long long>(m_data.bendLines.size())).Int(active);
    out.End();
    for (const ZviBendLine& b : m_data.bendLines) {
        out.Int(b.element).Int(b.flag).Real(b.xi1).Real(b.eta1).Real(b.xi2).Real(b.eta2).Real(b.radius)
            .Real(b.friction).Real(b.angle);
        out.End();
    }
}

void QZVZviWriter::WriteBlockXVII(RecordWriter& out)
{
    BeginBlock(out, "block XVII - Drawbead Tables");
    long long active = 0;
    // Any nonzero flag counts as active here, whereas block XVIII counts only flag 1.
    for (const ZviBead& b : m_data.beads)
        if (b.flag != 0) ++active;
    out.Int(0).Int(static_cast<long long>(m_data.beads.size())).Int(active);
    out.End();
    for (const ZviBead& b : m_data.beads) {
        out.Int(b.element).Int(b.flag).Real(b.xi1).Real(b.eta1).Real(b.xi2).Real(b.eta2).Real(b.restraint)
            .Real(b.last);
        out.End();
    }
}

void QZVZviWriter::WriteBlockXVIII(RecordWriter& out)
{
    BeginBlock(out, "block XVIII - Lockbead Tables");
    long long locked = 0;
    for (const ZviLock& l : m_data.locks)
        if (l.flag == 1) ++locked;
    // The solver reads the lines only when some node is locked.
    out.Int(0).Int(locked == 0 ? 0 : static_cast<long long>(m_data.locks.size())).Int(locked);
    out.End();
    // Has to agree with the zero line count in the header. Flags 0, 2, 0 give 0 0 0 and no lines;
    // flags 1, 0, 1 give 0 3 2 and all three lines.
    if (locked == 0) return;
    for (const ZviLock& l : m_data.locks) {
        out.Int(l.node).Int(l.flag);
        out.End();
    }
}

// These blocks carry no data; their titles keep the block sequence complete.
void QZVZviWriter::WriteBlocksXIXtoXXV(RecordWriter& out)
{
    BeginBlock(out, "block XIX");
    BeginBlock(out, "block XX");
    BeginBlock(out, "block XXI");
    BeginBlock(out, "block XXII");
    BeginBlock(out, "block XXIII");
    BeginBlock(out, "block XXIV");
    BeginBlock(out, "block XXV");
}

void QZVZviWriter::WriteBlockXXVI(RecordWriter& out)
{
    BeginBlock(out, "block XXVI - User Defined Stress-Strain Curves");
    // Exactly one header per deck material (the rows 1 .. nmats - 1 of the solver).
    for (std::size_t m = 0; m < m_data.materials.size(); ++m) {
        const ZviMaterial& mat = m_data.materials[m];
        // The count must be 0 for exactly the materials that the point loop below skips, or the
        // points would be read into the wrong curve.
        const long long n = mat.kind == 1 ? static_cast<long long>(mat.points.size()) : 0;
        // The solver does not use the text; a short copy keeps the record within 80 columns.
        std::string name = mat.name.substr(0, 40);
        out.Int(static_cast<long long>(m + 1)).Int(n).Int(0).Int(0).Int(0).Real(0.0).Real(0.0).Quoted(name);
        out.End();
    }
    for (const ZviMaterial& mat : m_data.materials) {
        if (mat.kind != 1) continue;
        for (const auto& p : mat.points) {
            out.Real(p.first).Real(p.second);
            out.End();
        }
    }
}

// Writes each material in full, one after the other. The points go out for every kind here, while
// block XXVI prints them for kind 1 only.
void QZVZviWriter::WriteBlockXXVII(RecordWriter& out)
{
    BeginBlock(out, "block XXVII - User Defined Forming Limit Curves");
    out.Int(static_cast<long long>(m_data.materials.size()));
    out.End();
    for (const ZviMaterial& mat : m_data.materials) {
        out.Int(mat.kind).Int(static_cast<long long>(mat.points.size())).Int(static_cast<long long>(mat.flc.size()))
            .Int(mat.userFlc).Int(mat.fld0FromCurve);
        out.End();
        out.Quoted(mat.title);
        out.End();
        out.Quoted(mat.name);
        out.End();
        for (int k = 0; k < 24; ++k) {
            out.Real(mat.values[k]);
            // Closes a record after k = 3, 7, up to 23, which makes six records of four values.
            if (k % 4 == 3) out.End();
        }
        for (const auto& p : mat.points) {
            out.Real(p.first).Real(p.second);
            out.End();
        }
        for (const auto& p : mat.flc) {
            out.Real(p.first).Real(p.second);
            out.End();
        }
    }
}

void QZVZviWriter::WriteBlockXXVIII(RecordWriter& out)
{
    BeginBlock(out, "block XXVIII - Integration Point Information");
    out.Int(static_cast<long long>(m_data.welds.size())).Int(0).Int(0).Real(0.0).Real(0.0);
    out.End();
    for (const ZviWeld& w : m_data.welds) {
        out.Int(w.element).Int(static_cast<long long>(w.sets.size()));
        // One set number per integration point when Prepare built the entry: an element of
        // material 2 with five points lists 2 five times.
        for (int s : w.sets) out.Int(s);
        out.End();
    }
}

void QZVZviWriter::WriteBlockXXIX(RecordWriter& out)
{
    BeginBlock(out, "block XXIX - Friction Table");
    out.Real(m_data.friction);
    out.End();
}

void QZVZviWriter::WriteBlockXXX(RecordWriter& out)
{
    BeginBlock(out, "block XXX - Process Entities");
    out.Int(static_cast<long long>(m_data.entities.size()));
    out.End();
    for (const ZviEntityRecord& e : m_data.entities) {
        out.Int(e.type).Int(e.active).Int(static_cast<long long>(e.reals.size()))
            .Int(static_cast<long long>(e.ints.size()));
        out.End();
        // An empty list writes no record at all, so a reader has to go by the zero count in the
        // entity header.
        if (!e.reals.empty()) {
            for (double v : e.reals) out.Real(v);
            out.End();
        }
        if (!e.ints.empty()) {
            for (int v : e.ints) out.Int(v);
            out.End();
        }
    }
}
void QZVZviWriter::WriteBlockXXXI(RecordWriter& out)
{
    BeginBlock(out, "block XXXI - Mapped Points");
    out.Int(static_cast<long long>(m_data.mapped.size()));
    out.End();
    for (const auto& table : m_data.mapped) {
        // An empty table still writes its count of 0, which keeps the number of tables equal to
        // the number announced above.
        out.Int(static_cast<long long>(table.size()));
        out.End();
        for (const ZviMappedPoint& p : table) {
            out.Real(p.x).Real(p.y).Real(p.z).Int(p.element).Real(p.xi).Real(p.eta);
            out.End();
        }
    }
}

void QZVZviWriter::WriteBlockXXXII(RecordWriter& out)
{
    BeginBlock(out, "block XXXII: Boundary Condition Line Tables");
    out.Int(static_cast<long long>(m_data.lines.size())).Int(0).Int(0);
    out.End();
    for (std::size_t i = 0; i < m_data.lines.size(); ++i) {
        const ZviLine& l = m_data.lines[i];
        // Lines are numbered by their position from 1, and every point record below repeats that
        // number to name its line.
        out.Int(static_cast<long long>(i + 1)).Int(static_cast<long long>(l.points.size())).Int(l.entity).Int(l.flags)
            .Int(l.kind);
        out.End();
    }
    for (std::size_t i = 0; i < m_data.lines.size(); ++i) {
        for (const ZviLinePoint& p : m_data.lines[i].points) {
            out.Int(static_cast<long long>(i + 1)).Int(p.flag).Real(p.x).Real(p.y).Real(p.z);
            out.End();
        }
    }
}

void QZVZviWriter::WriteBlockXXXIII(RecordWriter& out)
{
    BeginBlock(out, "block XXXIII - Transformation Matrix");
    for (int r = 0; r < 4; ++r) {
        // The matrix is stored row by row: row 2, column 3, both counted from 0, is matrix[11].
        for (int c = 0; c < 4; ++c) out.Real(m_data.matrix[r * 4 + c]);
        out.End();
    }
}

void QZVZviWriter::WriteBlockXXXIV(RecordWriter& out)
{
    BeginBlock(out, "block XXXIV - Mesh Generation and offset");
    // As in block VI, absent data leaves only the title.
    if (!m_data.hasMeshGeneration) return;
    const ZviMeshGeneration& g = m_data.meshGeneration;
    out.Int(g.state).Int(g.uniform).Real(g.elementSize).Real(g.maxElementSize).Real(g.chordalRatio)
        .Real(g.uniformSize).Real(g.offset);
    out.End();
}

void QZVZviWriter::WriteBlockXXXV(RecordWriter& out) { BeginBlock(out, "block XXXV"); }

// Translates a part element id into its line number in block IV. Usable only once Prepare has
// filled the table; a position of 0 marks an id that no element took.
int QZVZviWriter::DeckElement(int id) const
{
    if (id < 1 || static_cast<std::size_t>(id) > m_deckPosition.size() || m_deckPosition[id - 1] == 0)
        throw QZVExceptionInput(Format("reference to element %d outside the part's %zu elements", id,
                                       m_deckPosition.size()));
    return m_deckPosition[id - 1];
}

// Returns 0 for no material, otherwise the position from 1 in the deck list. Materials are matched
// by address, so an equal copy is not recognised as the listed one.
int QZVZviWriter::MaterialNumber(const QZVMaterial* m) const
{
    if (!m) return 0;
    for (std::size_t i = 0; i < m_materials.size(); ++i)
        if (m_materials[i] == m) return static_cast<int>(i) + 1;
    return 1;  // a material outside the deck list counts as the part material
}

void QZVZviWriter::Prepare()
{
    // Data that was not to be taken from a part is written as it stands.
    if (!m_fromPart) return;
    if (!m_part) throw QZVExceptionNullPointer("deck writer without a part");
    if (m_materials.empty() || !m_materials.front()) throw QZVExceptionInput("deck writer without a material");
    QZVZviData d;
    // The new data set starts empty, so only the control line and the bend lines carry over from
    // the old one. Anything else the deck needs has to be filled in afterwards.
    d.control = m_data.control;
    d.bendLines = m_data.bendLines;
    for (const QZVNode* n : m_part->GetNodes()) d.nodes.push_back({n->GetLabel(), n->GetX(), n->GetY(), n->GetZ()});
    // Elements without material are trimmed off: their lines follow the effective ones.
    const std::vector<QZVElement*>& elements = m_part->GetElements();
    std::vector<const QZVElement*> order;
    order.reserve(elements.size());
    // Pass 0 collects the elements with a material, pass 1 those without, each in part order; null
    // entries are dropped in both. This gives the order block IV insists on.
    for (int pass = 0; pass < 2; ++pass)
        for (const QZVElement* e : elements)
            if (e && (MaterialNumber(e->GetMaterial()) == 0) == (pass == 1)) order.push_back(e);
    m_deckPosition.assign(elements.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int id = order[i]->GetID();
        // Ids index the table, so they must be unique and within range. For elements 1, 2, 3 where
        // 2 has no material, the order is 1, 3, 2 and the table becomes 1, 3, 2.
        if (id < 1 || static_cast<std::size_t>(id) > elements.size() || m_deckPosition[id - 1] != 0)
            throw QZVExceptionInput(Format("element %d: id %d outside 1..%zu or repeated", order[i]->GetLabel(), id,
                                           elements.size()));
        m_deckPosition[id - 1] = static_cast<int>(i) + 1;
    }
    for (const QZVElement* e : order) {
        ZviElement z;
        z.label = e->GetLabel();
        z.kind = e->GetType();
        const int set = MaterialNumber(e->GetMaterial());
        // The first material stays 1 and a missing one stays 0; further ones turn negative, so
        // material 3 gives set -3.
        z.set = set > 1 ? -set : set;
        for (const QZVNode* n : e->GetNodes()) {
            if (!n) throw QZVExceptionNullPointer(Format("element %d without node", e->GetLabel()));
            z.nodes.push_back(n->GetID());
        }
        // Must run before the element is appended: the current size plus 1 is the position this
        // element is about to get.
        if (set > 1) d.welds.push_back({static_cast<int>(d.elements.size()) + 1,
                                        std::vector<int>(static_cast<std::size_t>(e->GetIntegrationPointCount()), set)});
        d.elements.push_back(std::move(z));
    }
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        // Only the first entry was checked at the start; the rest are checked here, before they
        // are dereferenced.
        if (!m_materials[i]) throw QZVExceptionNullPointer("null material in the deck list");
        d.materials.push_back(ZviMaterialFromKernel(*m_materials[i], static_cast<int>(i) + 1));
    }
    // The deck has a single friction value, taken from the part material at the head of the list.
    d.friction = m_materials.front()->m_friction;
    d.hasFriction = true;
    // Replaced only at the end, so an exception above leaves the old data set in place, though the
    // position table may already have changed.
    m_data = std::move(d);
}

