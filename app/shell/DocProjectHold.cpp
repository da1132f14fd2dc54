// The project taken for a run: one run of a project at a time, whichever
// program or machine runs it; the run that finds the project taken says so
// and writes nothing.
#include "CDrevantoDoc.h"

#include "DocMessages.h"
#include "ProjectLock.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The mark's file of the project, for telling whether a hold is of that project.
fs::path MarkOf(const fs::path& folder, const std::string& stem)
{
    return ((folder.empty() ? fs::path(".") : folder) / ProjectLock::MarkName(stem)).lexically_normal();
}

// A machine's name as a message shows it: as the machine names itself (blanks
// and every letter as they are), only a control character as "\xHH", which
// would otherwise act on the console or box it is shown in.
std::string ShownHostName(const std::string& name)
{
    static const char* const kHex = "0123456789abcdef";
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7f)
            shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xf];
        else
            shown += c;
    }
    return shown;
}

}  // namespace

int CDrevantoDoc::TakeProject(const fs::path& folder, const std::string& stem, std::unique_ptr<ProjectLock>& hold)
{
    // No project named yet: nothing of one to write.
    if (stem.empty()) return 0;
    auto lock = std::make_unique<ProjectLock>(folder, stem);
    switch (lock->GetState()) {
    case ProjectLock::State::Held: hold = std::move(lock); return 0;
    // No mark can be made in that folder: neither can the run's files, and the
    // run's own steps say why.
    case ProjectLock::State::Unmarked: return 0;
    case ProjectLock::State::InUse: break;
    }
    if (m_ui) {
        const std::string project = ((folder.empty() ? fs::path(".") : folder) / stem).lexically_normal().string();
        const RunOwner& holder = lock->Holder();
        const std::string mark = lock->Path().string();
        const std::string host = holder.host.empty() ? std::string("?") : ShownHostName(holder.host);
        const long since = std::max<long>(0, static_cast<long>(lock->SinceRenewed().count()));
        const long minutes = static_cast<long>((lock->TakenOverAfter().count() + 59) / 60);
        std::string text;
        if (holder.pid > 0 && holder.OnThisHost())
            text = FormatDocMessage(kMsgProjectInUseHere, project.c_str(), holder.pid);
        else if (lock->GetFound() == ProjectLock::Found::CutShort)
            text = FormatDocMessage(kMsgProjectInUseCutShort, project.c_str(), mark.c_str(), since, minutes);
        else if (holder.pid <= 0)
            text = FormatDocMessage(kMsgProjectInUseUnnamed, project.c_str(), mark.c_str());
        // A mark whose time lies ahead of this machine's clock (a folder unpacked from
        // another time zone, clocks apart) tells nothing by its age: the words name
        // the file to delete where nothing runs there, as for a mark never renewed.
        else if (lock->GetFound() == ProjectLock::Found::Renewed && lock->SinceRenewed().count() >= 0)
            text = FormatDocMessage(kMsgProjectInUseRenewed, project.c_str(), holder.pid, host.c_str(), mark.c_str(),
                                    since, minutes);
        else
            text = FormatDocMessage(kMsgProjectInUseElsewhere, project.c_str(), holder.pid, host.c_str(),
                                    mark.c_str());
        m_ui->MessageBox(text, DocumentUi::kError);
    }
    return kProjectInUse;
}

bool CDrevantoDoc::HoldsProject(const fs::path& folder, const std::string& stem) const
{
    const fs::path mark = MarkOf(folder, stem);
    if (m_projectHold && m_projectHold->Path().lexically_normal() == mark) return true;
    for (const auto& hold : m_runHolds)
        if (hold->Path().lexically_normal() == mark) return true;
    return false;
}

int CDrevantoDoc::HoldProject(const fs::path& model)
{
    std::error_code ec;
    fs::path path = fs::absolute(model, ec);
    path = ec ? model : path.lexically_normal();
    const fs::path folder = path.parent_path();
    const std::string stem = path.stem().string();
    if (m_projectHold && m_projectHold->Path().lexically_normal() == MarkOf(folder, stem)) return 0;
    m_projectHold.reset();
    return TakeProject(folder, stem, m_projectHold);
}

void CDrevantoDoc::ReleaseProject() { m_projectHold.reset(); }

int CDrevantoDoc::TakeProjectForRun(bool& took)
{
    took = false;
    if (HoldsProject(m_folder, m_stem)) return 0;
    std::unique_ptr<ProjectLock> hold;
    const int code = TakeProject(m_folder, m_stem, hold);
    if (hold) {
        m_runHolds.push_back(std::move(hold));
        took = true;
    }
    return code;
}

void CDrevantoDoc::EndProjectRun()
{
    if (!m_runHolds.empty()) m_runHolds.pop_back();
}
