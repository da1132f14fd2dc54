// What the document holds that its project files do not: the geometry edited
// since its LIN file was read or written, the set-up or the section lines
// changed since the deck was. The closing and the next open ask to save these,
// saying what a yes deletes.
#include "CDrevantoDoc.h"

#include "ConditionsAsChosen.h"
#include "DocMessages.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVZviData.h"
#include "ZviDeckDifference.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsFileThere(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The deck file against the deck the document would write; a file that cannot
// be read is a deck the document would write anew.
DeckDifference DifferenceFromFile(const fs::path& file, const QZVZviData& rendered)
{
    if (!IsFileThere(file)) return DeckDifference::Solved;
    int status = 0;
    const QZVZviData onDisk(file, status);
    return status == 0 ? CompareDecks(onDisk, rendered) : DeckDifference::Solved;
}

bool HoldsSpringbackConditions(const PartModel& model)
{
    const QZVProcessEntityList* entities = model.m_entities;
    return entities &&
           entities->Count(QZV_ENTITY_TRIM_AREA) + entities->Count(QZV_ENTITY_SPRINGBACK_CONSTRAINT) > 0;
}

// The section lines the forming deck carries (those with points).
int SectionLineCount(const PartModel& model)
{
    return static_cast<int>(std::count_if(model.m_sectionLines.begin(), model.m_sectionLines.end(),
                                          [](const Polyline* line) { return line && !line->IsEmpty(); }));
}

}  // namespace

CDrevantoDoc::DeckChange CDrevantoDoc::DeckChangeSinceFile()
{
    // Without a mesh there is no deck to write the set-up into.
    if (!m_partModel || !m_partModel->m_mesh || m_deckPath.empty() || !m_deckState.DiffersFromFile())
        return DeckChange::None;
    // Without a material no deck can be written to compare: the edits stand as edits.
    if (!m_partModel->GetMaterial(0)) return DeckChange::SetUp;
    try {
        QZVZviData forming, springback;
        FormingDeckText(&forming);
        const DeckDifference formingDiffers = DifferenceFromFile(m_deckPath, forming);
        if (formingDiffers == DeckDifference::Solved) return DeckChange::SetUp;
        // The trim areas and springback constraints are in the springback deck
        // alone; a part without them writes none that says more than the deck.
        SpringbackDeckText(&springback);
        const fs::path& spi = m_runFiles[kSpi];
        if (IsFileThere(spi) ? DifferenceFromFile(spi, springback) == DeckDifference::Solved
                             : HoldsSpringbackConditions(*m_partModel))
            return DeckChange::SetUp;
        // The binder's deck is the binder's mesh: a change the binder run has
        // not written yet is a change.
        if (HasBinderPart() && m_resultOutdated[kBinderDeckOutdated]) return DeckChange::SetUp;
        if (formingDiffers == DeckDifference::None) return DeckChange::None;
        // The deck's free lines are the section lines, but for a line of an
        // entity the deck does not carry yet (a welded blank's first pick):
        // that is a change of the set-up.
        return FreeLineCount(forming) == SectionLineCount(*m_partModel) ? DeckChange::SectionLines
                                                                        : DeckChange::SetUp;
    } catch (const std::exception&) {
        return DeckChange::SetUp;
    }
}

std::vector<CDrevantoDoc::UnsavedFile> CDrevantoDoc::UnsavedFiles()
{
    std::vector<UnsavedFile> files;
    if (m_geometryState.DiffersFromFile() && !m_linPath.empty())
        files.push_back(UnsavedFile::Geometry);
    switch (DeckChangeSinceFile()) {
    case DeckChange::SetUp: files.push_back(UnsavedFile::Deck); break;
    case DeckChange::SectionLines: files.push_back(UnsavedFile::SectionLines); break;
    case DeckChange::None: break;
    }
    return files;
}

std::filesystem::path CDrevantoDoc::UnsavedPath(UnsavedFile file) const
{
    return file == UnsavedFile::Geometry ? m_linPath : m_deckPath;
}

CDrevantoDoc::SaveConsequences CDrevantoDoc::ConsequencesOfSaving(UnsavedFile file)
{
    SaveConsequences said;
    if (file == UnsavedFile::Geometry) return said;
    said.deleted = FilesWritingTheDecksDeletes();
    if (!said.deleted.empty()) {
        std::string names;
        for (const fs::path& path : said.deleted) names += "\n" + path.string();
        said.text = FormatDocMessage(kMsgSaveDeletesResults, names.c_str());
    }
    const std::string leftOut = WeldedBlanksNotSavedText(*this);
    if (!leftOut.empty()) said.text += (said.text.empty() ? "" : "\n\n") + leftOut;
    return said;
}
