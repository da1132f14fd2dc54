/*
 * Parses NASTRAN bulk data into 1-based shell tables and hands them either to the desktop program
 * as a BasicMesh or to a finite-element part. ReadCards joins each card with its continuation
 * lines, whatever the field format, and ParseNastranBulk then takes the nodes in one pass and the
 * elements in a second. Node ids are replaced by table positions on the way, and the connectivity
 * holds these positions. Parsing reports a problem by throwing: QZVNastranMeshReader turns this
 * into a status and a message, while QZVNastranReader lets it through to the caller.
 */
#include "QZVNastranMeshReader.h"

#include "BasicMesh.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVFeText.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <new>
#include <unordered_map>

using fetext::Format;
using fetext::TextSource;

namespace {

constexpr std::size_t kMaxLine = 256;

std::string Trim(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    const std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A NASTRAN real: plain, with E or D exponent, or the short form "1.5-3" / "-.2+4".
bool ParseNastranReal(const std::string& text, double& v)
{
    if (fetext::ParseReal(text, v)) return std::isfinite(v);
    // The search starts at the second character so that a leading sign is not taken for the
    // exponent. "1.5-3" becomes "1.5E-3", which is 0.0015, and "-.2+4" becomes "-.2E+4", which is
    // -2000.
    std::size_t p = text.find_first_of("+-", 1);
    if (p == std::string::npos || p == 0) return false;
    // A sign after an exponent letter belongs to a number that ParseReal has already refused;
    // putting in another E would not mend it.
    if (text[p - 1] == 'E' || text[p - 1] == 'e' || text[p - 1] == 'D' || text[p - 1] == 'd') return false;
    return fetext::ParseReal(text.substr(0, p) + "E" + text.substr(p), v) && std::isfinite(v);
}

// One logical card, with its continuation lines already appended to the fields. Field 0 is the
// first one after the name, and line is the index of the card's first line, used in error
// messages.
struct Card {
    std::string name;
    std::vector<std::string> fields;  // data fields after the name
    std::size_t line = 0;
    bool smallFields = false;         // fixed fields of 8 columns
};

bool IsContinuation(const std::string& line)
{
    if (line.empty()) return false;
    return line[0] == '+' || line[0] == '*' || line[0] == ',' ||
           (line[0] == ' ' && line.find_first_not_of(' ') != std::string::npos);
}

// Splits one line into its fields: free field by commas, large field (name
// ending in '*') by 16 columns, small field by 8 columns; the first field is
// the name or the continuation marker, a trailing marker field is dropped.
void SplitLine(const std::string& raw, bool large, std::vector<std::string>& out)
{
    std::string line = raw;
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) std::replace(line.begin(), line.end(), '\t', ' ');
    if (line.find(',') != std::string::npos) {
        std::size_t start = 0;
        // The test includes the end of the line, so a trailing comma yields a last empty field:
        // "GRID,5," gives "GRID", "5" and "".
        while (start <= line.size()) {
            std::size_t c = line.find(',', start);
            if (c == std::string::npos) c = line.size();
            out.push_back(Trim(line.substr(start, c - start)));
            start = c + 1;
        }
        return;
    }
    out.push_back(Trim(line.substr(0, std::min<std::size_t>(8, line.size()))));
    const std::size_t width = large ? 16 : 8;
    // Four fields of 16 or eight of 8 columns both end at column 72, so a continuation marker in
    // columns 73 to 80 is not read as data.
    const std::size_t fields = large ? 4 : 8;
    for (std::size_t k = 0; k < fields; ++k) {
        const std::size_t at = 8 + k * width;
        // A short line simply yields fewer fields; substr would throw for a start beyond the end.
        if (at >= line.size()) break;
        out.push_back(Trim(line.substr(at, width)));
    }
}

std::vector<Card> ReadCards(const TextSource& src)
{
    // Without a BEGIN BULK line this stays 0 and the whole text is taken as bulk data.
    std::size_t first = 0;
    for (std::size_t i = 0; i < src.Count(); ++i)
        if (Upper(Trim(src.Line(i))).rfind("BEGIN BULK", 0) == 0) {
            first = i + 1;
            break;
        }
    std::vector<Card> cards;
    cards.reserve(src.Count() - first);
    // Outlives the loop step because a continuation line is split in the field width of the card
    // it belongs to.
    bool large = false;
    for (std::size_t i = first; i < src.Count(); ++i) {
        const std::string& line = src.Line(i);
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '$') continue;
        if (Upper(t).rfind("ENDDATA", 0) == 0) break;
        std::vector<std::string> f;
        f.reserve(10);
        // A continuation needs a card before it; with none yet, the line is read as a card of its
        // own.
        if (IsContinuation(line) && !cards.empty()) {
            SplitLine(line, large, f);
            Card& c = cards.back();
            // The marker in the first field is dropped and the rest joins the card. A full GRID*
            // line gives id, system, x and y as fields 0 to 3, and its continuation adds z as
            // field 4, the same place as in a small-field GRID.
            c.fields.insert(c.fields.end(), f.begin() + 1, f.end());
            continue;
        }
        std::string head = Upper(Trim(line.substr(0, std::min<std::size_t>(8, line.size()))));
        const std::size_t comma = head.find(',');
        // In free field the first 8 columns can reach into the data: "GRID*,12" is cut to "GRID*"
        // before the asterisk is looked for.
        if (comma != std::string::npos) head = head.substr(0, comma);
        large = !head.empty() && head.back() == '*';
        SplitLine(line, large && line.find(',') == std::string::npos, f);
        Card c;
        c.name = Upper(f[0]);
        // Without the asterisk GRID* and GRID have one name, so later code need not tell the
        // formats apart.
        if (!c.name.empty() && c.name.back() == '*') c.name.pop_back();
        c.fields.assign(f.begin() + 1, f.end());
        c.line = i;
        c.smallFields = !large && line.find(',') == std::string::npos;
        if (c.name.empty() || !std::isalpha(static_cast<unsigned char>(c.name[0])))
            src.Fail(i, "card name expected, found '" + f[0].substr(0, 16) + "'");
        cards.push_back(std::move(c));
    }
    return cards;
}

// Tells elements, which must be understood or refused, from other cards, which are passed over.
// The match is by prefix, so CTRIA covers CTRIA3 and CTRIA6 and an unsupported shell is reported,
// not silently dropped.
bool IsElementCard(const std::string& n)
{
    static const char* const prefixes[] = {"CBAR",  "CBEAM", "CROD",   "CONROD", "CTUBE", "CELAS",  "CDAMP",
                                           "CMASS", "CONM",  "CQUAD",  "CTRIA",  "CSHEAR", "CHEXA", "CPENTA",
                                           "CTETRA", "CPYRA", "CBUSH", "CGAP",   "CVISC", "CAXI",   "CPLST"};
    for (const char* p : prefixes)
        if (n.rfind(p, 0) == 0) return true;
    return false;
}

}  // namespace

// Starts at slot 1 because slot 0 is a placeholder, and gives 0 for an empty mesh.
int NastranMesh::MaxNodeId() const
{
    int m = 0;
    for (std::size_t i = 1; i < nodeIds.size(); ++i) m = std::max(m, nodeIds[i]);
    return m;
}

int NastranMesh::MaxElementId() const
{
    int m = 0;
    for (std::size_t i = 1; i < elementIds.size(); ++i) m = std::max(m, elementIds[i]);
    return m;
}

NastranMesh ParseNastranBulk(const std::string& text, const std::string& name, double unitToInch, bool quadratic)
{
    TextSource src = TextSource::FromText(text, name, kMaxLine);
    std::vector<Card> cards = ReadCards(src);
    NastranMesh mesh;
    // Maps a GRID id to its 1-based place in the node tables. With ids 100 and 205 read in that
    // order, an element on node 205 stores 2.
    std::unordered_map<int, int> position;

    // A field beyond the end of the card reads as empty. The static string gives the returned
    // reference something that outlives the call.
    auto field = [&](const Card& c, std::size_t k) -> const std::string& {
        static const std::string empty;
        return k < c.fields.size() ? c.fields[k] : empty;
    };
    auto integer = [&](const Card& c, std::size_t k, const char* what) {
        int v = 0;
        if (!fetext::ParseInt(field(c, k), v))
            src.Fail(c.line, Format("%s %s: '%s' is not an integer", c.name.c_str(), what, field(c, k).c_str()));
        return v;
    };
    auto real = [&](const Card& c, std::size_t k, const char* what) {
        double v = 0.0;
        const std::string& f = field(c, k);
        // A blank coordinate counts as 0.0, so it is not an error.
        if (f.empty()) return 0.0;
        if (!ParseNastranReal(f, v))
            src.Fail(c.line, Format("%s %s: '%s' is not a number", c.name.c_str(), what, f.c_str()));
        return v;
    };

    // All nodes are read before any element, so an element card may stand ahead of the GRID cards
    // it uses.
    for (const Card& c : cards) {
        if (c.name != "GRID") continue;
        const int id = integer(c, 0, "id");
        if (id <= 0) src.Fail(c.line, Format("GRID id %d is not positive", id));
        if (!field(c, 1).empty() && field(c, 1) != "0")
            src.Fail(c.line, Format("GRID %d: coordinate system %s is not supported", id, field(c, 1).c_str()));
        // The position is taken before the id is appended, hence the 1 added to the count. A
        // failed emplace means the id is already in the map.
        if (!position.emplace(id, mesh.NodeCount() + 1).second)
            src.Fail(c.line, Format("GRID %d is defined twice", id));
        // The displacement system after the coordinates is an integer. In fields of 8
        // columns a real there is a coordinate pushed on by a field before it that ran
        // over its columns: the coordinates read would be other than the card means.
        int cd = 0;
        double pushed = 0.0;
        if (c.smallFields && !fetext::ParseInt(field(c, 5), cd) && ParseNastranReal(field(c, 5), pushed))
            src.Fail(c.line, Format("GRID %d: displacement system '%s' is a real, not an integer: a field before "
                                    "it runs over its 8 columns",
                                    id, field(c, 5).c_str()));
        // Each GRID adds one id and three coordinates, which keeps the coordinates of node i at 3
        // * i.
        mesh.nodeIds.push_back(id);
        mesh.coordinates.push_back(real(c, 2, "x") * unitToInch);
        mesh.coordinates.push_back(real(c, 3, "y") * unitToInch);
        mesh.coordinates.push_back(real(c, 4, "z") * unitToInch);
    }
    for (const Card& c : cards) {
        if (!IsElementCard(c.name)) continue;
        int corners = 0;
        if (c.name == "CQUAD4" || (quadratic && c.name == "CQUAD8")) corners = 4;
        else if (c.name == "CTRIA3" || (quadratic && c.name == "CTRIA6")) corners = 3;
        else src.Fail(c.line, "unsupported element card " + c.name);
        const int id = integer(c, 0, "id");
        int pid = 1;
        // A blank property id becomes 1.
        if (!field(c, 1).empty()) pid = integer(c, 1, "property id");
        int nodes[4];
        for (int k = 0; k < corners; ++k) {
            const int g = integer(c, 2 + static_cast<std::size_t>(k), "node");
            auto it = position.find(g);
            if (it == position.end()) src.Fail(c.line, Format("%s %d: node %d is not defined", c.name.c_str(), id, g));
            nodes[k] = it->second;
        }
        // The repeated first node marks a triangle: positions 5, 6, 7 are stored as 5, 6, 7, 5.
        // QZVNastranReader::Read recognises triangles by it.
        if (corners == 3) nodes[3] = nodes[0];
        mesh.elementIds.push_back(id);
        mesh.propertyIds.push_back(pid);
        mesh.connectivity.insert(mesh.connectivity.end(), nodes, nodes + 4);
    }
    // Reached only when no element card has failed. QZVNastranMeshReader's constructor looks for
    // "no GRID card" in the message, so the two texts must change together.
    if (mesh.NodeCount() == 0) src.Fail(src.Count(), "the file holds no GRID card");
    return mesh;
}

// Handles the failures named below without throwing them on; the caller has to look at status.
QZVNastranMeshReader::QZVNastranMeshReader(const std::filesystem::path& path, int unit, int& status)
{
    status = QZV_NASTRAN_OK;
    try {
        std::ifstream probe(path);
        if (!probe) throw QZVExceptionFileOpen(path.string());
        std::string text((std::istreambuf_iterator<char>(probe)), std::istreambuf_iterator<char>());
        // Only unit 2 converts, so 25.4 in a millimetre file becomes 1 inch; other values leave
        // the coordinates as they are.
        const double factor = unit == 2 ? kestor::kInchesPerMillimetre : 1.0;
        m_mesh = ParseNastranBulk(text, path.string(), factor, false);
    } catch (const std::bad_alloc&) {
        status = QZV_NASTRAN_MEMORY;
    } catch (const QZVExceptionFileOpen& e) {
        status = QZV_NASTRAN_OPEN;
        m_message = e.what();
    } catch (const QZVException& e) {
        m_message = e.what();
        // Parse errors are told apart by their wording alone, so rewording those messages changes
        // the status. A text that matches neither phrase counts as a format error.
        if (m_message.find("unsupported element") != std::string::npos)
            status = QZV_NASTRAN_UNSUPPORTED;
        else if (m_message.find("no GRID card") != std::string::npos)
            status = QZV_NASTRAN_NO_NODE;
        else
            status = QZV_NASTRAN_FORMAT;
    }
    if (status != QZV_NASTRAN_OK) Release();
}

BasicMesh* QZVNastranMeshReader::CreateBasicMesh() const
{
    // A failed read leaves the tables empty and so ends here. The pointers passed below start at
    // the unused slot 0.
    if (m_mesh.NodeCount() == 0) return nullptr;
    return new BasicMesh(m_mesh.NodeCount(), m_mesh.ElementCount(), m_mesh.coordinates.data(),
                         m_mesh.connectivity.data(), m_mesh.propertyIds.data());
}

// A fresh NastranMesh still has its slot 0 entries, so both counts return to 0.
void QZVNastranMeshReader::Release() { m_mesh = NastranMesh(); }

void QZVNastranReader::Read(const std::filesystem::path& path)
{
    if (!m_part) throw QZVExceptionNullPointer("NASTRAN reader without a part");
    std::ifstream in(path);
    if (!in) throw QZVExceptionFileOpen(path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parsing comes before Clear, so a file that fails to parse leaves the part as it was. The
    // factor 1.0 keeps the coordinates in the file's own unit.
    NastranMesh mesh = ParseNastranBulk(text, path.string(), 1.0, true);
    (void)m_flag;
    m_part->Clear();
    m_part->ReserveNodes(mesh.NodeCount());
    m_part->ReserveElements(mesh.ElementCount());
    // Nodes are created in table order, the order to which the positions in the connectivity
    // refer.
    for (int i = 1; i <= mesh.NodeCount(); ++i)
        m_part->CreateNode(mesh.nodeIds[i], mesh.coordinates[3 * i], mesh.coordinates[3 * i + 1],
                           mesh.coordinates[3 * i + 2]);
    for (int e = 1; e <= mesh.ElementCount(); ++e) {
        const int* c = &mesh.connectivity[4 * static_cast<std::size_t>(e)];
        // Type 2 is a triangle, known by its repeated first node, and type 1 a quadrilateral.
        const int type = c[3] == c[0] ? 2 : 1;
        m_part->CreateElement(type, mesh.elementIds[e], c, mesh.propertyIds[e]);
    }
}
