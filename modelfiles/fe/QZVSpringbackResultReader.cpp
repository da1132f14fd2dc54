/*
 * Reads a springback result text, checks it against the part and delivers one displacement per
 * part node. Read only loads the file and passes its text to ReadText, which finds the two
 * sections, compares the control counts and then walks the node records in part order. Parse
 * errors travel as exceptions up to ReadText, which turns them into return codes and the message.
 */
#include "QZVSpringbackResultReader.h"

#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVFeText.h"
#include "QZVNode.h"

#include <fstream>
#include <iterator>
#include <new>

using fetext::Format;

namespace {

// Takes the first line from the given index on that holds the header and also begins with "***".
// Fail does not return, so callers get a usable index.
std::size_t Find(const fetext::TextSource& src, std::size_t from, const char* header)
{
    for (std::size_t i = from; i < src.Count(); ++i)
        if (src.Line(i).find(header) != std::string::npos && src.Line(i).rfind("***", 0) == 0) return i;
    src.Fail(src.Count(), Format("section \"%s\" is missing", header));
}

}  // namespace

int QZVSpringbackResultReader::Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_message = path.string() + ": cannot be opened";
        return 102;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadText(text, path.string());
}

int QZVSpringbackResultReader::ReadText(const std::string& text, const std::string& name)
{
    if (!m_part || !m_displacements) return 305;
    try {
        const fetext::TextSource src = fetext::TextSource::FromText(text, name, 256);
        const std::size_t control = Find(src, 0, "zvi control lines");
        const std::size_t disp = Find(src, control + 1, "Springback displacements");
        fetext::FreeReader head(src, control + 1, disp);
        std::vector<fetext::Token> t = head.Read(2, "control line");
        const int nodes = head.Int(t[0], "node count"), elements = head.Int(t[1], "element count");
        const int expected = m_deckElements >= 0 ? m_deckElements : m_part->GetElementCount();
        if (nodes != m_part->GetNodeCount() || elements != expected)
            src.Fail(t[0].line, Format("springback result of %d nodes and %d elements does not match the %d and %d "
                                       "expected", nodes, elements, m_part->GetNodeCount(), expected));
        fetext::FreeReader body(src, disp + 1, src.Count());
        t = body.Read(1, "node count");
        if (body.Int(t[0], "node count") != nodes) src.Fail(t[0].line, "displacement count does not match the part");
        // Collected aside and moved over only after the last record, so a failed read leaves the
        // caller's displacements as they were.
        std::vector<QZVPoint3D> read;
        for (int i = 0; i < nodes; ++i) {
            t = body.Read(4, "displacement");
            const int label = body.Int(t[0], "node label");
            if (label != m_part->GetNode(i)->GetLabel())
                src.Fail(t[0].line, Format("node label %d does not match the part's node %d", label,
                                           m_part->GetNode(i)->GetLabel()));
            read.emplace_back(body.Real(t[1], "dx"), body.Real(t[2], "dy"), body.Real(t[3], "dz"));
        }
        *m_displacements = std::move(read);
        m_message.clear();
        return 0;
    } catch (const std::bad_alloc&) {
        m_message = name + ": out of memory";
        return 304;
    } catch (const QZVException& e) {
        m_message = e.what();
        // The code is chosen by the wording: a message with "does not match" gives 302, so
        // rewording a count or label error would turn it into 301.
        return m_message.find("does not match") != std::string::npos ? 302 : 301;
    }
}
