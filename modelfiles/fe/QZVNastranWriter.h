#pragma once

#include <filesystem>
#include <string>

class QZVFEModel;
class ResultFEModel;

// Writer of a finite-element part as NASTRAN bulk data: one PSHELL card per
// property id, GRID* cards (large field, full precision), CQUAD4 and CTRIA3
// cards. Lengths are written in the unit of the unit code (1 inch, 2
// millimetre; 0 as inch). Failures throw; a failed write keeps the old file.
class QZVNastranWriter {
public:
    explicit QZVNastranWriter(const QZVFEModel* model, int unitCode = 1) : m_model(model), m_unit(unitCode) {}
    virtual ~QZVNastranWriter() = default;

    void Write(const std::filesystem::path& path);
    std::string WriteToText();

protected:
    // Thickness of the PSHELL card of a property (inch); the base takes the
    // material thickness of the first element with that property, else 1.
    virtual double PropertyThickness(int propertyId) const;
    // The continuation of an element card (node thicknesses), empty for none.
    virtual std::string ElementContinuation(int elementIndex) const;

    const QZVFEModel* m_model;
    int m_unit;
};

// The result model as NASTRAN bulk data with the node thicknesses of the
// result on every shell card (T1 .. T4).
class QZVNastranThicknessWriter : public QZVNastranWriter {
public:
    explicit QZVNastranThicknessWriter(const ResultFEModel* result, int unitCode = 1);

protected:
    double PropertyThickness(int propertyId) const override;
    std::string ElementContinuation(int elementIndex) const override;

private:
    const ResultFEModel* m_result;
};
