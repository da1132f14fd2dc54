/*
 * Stands in for a CAD system by writing down each operation and answering from the scripted
 * Answers. The overrides go through Call, which logs first and only then throws if the name is in
 * the failing set, so a refused operation still shows in the log. Returned values and stored lines
 * come after that check. No order of calls is enforced here; a test reads the order from Log().
 */
#include "RecordingCadSystem.h"

#include <charconv>

namespace {

std::string Real(double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

void RecordingCadSystem::Call(const std::string& name, const std::string& arguments)
{
    // An empty argument text gives the bare name, with no trailing blank.
    m_log.push_back(arguments.empty() ? name : name + " " + arguments);
    if (m_answers.failing.count(name) != 0) throw CadError(name + " refused");
}

void RecordingCadSystem::AttachToCadApplication()
{
    Call("AttachToCadApplication");
    // This failure also comes after logging, but with its own message, unlike the "refused" of a
    // scripted failure.
    if (!m_answers.running) throw CadError("no CAD application runs");
}

void RecordingCadSystem::StartCadApplication() { Call("StartCadApplication"); }

void RecordingCadSystem::AddPartDocument(const std::string& progId) { Call("AddPartDocument", progId); }

void RecordingCadSystem::SetStartedApplicationFlag() { Call("SetStartedApplicationFlag"); }

double RecordingCadSystem::ReadFirstVariableValue()
{
    Call("ReadFirstVariableValue");
    if (!m_answers.hasVariable) throw CadError("the document has no variable");
    return m_answers.firstVariable;
}

std::string RecordingCadSystem::ReadDocumentFolder()
{
    Call("ReadDocumentFolder");
    return m_answers.folder;
}

std::string RecordingCadSystem::ReadDocumentName()
{
    Call("ReadDocumentName");
    return m_answers.name;
}

void RecordingCadSystem::AddSheetMetalDocument(const std::string& progId, const std::string& templateName)
{
    Call("AddSheetMetalDocument", progId + " " + templateName);
}

void RecordingCadSystem::GetFirstPlane() { Call("GetFirstPlane"); }

void RecordingCadSystem::AddProfileOnPlane() { Call("AddProfileOnPlane"); }

void RecordingCadSystem::GetProfileLines() { Call("GetProfileLines"); }

void RecordingCadSystem::AddLine(double x1, double y1, double x2, double y2)
{
    Call("AddLine", Real(x1) + " " + Real(y1) + " " + Real(x2) + " " + Real(y2));
    // A refused AddLine is in the log but not in Lines(), because Call throws before this.
    m_lines.push_back({x1, y1, x2, y2});
}

void RecordingCadSystem::GetProfileRelations() { Call("GetProfileRelations"); }

void RecordingCadSystem::TieLineEndToLineStart(int i, int j)
{
    Call("TieLineEndToLineStart", std::to_string(i) + " " + std::to_string(j));
}

int RecordingCadSystem::CloseProfile()
{
    Call("CloseProfile");
    return m_answers.closeStatus;
}

void RecordingCadSystem::SetMaterialThickness(const std::string& variable, const std::string& formula)
{
    Call("SetMaterialThickness", variable + " " + formula);
}

void RecordingCadSystem::AddBaseFeature() { Call("AddBaseFeature"); }

void RecordingCadSystem::ClearProfileFlag() { Call("ClearProfileFlag"); }

void RecordingCadSystem::Release() { Call("Release"); }
