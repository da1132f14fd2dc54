// Save and Save As of a geometry model: the geometry into the project's LIN
// file, never over the file it was read from when the model does not hold that
// file whole, and over a file the document neither read nor wrote only when the
// user says so.
#include "CDrevantoDoc.h"

#include "DocMessages.h"
#include "PartModel.h"
#include "ResultStamp.h"
#include "TranslationStamp.h"

#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One file under two names, also where the second does not exist (yet).
bool SameFile(const fs::path& a, const fs::path& b)
{
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path cb = fs::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

}  // namespace

int CDrevantoDoc::SaveGeometry() { return SaveGeometryTo(m_linPath); }

int CDrevantoDoc::SaveGeometryTo(const fs::path& target)
{
    if (!m_partModel || !m_partModel->m_geometry || target.empty()) return kGeometryKept;
    // The file read, which the model does not hold whole: written over, it
    // would lose what the model lacks, and no later open could name it.
    if (!m_geometryFile.lacks.empty() && SameFile(target, m_geometryFile.read)) {
        std::string text = FormatDocMessage(kMsgSaveWouldLose, target.string().c_str());
        for (const std::string& lack : m_geometryFile.lacks) text += "\n" + lack;
        text += "\n" + ShellString(kMsgSaveUnderOtherName.id);
        if (m_ui && m_ui->MessageBox(text, DocumentUi::kWarning | DocumentUi::kYesNo) == DocumentUi::kYes)
            return kGeometrySaveAs;
        return kGeometryKept;
    }
    if (!MayWriteGeometry(target)) return kGeometryKept;
    if (WriteGeometryFile(target) != 0) return 1;
    m_ownLinPrint = resultstamp::Fingerprint(target);
    // The part's own file written by the user's save: the part is what it holds now.
    if (!m_partAsOpened.empty() && SameFile(target, m_partAsOpened)) m_partPrint = m_ownLinPrint;
    m_geometryState.MatchFile();
    // The CAD file's LIN file beside it now holds the user's geometry, which the
    // next open of that file reads while the file stays as it was translated.
    const fs::path twin = fs::path(m_geometryFile.cad).replace_extension(".lin");
    if (!m_geometryFile.cad.empty() && SameFile(target, twin)) {
        GeometryFile saved = m_geometryFile;
        saved.savedGeometry = true;
        StampTwinFor(saved, target);
    } else {
        translationstamp::Remove(target);
    }
    return 0;
}

bool CDrevantoDoc::MayWriteGeometry(const fs::path& target)
{
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(target, ec))) return true;
    if (SameFile(target, m_openedPath) ||
        (m_geometryFile.origin != GeometryOrigin::TranslationApart && SameFile(target, m_geometryFile.read)))
        return true;
    if (!m_ownLinPrint.empty() && resultstamp::Fingerprint(target) == m_ownLinPrint) return true;
    // A file this document did not read or write: the user's LIN file beside a
    // CAD part translated anew, or one changed outside. Only the user lets it go.
    const std::string question = FormatDocMessage(kMsgForeignDeck, target.string().c_str());
    return m_ui && m_ui->MessageBox(question, DocumentUi::kWarning | DocumentUi::kYesNo | DocumentUi::kDefaultNo) ==
                       DocumentUi::kYes;
}
