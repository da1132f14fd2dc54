#pragma once

#include "AnalysisControl.h"
#include "QZVZviWriter.h"

#include <array>
#include <vector>

class QZVFEModel;
class QZVMaterial;
class QZVObject;
class QZVProcessEntity;
class QZVProcessEntityList;
class QZVMappedPointTable;

// Turns the line objects of the desktop program (its polylines) into deck
// lines and back. The deck readers and writers know the lines only through it.
class ZviLineAdapter {
public:
    virtual ~ZviLineAdapter() = default;
    // The deck line of a line object (kind, closed and trace flags, points).
    virtual ZviLine ToDeck(const QZVObject* line) const = 0;
    // A new line object for a deck line; the caller owns it.
    virtual QZVObject* FromDeck(const ZviLine& line) const = 0;
};

// The deck material of a kernel material (24 values in deck order) and back.
ZviMaterial ZviMaterialFromKernel(const QZVMaterial& m, int number);
void ZviMaterialToKernel(const ZviMaterial& z, QZVMaterial& m);

// Writer of a part's deck: the mesh and the deck materials (part material
// first, then one per welded blank) of a finite-element part, as the base
// writer built on a part writes it; the base of the condition-deck writers.
class QZVZviModelWriter : public QZVZviWriter {
public:
    QZVZviModelWriter(const QZVFEModel* part, const std::vector<QZVMaterial*>& materials);
};

// Writer of the forming deck: the part, its materials, the process entities
// (blank holders, draw beads, pressure pads, constraints, symmetry, welded
// blanks; trim areas and springback constraints too when given), the
// condition lines, the orientation, the binder flag and the mesh-generation
// values. Throws the QZVException family; the old deck then stays.
class QZVZviBasicBCWriter : public QZVZviModelWriter {
public:
    QZVZviBasicBCWriter(const QZVFEModel* part, const std::vector<QZVMaterial*>& materials,
                        const QZVProcessEntityList* entities, const std::vector<const QZVObject*>& lines,
                        const std::array<double, 16>& orientation, const ZviLineAdapter* adapter);

    void SetAnalysisControl(const AnalysisControl& control) { m_control = control; }
    void SetBinderPresent(bool present) { m_binder = present; }
    // Block XXXIV: generation state, uniform flag, element size, maximum size,
    // chordal ratio, uniform size, offset.
    void SetAnalysisValues(int state, int uniform, const std::array<double, 5>& values);
    // Bend lines have no process entity; they go to block XV as given.
    void SetBendLines(const std::vector<ZviBendLine>& lines) { m_bendLines = lines; }
    // The geometry points mapped onto the part (block XXXI).
    void SetMappedPoints(const std::vector<QZVMappedPointTable*>& tables) { m_mapped = tables; }

protected:
    void Prepare() override;
    // Which entities the deck carries.
    virtual bool Writes(const QZVProcessEntity& e) const;

    const QZVProcessEntityList* m_entities;
    std::vector<const QZVObject*> m_lines;
    std::array<double, 16> m_orientation;
    const ZviLineAdapter* m_adapter;
    AnalysisControl m_control;
    bool m_binder = false;
    bool m_hasValues = false;
    ZviMeshGeneration m_values;
    std::vector<ZviBendLine> m_bendLines;
    std::vector<QZVMappedPointTable*> m_mapped;
    std::vector<const QZVProcessEntity*> m_written;
};

// Writer of the springback deck (".spi"): the same deck with the trim areas,
// symmetry and springback constraints among the entities.
class QZVZviSpringbackBCWriter : public QZVZviBasicBCWriter {
public:
    using QZVZviBasicBCWriter::QZVZviBasicBCWriter;

protected:
    bool Writes(const QZVProcessEntity& e) const override;
};

// The binder deck beside a deck: its name with the extension replaced by "-binder.zvi".
std::filesystem::path ZviBinderDeckPath(const std::filesystem::path& deck);
