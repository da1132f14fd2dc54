/*
 * Turns the text of a result file into arrays per node and per element, and refuses it unless it
 * fits an expected mesh. ParseHead reads the run status, the count line and the copied deck
 * control values, then returns the line where Parse goes on with nodes, elements, edge stresses
 * and energy. One line index moves forward through these sections, so their order in the file is
 * fixed. Failures leave through src.Fail; the reading constructor turns the exceptions it catches
 * into a status and empties the arrays.
 */
#include "QZVZvoData.h"

#include "QZVException.h"
#include "QZVFeText.h"
#include "QZVZviData.h"

#include <new>

using fetext::Format;
using fetext::TextSource;
using fetext::Token;

namespace {

constexpr std::size_t kMaxLine = 512;

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool IsSection(const std::string& s) { return !s.empty() && s[0] == '*'; }

// Returns the first line at or after from that begins with the prefix. Nothing follows the Fail
// call, so the function relies on Fail not returning.
std::size_t FindSection(const TextSource& src, std::size_t from, const char* prefix, const char* what)
{
    for (std::size_t i = from; i < src.Count(); ++i)
        if (StartsWith(src.Line(i), prefix)) return i;
    src.Fail(src.Count(), Format("section \"%s\" is missing", what));
}

// The values of a fixed-column line: one field per width, or, for a line that
// is not laid out in columns, the values separated by blanks.
std::vector<double> Fields(const TextSource& src, std::size_t line, const std::vector<int>& widths, const char* what)
{
    const std::string& s = src.Line(line);
    std::size_t total = 0;
    for (int w : widths) total += static_cast<std::size_t>(w);
    std::vector<std::string> texts;
    // A line at least as long as all widths together is cut by column, because full-width numbers
    // may touch with no blank between them. The plain node line needs 8 + 6 * 15 = 98 characters;
    // at 97 it is split at blanks instead.
    if (s.size() >= total) {
        std::size_t at = 0;
        for (int w : widths) {
            std::string f = s.substr(at, static_cast<std::size_t>(w));
            at += static_cast<std::size_t>(w);
            const std::size_t b = f.find_first_not_of(' ');
            const std::size_t e = f.find_last_not_of(' ');
            texts.push_back(b == std::string::npos ? std::string() : f.substr(b, e - b + 1));
        }
    } else {
        std::vector<Token> t;
        fetext::SplitFree(s, line, t);
        for (const Token& tok : t) texts.push_back(tok.text);
    }
    if (texts.size() < widths.size())
        src.Fail(line, Format("%s: %zu values where %zu were expected", what, texts.size(), widths.size()));
    std::vector<double> values;
    for (std::size_t k = 0; k < widths.size(); ++k) {
        double v = 0.0;
        // Fortran output fills a field with asterisks when the number is too wide, so this is
        // tested before ParseReal to report the real cause.
        if (texts[k].find('*') != std::string::npos)
            src.Fail(line, Format("%s: value %zu does not fit its field", what, k + 1));
        if (!fetext::ParseReal(texts[k], v))
            src.Fail(line, Format("%s: '%s' is not a number", what, texts[k].c_str()));
        values.push_back(v);
    }
    return values;
}

int AsLabel(const TextSource& src, std::size_t line, double v, const char* what)
{
    if (v != static_cast<double>(static_cast<long long>(v)) || v < -2147483648.0 || v > 2147483647.0)
        src.Fail(line, Format("%s: label is not an integer", what));
    return static_cast<int>(v);
}

}  // namespace

// Reports the exceptions caught below through the status argument. That argument hides the member
// of the same name, which ParseHead fills with the solver's own status.
QZVZvoData::QZVZvoData(const std::filesystem::path& path, int elementCount, const int* elementIds, int nodeCount,
                       const int* nodeIds, const int* connectivity, int onePoint, int& status)
{
    status = QZV_ZVO_OK;
    if (!elementIds || !nodeIds || !connectivity || elementCount < 0 || nodeCount < 0) {
        status = QZV_ZVO_NULL;
        return;
    }
    try {
        ZvoMesh mesh;
        for (int i = 1; i <= nodeCount; ++i) mesh.nodeLabels.push_back(nodeIds[i]);
        for (int e = 1; e <= elementCount; ++e) {
            mesh.elementLabels.push_back(elementIds[e]);
            // Element 1 has its corners at indices 4 to 7, as the first four entries are unused.
            // Corners 5, 6, 7, 5 or 5, 6, 7, 0 give kind 2; corners 5, 6, 7, 8 give kind 1.
            const int* c = connectivity + 4 * e;
            mesh.elementKinds.push_back(c[3] == c[0] || c[3] == 0 ? 2 : 1);
        }
        TextSource src = TextSource::FromFile(path, kMaxLine);
        Parse(src, mesh, onePoint);
    } catch (const std::bad_alloc&) {
        status = QZV_ZVO_MEMORY;
    } catch (const QZVExceptionMemory& e) {
        status = QZV_ZVO_MEMORY;
        m_message = e.what();
    } catch (const QZVExceptionFileOpen& e) {
        status = QZV_ZVO_OPEN;
        m_message = e.what();
    } catch (const QZVException& e) {
        m_message = e.what();
        // The status is picked from the message wording, so the phrases "does not match" in Parse
        // and "solver stopped" in ParseHead must survive a rewording; otherwise those cases come
        // out as QZV_ZVO_FORMAT.
        if (m_message.find("does not match") != std::string::npos)
            status = QZV_ZVO_MISMATCH;
        else if (m_message.find("solver stopped") != std::string::npos)
            status = QZV_ZVO_FAILED_RUN;
        else
            status = QZV_ZVO_FORMAT;
    }
    // An exception in the middle of Parse leaves the arrays partly filled; they are emptied here
    // while the message stays readable.
    if (status != QZV_ZVO_OK) Release();
}

std::size_t QZVZvoData::ParseHead(const TextSource& src)
{
    std::size_t first = 0;
    while (first < src.Count() && src.Line(first).find_first_not_of(' ') == std::string::npos) ++first;
    if (first >= src.Count() || src.Line(first).find("comment lines") == std::string::npos)
        src.Fail(first, "not a result file: \"comment lines\" expected");
    const std::size_t control = FindSection(src, first, "************* zvo control lines", "zvo control lines");
    // The status is the last value line before the control section.
    std::size_t s = control;
    while (s > first && src.Line(s - 1).find_first_not_of(' ') == std::string::npos) --s;
    if (s == first) src.Fail(control, "status value missing");
    std::vector<Token> t;
    fetext::SplitFree(src.Line(s - 1), s - 1, t);
    if (t.size() != 1 || !fetext::ParseInt(t[0].text, status)) src.Fail(s - 1, "status value expected");
    if (status != 0) src.Fail(s - 1, Format("the solver stopped with error %d", status));

    // The count line is the second line below the section header; the line between them is not
    // examined.
    if (control + 2 >= src.Count()) src.Fail(src.Count(), "count line missing");
    t.clear();
    fetext::SplitFree(src.Line(control + 2), control + 2, t);
    if (t.size() < 6) src.Fail(control + 2, "count line: six integers expected");
    for (int k = 0; k < 6; ++k)
        if (!fetext::ParseInt(t[k].text, counts[k]))
            src.Fail(control + 2, Format("count line: '%s' is not an integer", t[k].text.c_str()));
    if (counts[4] != 8) src.Fail(control + 2, Format("result format version %d, 8 expected", counts[4]));

    const std::size_t deck = FindSection(src, control + 3, "*************** zvi control lines", "zvi control lines");
    std::size_t i = deck + 1;
    deckControlValues.clear();
    // Values are gathered across line breaks until the next section or the end of the file, so the
    // record length does not matter.
    for (; i < src.Count() && !IsSection(src.Line(i)); ++i) {
        t.clear();
        fetext::SplitFree(src.Line(i), i, t);
        for (const Token& tok : t) {
            int v = 0;
            if (!fetext::ParseInt(tok.text, v))
                src.Fail(i, Format("control line: '%s' is not an integer", tok.text.c_str()));
            deckControlValues.push_back(v);
        }
    }
    if (deckControlValues.size() < 2) src.Fail(i, "copied control line: node and element counts missing");
    for (std::size_t k = 0; k < deckControlValues.size() && k < ZviControlLine::kValues; ++k)
        deckControl.Set(static_cast<int>(k) + 1, deckControlValues[k]);
    return i;
}

void QZVZvoData::ParseControl(const TextSource& src) { ParseHead(src); }

// Needs elementLabels and elementKinds of equal length and file rows in mesh order, because each
// row is compared with the label at its own position. Rows are appended, which is why earlier
// results are released first.
void QZVZvoData::Parse(const TextSource& src, const ZvoMesh& mesh, int onePoint)
{
    Release();
    std::size_t i = ParseHead(src);
    const int npoin = static_cast<int>(mesh.nodeLabels.size());
    const int nelem = static_cast<int>(mesh.elementLabels.size());
    if (deckControlValues[0] != npoin || deckControlValues[1] != nelem)
        src.Fail(i - 1, Format("result of %d nodes and %d elements does not match the deck's %d nodes and %d elements",
                               deckControlValues[0], deckControlValues[1], npoin, nelem));
    if (counts[0] != npoin) src.Fail(i, Format("node count %d does not match the deck's %d", counts[0], npoin));
    // The count line gives four per quadrilateral and one per triangle even for one-point output:
    // 10 quadrilaterals and 3 triangles must give 43, though with onePoint set only 13 lines are
    // read.
    int elementLines = 0;
    for (int kind : mesh.elementKinds) elementLines += kind == 1 ? 4 : 1;
    if (counts[1] != elementLines)
        src.Fail(i, Format("element line count %d does not match the deck's %d integration points", counts[1], elementLines));

    // Nodes.
    const std::size_t nodeHeader = FindSection(src, i, "**********node ", "node");
    // The header alone tells whether three more columns follow, which raises the column total of a
    // node line from 98 to 143.
    hasPartPositions = src.Line(nodeHeader).find("x-new") != std::string::npos;
    std::vector<int> nodeWidths = {8, 15, 15, 15, 15, 15, 15};
    if (hasPartPositions) nodeWidths.insert(nodeWidths.end(), {15, 15, 15});
    i = nodeHeader + 1;
    for (int n = 0; n < npoin; ++n, ++i) {
        if (i >= src.Count() || IsSection(src.Line(i)))
            src.Fail(i, Format("node section ends after %d of %d nodes", n, npoin));
        std::vector<double> v = Fields(src, i, nodeWidths, "node line");
        const int label = AsLabel(src, i, v[0], "node line");
        if (label != mesh.nodeLabels[n])
            src.Fail(i, Format("node label %d does not match the deck's node %d", label, mesh.nodeLabels[n]));
        initial.push_back({float(v[1]), float(v[2]), float(v[3]), 0.0f});
        blank.push_back({float(v[4]), float(v[5]), float(v[6])});
        part.push_back(hasPartPositions ? std::array<float, 3>{float(v[7]), float(v[8]), float(v[9])}
                                        : std::array<float, 3>{0.0f, 0.0f, 0.0f});
        further.push_back({0.0f, 0.0f, 0.0f});
    }

    // Elements: a quadrilateral writes four lines, or one with the one-point output.
    const std::size_t elemHeader = FindSection(src, i, "**********elem ", "elem");
    // i stands just past the last expected node, so a header found further on means that lines are
    // left over. The blank ending the prefix above keeps it from matching the edge stress header,
    // which begins with "element".
    if (elemHeader != i) src.Fail(i, "more node lines than the deck has nodes");
    i = elemHeader + 1;
    const std::vector<int> elemWidths = {8, 15, 15, 15, 15, 15, 15, 11, 11, 11};
    for (int e = 0; e < nelem; ++e) {
        const int kind = mesh.elementKinds[e];
        // Sets how many records points[e] gets: four for a quadrilateral, one for a triangle or
        // with one-point output. QZVZvoReader::Read later compares this size with the corner
        // count.
        const int lines = kind == 1 ? (onePoint ? 1 : 4) : 1;
        std::vector<std::array<float, kValues>> records;
        for (int p = 0; p < lines; ++p, ++i) {
            if (i >= src.Count() || IsSection(src.Line(i)))
                src.Fail(i, Format("element section ends at element %d of %d", e + 1, nelem));
            std::vector<double> v = Fields(src, i, elemWidths, "element line");
            const int label = AsLabel(src, i, v[0], "element line");
            if (label != mesh.elementLabels[e])
                src.Fail(i, Format("element label %d does not match the deck's element %d", label,
                                   mesh.elementLabels[e]));
            std::array<float, kValues> r{};
            // v[0] is the label, so the nine values start at v[1]; entries 9 to 36 of r keep their
            // zeros.
            for (int k = 0; k < 9; ++k) r[k] = float(v[1 + k]);
            records.push_back(r);
        }
        points.push_back(std::move(records));
    }
    if (i >= src.Count() || !IsSection(src.Line(i))) src.Fail(i, "more element lines than the deck's elements give");

    // Edge stresses, then energy and punch force.
    const std::size_t edges = FindSection(src, i, "**********element node1 node2", "edge stresses");
    if (edges != i) src.Fail(i, "edge stress section expected");
    for (i = edges + 1; i < src.Count() && !IsSection(src.Line(i)); ++i) ++edgeLines;
    // A run whose punch force could not be computed ends here; its results stand.
    if (i >= src.Count()) return;
    const std::size_t energyHeader =
        FindSection(src, i, "**********Total Energy & Punch Force", "Total Energy & Punch Force");
    if (energyHeader + 1 >= src.Count()) src.Fail(energyHeader + 1, "energy line missing");
    std::vector<double> e = Fields(src, energyHeader + 1, {20, 20, 20}, "energy line");
    energy = float(e[0]);
    energy2 = float(e[1]);
    punchForce = e[2];
    // Set last, so true means that all three values were read.
    hasEnergy = true;
}

std::array<int, 7> QZVZvoData::GetControlInts() const
{
    return {status, counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]};
}

// Clears the arrays, the edge count and the energy flag only. The status, counts, control values,
// message and energy numbers stay, so hasEnergy has to be checked before the energy numbers are
// used.
void QZVZvoData::Release()
{
    initial.clear();
    blank.clear();
    part.clear();
    further.clear();
    points.clear();
    edgeLines = 0;
    hasEnergy = false;
}

ZvoMesh ZvoMeshOfDeck(const QZVZviData& deck)
{
    ZvoMesh mesh;
    for (const ZviNode& n : deck.nodes) mesh.nodeLabels.push_back(n.label);
    for (const ZviElement& e : deck.elements) {
        // Parse compares by position, so an element absent from the result must not take a place
        // here: with sets 1, 0, 2 the third deck element becomes the second expected one.
        if (e.set == 0) continue;
        mesh.elementLabels.push_back(e.label);
        mesh.elementKinds.push_back(e.kind);
    }
    return mesh;
}
