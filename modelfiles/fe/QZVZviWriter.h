#pragma once

#include "QZVZviData.h"

#include <filesystem>
#include <string>
#include <vector>

class QZVFEModel;
class QZVMaterial;

namespace fetext {
class RecordWriter;
}

// Writer of the solver deck, one operation per block, in the order the solver
// reads them. Every block is written even when it holds no data. A derived
// writer fills the deck data from its model in Prepare.
class QZVZviWriter {
public:
    QZVZviWriter() = default;
    explicit QZVZviWriter(const QZVZviData& data) : m_data(data) {}
    // A deck of a part's mesh and its deck materials (part material first,
    // then one per welded blank); elements without material get set 0.
    QZVZviWriter(const QZVFEModel* part, const std::vector<QZVMaterial*>& materials)
        : m_part(part), m_materials(materials), m_fromPart(true)
    {
    }
    virtual ~QZVZviWriter() = default;

    // Writes the deck to a temporary file beside the path and renames it over
    // the path. Throws the QZVException family on failure; the old file stays.
    void Write(const std::filesystem::path& path);
    // The deck text as Write would write it.
    std::string WriteToText();

    const QZVZviData& GetData() const { return m_data; }
    QZVZviData& Data() { return m_data; }

protected:
    // Fills the deck data from the part when the writer was built on one.
    virtual void Prepare();
    // Deck set number of an element's material: its position (1-based) in the
    // deck list, 1 for a material outside the list, 0 without material.
    int MaterialNumber(const QZVMaterial* m) const;
    // Deck position (1-based) of the part's element with the given id: the
    // effective elements come first, the elements without material (set 0)
    // after them, each group in the part's order. Throws for an unknown id.
    int DeckElement(int id) const;

    virtual void WriteHeader(fetext::RecordWriter& out);
    virtual void WriteBlockII(fetext::RecordWriter& out);     // control line
    virtual void WriteBlockIII(fetext::RecordWriter& out);    // nodes
    virtual void WriteBlockIV(fetext::RecordWriter& out);     // elements
    virtual void WriteBlockV(fetext::RecordWriter& out);      // materials
    virtual void WriteBlockVI(fetext::RecordWriter& out);     // auto-boundary reference line
    virtual void WriteBlockVII(fetext::RecordWriter& out);    // beams (empty)
    virtual void WriteBlockVIII(fetext::RecordWriter& out);   // nodal displacement tables
    virtual void WriteBlockIX(fetext::RecordWriter& out);     // pressure pads
    virtual void WriteBlockX(fetext::RecordWriter& out);      // rigid constraints (empty)
    virtual void WriteBlockXI(fetext::RecordWriter& out);     // forces (empty)
    virtual void WriteBlockXII(fetext::RecordWriter& out);    // blank holder zones
    virtual void WriteBlockXIII(fetext::RecordWriter& out);   // friction tables (empty)
    virtual void WriteBlockXIV(fetext::RecordWriter& out);    // friction nodes (empty)
    virtual void WriteBlockXV(fetext::RecordWriter& out);     // bend lines
    virtual void WriteBlockXVII(fetext::RecordWriter& out);   // draw beads
    virtual void WriteBlockXVIII(fetext::RecordWriter& out);  // locked beads
    virtual void WriteBlocksXIXtoXXV(fetext::RecordWriter& out);
    virtual void WriteBlockXXVI(fetext::RecordWriter& out);   // stress-strain curves
    virtual void WriteBlockXXVII(fetext::RecordWriter& out);  // the desktop's material records
    virtual void WriteBlockXXVIII(fetext::RecordWriter& out); // welded-blank integration points
    virtual void WriteBlockXXIX(fetext::RecordWriter& out);   // friction
    virtual void WriteBlockXXX(fetext::RecordWriter& out);    // the desktop's entity records
    virtual void WriteBlockXXXI(fetext::RecordWriter& out);   // the desktop's mapped points
    virtual void WriteBlockXXXII(fetext::RecordWriter& out);  // boundary-condition lines
    virtual void WriteBlockXXXIII(fetext::RecordWriter& out); // orientation matrix
    virtual void WriteBlockXXXIV(fetext::RecordWriter& out);  // mesh generation
    virtual void WriteBlockXXXV(fetext::RecordWriter& out);

    // A separator record and the block's title.
    static void BeginBlock(fetext::RecordWriter& out, const char* title);

    QZVZviData m_data;
    const QZVFEModel* m_part = nullptr;
    std::vector<QZVMaterial*> m_materials;
    bool m_fromPart = false;
    std::vector<int> m_deckPosition;  // by element id - 1, filled by Prepare
};
