#pragma once

#include "QZVPoint3D.h"

#include <filesystem>
#include <string>
#include <vector>

class QZVFEModel;

// Reader of the springback result (".spo") that the springback program leaves
// beside its deck: a section "*** zvi control lines" with the deck's control
// records (node and element counts first) and a section "*** Springback
// displacements" with the node count and one record per node: label, dx, dy,
// dz (inch). The displacements are checked against the springback part.
class QZVSpringbackResultReader {
public:
    QZVSpringbackResultReader(const QZVFEModel* part, std::vector<QZVPoint3D>* displacements)
        : m_part(part), m_displacements(displacements)
    {
    }
    // 0 ok; 102 the file cannot be opened; 301 malformed; 302 not the part's
    // nodes; 305 null input. The message tells file and line.
    int Read(const std::filesystem::path& path);
    int ReadText(const std::string& text, const std::string& name);
    // The element count of the springback deck's control line. A deck with
    // trimmed-off elements counts only the others, so the result then carries
    // that count instead of the part's; without it the part's count is expected.
    void SetDeckElementCount(int count) { m_deckElements = count; }
    const std::string& GetMessage() const { return m_message; }

private:
    const QZVFEModel* m_part;
    std::vector<QZVPoint3D>* m_displacements;
    std::string m_message;
    int m_deckElements = -1;
};
