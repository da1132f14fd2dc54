/*
 * Keeps a CAD session as flags and values and turns a drawn profile into a solid that Open CASCADE
 * writes as STEP. The calls build on one another: application, sheet-metal document, plane,
 * profile, lines, relations; Need throws CadError when an earlier step is missing. Lines and their
 * ties collect side by side until CloseProfile turns them into regions and sets m_closed, which
 * AddBaseFeature requires along with a thickness. AddBaseFeature holds the result in memory, and
 * Release writes it out.
 */
#include "OccCadSystem.h"

#include "AtomicFile.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Defined here so that the header needs no Open CASCADE types.
struct OccCadSystem::Body {
    TopoDS_Shape shape;
};

namespace {

constexpr const char* kPartProgId = "SolidEdge.PartDocument";
constexpr const char* kSheetProgId = "SolidEdge.SheetMetalDocument";
constexpr const char* kThicknessVariable = "MaterialThickness";

void Need(bool reference, const char* what)
{
    if (!reference) throw CadError(std::string("no ") + what);
}

bool WholeNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, value);
    return first != last && r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

// A closed polygon (metres) as a wire on the top plane in millimetres, its corners in their order.
TopoDS_Wire MillimetreWire(const ProfilePolygon& corners)
{
    BRepBuilderAPI_MakePolygon wire;
    for (const ProfilePoint& p : corners) wire.Add(gp_Pnt(p[0] * 1000.0, p[1] * 1000.0, 0.0));
    // Close adds the edge from the last corner to the first, so the polygon must not repeat its
    // first corner at the end.
    wire.Close();
    if (!wire.IsDone()) throw CadError("the profile gives no wire");
    return wire.Wire();
}

std::string Trimmed(const std::string& s)
{
    // Carriage returns count as blanks, so a session file with Windows line ends reads the same.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

OccCadSystem::OccCadSystem()
{
    // Open CASCADE's trace would mix with the add-on's messages on standard output.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
}
// Stands here rather than in the header because destroying m_body needs the complete Body type.
OccCadSystem::~OccCadSystem() = default;

OccCadSystem::PartDocument& OccCadSystem::Active()
{
    Need(m_application, "CAD application");
    Need(m_active.has_value(), "active document");
    return *m_active;
}

void OccCadSystem::AttachToCadApplication()
{
    const char* session = std::getenv(kSessionVariable);
    if (session == nullptr || *session == '\0') throw CadError("no CAD application runs");
    std::ifstream in(session);
    if (!in) throw CadError(std::string("no CAD application runs (") + session + " cannot be read)");
    // The session is read into a local document first, so a bad variable throws before any member
    // has changed.
    PartDocument doc;
    bool active = false;
    for (std::string line; std::getline(in, line);) {
        const std::string text = Trimmed(line);
        // Splits at the first equals sign, so a path may itself contain one. Lines without one are
        // skipped.
        const auto eq = text.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trimmed(text.substr(0, eq)), value = Trimmed(text.substr(eq + 1));
        if (key == "ActiveDocument") {
            doc.path = value;
            active = true;
        } else if (key == "Variable") {
            double v = 0;
            if (!WholeNumber(value, v)) throw CadError("session variable is not a number: " + value);
            doc.variables.push_back(v);
        }
    }
    m_application = true;
    // A session without an ActiveDocument line still counts as a running application, but its
    // variables are dropped and Active throws unless a document was already held.
    if (active) m_active = doc;
}

void OccCadSystem::StartCadApplication() { m_application = true; }

void OccCadSystem::AddPartDocument(const std::string& progId)
{
    Need(m_application, "CAD application");
    if (progId != kPartProgId) throw CadError("unknown document kind " + progId);
    // The bare file name has an empty parent path, which is how ReadDocumentFolder reports a
    // document never saved. With no variables, ReadFirstVariableValue throws for it.
    m_active = PartDocument{"Part1.par", {}};
}

void OccCadSystem::SetStartedApplicationFlag() { Need(m_application, "CAD application"); }

double OccCadSystem::ReadFirstVariableValue()
{
    const PartDocument& doc = Active();
    if (doc.variables.empty()) throw CadError("the active document has no variable");
    return doc.variables.front();
}

std::string OccCadSystem::ReadDocumentFolder() { return Active().path.parent_path().string(); }

std::string OccCadSystem::ReadDocumentName() { return Active().path.filename().string(); }

void OccCadSystem::AddSheetMetalDocument(const std::string& progId, const std::string& templateName)
{
    Need(m_application, "CAD application");
    if (progId != kSheetProgId) throw CadError("unknown document kind " + progId);
    if (templateName.empty()) throw CadError("no template");
    // The file goes beside the active part: /work/bracket.par gives /work/bracket_sheet.stp. A
    // part never saved has no folder, so Part1.par gives Part1_sheet.stp in the current directory.
    std::filesystem::path folder = m_active ? m_active->path.parent_path() : std::filesystem::path();
    if (folder.empty()) folder = std::filesystem::current_path();
    const std::string base = m_active ? m_active->path.stem().string() : "SheetMetal1";
    m_sheetFile = folder / (base + "_sheet.stp");
    m_sheet = true;
    // Everything drawn or built for an earlier sheet document is dropped, including a body not yet
    // released. m_regions may keep old content, but nothing reads it until CloseProfile has set
    // m_closed again.
    m_plane = m_profile = m_lines = m_relations = m_closed = m_profileFlag = false;
    m_profileLines.clear();
    m_tieOf.clear();
    m_thicknessMm.reset();
    m_body.reset();
}

void OccCadSystem::GetFirstPlane()
{
    Need(m_sheet, "sheet-metal document");
    m_plane = true;
}

void OccCadSystem::AddProfileOnPlane()
{
    Need(m_sheet, "sheet-metal document");
    Need(m_plane, "plane");
    m_profile = m_profileFlag = true;
    m_lines = m_relations = m_closed = false;
    m_profileLines.clear();
    m_tieOf.clear();
}

void OccCadSystem::GetProfileLines()
{
    Need(m_profile, "profile");
    m_lines = true;
}

void OccCadSystem::AddLine(double x1, double y1, double x2, double y2)
{
    Need(m_lines, "lines collection");
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        throw CadError("line end is not a number");
    m_profileLines.push_back({x1, y1, x2, y2});
    // m_tieOf runs parallel to m_profileLines; -1 marks an end not yet tied, which CloseProfile
    // reports as a problem.
    m_tieOf.push_back(-1);
    m_closed = false;
}

void OccCadSystem::GetProfileRelations()
{
    Need(m_profile, "profile");
    m_relations = true;
}

void OccCadSystem::TieLineEndToLineStart(int i, int j)
{
    Need(m_relations, "relations collection");
    Need(m_lines, "lines collection");
    const int count = static_cast<int>(m_profileLines.size());
    if (i < 1 || i > count || j < 1 || j > count) throw CadError("no line " + std::to_string(i < 1 || i > count ? i : j));
    m_tieOf[i - 1] = j - 1;
    m_closed = false;
}

int OccCadSystem::CloseProfile()
{
    Need(m_profile, "profile");
    // The ties decide which lines follow one another; lines that merely touch are not joined. On
    // failure m_closeProblem holds the reason, which AddBaseFeature adds to its own error.
    m_closed = ClosedProfileRegions(m_profileLines, m_tieOf, m_regions, m_closeProblem);
    if (m_closed) m_closeProblem.clear();
    return m_closed ? 0 : 1;
}

void OccCadSystem::SetMaterialThickness(const std::string& variable, const std::string& formula)
{
    Need(m_sheet, "sheet-metal document");
    if (variable != kThicknessVariable) throw CadError("no variable " + variable);
    double mm = 0;
    // The formula must be a plain number of millimetres; an expression or a unit suffix is
    // refused, as are zero and negative values.
    if (!WholeNumber(Trimmed(formula), mm) || mm <= 0) throw CadError("thickness formula is no positive length: " + formula);
    m_thicknessMm = mm;
}

void OccCadSystem::AddBaseFeature()
{
    Need(m_sheet, "sheet-metal document");
    Need(m_profile, "profile");
    if (!m_closed) throw CadError("the profile is not closed" + (m_closeProblem.empty() ? "" : ": " + m_closeProblem));
    if (!m_thicknessMm) throw CadError("no material thickness");
    // Open CASCADE reports failures as Standard_Failure, which is turned into CadError below. A
    // CadError thrown inside the block passes through unchanged.
    try {
        std::vector<TopoDS_Shape> solids;
        for (const ProfileRegion& region : m_regions) {
            // Standard_True accepts planar wires only. Holes are added as they come, relying on
            // ClosedProfileRegions having turned them the opposite way to the outline.
            BRepBuilderAPI_MakeFace face(MillimetreWire(region.outline), Standard_True);
            for (const ProfilePolygon& hole : region.holes)
                if (face.IsDone()) face.Add(MillimetreWire(hole));
            if (!face.IsDone()) throw CadError("the profile gives no face");
            // The sweep goes straight up from the drawing plane, so a thickness of 2 gives a solid
            // from z = 0 to z = 2 mm.
            BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0.0, 0.0, *m_thicknessMm));
            if (!prism.IsDone()) throw CadError("the base feature could not be swept");
            solids.push_back(prism.Shape());
        }
        if (solids.empty()) throw CadError("the profile bounds no region");
        TopoDS_Shape shape = solids.front();
        // A single region stays a plain solid; several are gathered in a compound, unfused, so
        // that one shape can be handed to the writer.
        if (solids.size() > 1) {
            BRep_Builder builder;
            TopoDS_Compound all;
            builder.MakeCompound(all);
            for (const TopoDS_Shape& solid : solids) builder.Add(all, solid);
            shape = all;
        }
        // Assigned last, so a failure on the way leaves the previous body in place.
        m_body = std::make_unique<Body>(Body{shape});
    } catch (const Standard_Failure& e) {
        throw CadError(std::string("the base feature failed: ") + e.GetMessageString());
    }
}

void OccCadSystem::ClearProfileFlag()
{
    Need(m_profile, "profile");
    m_profileFlag = false;
}

void OccCadSystem::Release()
{
    // The body is moved out and the references dropped before anything can fail, so they are gone
    // even when writing throws, and a second Release writes nothing. m_sheetFile stays set, so
    // SheetFile still answers afterwards.
    std::unique_ptr<Body> body = std::move(m_body);
    const std::filesystem::path target = m_sheetFile;
    m_application = m_sheet = m_plane = m_profile = m_lines = m_relations = false;
    m_active.reset();
    if (!body) return;

    // The STEP writer only writes to a named file: a private scratch file first,
    // then the atomic-file writer puts its text in place.
    std::string scratch = (std::filesystem::temp_directory_path() / "parvis-step-XXXXXX").string();
    // mkstemp creates the file and replaces the X characters in scratch with its real name. The
    // descriptor is closed at once because the STEP writer opens the file by name.
    const int fd = mkstemp(scratch.data());
    if (fd < 0) throw CadError("no scratch file for the STEP writer");
    close(fd);
    std::string text;
    bool written = false;
    try {
        // The wires and the sweep are already in millimetres, so this unit matches the shape's own
        // numbers.
        Interface_Static::SetCVal("write.step.unit", "MM");
        Interface_Static::SetCVal("write.step.schema", "AP214IS");
        STEPControl_Writer writer;
        written = writer.Transfer(body->shape, STEPControl_AsIs) == IFSelect_RetDone &&
                  writer.Write(scratch.c_str()) == IFSelect_RetDone;
    } catch (const Standard_Failure&) {
        // Failure is only noted here, so that the scratch file is removed below before the error
        // is thrown.
        written = false;
    }
    if (written) {
        std::ifstream in(scratch, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        written = in.good() || in.eof();
    }
    // The error code overload keeps a failed removal from throwing and hiding the outcome of the
    // write.
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    if (!written || text.empty()) throw CadError("the STEP writer failed for " + target.string());
    std::string error;
    if (!kestor::writeFileAtomically(target, text, &error)) throw CadError(error);
}
