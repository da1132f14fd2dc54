// Save As: the project's files written under the names the user chose, and
// the project named so once they stand.
#include "CDrevantoDoc.h"

#include "DocMessages.h"

#include <string>

namespace fs = std::filesystem;

int CDrevantoDoc::WriteUnderNewName(const fs::path& path, const DocMessage& unnamed, const std::function<int()>& write)
{
    const ProjectState names = SaveProjectState();
    const std::string pathName = m_pathName;
    const std::array<bool, kOutdatedCount> outdated = m_resultOutdated;
    if (NameProjectAs(path) != 0) {
        if (m_ui) m_ui->MessageBox(ShellString(unnamed.id) + "\n" + ProjectNamesTooLongText(path), DocumentUi::kError);
        return 1;
    }
    const int written = write();
    if (written != 0) {
        // Refused, answered no or failed: the project is still the one on disk
        // under its old names, whose files nothing changed.
        RestoreProjectState(names);
        m_pathName = pathName;
        m_resultOutdated = outdated;
    }
    return written;
}

int CDrevantoDoc::SaveGeometryAs(const fs::path& path)
{
    return WriteUnderNewName(path, kMsgGeometryNotSaved, [this] { return SaveGeometryTo(m_linPath); });
}

int CDrevantoDoc::SaveDecksAs(const fs::path& path)
{
    const int written = WriteUnderNewName(path, kMsgDeckUnwritable, [this] { return WriteDecks(); });
    if (written == 0) MarkFormingResultsNotCurrent();
    return written;
}
