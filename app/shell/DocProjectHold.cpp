// The project taken for a run: one run of a project at a time, whichever
// program or machine runs it; the run that finds the project taken says so
// and writes nothing.
#include "CDrevantoDoc.h"

#include "DocMessages.h"
#include "ProjectLock.h"
#include "WorkFolder.h"

#include <algorithm>
#include <memory>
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

// A machine's name as the words show it.
std::string HostShown(const RunOwner& owner) { return owner.host.empty() ? std::string("?") : ShownHostName(owner.host); }

// Whose a mark is, as the words about a watch or a run taken over say it.
std::string WhoseMark(const RunOwner& owner)
{
    return owner.pid > 0 ? FormatDocMessage(kMsgMarkOfProcess, owner.pid, HostShown(owner).c_str())
                         : ShellString(kMsgMarkUnnamed.id);
}

const DocMessage& MarkPlaceWords(ProjectLock::NotAFile what)
{
    switch (what) {
    case ProjectLock::NotAFile::Folder: return kMsgMarkPlaceFolder;
    case ProjectLock::NotAFile::Pipe: return kMsgMarkPlacePipe;
    case ProjectLock::NotAFile::Socket: return kMsgMarkPlaceSocket;
    case ProjectLock::NotAFile::Device: return kMsgMarkPlaceDevice;
    case ProjectLock::NotAFile::Other: break;
    }
    return kMsgMarkPlaceOther;
}

}  // namespace

int CDrevantoDoc::TakeProject(const fs::path& folder, const std::string& stem, std::unique_ptr<ProjectLock>& hold)
{
    // No project named yet: nothing of one to write.
    if (stem.empty()) return 0;
    const std::string project = ((folder.empty() ? fs::path(".") : folder) / stem).lexically_normal().string();
    // A mark this system cannot judge is watched for a while: the user is told
    // what the run waits for, and may end the wait.
    ProjectLock::Renewal renewal;
    const auto watched = std::make_shared<bool>(false);
    renewal.waiting = [this, project, watched](const ProjectLock::Watch& watch) {
        *watched = true;
        if (!m_ui) return true;
        const long seconds = static_cast<long>((watch.lasts.count() + 999) / 1000);
        return m_ui->Waiting(FormatDocMessage(kMsgProjectMarkWatched, watch.mark.string().c_str(), project.c_str(),
                                              WhoseMark(watch.holder).c_str(), seconds));
    };
    auto lock = std::make_unique<ProjectLock>(folder, stem, renewal);
    if (*watched && m_ui) m_ui->Waiting(std::string());
    const std::string mark = lock->Path().string();
    switch (lock->GetState()) {
    case ProjectLock::State::Held:
        // What the run whose mark was taken over left of this project goes with
        // it, whatever the machine was called then.
        if (lock->TookOverFrom().pid > 0) WorkFolder::ClearLeftBy(folder, stem, lock->TookOverFrom());
        hold = std::move(lock);
        return 0;
    // No mark can be made in that folder: neither can the run's files, and the
    // run's own steps say why.
    case ProjectLock::State::Unmarked: return 0;
    // The user ended the wait: nothing started, nothing to tell.
    case ProjectLock::State::Cancelled: return kProjectInUse;
    case ProjectLock::State::Obstructed:
        if (m_ui)
            m_ui->MessageBox(FormatDocMessage(kMsgProjectMarkObstructed, project.c_str(), mark.c_str(),
                                              ShellString(MarkPlaceWords(lock->InMarkPlace()).id).c_str()),
                             DocumentUi::kError);
        return kProjectInUse;
    case ProjectLock::State::InUse: break;
    }
    if (m_ui) {
        const RunOwner& holder = lock->Holder();
        const std::string host = HostShown(holder);
        std::string text;
        if (holder.pid > 0 && holder.OnThisHost())
            text = FormatDocMessage(kMsgProjectInUseHere, project.c_str(), holder.pid);
        else if (lock->GetFound() == ProjectLock::Found::CutShort)
            text = FormatDocMessage(kMsgProjectInUseCutShort, project.c_str(), mark.c_str());
        else if (holder.pid <= 0)
            text = FormatDocMessage(kMsgProjectInUseUnnamed, project.c_str(), mark.c_str());
        // Renewed while this run watched it: its run goes on there.
        else if (lock->GetFound() == ProjectLock::Found::Renewed && lock->Watched().count() > 0)
            text = FormatDocMessage(kMsgProjectInUseRenewed, project.c_str(), holder.pid, host.c_str(), mark.c_str(),
                                    static_cast<long>(lock->Watched().count()));
        else
            text = FormatDocMessage(kMsgProjectInUseElsewhere, project.c_str(), holder.pid, host.c_str(),
                                    mark.c_str());
        m_ui->MessageBox(text, DocumentUi::kError);
    }
    return kProjectInUse;
}

int CDrevantoDoc::ProjectStillHeld()
{
    std::vector<ProjectLock*> holds;
    if (m_projectHold) holds.push_back(m_projectHold.get());
    for (const auto& hold : m_runHolds) holds.push_back(hold.get());
    for (ProjectLock* hold : holds) {
        if (hold->StillHeld()) continue;
        if (m_ui) {
            const fs::path mark = hold->Path();
            const fs::path project = mark.parent_path() / hold->Stem();
            m_ui->MessageBox(FormatDocMessage(kMsgProjectTakenOver, project.string().c_str(), mark.string().c_str(),
                                              WhoseMark(hold->Holder()).c_str()),
                             DocumentUi::kError);
        }
        return kProjectInUse;
    }
    return 0;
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
