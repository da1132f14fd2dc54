// The project's files beside the part: which of them are the project's own, the
// one question before a step writes or deletes a file that is not, the run's
// outputs taken from its work folder, and a project of an earlier version taken
// as it stands.
#include "CDrevantoDoc.h"

#include "BinderFiles.h"
#include "DocMessages.h"
#include "PartModel.h"
#include "ProjectFileNames.h"
#include "QZVZviReader.h"
#include "QZVZvoReader.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "ResultStamp.h"
#include "RunFileContent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsThere(const fs::path& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

bool IsProjectFileRegular(const fs::path& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Whether the result repeats the deck's control lines (node and element counts,
// options and the continuation lines): it was solved from a deck of this part
// with these options.
bool ResultRepeatsDeck(const fs::path& deck, const fs::path& result)
{
    if (!IsProjectFileRegular(deck) || !IsProjectFileRegular(result)) return false;
    try {
        QZVZviReader deckReader;
        deckReader.ReadControl(deck);
        QZVZvoReader resultReader;
        resultReader.ReadDeckControl(result);
        return deckReader.GetControl().Values() == resultReader.GetData().deckControl.Values();
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the deck holds the mesh of the part: the same nodes and elements, each
// element on the same nodes, and each element side as long (to a ten-thousandth
// of the part's size; the deck may hold the part turned to its draw direction).
bool DeckHoldsMesh(const fs::path& deck, const QZVFEModel& part)
{
    QZVZviData data;
    try {
        QZVZviReader reader;
        reader.Read(deck);
        data = reader.GetData();
    } catch (const std::exception&) {
        return false;
    }
    const std::vector<QZVNode*>& nodes = part.GetNodes();
    const std::vector<QZVElement*>& elements = part.GetElements();
    if (nodes.empty() || data.nodes.size() != nodes.size() || data.elements.size() != elements.size()) return false;
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (const QZVNode* n : nodes) {
        if (!n) return false;
        const double at[3] = {n->GetX(), n->GetY(), n->GetZ()};
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], at[k]), high[k] = std::max(high[k], at[k]);
    }
    const double size = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    const double within = 1e-4 * size;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const QZVElement* element = elements[i];
        const std::vector<int>& theirs = data.elements[i].nodes;
        if (!element) return false;
        const std::vector<QZVNode*>& mine = element->GetNodes();
        // A triangle's line may repeat its first node as its fourth.
        const std::size_t count = mine.size();
        if (theirs.size() < count) return false;
        for (std::size_t k = count; k < theirs.size(); ++k)
            if (theirs[k] != theirs[0] && theirs[k] != 0) return false;
        for (std::size_t k = 0; k < count; ++k) {
            const QZVNode* a = mine[k];
            const QZVNode* b = mine[(k + 1) % count];
            const int ia = theirs[k], ib = theirs[(k + 1) % count];
            if (!a || !b || a->GetID() != ia || b->GetID() != ib || ia < 1 || ib < 1 ||
                std::size_t(ia) > data.nodes.size() || std::size_t(ib) > data.nodes.size())
                return false;
            const ZviNode& p = data.nodes[ia - 1];
            const ZviNode& q = data.nodes[ib - 1];
            const double side = std::hypot(a->GetX() - b->GetX(), a->GetY() - b->GetY(), a->GetZ() - b->GetZ());
            const double written = std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
            if (!(std::fabs(side - written) <= within)) return false;
        }
    }
    return true;
}

std::string FileNames(const std::vector<fs::path>& files, const char* separator)
{
    std::string names;
    for (const fs::path& file : files) names += (names.empty() ? "" : separator) + file.string();
    return names;
}

// Whether the file's fingerprint is the one the list keeps for its name.
bool Listed(const std::map<std::string, std::string>& list, const fs::path& file)
{
    const auto it = list.find(file.filename().string());
    return it != list.end() && it->second == resultstamp::Fingerprint(file);
}

// A deck's nodes and elements as its control line counts them (-1 where it cannot be read).
struct DeckCounts {
    int nodes = -1, elements = -1;
};

DeckCounts CountsOf(const fs::path& deck)
{
    if (!IsProjectFileRegular(deck)) return {};
    try {
        QZVZviReader reader;
        reader.ReadControl(deck);
        return {reader.GetNodeCount(), reader.GetElementCount()};
    } catch (const std::exception&) {
        return {};
    }
}

bool SameNameAnyCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Whether a summary or status file was written by a run of the deck: it counts
// the deck's nodes and elements; a summary also names the deck as its input,
// and the result as its output where the run got that far (by file name: the
// folder may have moved).
bool RecordsRunOf(const runfilecontent::RunRecord& run, const DeckCounts& deck, const fs::path& deckPath,
                  const fs::path& result, bool named)
{
    if (deck.nodes < 1 || run.nodes != deck.nodes || run.elements != deck.elements) return false;
    return !named || (SameNameAnyCase(run.deckName, deckPath.filename().string()) &&
                      (run.resultName.empty() || SameNameAnyCase(run.resultName, result.filename().string())));
}

// Whether two decks hold one mesh: the same nodes where they stand, and the
// same elements on them (a springback deck is written from the part's mesh as
// the forming deck is).
bool SameMesh(const fs::path& deck, const fs::path& other)
{
    QZVZviData a, b;
    try {
        QZVZviReader first, second;
        first.Read(deck);
        second.Read(other);
        a = first.GetData();
        b = second.GetData();
    } catch (const std::exception&) {
        return false;
    }
    if (a.nodes.empty() || a.nodes.size() != b.nodes.size() || a.elements.size() != b.elements.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i)
        if (a.nodes[i].x != b.nodes[i].x || a.nodes[i].y != b.nodes[i].y || a.nodes[i].z != b.nodes[i].z)
            return false;
    for (std::size_t i = 0; i < a.elements.size(); ++i)
        if (a.elements[i].nodes != b.elements[i].nodes) return false;
    return true;
}

bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    const auto size = fs::file_size(a, ec);
    if (ec || fs::file_size(b, ec) != size || ec) return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    char p[65536], q[65536];
    while (x && y) {
        x.read(p, sizeof p);
        y.read(q, sizeof q);
        if (x.gcount() != y.gcount() || !std::equal(p, p + x.gcount(), q)) return false;
    }
    return !x.bad() && !y.bad() && x.eof() && y.eof();
}

// Whether the stamps beside two files are alike: neither has one, or both
// hold the same bytes.
bool SameStamps(const fs::path& a, const fs::path& b)
{
    const fs::path stampA = resultstamp::StampOf(a), stampB = resultstamp::StampOf(b);
    if (!IsThere(stampA) && !IsThere(stampB)) return true;
    return IsProjectFileRegular(stampA) && IsProjectFileRegular(stampB) && SameBytes(stampA, stampB);
}

// Where a file's content goes when it is set aside beside itself, its stamp
// (if any) beside it under the stamp's name of the new name: the first of
// "<name>.earlier" ("-2" and on) that is free, its stamp's name too; or one
// that already holds the very same bytes and the same stamp (or neither has
// one), where nothing is moved and the file goes, its content being kept
// there. Empty place where all names are taken.
struct Aside {
    fs::path place;
    bool deletesFile = false;  // the content lies at place already: the file itself (and its stamp) are deleted
};

Aside AsideOf(const fs::path& file)
{
    fs::path free;
    for (int n = 1; n <= projectfiles::kAsideNames; ++n) {
        const fs::path aside = projectfiles::AsideName(file, n);
        if (!IsThere(aside) && !IsThere(resultstamp::StampOf(aside))) {
            if (free.empty()) free = aside;
        } else if (IsProjectFileRegular(aside) && SameBytes(aside, file) && SameStamps(aside, file)) {
            return {aside, true};
        }
    }
    return {free, false};
}

// The line naming where a file set aside goes, as the question (before) and
// the note (done) give it.
std::string AsideLine(const fs::path& file, const Aside& aside, bool done)
{
    const DocMessage& deleted = done ? kMsgEarlierContentDeleted : kMsgEarlierContentKept;
    return "\n" + file.string() + " \u2192 " + aside.place.filename().string() +
           (aside.deletesFile ? " " + ShellString(deleted.id) : std::string());
}

std::string AsideLines(const std::vector<fs::path>& files)
{
    std::string lines;
    for (const fs::path& file : files) lines += AsideLine(file, AsideOf(file), false);
    return lines;
}

// A file moved to a name that is free, never replacing a file made there
// meanwhile: a second name first, then the first goes (on a file system
// without hard links renamed, the name being free).
enum class Moved { Done, NameTaken, Failed };

Moved MoveToFreeName(const fs::path& from, const fs::path& to, std::string& why)
{
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec == std::errc::file_exists) return Moved::NameTaken;
    if (ec) {
        if (IsThere(to)) return Moved::NameTaken;
        fs::rename(from, to, ec);
        if (ec) {
            why = ec.message();
            return Moved::Failed;
        }
        return Moved::Done;
    }
    fs::remove(from, ec);
    if (ec) {
        why = ec.message();
        std::error_code undone;
        fs::remove(to, undone);
        return Moved::Failed;
    }
    return Moved::Done;
}

// The file set aside with its stamp (see AsideOf): moved to a free name
// without replacing any, or, its content kept already, removed. What became
// of it, or an empty place with why.
Aside SetAside(const fs::path& file, std::string& why)
{
    const fs::path stamp = resultstamp::StampOf(file);
    for (int attempt = 0; attempt < projectfiles::kAsideNames; ++attempt) {
        const Aside aside = AsideOf(file);
        if (aside.place.empty()) break;
        const bool stamped = IsThere(stamp);
        std::error_code ec;
        if (aside.deletesFile) {
            fs::remove(file, ec);
            if (!ec && stamped) fs::remove(stamp, ec);
            if (ec) {
                why = ec.message();
                return {};
            }
            return aside;
        }
        // The stamp first: a file set aside never stands without the stamp it had.
        if (stamped) {
            const Moved moved = MoveToFreeName(stamp, resultstamp::StampOf(aside.place), why);
            if (moved == Moved::NameTaken) continue;
            if (moved == Moved::Failed) return {};
        }
        const Moved moved = MoveToFreeName(file, aside.place, why);
        if (moved == Moved::Done) return aside;
        if (stamped) {
            std::string ignored;
            MoveToFreeName(resultstamp::StampOf(aside.place), stamp, ignored);
        }
        if (moved == Moved::Failed) return {};
    }
    why = std::to_string(projectfiles::kAsideNames) + " files named " + file.filename().string() +
          std::string(projectfiles::kAsideEnding) + "... are there";
    return {};
}

}  // namespace

std::vector<fs::path> CDrevantoDoc::ProjectFilesOf(projectfiles::Group group) const
{
    std::vector<fs::path> files;
    for (const projectfiles::ProjectName& name : projectfiles::kProjectNames)
        if (name.group == group) files.push_back(projectfiles::FileOf(m_folder, m_stem, name));
    return files;
}

fs::path CDrevantoDoc::DebugFile() const { return ProjectFilesOf(projectfiles::Group::Debug).front(); }

std::vector<fs::path> CDrevantoDoc::StepFiles() const
{
    std::vector<fs::path> files;
    if (!m_partModel) return files;
    const AnalysisControl& control = m_partModel->m_analysisControl;
    if (control.GetValue(29) != 1) return files;
    const std::size_t last = control.GetValue(8) == 1 ? 4 : 2;
    files = ProjectFilesOf(projectfiles::Group::Step);
    files.resize(std::min(last, files.size()));
    return files;
}

std::vector<fs::path> CDrevantoDoc::ProjectRunFiles() const
{
    std::vector<fs::path> files(m_runFiles.begin(), m_runFiles.end());
    files.push_back(DebugFile());
    for (const fs::path& step : StepFiles()) files.push_back(step);
    files.push_back(LinFilePath(m_deckPath.string()));
    return files;
}

CDrevantoDoc::HeadlessExports CDrevantoDoc::HeadlessExportFiles() const
{
    const std::vector<fs::path> files = ProjectFilesOf(projectfiles::Group::Export);
    return {files.at(0), files.at(1), files.at(2), files.at(3), files.at(4), files.at(5)};
}

resultstamp::DeckOwner CDrevantoDoc::DeckOnDiskOwner()
{
    const std::string onDisk = resultstamp::Fingerprint(m_deckPath);
    if (!m_ownDeckPrint.empty() && onDisk == m_ownDeckPrint) return resultstamp::DeckOwner::ThisModel;
    // A deck this project wrote for this part (the same job run again, after a
    // failed or cancelled solve, its results deleted, or saved unsolved, also
    // in a folder moved or copied since): the deck's own stamp names the model
    // it was written from, whatever became of its results. A project saved
    // before decks had a stamp: its result's stamp.
    const resultstamp::DeckOwner owner = resultstamp::OwnerOf(m_deckPath, m_deckModel, m_runFiles[kZvo]);
    if (owner == resultstamp::DeckOwner::ThisModel) m_ownDeckPrint = onDisk;
    return owner;
}

bool CDrevantoDoc::IsOwnDeckOnDisk() { return DeckOnDiskOwner() == resultstamp::DeckOwner::ThisModel; }

bool CDrevantoDoc::RecordIsOfModelElsewhere()
{
    return resultstamp::RecordsModelElsewhere(m_deckPath, m_deckModel) ||
           (IsThere(m_deckPath) && DeckOnDiskOwner() == resultstamp::DeckOwner::ModelElsewhere);
}

namespace {

// What a file under the project's names that a step would write or delete is
// to the project: the named cases MayReplaceProjectFiles judges by.
enum class Standing {
    Free,       // not there, or a folder in its place (the step that would write the file says so)
    Own,        // the project's: the deck by its stamp or as the document read or wrote it, any other
                // file by the fingerprint the deck's stamp records for it
    Earlier,    // kept apart when an earlier version's project was taken over, unchanged since: set aside
    OtherPart,  // the deck of a part of this name elsewhere (the project's earlier revision or another
                // part's), or a file its stamp records: set aside, with the deck and all its stamp records
    Unstamped,  // begins as the program writes such a file, but neither the deck nor the result has a
                // stamp: nothing shows for which part it was written; asked, and set aside on a yes
    Foreign,    // the user's, another program's, or changed since it was written: asked, replaced on a yes
};

void AddOnce(std::vector<fs::path>& files, const fs::path& file)
{
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
}

}  // namespace

bool CDrevantoDoc::MayReplaceProjectFiles(const std::vector<fs::path>& files)
{
    m_keptFiles.clear();
    m_keptUnstampedFiles.clear();
    const fs::path& result = m_runFiles[kZvo];
    const resultstamp::RunFiles recorded = resultstamp::RunFilesOf(m_deckPath);
    const bool stamped = IsThere(resultstamp::StampOf(m_deckPath)) || IsThere(resultstamp::StampOf(result));
    const resultstamp::DeckOwner owner =
        IsThere(m_deckPath) ? DeckOnDiskOwner() : resultstamp::DeckOwner::None;
    const bool otherParts = owner == resultstamp::DeckOwner::ModelElsewhere ||
                            resultstamp::RecordsModelElsewhere(m_deckPath, m_deckModel);
    auto standingOf = [&](const fs::path& file) {
        std::error_code ec;
        if (!IsThere(file) || fs::is_directory(fs::symlink_status(file, ec))) return Standing::Free;
        if (file == m_deckPath) {
            if (owner == resultstamp::DeckOwner::ThisModel) return Standing::Own;
            if (owner == resultstamp::DeckOwner::ModelElsewhere) return Standing::OtherPart;
            return !stamped && runfilecontent::BeginsAsWritten(file, m_stem) ? Standing::Unstamped
                                                                              : Standing::Foreign;
        }
        const bool listed = Listed(recorded.prints, file), keptApart = Listed(recorded.earlier, file);
        if (otherParts) {
            if (listed || keptApart) return Standing::OtherPart;
            // The other part's project of an earlier version recorded nothing:
            // what its runs may have written goes aside with its deck.
            if (owner == resultstamp::DeckOwner::ModelElsewhere && !recorded.recorded &&
                (runfilecontent::BeginsAsWritten(file, m_stem) || resultstamp::IsStampedResult(file)))
                return Standing::OtherPart;
        } else if (listed) {
            return Standing::Own;
        } else if (keptApart) {
            return Standing::Earlier;
        }
        return !stamped && runfilecontent::BeginsAsWritten(file, m_stem) ? Standing::Unstamped : Standing::Foreign;
    };
    std::vector<fs::path> otherPart, earlier, unstamped, foreign;
    for (const fs::path& file : files) {
        switch (standingOf(file)) {
        case Standing::Free:
        case Standing::Own: break;
        case Standing::Earlier: AddOnce(earlier, file); break;
        case Standing::OtherPart: AddOnce(otherPart, file); break;
        case Standing::Unstamped: AddOnce(unstamped, file); break;
        case Standing::Foreign: AddOnce(foreign, file); break;
        }
    }
    // The other part's project goes aside whole: its deck and every file its
    // stamp records, as they stand, so that none of them is left behind
    // unrecorded and none is taken for this part's later.
    if (!otherPart.empty()) {
        if (owner == resultstamp::DeckOwner::ModelElsewhere) AddOnce(otherPart, m_deckPath);
        for (const auto* list : {&recorded.prints, &recorded.earlier})
            for (const auto& entry : *list) {
                const fs::path file = m_folder / entry.first;
                if (Listed(*list, file) && std::find(foreign.begin(), foreign.end(), file) == foreign.end())
                    AddOnce(otherPart, file);
            }
    }
    if (otherPart.empty() && earlier.empty() && unstamped.empty() && foreign.empty()) return true;
    // The part elsewhere, as the stamps name it.
    fs::path elsewhere = resultstamp::StampedModelPath(m_deckPath, result);
    if (elsewhere.empty() || owner != resultstamp::DeckOwner::ModelElsewhere)
        resultstamp::RecordsModelElsewhere(m_deckPath, m_deckModel, &elsewhere);
    const std::string otherModel = elsewhere.string();
    // Files another program, another part or the user wrote, changed since, or
    // whose stamps are missing: only the user lets them be replaced or set
    // aside; without a yes they stay.
    if (!foreign.empty() || !unstamped.empty()) {
        std::string question;
        if (!foreign.empty()) {
            const DocMessage& one = foreign.front() == m_deckPath ? kMsgForeignDeck : kMsgForeignFileToDelete;
            question = foreign.size() == 1 ? FormatDocMessage(one, foreign.front().string().c_str())
                                           : FormatDocMessage(kMsgForeignFiles, FileNames(foreign, "\n").c_str());
            if (!unstamped.empty())
                question += "\n" + FormatDocMessage(kMsgUnstampedFilesToSetAside, AsideLines(unstamped).c_str());
        } else {
            question = FormatDocMessage(kMsgUnstampedFiles, AsideLines(unstamped).c_str());
        }
        // A yes also sets aside what the step sets aside without asking: the question names them.
        if (!earlier.empty())
            question += "\n" + FormatDocMessage(kMsgEarlierFilesToSetAside, AsideLines(earlier).c_str());
        if (!otherPart.empty())
            question += "\n" + FormatDocMessage(kMsgOtherPartFilesToSetAside, otherModel.c_str(),
                                                AsideLines(otherPart).c_str());
        if (!m_ui || m_ui->MessageBox(question, DocumentUi::kWarning | DocumentUi::kYesNo | DocumentUi::kDefaultNo) !=
                         DocumentUi::kYes) {
            m_keptFiles = foreign;
            m_keptFiles.insert(m_keptFiles.end(), unstamped.begin(), unstamped.end());
            m_keptUnstampedFiles = unstamped;
            return false;
        }
    }
    // What nothing shows to be this part's is neither written over nor
    // deleted: it goes aside under a name that says so, and the step goes on.
    if (!SetAsideFiles(otherPart, [&](const std::string& lines) {
            return FormatDocMessage(kMsgOtherPartFilesSetAside, otherModel.c_str(), lines.c_str());
        }))
        return false;
    if (!SetAsideFiles(earlier, [](const std::string& lines) {
            return FormatDocMessage(kMsgEarlierFilesSetAside, lines.c_str());
        }))
        return false;
    if (!SetAsideFiles(unstamped, [](const std::string& lines) {
            return FormatDocMessage(kMsgUnstampedFilesSetAside, lines.c_str());
        }))
        return false;
    std::vector<fs::path> others;
    for (const fs::path& file : foreign) {
        if (file == m_deckPath)
            m_ownDeckPrint = resultstamp::Fingerprint(file);
        else
            others.push_back(file);
    }
    if (!others.empty()) RecordProjectFiles(others);
    return true;
}

bool CDrevantoDoc::SetAsideFiles(const std::vector<fs::path>& files,
                                 const std::function<std::string(const std::string&)>& note)
{
    std::string moved, why;
    std::vector<fs::path> gone;
    for (const fs::path& file : files) {
        const Aside aside = SetAside(file, why);
        if (aside.place.empty()) {
            m_keptFiles.push_back(file);
            continue;
        }
        gone.push_back(file);
        moved += AsideLine(file, aside, true);
    }
    if (!gone.empty()) {
        // The files an earlier version's runs may have written are no longer kept apart.
        if (IsThere(resultstamp::StampOf(m_deckPath))) resultstamp::RecordEarlierFiles(m_deckPath, gone);
        const std::string said = note(moved);
        // Named on every road: the box, and the notes drevanto_headless gives.
        m_geometryNotes.push_back(said);
        if (m_ui) m_ui->MessageBox(said, DocumentUi::kInformation);
    }
    if (m_keptFiles.empty()) return true;
    if (m_ui)
        m_ui->MessageBox(FormatDocMessage(kMsgEarlierFilesNotSetAside, FileNames(m_keptFiles, "\n").c_str(),
                                          why.c_str()),
                         DocumentUi::kError);
    return false;
}

void CDrevantoDoc::RecordProjectFiles(const std::vector<fs::path>& files)
{
    resultstamp::RecordRunFiles(m_deckPath, files);
}

std::vector<fs::path> CDrevantoDoc::OwnProjectFiles(const std::vector<fs::path>& files)
{
    // What the stamp of a deck written for a part elsewhere records is that
    // part's: it goes aside with its deck when a step replaces any of it.
    if (RecordIsOfModelElsewhere()) return {};
    const resultstamp::RunFiles recorded = resultstamp::RunFilesOf(m_deckPath);
    std::vector<fs::path> own;
    for (const fs::path& file : files) {
        if (!IsThere(file)) continue;
        const auto it = recorded.prints.find(file.filename().string());
        if (it != recorded.prints.end() && it->second == resultstamp::Fingerprint(file)) own.push_back(file);
    }
    return own;
}

void CDrevantoDoc::DeleteProjectFiles(const std::vector<fs::path>& files)
{
    std::vector<fs::path> deleted;
    for (const fs::path& file : OwnProjectFiles(files)) {
        std::error_code ec;
        if (fs::remove(file, ec)) deleted.push_back(file);
    }
    if (!deleted.empty()) RecordProjectFiles(deleted);
}

int CDrevantoDoc::TakeRunOutputs(const fs::path& work, const std::vector<fs::path>& files, std::string& reason)
{
    std::vector<fs::path> stale;
    for (const fs::path& file : files) {
        const fs::path from = work / file.filename();
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(from, ec))) {
            stale.push_back(file);
            continue;
        }
        if (fs::is_directory(fs::symlink_status(file, ec))) {
            reason = file.string() + ": a folder of that name stands in its place";
            RecordProjectFiles(files);
            return 1;
        }
        fs::rename(from, file, ec);
        if (ec) {
            reason = ec.message() + ": " + file.string();
            RecordProjectFiles(files);
            return 1;
        }
    }
    DeleteProjectFiles(stale);
    RecordProjectFiles(files);
    return 0;
}

void CDrevantoDoc::TakeEarlierProject()
{
    m_unstampedDeck = UnstampedDeck::None;
    if (!IsProjectFileRegular(m_deckPath) || resultstamp::RunFilesOf(m_deckPath).recorded) return;
    const fs::path& result = m_runFiles[kZvo];
    const bool stamped = IsThere(resultstamp::StampOf(m_deckPath)) || IsThere(resultstamp::StampOf(result));
    // Whether the files beside the part are the project's: the deck opened,
    // the deck's stamps (of this or an earlier version, the project in place,
    // moved or copied), or without stamps a result solved from this very deck.
    // Taking them is said where the previous rules would not have: stamps of
    // an earlier version naming the model's former place, or no stamps at all.
    const DocMessage* said = nullptr;
    if (m_inputKind != kInputDeck) {
        if (resultstamp::OwnerOf(m_deckPath, m_deckModel, result) == resultstamp::DeckOwner::ThisModel) {
            const fs::path named = resultstamp::StampedModelPath(m_deckPath, result);
            if (!named.empty() && named.lexically_normal() != m_deckModel.lexically_normal())
                said = &kMsgEarlierStampsMoved;
        } else if (!stamped && ResultRepeatsDeck(m_deckPath, result)) {
            // Nothing names the part it was written from: another part's deck
            // under the project's names repeats its own result as well. It is
            // the project's where the part meshes to the deck's very mesh; a
            // NASTRAN part is its mesh as opened.
            m_unstampedDeck = UnstampedDeck::AwaitingMesh;
            if (m_inputKind == kInputNastran) TakeUnstampedProjectOfMesh();
            return;
        } else {
            return;
        }
    }
    TakeProjectFiles(said);
}

void CDrevantoDoc::TakeUnstampedProjectOfMesh()
{
    if (m_unstampedDeck != UnstampedDeck::AwaitingMesh || !m_partModel || !m_partModel->GetFePart()) return;
    const fs::path& result = m_runFiles[kZvo];
    if (!IsProjectFileRegular(m_deckPath) || resultstamp::RunFilesOf(m_deckPath).recorded ||
        IsThere(resultstamp::StampOf(m_deckPath)) || IsThere(resultstamp::StampOf(result)) ||
        !ResultRepeatsDeck(m_deckPath, result)) {
        m_unstampedDeck = UnstampedDeck::None;
        return;
    }
    if (!DeckHoldsMesh(m_deckPath, *m_partModel->GetFePart())) return;
    m_unstampedDeck = UnstampedDeck::None;
    TakeProjectFiles(&kMsgProjectWithoutStamps);
}

void CDrevantoDoc::TakeProjectFiles(const DocMessage* said)
{
    const fs::path& result = m_runFiles[kZvo];
    // Only what the earlier runs can be shown to have written is the
    // project's: a result its stamp was written for (the springback and binder
    // results too), the main result solved from the deck, a springback or
    // binder deck its result's stamp ties to it, a springback deck of the
    // deck's very mesh, a step's result solved from the deck, a summary and
    // status file of a run of the deck. A file that begins as the program
    // writes a file of its name but shows nothing more may be the earlier
    // runs' or a copy of the user's: it is kept apart, and set aside when a
    // step would replace it. Any other file under these names is the user's:
    // it stays unrecorded, and the step that would write or delete it asks,
    // as in a fresh project.
    const DeckCounts deck = CountsOf(m_deckPath);
    const bool binderDeckShown =
        resultstamp::Check(m_runFiles[kBinderZvi], m_runFiles[kBinderZvo]) == resultstamp::Verdict::Holds;
    const DeckCounts binder = binderDeckShown ? CountsOf(m_runFiles[kBinderZvi]) : DeckCounts{};
    // What shows a file of each name to be a run's of the deck: the table's named cases.
    auto shown = [&](const fs::path& file) {
        const projectfiles::ProjectName* name = projectfiles::NameOf(file.filename().string(), m_stem);
        if (!name) return false;
        const bool begins = runfilecontent::BeginsAsWritten(file, m_stem);
        switch (name->shown) {
        case projectfiles::Shown::Nothing:
        case projectfiles::Shown::OwnDeck: return false;
        case projectfiles::Shown::ResultOfDeck:
            return resultstamp::IsStampedResult(file) ||
                   (!IsThere(resultstamp::StampOf(file)) && ResultRepeatsDeck(m_deckPath, file));
        case projectfiles::Shown::StampedResult: return resultstamp::IsStampedResult(file);
        case projectfiles::Shown::BinderDeck: return binderDeckShown;
        case projectfiles::Shown::SpringbackDeck:
            return resultstamp::Check(file, m_runFiles[kSpo]) == resultstamp::Verdict::Holds ||
                   (begins && SameMesh(m_deckPath, file));
        case projectfiles::Shown::StepResult: return ResultRepeatsDeck(m_deckPath, file);
        case projectfiles::Shown::SummaryOfDeck:
            return begins && RecordsRunOf(runfilecontent::ReadSummary(file), deck, m_deckPath, result, true);
        case projectfiles::Shown::StatusOfDeck:
            return begins && RecordsRunOf(runfilecontent::ReadStatus(file), deck, m_deckPath, result, false);
        case projectfiles::Shown::SummaryOfBinder:
            return begins && RecordsRunOf(runfilecontent::ReadSummary(file), binder, m_deckPath, result, false);
        case projectfiles::Shown::StatusOfBinder:
            return begins && RecordsRunOf(runfilecontent::ReadStatus(file), binder, m_deckPath, result, false);
        }
        return false;
    };
    std::vector<fs::path> taken, earlier;
    for (const std::vector<fs::path>& group : {ProjectRunFiles(), HeadlessExportFiles().All()})
        for (const fs::path& file : group) {
            if (!IsProjectFileRegular(file) || std::find(taken.begin(), taken.end(), file) != taken.end() ||
                std::find(earlier.begin(), earlier.end(), file) != earlier.end())
                continue;
            if (shown(file))
                taken.push_back(file);
            else if (runfilecontent::BeginsAsWritten(file, m_stem))
                earlier.push_back(file);
        }
    if (taken.empty() && earlier.empty() && !said) return;
    // Stamped anew: the deck names its model as stamps do now, the result the
    // deck it was solved from, and the run files are recorded as the project's.
    m_ownDeckPrint = resultstamp::Fingerprint(m_deckPath);
    if (m_deckModel != m_deckPath) resultstamp::MarkDeck(m_deckPath, m_deckModel);
    const resultstamp::Verdict verdict = resultstamp::Check(m_deckPath, result);
    if (verdict == resultstamp::Verdict::Holds ||
        (verdict == resultstamp::Verdict::Unknown && !IsThere(resultstamp::StampOf(result)) &&
         ResultRepeatsDeck(m_deckPath, result)))
        resultstamp::Write(m_deckPath, result, m_deckModel != m_deckPath ? m_deckModel : fs::path());
    RecordProjectFiles(taken);
    resultstamp::RecordEarlierFiles(m_deckPath, earlier);
    if (!said) return;
    std::vector<fs::path> names = {m_deckPath.filename()};
    for (const fs::path& file : taken) names.push_back(file.filename());
    const std::string note =
        FormatDocMessage(kMsgEarlierProjectTaken, FileNames(names, ", ").c_str(), ShellString(said->id).c_str());
    m_geometryNotes.push_back(note);
    if (m_ui) m_ui->MessageBox(note, DocumentUi::kInformation);
}
