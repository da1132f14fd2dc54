#pragma once

#include "AnalysisControl.h"
#include "QZVZviReader.h"

#include <array>
#include <vector>

class QZVFEModel;
class QZVMaterial;
class QZVObject;
class QZVProcessEntityList;
class QZVMappedPointTable;
class ZviLineAdapter;

// Reader of a deck's mesh and materials into a finite-element part: the part
// is cleared and rebuilt, the deck's materials are appended to the list (the
// caller owns them) and given to the elements by their set numbers.
class QZVZviModelReader : public QZVZviReader {
public:
    QZVZviModelReader(QZVFEModel* part, std::vector<QZVMaterial*>* materials);

protected:
    void Finish(const fetext::TextSource& source) override;

    QZVFEModel* m_part;
    std::vector<QZVMaterial*>* m_materials;
    std::vector<QZVMaterial*> m_read;  // the materials of this deck, in deck order
};

// Reader of every block of a deck into the part model's objects: the mesh
// into the part, the materials into the list, the process entities (bound to
// the part) into the entity list, the condition lines (through the adapter)
// into the line list with each entity's line attached, and the orientation.
// Afterwards the binder-present flag, the analysis control and the
// mesh-generation values are available. Throws on a malformed deck.
class QZVZviBasicBCReader : public QZVZviModelReader {
public:
    QZVZviBasicBCReader(QZVFEModel* part, std::vector<QZVMaterial*>* materials, QZVProcessEntityList* entities,
                        std::vector<QZVObject*>* lines, std::array<double, 16>* orientation,
                        const ZviLineAdapter* adapter);

    bool IsBinderPresent() const { return m_data.control.Get(5) == 1; }
    AnalysisControl GetAnalysisControl() const { return AnalysisControl::FromControlLine(m_data.control); }
    bool HasAnalysisValues() const { return m_data.hasMeshGeneration; }
    const ZviMeshGeneration& GetAnalysisValues() const { return m_data.meshGeneration; }
    // Where the mapped point tables of block XXXI go (new tables, the caller owns them).
    void SetMappedOutput(std::vector<QZVMappedPointTable*>* tables) { m_mapped = tables; }

protected:
    void Finish(const fetext::TextSource& source) override;

private:
    QZVProcessEntityList* m_entities;
    std::vector<QZVObject*>* m_lines;
    std::array<double, 16>* m_orientation;
    const ZviLineAdapter* m_adapter;
    std::vector<QZVMappedPointTable*>* m_mapped = nullptr;
};
