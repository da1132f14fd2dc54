// What the document holds that its project files do not: the geometry edited
// since its LIN file was read or written, the set-up changed since the deck
// was. The closing and the next open ask to save these.
#include "CDrevantoDoc.h"

#include "PartModel.h"

std::vector<CDrevantoDoc::UnsavedFile> CDrevantoDoc::UnsavedFiles() const
{
    std::vector<UnsavedFile> files;
    if (m_geometryState.DiffersFromFile() && !m_linPath.empty())
        files.push_back(UnsavedFile::Geometry);
    // Without a mesh there is no deck to write the set-up into.
    if (m_deckState.DiffersFromFile() && m_partModel && m_partModel->m_mesh && !m_deckPath.empty())
        files.push_back(UnsavedFile::Deck);
    return files;
}

std::filesystem::path CDrevantoDoc::UnsavedPath(UnsavedFile file) const
{
    return file == UnsavedFile::Geometry ? m_linPath : m_deckPath;
}
