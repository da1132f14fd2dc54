// What an open, a mesh read and a mesh repair lost of the part's geometry: the
// translator's console counts, the hidden surfaces of the blank outline, the
// mesher's skipped surfaces, the meshed area against the geometry's, the places
// the mesh check finds the mesh not joined and the pieces the mesh repair
// deleted. Each loss is one line of the document's list, shown to the user
// before the part is meshed or solved; the user may go on.
#include "CDrevantoDoc.h"

#include "BSplineSurface.h"
#include "DisplayMeshRepair.h"
#include "DocMessages.h"
#include "LinFields.h"
#include "LinGeometry.h"
#include "LinHeader.h"
#include "MesherMessages.h"
#include "PartModel.h"
#include "PartPieces.h"
#include "PassedOverRecords.h"
#include "SurfaceModel.h"
#include "TrimmedSurfaceArea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Square millimetres in a square inch.
constexpr double kSquareMillimetres = 25.4 * 25.4;

// A string-table text with its counts filled in.
template <class... Args>
std::string Format(const DocMessage& m, Args... args)
{
    const std::string format = ShellString(m.id);
    if constexpr (sizeof...(Args) == 0) return format;
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), args...);
    return text;
}

// Reads the numbers of one console line of the given shape; false when the
// line has another shape (the whole format must match).
bool Counts(const std::string& line, const char* shape, int* a, int* b = nullptr)
{
    int end = -1;
    const int wanted = b ? 2 : 1;
    const std::string format = std::string(shape) + "%n";
    const int read = b ? std::sscanf(line.c_str(), format.c_str(), a, b, &end)
                       : std::sscanf(line.c_str(), format.c_str(), a, &end);
    return read == wanted && end > 0;
}

// What the translator says it wrote and left out.
struct TranslatorCounts {
    int written = 0, lines = 0;   // surfaces and lines written
    int faces = 0;                // faces of the file, when more than were written
    int skipped = 0;              // surfaces that could not be translated
    int loopsLost = 0;            // surfaces written without some of their loops
    int loopsClosed = 0;          // loops open in the file, written closed across their gaps
    int leftOut = 0;              // entities left out in all (skipped surfaces and lost loops included)
    int statements = 0;           // VDA-FS statements that could not be translated
    int hidden = 0;               // surfaces written into the blank outline
};

// Takes one console line into the counts; false when it is none of the lines counted.
bool TakeConsoleLine(const std::string& line, TranslatorCounts& c)
{
    int a = 0, b = 0;
    if (Counts(line, "%d surface(s) and %d line(s) written", &a, &b))
        c.written = a, c.lines = b;
    else if (Counts(line, "only %d surface(s) written for the %d faces of the file", &a, &b))
        c.faces = b;
    else if (Counts(line, "%d surface(s) could not be translated", &a))
        c.skipped = a;
    else if (Counts(line, "%d surface(s) written without some of their loops", &a))
        c.loopsLost = a;
    else if (Counts(line, "%d loop(s) open in the file written closed", &a))
        c.loopsClosed = a;
    else if (Counts(line, "%d entit%*[a-z] left out in all", &a))
        c.leftOut = a;
    else if (Counts(line, "%d statement(s) could not be translated", &a))
        c.statements = a;
    else if (Counts(line, "%d hidden surface(s) written into the blank outline", &a))
        c.hidden = a;
    else
        return false;
    return true;
}

// The translator's line naming one entity it left out, with why (LeftOutNames).
bool NamesLeftOut(const std::string& line) { return line.rfind("LEFT OUT: ", 0) == 0; }

// Names beyond these are counted in the box; the console lists every one.
constexpr std::size_t kLeftOutShown = 12;

TranslatorCounts ReadTranslatorConsole(const std::string& console)
{
    TranslatorCounts c;
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);) TakeConsoleLine(line, c);
    return c;
}

// Surfaces of the LIN file and those of them in the blank outline "BLANKPAR", its records
// and parts taken as the LIN readers take them.
// The surfaces of a LIN file and those of them in the blank outline's part; a longer
// name read as the outline's by its first eight characters is said in `notes`, once.
void CountLinSurfaces(const fs::path& lin, int& surfaces, int& hidden, std::vector<std::string>& notes)
{
    surfaces = hidden = 0;
    std::FILE* in = std::fopen(lin.c_str(), "rb");
    if (!in) return;
    bool blankOutline = false;
    std::string record;
    std::size_t length = 0;
    int number = 0;
    int cutNamed = 0;  // the PART record of a cut name, until a surface is read into it
    std::string cutText;
    for (bool first = true; kestor::readLinRecord(in, record, kestor::kLinRecordColumns, length); first = false) {
        ++number;
        if (first) kestor::dropByteOrderMark(record);
        if (record.rfind("PART", 0) == 0) {
            const kestor::LinPartName name = kestor::linPartName(record);
            blankOutline = name == kestor::LinPartName::Outline || name == kestor::LinPartName::OutlineCut;
            cutNamed = name == kestor::LinPartName::OutlineCut ? number : 0;
            cutText = record;
        } else if (record.rfind("SURF", 0) == 0) {
            if (cutNamed != 0) notes.push_back(kestor::describeOutlineNameCut(cutNamed, cutText, false));
            cutNamed = 0;
            ++surfaces;
            if (blankOutline) ++hidden;
        }
    }
    std::fclose(in);
}

}  // namespace

std::vector<std::string> CDrevantoDoc::TranslatorCountLines(const std::string& console)
{
    std::vector<std::string> lines;
    TranslatorCounts ignored;
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (TakeConsoleLine(line, ignored) || NamesLeftOut(line)) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> CDrevantoDoc::WhatTheModelLacks(const LinReadReport& read)
{
    std::vector<std::string> lacks;
    for (const std::string& loss : read.losses) lacks.push_back(ShellString(kMsgLinRecordLost.id) + " " + loss);
    if (read.surfacesNotTaken > 0 || read.linesNotTaken > 0)
        lacks.push_back(Format(kMsgNotTakenFromFile, read.surfacesNotTaken, read.linesNotTaken));
    return lacks;
}

void CDrevantoDoc::NoteTranslatorLosses(const std::string& console)
{
    const TranslatorCounts c = ReadTranslatorConsole(console);
    // The faces of the file name the loss best; surfaces skipped besides faces are counted alone.
    if (c.faces > c.written)
        m_geometryLosses.push_back(Format(kMsgFacesNotTranslated, c.written, c.faces));
    else if (c.skipped > 0)
        m_geometryLosses.push_back(Format(kMsgSurfacesNotTranslated, c.skipped));
    if (c.loopsLost > 0) m_geometryLosses.push_back(Format(kMsgLoopsLost, c.loopsLost));
    if (c.loopsClosed > 0) m_geometryLosses.push_back(Format(kMsgLoopsClosedOverGaps, c.loopsClosed));
    const int others = c.leftOut - c.skipped - c.loopsLost;
    if (others > 0) m_geometryLosses.push_back(Format(kMsgEntitiesLeftOut, others));
    if (c.statements > 0) m_geometryLosses.push_back(Format(kMsgStatementsLeftOut, c.statements));
    // Each entity counted above by name, shown under the counts.
    m_translatorReasonLines.clear();
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);)
        if (NamesLeftOut(line)) m_translatorReasonLines.push_back(line);
    m_translatorReasonsAfter = m_geometryLosses.empty() ? static_cast<std::size_t>(-1) : m_geometryLosses.size() - 1;
    m_surfacesFound = c.written;
    m_hiddenSurfaces = c.hidden;
    if (m_hiddenSurfaces > 0)
        m_geometryLosses.push_back(AllSurfacesHidden() ? Format(kMsgAllSurfacesHidden)
                                                       : Format(kMsgSurfacesHidden, c.hidden, c.written));
    m_openLosses = m_geometryLosses.size();
}

void CDrevantoDoc::NoteHiddenSurfaces(const fs::path& lin)
{
    std::vector<std::string> named;
    CountLinSurfaces(lin, m_surfacesFound, m_hiddenSurfaces, named);
    // A LIN file's own PART BLANKPAR record says that its surfaces are the blank
    // outline, never meshed: nothing of the part is missing, a note. A file of
    // nothing else fails the open with its line.
    if (AllSurfacesHidden())
        m_geometryLosses.push_back(Format(kMsgAllSurfacesOutline));
    else if (m_hiddenSurfaces > 0)
        m_geometryNotes.push_back(Format(kMsgSurfacesOfOutline, m_hiddenSurfaces, m_surfacesFound));
    // Where the outline is named by the first eight characters of a longer name, the
    // reader says so of what it reads; of a file of nothing else it reads nothing, and the
    // open that fails says it here.
    if (AllSurfacesHidden()) m_geometryNotes.insert(m_geometryNotes.end(), named.begin(), named.end());
    m_openLosses = m_geometryLosses.size();
}

void CDrevantoDoc::NoteLinReading(const LinReadReport& read)
{
    for (const std::string& loss : read.losses) m_geometryLosses.push_back(ShellString(kMsgLinRecordLost.id) + " " + loss);
    m_openLosses = m_geometryLosses.size();
    m_geometryNotes.insert(m_geometryNotes.end(), read.notes.begin(), read.notes.end());
}

void CDrevantoDoc::ShowNotes(const std::vector<std::string>& notes, const DocMessage& nothingMissing,
                             const DocMessage& besideLosses)
{
    if (!m_ui || notes.empty()) return;
    // Notes lose nothing; their heading says that no geometry is missing only
    // while no loss of the part stands, which the box before named.
    std::string text = ShellString(m_geometryLosses.empty() ? nothingMissing.id : besideLosses.id);
    for (const std::string& note : notes) text += "\n" + note;
    m_ui->MessageBox(text, DocumentUi::kInformation);
}

void CDrevantoDoc::ShowGeometryNotes() { ShowNotes(m_geometryNotes, kMsgLinNotes, kMsgLinNotesBesideLosses); }

bool CDrevantoDoc::AllSurfacesHidden() const { return m_hiddenSurfaces > 0 && m_hiddenSurfaces == m_surfacesFound; }

void CDrevantoDoc::NoteMesherLosses(double meshArea)
{
    m_geometryLosses.resize(std::min(m_openLosses, m_geometryLosses.size()));
    const MesherMessages said = ReadMesherMessages(m_lastMesherMessages);
    m_mesherReasonLines.clear();
    m_notMeshedLine = static_cast<std::size_t>(-1);
    m_keepMesherMessageFile = false;
    m_mesherNotes = said.notes;
    if (said.notMeshed > 0) {
        // Which surfaces and why, in the mesher's words, under their count.
        m_notMeshedLine = m_geometryLosses.size();
        m_geometryLosses.push_back(Format(kMsgSurfacesNotMeshed, said.notMeshed));
        m_mesherReasonLines = MesherReasonLines(said, MesherMessageFile());
        m_keepMesherMessageFile = MesherReasonsLeftToFile(said);
    }
    // The surfaces as translated: the mesh step cuts large ones into pieces for
    // the mesher, whose areas are no measure of the part.
    if (!(m_geometryArea > 0.0)) NoteGeometryArea();
    // A surface record the part gives twice is meshed once: the second is no
    // loss, and the part's area counts that surface once.
    const double geometry = m_geometryArea - CopiesLeftOutArea(said);
    const double meshed = meshArea * kSquareMillimetres;
    if (!(geometry > 0.0) || meshed >= (1.0 - kMeshAreaShortfall) * geometry) return;
    const bool mm = m_units == 2;
    const double unit = mm ? 1.0 : 1.0 / kSquareMillimetres;
    // Three digits at least, so that the two areas differ as the share says
    // (a part of 18 mm², or 14 in², showed "18 von 18").
    const int digits = std::clamp(2 - static_cast<int>(std::floor(std::log10(geometry * unit))), 0, 6);
    m_geometryLosses.push_back(Format(kMsgMeshAreaShort, 100.0 * meshed / geometry, digits, meshed * unit, digits,
                                      geometry * unit, mm ? "mm²" : "in²"));
}

void CDrevantoDoc::NoteMeshCheckFindings()
{
    if (!m_partModel || !m_partModel->m_mesh) return;
    // The check works on a copy of the mesh: the part keeps its elements as they are turned.
    MeshCheckCounts found;
    int failed = 1;
    try {
        failed = DisplayMeshRepair(m_partModel->m_mesh).Check(m_repairSettings, found);
    } catch (const std::exception&) {
    }
    if (failed) {
        m_checkCounts.Reset();
        m_geometryLosses.push_back(Format(kMsgMeshJoinsNotChecked));
        return;
    }
    m_checkCounts = found;
    if (const int hanging = found.GetCount(kMeshCheckHangingNodeKind); hanging > 0)
        m_geometryLosses.push_back(Format(kMsgMeshNodesNotJoined, hanging));
    if (const int doubled = found.GetElementsOnEachOther(); doubled > 0)
        m_geometryLosses.push_back(Format(kMsgMeshElementsOnEachOther, doubled));
}

void CDrevantoDoc::NoteDroppedPieces(const std::vector<MeshPiece>& dropped)
{
    for (const MeshPiece& p : dropped) {
        const PieceFigures f = FiguresOf(p, m_units);
        const int d = f.decimals;
        m_geometryLosses.push_back(Format(kMsgMeshPieceDropped, p.elements, f.areaDigits, f.area, f.areaUnit, d,
                                          f.lo[0], d, f.hi[0], d, f.lo[1], d, f.hi[1], d, f.lo[2], d, f.hi[2],
                                          f.lengthUnit));
    }
}

double CDrevantoDoc::CopiesLeftOutArea(const MesherMessages& said)
{
    // The mesher numbers the surfaces of the LIN file it read in their order:
    // the pieces the mesh step wrote, or the LIN file of the open, whose
    // surfaces the model holds in their order, its hidden ones aside.
    const std::vector<int>& copies = said.copiesLeftOut;
    const SurfaceModel* read = m_mesherReadModel && m_meshedGeometry ? m_meshedGeometry.get()
                               : m_partModel                          ? m_partModel->m_geometry
                                                                      : nullptr;
    if (copies.empty() || !read) return 0.0;
    if (!m_mesherReadModel && m_hiddenSurfaces > 0) return 0.0;
    std::vector<const BSplineSurface*> surfaces;
    for (const BSplineSurface* s = read->firstSurface; s; s = s->next) surfaces.push_back(s);
    double area = 0.0;
    for (const int copy : copies) {
        const int record = SurfaceRecordOf(said, copy);
        if (record >= 1 && record <= static_cast<int>(surfaces.size()))
            area += trimmed_surface_area(surfaces[static_cast<std::size_t>(record - 1)]);
    }
    return area;
}

void CDrevantoDoc::NoteGeometryArea()
{
    m_geometryArea = 0.0;
    if (!m_partModel || !m_partModel->m_geometry) return;
    // Integrated within the trim loops: the iso-line estimate misses a face's
    // corners and bridges its steps, by more than the shortfall a whole mesh may show.
    m_geometryArea = trimmed_chain_area(m_partModel->m_geometry->firstSurface);
}

void CDrevantoDoc::ShowGeometryLosses(std::size_t first, int style)
{
    if (!m_ui || first >= m_geometryLosses.size()) return;
    std::string text = ShellString(kMsgGeometryLost.id);
    for (std::size_t i = first; i < m_geometryLosses.size(); ++i) {
        text += "\n" + m_geometryLosses[i];
        if (i == m_notMeshedLine)
            for (const std::string& reason : m_mesherReasonLines) text += "\n" + reason;
        if (i == m_translatorReasonsAfter && !m_translatorReasonLines.empty()) {
            const std::size_t shown = std::min(m_translatorReasonLines.size(), kLeftOutShown);
            for (std::size_t k = 0; k < shown; ++k) text += "\n" + m_translatorReasonLines[k];
            if (shown < m_translatorReasonLines.size())
                text += "\n" + Format(kMsgMoreLeftOut, static_cast<int>(m_translatorReasonLines.size() - shown));
        }
    }
    m_ui->MessageBox(text, style);
}

void CDrevantoDoc::ShowMesherNotes() { ShowNotes(m_mesherNotes, kMsgMesherNotes, kMsgMesherNotesBesideLosses); }
