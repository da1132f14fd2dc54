/*
 * Reads and writes the mesh-repair settings as plain text, one number per line. Both directions
 * walk the same table, kEntries, so the order of its rows is the file format. The reader fills a
 * local copy and assigns it to the caller's settings only when every row has been read; bad text
 * resets them to the defaults instead. The writer only reads the settings.
 */
#include "MeshRepairSettings.h"
#include "QZVException.h"
#include "QZVFeText.h"
#include "QZVMeshRepairSettingsReader.h"
#include "QZVMeshRepairSettingsWriter.h"

namespace {

// One entry per line of the file: a flag or a threshold with its setter.
struct Entry {
    // A row uses either the flag pointer or the value and setter pair, and the other pointers are
    // null. The code tests only the flag pointer, so a row without a flag must have both value and
    // setter.
    unsigned char MeshRepairSettings::*flag;
    double MeshRepairSettings::*value;
    int (MeshRepairSettings::*setter)(double);
};

// Lines carry no names, so a row moved, added or removed here changes the meaning of each later
// line in existing files. The first 13 rows are flags, so the aspect ratio threshold is the 14th
// number.
const Entry kEntries[] = {
    {&MeshRepairSettings::m_checkConnectivitySplit, nullptr, nullptr},
    {&MeshRepairSettings::m_checkBifurcationEdge, nullptr, nullptr},
    {&MeshRepairSettings::m_checkMultipleMeshes, nullptr, nullptr},
    {&MeshRepairSettings::m_checkIllShapedElement, nullptr, nullptr},
    {&MeshRepairSettings::m_checkDuplicateElement, nullptr, nullptr},
    {&MeshRepairSettings::m_checkDuplicateNode, nullptr, nullptr},
    {&MeshRepairSettings::m_checkFreeNode, nullptr, nullptr},
    {&MeshRepairSettings::m_checkCoincidentNode, nullptr, nullptr},
    {&MeshRepairSettings::m_checkOrientation, nullptr, nullptr},
    {&MeshRepairSettings::m_aspectRatioFlag, nullptr, nullptr},
    {&MeshRepairSettings::m_areaRatioFlag, nullptr, nullptr},
    {&MeshRepairSettings::m_curvatureFlag, nullptr, nullptr},
    {&MeshRepairSettings::m_jacobianRatioFlag, nullptr, nullptr},
    {nullptr, &MeshRepairSettings::m_aspectRatio, &MeshRepairSettings::SetAspectRatio},
    {nullptr, &MeshRepairSettings::m_areaRatio, &MeshRepairSettings::SetAreaRatio},
    {nullptr, &MeshRepairSettings::m_curvature, &MeshRepairSettings::SetCurvature},
    {nullptr, &MeshRepairSettings::m_jacobianRatio, &MeshRepairSettings::SetJacobianRatio},
    {&MeshRepairSettings::m_foldedAngleFlag, nullptr, nullptr},
    {&MeshRepairSettings::m_warpageAngleFlag, nullptr, nullptr},
    {&MeshRepairSettings::m_triMinAngleFlag, nullptr, nullptr},
    {&MeshRepairSettings::m_triMaxAngleFlag, nullptr, nullptr},
    {&MeshRepairSettings::m_quadMinAngleFlag, nullptr, nullptr},
    {&MeshRepairSettings::m_quadMaxAngleFlag, nullptr, nullptr},
    {nullptr, &MeshRepairSettings::m_foldedAngle, &MeshRepairSettings::SetFoldedAngle},
    {nullptr, &MeshRepairSettings::m_warpageAngle, &MeshRepairSettings::SetWarpageAngle},
    {nullptr, &MeshRepairSettings::m_triMinAngle, &MeshRepairSettings::SetTriMinAngle},
    {nullptr, &MeshRepairSettings::m_triMaxAngle, &MeshRepairSettings::SetTriMaxAngle},
    {nullptr, &MeshRepairSettings::m_quadMinAngle, &MeshRepairSettings::SetQuadMinAngle},
    {nullptr, &MeshRepairSettings::m_quadMaxAngle, &MeshRepairSettings::SetQuadMaxAngle},
};

}  // namespace

void QZVMeshRepairSettingsReader::Read(const std::filesystem::path& path)
{
    const fetext::TextSource src = fetext::TextSource::FromFile(path, 256);
    std::string text;
    // Each line gets exactly one line end back, which keeps the line numbers in ReadText's
    // messages equal to those of the file.
    for (std::size_t i = 0; i < src.Count(); ++i) text += src.Line(i) + "\n";
    ReadText(text, path.string());
}

void QZVMeshRepairSettingsReader::ReadText(const std::string& text, const std::string& name)
{
    if (!m_settings) throw QZVExceptionNullPointer("mesh-repair settings reader without settings");
    const fetext::TextSource src = fetext::TextSource::FromText(text, name, 256);
    // Values collect here first, so the caller's object never holds a half-read mixture.
    MeshRepairSettings read;
    std::size_t line = 0;
    for (const Entry& e : kEntries) {
        while (line < src.Count() && src.Line(line).find_first_not_of(" \t") == std::string::npos) ++line;
        if (line >= src.Count()) {
            // The reset has to come before Fail, which throws and ends the method.
            m_settings->SetDefaults();
            src.Fail(line, "the settings end early");
        }
        std::vector<fetext::Token> t;
        fetext::SplitFree(src.Line(line), line, t);
        double v = 0.0;
        // The line must hold one token that is a number: "1 0" is refused for its second token,
        // "on" for not being a number.
        if (t.size() != 1 || !fetext::ParseReal(t[0].text, v)) {
            m_settings->SetDefaults();
            src.Fail(line, "a single number expected");
        }
        if (e.flag) {
            // A nonzero number sets the flag, so 2 is stored as 1 and written back as 1.
            read.*(e.flag) = v != 0.0 ? 1 : 0;
        } else {
            (read.*(e.setter))(v);  // a value outside the bounds keeps the default
        }
        // Lines after the one for the last row are not looked at.
        ++line;
    }
    *m_settings = read;
}

std::string QZVMeshRepairSettingsWriter::WriteToText() const
{
    if (!m_settings) throw QZVExceptionNullPointer("mesh-repair settings writer without settings");
    std::string out;
    for (const Entry& e : kEntries) {
        // Flags come out as exactly 1 or 0 and thresholds as numbers, the form ReadText expects
        // for the same row.
        if (e.flag)
            out += m_settings->*(e.flag) ? "1\n" : "0\n";
        else
            out += fetext::FormatReal(m_settings->*(e.value)) + "\n";
    }
    return out;
}

void QZVMeshRepairSettingsWriter::Write(const std::filesystem::path& path) { fetext::CommitFile(path, WriteToText()); }
