#pragma once

#include "QZVFEModel.h"

#include <vector>

// The finite-element part of a solver result: a copy of the part's mesh with
// what the result file adds to it (nodes on the binder, element and node
// thicknesses, energy, punch force) and the unit code of the exports.
class ResultFEModel : public QZVFEModel {
public:
    explicit ResultFEModel(const QZVFEModel& part);
    ~ResultFEModel() override;

    // A new result model built from the part; QZVExceptionMemory when it cannot be made.
    static ResultFEModel* Create(const QZVFEModel& part);

    void Clear() override;

    // Unit code of the exports (1 inch, 2 millimetre; 0 while none was given).
    int GetUnitCode() const { return m_unitCode; }
    void SetUnitCode(int code) { m_unitCode = code; }
    bool HasUnitCode() const { return m_unitCode != 0; }

    // 1-based node numbers of the nodes that lie on the binder.
    std::vector<int>& BinderNodes() { return m_binderNodes; }
    const std::vector<int>& BinderNodes() const { return m_binderNodes; }
    // Thickness per element (element order) and per node (node order), inches.
    std::vector<double>& ElementThickness() { return m_elementThickness; }
    const std::vector<double>& ElementThickness() const { return m_elementThickness; }
    std::vector<double>& NodeThickness() { return m_nodeThickness; }
    const std::vector<double>& NodeThickness() const { return m_nodeThickness; }
    // Node thickness of the node at position i (0-based); the element mean when
    // no node thickness was given; 0 without data.
    double GetNodeThickness(int i) const;

    double m_energy = 0.0;      // in.lb
    double m_punchForce = 0.0;  // lbf; NaN when the solver could not compute it

private:
    int m_unitCode = 0;
    std::vector<int> m_binderNodes;
    std::vector<double> m_elementThickness;
    std::vector<double> m_nodeThickness;
};
