#pragma once

#include "QZVZviData.h"

#include <filesystem>
#include <string>

namespace fetext {
class FreeReader;
class TextSource;
}  // namespace fetext

// Reader of the solver deck, one operation per block. The deck is split at its
// separator records; each block is known by the number in its title, so the
// desktop side also opens decks with blocks the solver passes over. Every
// count is checked against the data; a malformed deck throws QZVExceptionInput
// naming the file and line. A derived reader builds its model in Finish.
class QZVZviReader {
public:
    QZVZviReader() = default;
    virtual ~QZVZviReader() = default;

    // Reads every block of the deck. QZVExceptionFileOpen when it cannot be opened.
    void Read(const std::filesystem::path& path);
    void ReadText(const std::string& text, const std::string& name);
    // Opens a deck, reads block II only and closes it.
    void ReadControl(const std::filesystem::path& path);

    const QZVZviData& GetData() const { return m_data; }
    const ZviControlLine& GetControl() const { return m_data.control; }
    int GetNodeCount() const { return m_data.control.NodeCount(); }
    int GetElementCount() const { return m_data.control.ElementCount(); }

protected:
    virtual void ReadBlockII(fetext::FreeReader& in);
    virtual void ReadBlockIII(fetext::FreeReader& in);
    virtual void ReadBlockIV(fetext::FreeReader& in);
    virtual void ReadBlockV(fetext::FreeReader& in);
    virtual void ReadBlockVI(fetext::FreeReader& in);
    virtual void ReadBlockVIII(fetext::FreeReader& in);
    virtual void ReadBlockIX(fetext::FreeReader& in, const std::string& title);
    virtual void ReadBlockXII(fetext::FreeReader& in);
    virtual void ReadBlockXV(fetext::FreeReader& in);
    virtual void ReadBlockXVII(fetext::FreeReader& in);
    virtual void ReadBlockXVIII(fetext::FreeReader& in);
    virtual void ReadBlockXXVI(fetext::FreeReader& in);
    virtual void ReadBlockXXVII(fetext::FreeReader& in);
    virtual void ReadBlockXXVIII(fetext::FreeReader& in);
    virtual void ReadBlockXXIX(fetext::FreeReader& in);
    virtual void ReadBlockXXX(fetext::FreeReader& in);
    virtual void ReadBlockXXXI(fetext::FreeReader& in);
    virtual void ReadBlockXXXII(fetext::FreeReader& in);
    virtual void ReadBlockXXXIII(fetext::FreeReader& in);
    virtual void ReadBlockXXXIV(fetext::FreeReader& in);
    // Called after the last block; the base checks what spans blocks.
    virtual void Finish(const fetext::TextSource& source);

    QZVZviData m_data;

private:
    void ReadSource(const fetext::TextSource& source, bool controlOnly);
    void CheckNode(fetext::FreeReader& in, std::size_t line, int node, const char* what) const;
    void CheckElement(fetext::FreeReader& in, std::size_t line, int element, const char* what) const;

    int m_nmats = 0;
    std::vector<std::pair<int, std::vector<std::pair<double, double>>>> m_curves;  // block XXVI
    bool m_hasMaterialRecords = false;
};

// The roman number of a deck block title ("block XII - ...", "**********BLOCK II"),
// 0 when the title names none.
int ZviBlockNumber(const std::string& title);
// The roman numeral of a block number.
std::string ZviRoman(int number);
