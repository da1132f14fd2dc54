/*
 * Parses a solver deck into m_data. ReadSource splits the text into numbered blocks at the
 * asterisk separators, checks that the required blocks are there, and hands each block in
 * ascending order to its own reader; Finish then makes the checks that span several blocks. The
 * order matters: the control line of block II supplies the counts for later blocks, and nodes and
 * elements must be in place before other blocks refer to them. Malformed input ends in Fail, and
 * the code behind each such call counts on it not returning.
 */
#include "QZVZviReader.h"

#include "QZVException.h"
#include "QZVFeText.h"

#include <algorithm>
#include <cctype>

using fetext::FreeReader;
using fetext::Format;
using fetext::TextSource;
using fetext::Token;

namespace {

constexpr std::size_t kRecordWidth = 80;

// Ten leading asterisks are enough, whatever follows them; a shorter row is ordinary data.
bool IsSeparator(const std::string& r) { return r.size() >= 10 && r.compare(0, 10, "**********") == 0; }

// The result 0 also tells ZviBlockNumber where the numeral ends, so letters outside this set, D
// and M among them, stop the scan.
int RomanValue(char c)
{
    switch (c) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    default: return 0;
    }
}

// Record positions of one block: end is one past its last record, which is either the next
// separator or the record count of the source when no separator closes the block. ReadSource uses
// that difference to recognise a deck that is cut short.
struct BlockRange {
    int number;
    std::size_t title;
    std::size_t begin;
    std::size_t end;
};

}  // namespace

// Takes the largest part that still fits until nothing is left. The subtractive pairs stand in the
// table in descending order, so no special case is needed: 34 takes X three times, then IV, giving
// XXXIV. Zero and negative numbers give an empty string.
std::string ZviRoman(int n)
{
    static const std::pair<int, const char*> parts[] = {{100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"},
                                                        {9, "IX"},  {5, "V"},   {4, "IV"}, {1, "I"}};
    std::string r;
    for (const auto& [value, text] : parts)
        while (n >= value) {
            r += text;
            n -= value;
        }
    return r;
}

// Returns 0 when the title holds no usable number, which ReadSource treats as an error. Case does
// not matter, and blanks and '#' may stand between the word and the numeral, so "Block # xxxiv"
// gives 34.
int ZviBlockNumber(const std::string& title)
{
    std::string upper(title);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t p = upper.find("BLOCK");
    if (p == std::string::npos) return 0;
    p += 5;
    while (p < upper.size() && (upper[p] == ' ' || upper[p] == '#')) ++p;
    std::size_t q = p;
    while (q < upper.size() && RomanValue(upper[q]) > 0) ++q;
    // The numeral must end at a non-alphanumeric character or at the end of the title. Without
    // this test "BLOCK CONTROL" would pass as block 100 because of its C.
    if (q == p || (q < upper.size() && std::isalnum(static_cast<unsigned char>(upper[q])))) return 0;
    int value = 0;
    for (std::size_t i = p; i < q; ++i) {
        const int v = RomanValue(upper[i]);
        const int next = i + 1 < q ? RomanValue(upper[i + 1]) : 0;
        // A numeral smaller than its right neighbour is subtracted: XIV gives 10 - 1 + 5 = 14. The
        // spelling is not checked beyond that, so IIII also gives 4.
        value += v < next ? -v : v;
    }
    return value;
}

void QZVZviReader::Read(const std::filesystem::path& path)
{
    TextSource src = TextSource::FromFile(path, kRecordWidth);
    ReadSource(src, false);
}

void QZVZviReader::ReadText(const std::string& text, const std::string& name)
{
    TextSource src = TextSource::FromText(text, name, kRecordWidth);
    ReadSource(src, false);
}

// Reads the control line alone: splitting stops at block II, the later blocks are not required,
// and Finish is not called, so an override in a derived reader does not run.
void QZVZviReader::ReadControl(const std::filesystem::path& path)
{
    TextSource src = TextSource::FromFile(path, kRecordWidth);
    ReadSource(src, true);
}

void QZVZviReader::ReadSource(const TextSource& src, bool controlOnly)
{
    // Everything left by an earlier read is dropped first, so one reader can take several decks.
    // The block readers append to the lists and index them from 0, which holds only when the lists
    // start empty.
    m_data = QZVZviData();
    m_curves.clear();
    m_hasMaterialRecords = false;
    m_nmats = 0;

    // Split at separators; the record behind a separator is the title, even when
    // it begins with asterisks itself (block II).
    std::vector<BlockRange> blocks;
    std::size_t i = 0;
    while (i < src.Count() && !IsSeparator(src.Line(i))) m_data.header.push_back(src.Line(i++));
    if (i >= src.Count()) src.Fail(i, "no block separator: not a solver deck");
    while (i < src.Count()) {
        // i is a separator
        std::size_t t = i + 1;
        // A separator as the very last record opens no block; it just closes the one before.
        if (t >= src.Count()) break;
        std::size_t e = t + 1;
        while (e < src.Count() && !IsSeparator(src.Line(e))) ++e;
        const int number = ZviBlockNumber(src.Line(t));
        if (number == 0) {
            // A closing separator followed by blank records only ends the deck.
            bool blank = true;
            for (std::size_t k = t; k < e && blank; ++k)
                blank = src.Line(k).find_first_not_of(" \t") == std::string::npos;
            if (blank && e >= src.Count()) break;
            src.Fail(t, "block title without a block number: '" + src.Line(t).substr(0, 40) + "'");
        }
        // Numbers must rise strictly, so a repeated block is refused as well. This is what lets
        // the loop further down read the blocks in file order, and lets blocks.back() stand for
        // the highest number present.
        if (!blocks.empty() && number <= blocks.back().number)
            src.Fail(t, "block " + ZviRoman(number) + " follows block " + ZviRoman(blocks.back().number) +
                             ": blocks out of order");
        blocks.push_back({number, t, t + 1, e});
        i = e;
        if (controlOnly && number == 2) break;
    }

    auto find = [&](int number) -> const BlockRange* {
        for (const BlockRange& b : blocks)
            if (b.number == number) return &b;
        return nullptr;
    };
    // Blocks that must be present, even those whose contents are not used here, such as VII and X.
    // The rest, among them XVI and everything from XXVII on, may be absent, and their data then
    // keeps its defaults.
    const int required[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 26};
    int missing = 0;  // the first block missing
    for (int number : required) {
        if (controlOnly && number > 2) break;
        if (!find(number)) {
            missing = number;
            break;
        }
    }
    // Blocks missing only after the last one given: the file ends there. Where no
    // separator closes that block, the deck is cut short inside it, and its blocks
    // are read first, so that a record that breaks off is named with its line.
    const bool endsEarly = missing != 0 && !blocks.empty() && missing > blocks.back().number;
    const bool cutShort = endsEarly && blocks.back().end >= src.Count();
    if (missing != 0 && !cutShort) {
        src.Fail(src.Count(), "block " + ZviRoman(missing) + " is missing" +
                                  (endsEarly ? ": the file ends after block " + ZviRoman(blocks.back().number)
                                             : std::string()));
    }

    for (const BlockRange& b : blocks) {
        // The reader is confined to the records of this block, so a count that is too large cannot
        // draw values from the next block.
        FreeReader in(src, b.begin, b.end);
        switch (b.number) {
        case 2: ReadBlockII(in); break;
        case 3: ReadBlockIII(in); break;
        case 4: ReadBlockIV(in); break;
        case 5: ReadBlockV(in); break;
        case 6: ReadBlockVI(in); break;
        case 8: ReadBlockVIII(in); break;
        case 9: ReadBlockIX(in, src.Line(b.title)); break;
        case 12: ReadBlockXII(in); break;
        case 15: ReadBlockXV(in); break;
        case 17: ReadBlockXVII(in); break;
        case 18: ReadBlockXVIII(in); break;
        case 26: ReadBlockXXVI(in); break;
        case 27: ReadBlockXXVII(in); break;
        case 28: ReadBlockXXVIII(in); break;
        case 29: ReadBlockXXIX(in); break;
        case 30: ReadBlockXXX(in); break;
        case 31: ReadBlockXXXI(in); break;
        case 32: ReadBlockXXXII(in); break;
        case 33: ReadBlockXXXIII(in); break;
        case 34: ReadBlockXXXIV(in); break;
        default: break;  // blocks the desktop side does not use (VII, X, XI, XIII, XIV, XVI, XIX-XXV, ...)
        }
        if (controlOnly) return;
    }
    // Getting here means that the last block parsed without an error although the deck is cut
    // short, so the break fell between complete records. The deck is still refused, before Finish
    // can use it.
    if (cutShort) {
        src.Fail(src.Count() > 0 ? src.Count() - 1 : 0,
                 "the file ends after this line, inside block " + ZviRoman(blocks.back().number) +
                     ": the deck is cut short (block " + ZviRoman(missing) + " and those after it are missing)");
    }
    // Finish is virtual, and an override gets control only after all the blocks have been read.
    Finish(src);
}

// Deck numbers are 1-based positions in the node list, not labels. The limit is the number of
// nodes read so far, so the check is meaningful only after block III.
void QZVZviReader::CheckNode(FreeReader& in, std::size_t line, int node, const char* what) const
{
    if (node < 1 || node > m_data.GetNodeCount())
        in.Fail(line, Format("%s: node number %d outside 1..%d", what, node, m_data.GetNodeCount()));
}

// The counterpart of CheckNode for elements, usable once block IV has been read. A number that
// passes may be used as elements[number - 1].
void QZVZviReader::CheckElement(FreeReader& in, std::size_t line, int element, const char* what) const
{
    if (element < 1 || element > m_data.GetElementCount())
        in.Fail(line, Format("%s: element number %d outside 1..%d", what, element, m_data.GetElementCount()));
}

void QZVZviReader::ReadBlockII(FreeReader& in)
{
    m_data.control.Read(in);
    const ZviControlLine& c = m_data.control;
    // The slots are those that CompleteControl fills: nodes, effective elements, material rows,
    // displacement lines, blank holder zones and displacement tables. They later serve as loop
    // limits, where a negative value would silently read nothing.
    const int counts[] = {c.Get(1), c.Get(2), c.Get(3), c.Get(6), c.Get(28), c.Get(40)};
    for (int v : counts)
        if (v < 0) in.Fail(in.Position() - 1, "negative count in the control line");
}

void QZVZviReader::ReadBlockIII(FreeReader& in)
{
    const int npoin = m_data.control.NodeCount();
    for (int i = 0; i < npoin; ++i) {
        std::vector<Token> t = in.Read(4, "node");
        ZviNode n;
        n.label = in.Int(t[0], "node label");
        n.x = in.Real(t[1], "node x");
        n.y = in.Real(t[2], "node y");
        n.z = in.Real(t[3], "node z");
        m_data.nodes.push_back(n);
    }
    // A surplus record means that the control line and the mesh disagree, and the node numbers
    // used by later blocks could then no longer be relied on.
    if (!in.OnlyBlankLeft()) in.Fail(in.Position(), Format("more node records than the %d of the control line", npoin));
}

void QZVZviReader::ReadBlockIV(FreeReader& in)
{
    const int nelem = m_data.control.ElementCount();
    // The control line counts the effective elements; lines with set 0 may follow them.
    for (int i = 0;; ++i) {
        in.Begin();
        // The loop has no upper limit of its own. It may stop only after nelem elements, so a
        // block that is too short runs into the next read and does not pass as complete.
        if (i >= nelem && in.OnlyBlankLeft()) break;
        ZviElement e;
        Token first = in.Next("element");
        e.label = in.Int(first, "element label");
        e.set = in.Int(in.Next("element"), "element set");
        e.marker = in.Int(in.Next("element"), "element marker");
        e.fourth = in.Int(in.Next("element"), "element value");
        Token kind = in.Next("element");
        e.kind = in.Int(kind, "element kind");
        // The length of an element record depends on its kind, which is why the values are fetched
        // one by one. An unknown kind has to fail here, since there is no telling where the next
        // element starts.
        const int n = ZviNodesOfKind(e.kind);
        if (n == 0) in.Fail(kind.line, Format("element %d: unknown element kind %d", e.label, e.kind));
        for (int k = 0; k < n; ++k) {
            Token t = in.Next("element nodes");
            const int node = in.Int(t, "element node");
            CheckNode(in, t.line, node, "element");
            e.nodes.push_back(node);
        }
        // With 100 elements in the control line, record 101 is kept if its set is 0 and refused if
        // its set is 1. Kept lines still take a position in the element list.
        if (i >= nelem && e.set != 0)
            in.Fail(first.line, Format("more element records than the %d of the control line", nelem));
        m_data.elements.push_back(std::move(e));
    }
}

void QZVZviReader::ReadBlockV(FreeReader& in)
{
    m_nmats = m_data.control.MaterialCount();
    if (m_nmats < 1) in.Fail(in.Position(), "the control line gives no material");
    // From two rows on, the last one is the solver's extra row: it is read to stay in step but not
    // stored, so 3 rows give 2 materials. A single row is kept. m_nmats holds the full row count,
    // which block XXVI needs.
    const int real = m_nmats >= 2 ? m_nmats - 1 : m_nmats;
    for (int m = 0; m < m_nmats; ++m) {
        ZviMaterial mat;
        for (int line = 0; line < 3; ++line) {
            std::vector<Token> t = in.Read(8, "material");
            // Three lines of eight fill the 24 values in order: the sixth value of the second line
            // lands in [13], the thickness, and the second value of the third line in [17], the
            // friction.
            for (int k = 0; k < 8; ++k) mat.values[line * 8 + k] = in.Real(t[k], "material value");
        }
        if (m < real) m_data.materials.push_back(mat);
    }
}

void QZVZviReader::ReadBlockVI(FreeReader& in)
{
    // Slot 23 of the control line switches the reference line on. For other values the block is
    // skipped whatever it contains, and kvik.present stays false.
    if (m_data.control.Get(23) != 1) return;
    std::vector<Token> t = in.Read(8, "reference line");
    ZviKvikLine& k = m_data.kvik;
    k.present = true;
    k.r1 = in.Real(t[0], "reference line");
    k.r2 = in.Real(t[1], "reference line");
    k.refNode = in.Int(t[2], "reference node");
    k.cxx = in.Real(t[3], "reference line");
    k.cyy = in.Real(t[4], "reference line");
    k.cxy = in.Real(t[5], "reference line");
    if (t[6].text.size() > 256) in.Fail(t[6].line, "reference result path longer than 256 characters");
    k.path = t[6].text;
    k.separateFile = in.Int(t[7], "reference line");
}

void QZVZviReader::ReadBlockVIII(FreeReader& in)
{
    int ntabd = m_data.control.Get(40);
    // A deck may give displacement lines in slot 6 and leave the table count at 0; it then carries
    // one table.
    if (m_data.control.Get(6) > 0 && ntabd == 0) ntabd = 1;
    // All table headers come before the first line of any table, so the line counts are kept here,
    // parallel to dispTables, until the second loop uses them.
    std::vector<int> counts;
    for (int i = 0; i < ntabd; ++i) {
        std::vector<Token> t = in.Read(6, "displacement table header");
        ZviDispTable table;
        table.number = in.Int(t[0], "table number");
        const int count = in.Int(t[1], "table line count");
        if (count < 0) in.Fail(t[1].line, "negative line count");
        table.direction = in.Int(t[2], "table direction");
        table.fourth = in.Int(t[3], "table value");
        table.kind = in.Int(t[4], "table kind");
        table.sixth = in.Int(t[5], "table value");
        counts.push_back(count);
        m_data.dispTables.push_back(table);
    }
    for (std::size_t i = 0; i < m_data.dispTables.size(); ++i) {
        ZviDispTable& table = m_data.dispTables[i];
        for (int k = 0; k < counts[i]; ++k) {
            // An ignored table has short lines of four values, the others have nine. Reading the
            // wrong number would put all later lines out of step. For short lines the remaining
            // five fields stay 0.
            const std::size_t n = table.kind == 0 ? 4 : 9;
            std::vector<Token> t = in.Read(n, "displacement line");
            ZviDispLine l;
            l.node = in.Int(t[0], "displacement node");
            CheckNode(in, t[0].line, l.node, "displacement line");
            l.code = in.Int(t[1], "displacement code");
            l.a = in.Real(t[2], "displacement value");
            l.b = in.Real(t[3], "displacement value");
            if (n == 9) {
                l.r1 = in.Real(t[4], "displacement value");
                l.r2 = in.Real(t[5], "displacement value");
                l.r3 = in.Real(t[6], "displacement value");
                l.g = in.Real(t[7], "displacement value");
                l.h = in.Real(t[8], "displacement value");
            }
            table.lines.push_back(l);
        }
    }
}

void QZVZviReader::ReadBlockIX(FreeReader& in, const std::string& title)
{
    // Only the title with 'P' in its tenth column carries pads.
    if (title.size() < 10 || title[9] != 'P') return;
    std::vector<Token> t = in.Read(2, "pressure pad count");
    // The pad count is the second value of the record; the first is read but not used.
    const int npads = in.Int(t[1], "pressure pad count");
    if (npads < 0) in.Fail(t[1].line, "negative pad count");
    for (int p = 0; p < npads; ++p) {
        t = in.Read(5, "pressure pad");
        ZviPad pad;
        const int lines = in.Int(t[1], "pad line count");
        if (lines < 0) in.Fail(t[1].line, "negative pad line count");
        pad.pressure = in.Real(t[2], "pad pressure");
        for (int l = 0; l < lines; ++l) {
            std::vector<Token> u = in.Read(7, "pressure pad line");
            ZviPadLine pl;
            pl.element = in.Int(u[0], "pad element");
            CheckElement(in, u[0].line, pl.element, "pressure pad");
            pl.on = in.Int(u[1], "pad flag");
            pl.pressure = in.Real(u[2], "pad pressure");
            for (int f = 0; f < 4; ++f) pl.flags[f] = in.Int(u[3 + f], "pad point flag");
            pad.lines.push_back(pl);
        }
        m_data.pads.push_back(std::move(pad));
    }
}

void QZVZviReader::ReadBlockXII(FreeReader& in)
{
    const int ntrzon = m_data.control.Get(28);
    // As in block VIII, the headers of all zones come first and the edges follow zone by zone, so
    // the edge counts wait here.
    std::vector<int> counts;
    for (int z = 0; z < ntrzon; ++z) {
        std::vector<Token> t = in.Read(11, "blank holder zone header");
        ZviTractionZone zone;
        zone.number = in.Int(t[0], "zone number");
        const int count = in.Int(t[1], "zone line count");
        if (count < 0) in.Fail(t[1].line, "negative zone line count");
        zone.force = in.Real(t[2], "zone value");
        zone.i1 = in.Int(t[3], "zone value");
        zone.r2 = in.Real(t[4], "zone value");
        zone.r3 = in.Real(t[5], "zone value");
        zone.active = in.Int(t[6], "zone flag");
        zone.i2 = in.Int(t[7], "zone value");
        zone.i3 = in.Int(t[8], "zone value");
        zone.r4 = in.Real(t[9], "zone value");
        zone.i4 = in.Int(t[10], "zone value");
        counts.push_back(count);
        m_data.zones.push_back(zone);
    }
    for (std::size_t z = 0; z < m_data.zones.size(); ++z) {
        for (int j = 0; j < counts[z]; ++j) {
            std::vector<Token> t = in.Read(4, "blank holder edge");
            ZviTractionLine l;
            l.element = in.Int(t[0], "edge element");
            CheckElement(in, t[0].line, l.element, "blank holder edge");
            for (int k = 0; k < 3; ++k) l.nodes[k] = in.Int(t[1 + k], "edge node");
            // The element was range-checked just above, which this index relies on. Its kind
            // decides the edge: two nodes for kinds 1 and 2, three for the quadratic kinds, and so
            // four or six values in the record that follows.
            const int kind = m_data.elements[l.element - 1].kind;
            const int edgeNodes = (kind == 1 || kind == 2) ? 2 : 3;
            CheckNode(in, t[1].line, l.nodes[0], "blank holder edge");
            CheckNode(in, t[3].line, l.nodes[2], "blank holder edge");
            // The middle node is checked only where the edge has one; linear elements carry 0
            // there, which CheckNode would refuse.
            if (edgeNodes == 3) CheckNode(in, t[2].line, l.nodes[1], "blank holder edge");
            std::vector<Token> v = in.Read(2 * edgeNodes, "blank holder edge values");
            for (const Token& tok : v) l.values.push_back(in.Real(tok, "edge value"));
            m_data.zones[z].lines.push_back(std::move(l));
        }
    }
}

namespace {

// The header of the bend-line, draw-bead and locked-bead tables: comment
// lines, line count and the count of lines in use (all three not negative).
struct TableHeader {
    int comments, count, used;
};

TableHeader ReadTableHeader(FreeReader& in, const char* what)
{
    std::vector<Token> t = in.Read(3, what);
    TableHeader h{in.Int(t[0], what), in.Int(t[1], what), in.Int(t[2], what)};
    if (h.comments < 0 || h.count < 0 || h.used < 0) in.Fail(t[0].line, std::string(what) + ": negative count");
    return h;
}

// Comments are passed over as whole records, because free text cannot be read as numbers. Callers
// must do this right after the header, before the first table line.
void SkipComments(FreeReader& in, int comments)
{
    for (int c = 0; c < comments; ++c) in.SkipRecord("comment line");
}

}  // namespace

void QZVZviReader::ReadBlockXV(FreeReader& in)
{
    const TableHeader h = ReadTableHeader(in, "bend line header");
    const int count = h.count, nbend = h.used;
    SkipComments(in, h.comments);
    int active = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<Token> u = in.Read(9, "bend line");
        ZviBendLine b;
        b.element = in.Int(u[0], "bend line element");
        b.flag = in.Int(u[1], "bend line flag");
        if (b.flag != 0) {
            CheckElement(in, u[0].line, b.element, "bend line");
            // Only lines with a flag other than 0 count against the header. With 5 lines of which
            // 3 are in use, a fourth flagged line fails, while fewer than 3 are accepted. Lines
            // with flag 0 are stored too, without a check of their element.
            if (++active > nbend) in.Fail(u[0].line, "wrong bend line data: more lines than the header gives");
        }
        b.xi1 = in.Real(u[2], "bend line");
        b.eta1 = in.Real(u[3], "bend line");
        b.xi2 = in.Real(u[4], "bend line");
        b.eta2 = in.Real(u[5], "bend line");
        b.radius = in.Real(u[6], "bend radius");
        b.friction = in.Real(u[7], "bend friction");
        b.angle = in.Real(u[8], "bend angle");
        m_data.bendLines.push_back(b);
    }
}

void QZVZviReader::ReadBlockXVII(FreeReader& in)
{
    const TableHeader h = ReadTableHeader(in, "draw bead header");
    const int count = h.count, nbead = h.used;
    SkipComments(in, h.comments);
    int active = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<Token> u = in.Read(8, "draw bead");
        ZviBead b;
        b.element = in.Int(u[0], "draw bead element");
        b.flag = in.Int(u[1], "draw bead flag");
        if (b.flag != 0) {
            CheckElement(in, u[0].line, b.element, "draw bead");
            // Segments follow the rule of the bend lines: the header limits those in use, and
            // unused ones are kept with their element number unchecked.
            if (++active > nbead) in.Fail(u[0].line, "wrong draw bead data: more segments than the header gives");
        }
        b.xi1 = in.Real(u[2], "draw bead");
        b.eta1 = in.Real(u[3], "draw bead");
        b.xi2 = in.Real(u[4], "draw bead");
        b.eta2 = in.Real(u[5], "draw bead");
        b.restraint = in.Real(u[6], "draw bead restraint");
        b.last = in.Real(u[7], "draw bead value");
        m_data.beads.push_back(b);
    }
}

void QZVZviReader::ReadBlockXVIII(FreeReader& in)
{
    const TableHeader h = ReadTableHeader(in, "locked bead header");
    const int count = h.count, nlock = h.used;
    // With no locked node in use the rest of the block is left unread, comments included, even if
    // the header announces lines.
    if (nlock == 0) return;
    SkipComments(in, h.comments);
    int locked = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<Token> u = in.Read(2, "locked bead");
        ZviLock l;
        l.node = in.Int(u[0], "locked node");
        l.flag = in.Int(u[1], "locked flag");
        // Here only flag 1 means locked. Any other value, 2 for example, is stored without a node
        // check and does not count, unlike the beads, where every value but 0 counts.
        if (l.flag == 1) {
            CheckNode(in, u[0].line, l.node, "locked bead");
            if (++locked > nlock) in.Fail(u[0].line, "wrong locked bead data: more nodes than the header gives");
        }
        m_data.locks.push_back(l);
    }
}

void QZVZviReader::ReadBlockXXVI(FreeReader& in)
{
    // One curve header for each row of block V except the last, so 3 rows give 2 curves, matching
    // the 2 stored materials. A deck with a single material row has no curve at all.
    const int headers = m_nmats - 1;
    std::vector<int> counts;
    for (int m = 0; m < headers; ++m) {
        std::vector<Token> t = in.Read(8, "stress-strain curve header");
        const int n = in.Int(t[1], "curve point count");
        if (n < 0) in.Fail(t[1].line, "negative curve point count");
        counts.push_back(n);
    }
    for (int m = 0; m < headers; ++m) {
        std::vector<std::pair<double, double>> points;
        for (int k = 0; k < counts[m]; ++k) {
            std::vector<Token> t = in.Read(2, "stress-strain point");
            points.emplace_back(in.Real(t[0], "strain"), in.Real(t[1], "stress"));
        }
        // The curves are set aside and not put into the materials yet, because block XXVII may
        // still bring the desktop's own records, which take precedence. Finish decides.
        m_curves.emplace_back(counts[m], std::move(points));
    }
    // The solver goes on behind the last point: nothing else may stand in the block.
    if (!in.OnlyBlankLeft()) in.Fail(in.Position(), "data behind the stress-strain curves");
}

void QZVZviReader::ReadBlockXXVII(FreeReader& in)
{
    if (in.OnlyBlankLeft()) return;
    std::vector<Token> t = in.Read(1, "material record count");
    const int count = in.Int(t[0], "material record count");
    // Records carry no material number and are matched to the materials of block V by position, so
    // the counts must agree exactly.
    if (count != static_cast<int>(m_data.materials.size()))
        in.Fail(t[0].line, Format("%d material records for %zu materials of block V", count, m_data.materials.size()));
    for (ZviMaterial& mat : m_data.materials) {
        std::vector<Token> h = in.Read(5, "material record");
        mat.kind = in.Int(h[0], "material kind");
        const int points = in.Int(h[1], "material point count");
        const int flc = in.Int(h[2], "forming-limit point count");
        if (points < 0 || flc < 0) in.Fail(h[1].line, "negative material point count");
        mat.userFlc = in.Int(h[3], "material flag");
        mat.fld0FromCurve = in.Int(h[4], "material flag");
        std::vector<Token> title = in.Read(1, "material title");
        std::vector<Token> name = in.Read(1, "material name");
        mat.title = fetext::TextToUtf8(title[0].text);
        mat.name = fetext::TextToUtf8(name[0].text);
        std::vector<Token> v = in.Read(24, "material values");
        // These values replace all 24 that block V gave for the same material.
        for (int k = 0; k < 24; ++k) mat.values[k] = in.Real(v[k], "material value");
        for (int k = 0; k < points; ++k) {
            std::vector<Token> p = in.Read(2, "material point");
            mat.points.emplace_back(in.Real(p[0], "strain"), in.Real(p[1], "stress"));
        }
        for (int k = 0; k < flc; ++k) {
            std::vector<Token> p = in.Read(2, "forming-limit point");
            mat.flc.emplace_back(in.Real(p[0], "minor strain"), in.Real(p[1], "major strain"));
        }
    }
    // Set only after all records were read; Finish then leaves the curves of block XXVI unused. A
    // blank block returns earlier and keeps the flag false.
    m_hasMaterialRecords = true;
}

void QZVZviReader::ReadBlockXXVIII(FreeReader& in)
{
    if (in.OnlyBlankLeft()) return;
    std::vector<Token> t = in.Read(5, "integration point header");
    const int count = in.Int(t[0], "welded element count");
    if (count < 0) in.Fail(t[0].line, "negative welded element count");
    for (int i = 0; i < count; ++i) {
        in.Begin();
        ZviWeld w;
        Token e = in.Next("welded element");
        w.element = in.Int(e, "welded element");
        CheckElement(in, e.line, w.element, "integration point information");
        Token n = in.Next("welded element");
        const int points = in.Int(n, "point count");
        // Nine is the largest count that ZviPointsOfKind gives. The count is not compared with the
        // kind of the element itself.
        if (points < 0 || points > 9) in.Fail(n.line, Format("point count %d outside 0..9", points));
        for (int k = 0; k < points; ++k) w.sets.push_back(in.Int(in.Next("set number"), "set number"));
        m_data.welds.push_back(std::move(w));
    }
    in.Begin();
    if (!in.OnlyBlankLeft()) in.Fail(in.Position(), "data behind the welded-blank elements");
}

void QZVZviReader::ReadBlockXXIX(FreeReader& in)
{
    std::vector<Token> t = in.Read(1, "friction coefficient");
    m_data.friction = in.Real(t[0], "friction coefficient");
    // The flag tells a coefficient given by the deck from the default of 0.1, which could have the
    // same value.
    m_data.hasFriction = true;
}

void QZVZviReader::ReadBlockXXX(FreeReader& in)
{
    if (in.OnlyBlankLeft()) return;
    std::vector<Token> t = in.Read(1, "entity record count");
    const int count = in.Int(t[0], "entity record count");
    if (count < 0) in.Fail(t[0].line, "negative entity record count");
    for (int i = 0; i < count; ++i) {
        std::vector<Token> h = in.Read(4, "entity record");
        ZviEntityRecord r;
        r.type = in.Int(h[0], "entity type");
        r.active = in.Int(h[1], "entity flag");
        const int nreal = in.Int(h[2], "entity value count");
        const int nint = in.Int(h[3], "entity value count");
        if (nreal < 0 || nint < 0) in.Fail(h[2].line, "negative entity value count");
        // The real values and the integers each start afresh with Begin and may be none. Their
        // meaning belongs to the entity's own packing, so nothing but the counts is checked here.
        in.Begin();
        for (int k = 0; k < nreal; ++k) r.reals.push_back(in.Real(in.Next("entity values"), "entity value"));
        in.Begin();
        for (int k = 0; k < nint; ++k) r.ints.push_back(in.Int(in.Next("entity values"), "entity value"));
        m_data.entities.push_back(std::move(r));
    }
    in.Begin();
}

void QZVZviReader::ReadBlockXXXI(FreeReader& in)
{
    if (in.OnlyBlankLeft()) return;
    std::vector<Token> t = in.Read(1, "mapped point table count");
    const int tables = in.Int(t[0], "mapped point table count");
    if (tables < 0) in.Fail(t[0].line, "negative mapped point table count");
    for (int i = 0; i < tables; ++i) {
        t = in.Read(1, "mapped point count");
        const int count = in.Int(t[0], "mapped point count");
        if (count < 0) in.Fail(t[0].line, "negative mapped point count");
        std::vector<ZviMappedPoint> table;
        for (int k = 0; k < count; ++k) {
            std::vector<Token> p = in.Read(6, "mapped point");
            ZviMappedPoint m;
            m.x = in.Real(p[0], "mapped point x");
            m.y = in.Real(p[1], "mapped point y");
            m.z = in.Real(p[2], "mapped point z");
            m.element = in.Int(p[3], "mapped point element");
            // Element 0 is let through as a point without an element; other numbers must name an
            // element of the deck.
            if (m.element != 0) CheckElement(in, p[3].line, m.element, "mapped point");
            m.xi = in.Real(p[4], "mapped point xi");
            m.eta = in.Real(p[5], "mapped point eta");
            table.push_back(m);
        }
        m_data.mapped.push_back(std::move(table));
    }
}

void QZVZviReader::ReadBlockXXXII(FreeReader& in)
{
    if (in.OnlyBlankLeft()) return;
    std::vector<Token> t = in.Read(3, "line table count");
    const int count = in.Int(t[0], "line count");
    if (count < 0) in.Fail(t[0].line, "negative line count");
    std::vector<int> points;
    for (int i = 0; i < count; ++i) {
        std::vector<Token> h = in.Read(5, "line header");
        const int number = in.Int(h[0], "line number");
        // Headers must be numbered 1, 2, 3 and so on without gaps, because the points below name
        // their line by this number and are stored by position.
        if (number != i + 1) in.Fail(h[0].line, Format("line header %d where %d was expected", number, i + 1));
        const int n = in.Int(h[1], "line point count");
        if (n < 0) in.Fail(h[1].line, "negative line point count");
        ZviLine l;
        l.entity = in.Int(h[2], "line entity");
        l.flags = in.Int(h[3], "line flags");
        l.kind = in.Int(h[4], "line kind");
        points.push_back(n);
        m_data.lines.push_back(std::move(l));
    }
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < points[i]; ++k) {
            std::vector<Token> p = in.Read(5, "line point");
            const int number = in.Int(p[0], "line number");
            if (number != i + 1) in.Fail(p[0].line, Format("point of line %d where line %d was expected", number, i + 1));
            ZviLinePoint lp;
            lp.flag = in.Int(p[1], "point flag");
            lp.x = in.Real(p[2], "point x");
            lp.y = in.Real(p[3], "point y");
            lp.z = in.Real(p[4], "point z");
            m_data.lines[i].points.push_back(lp);
        }
    }
}

void QZVZviReader::ReadBlockXXXIII(FreeReader& in)
{
    // A blank block leaves the identity matrix set by the QZVZviData constructor.
    if (in.OnlyBlankLeft()) return;
    std::vector<Token> t = in.Read(16, "orientation matrix");
    for (int k = 0; k < 16; ++k) m_data.matrix[k] = in.Real(t[k], "matrix value");
}

void QZVZviReader::ReadBlockXXXIV(FreeReader& in)
{
    if (in.OnlyBlankLeft()) return;
    std::vector<Token> t = in.Read(7, "mesh generation");
    ZviMeshGeneration& g = m_data.meshGeneration;
    g.state = in.Int(t[0], "mesh generation state");
    g.uniform = in.Int(t[1], "mesh generation uniform flag");
    g.elementSize = in.Real(t[2], "element size");
    g.maxElementSize = in.Real(t[3], "maximum element size");
    g.chordalRatio = in.Real(t[4], "chordal ratio");
    g.uniformSize = in.Real(t[5], "uniform size");
    g.offset = in.Real(t[6], "offset");
    // Tells a record that was read from the defaults, which stay in place when the block is absent
    // or blank.
    m_data.hasMeshGeneration = true;
}

void QZVZviReader::Finish(const TextSource& source)
{
    // Without the desktop's material records, the curves of block XXVI give the kinds.
    if (!m_hasMaterialRecords) {
        // Curve m belongs to material m. A curve with no points leaves the kind at 0, so only
        // materials with a real curve become kind 1.
        for (std::size_t m = 0; m < m_data.materials.size() && m < m_curves.size(); ++m) {
            if (m_curves[m].first > 0) {
                m_data.materials[m].kind = 1;
                m_data.materials[m].points = m_curves[m].second;
            }
        }
    }
    bool welded = false;
    for (const ZviElement& e : m_data.elements)
        if (e.set < 0) welded = true;
    // Negative set numbers need the set numbers per integration point from block XXVIII. The test
    // has to wait until now because that block is optional and comes long after the elements. It
    // asks for at least one entry, not for one per welded element.
    if (welded && m_data.welds.empty())
        source.Fail(source.Count(), "welded-blank elements without block XXVIII");
    // Slot 8 at 1 announces a user-defined blank, whose outline comes from the kind 10 lines. The
    // points of all such lines are added up, vertices and traced points alike, but not those with
    // a negative flag: four points with one flagged -1 count as 3 and fail.
    if (m_data.control.Get(8) == 1) {
        std::size_t outline = 0;
        for (const ZviLine& l : m_data.lines)
            if (l.kind == 10)
                for (const ZviLinePoint& p : l.points)
                    if (p.flag >= 0) ++outline;
        if (outline < 4) source.Fail(source.Count(), "user-defined blank with fewer than 4 outline points");
    }
}
