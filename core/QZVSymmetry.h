#pragma once

#include "QZVProcessEntity.h"

#include <vector>

class QZVNodalConstraint;
class QZVNode;

// Symmetry plane (type 14) and base of the constraint entities: nodal
// constraint records along a line and six value/flag pairs in the order x, y,
// z displacement and x, y, z rotation, which Update copies into every record.
class QZVSymmetry : public QZVProcessEntity {
public:
    explicit QZVSymmetry(QZVFEModel* model);
    QZVSymmetry(const QZVSymmetry& other);
    QZVSymmetry& operator=(const QZVSymmetry&) = delete;
    ~QZVSymmetry() override;

    int GetType() const override { return QZV_ENTITY_SYMMETRY; }
    QZVProcessEntity* CreateCopy() const override;
    // Valid when it has constraint records (its node list is not empty).
    bool IsValid() const override;
    // Deletes the records.
    void Reset() override;
    // Copies the six pairs into every record.
    void Update() override;
    bool IsSymmetry() const override { return GetType() == QZV_ENTITY_SYMMETRY; }

    // Replaces the records; the entity takes them over.
    void SetConstraints(const std::vector<QZVNodalConstraint*>& records);
    const std::vector<QZVNodalConstraint*>& GetConstraints() const { return m_constraints; }
    void AppendConstraint(QZVNodalConstraint* record);
    void ClearConstraints();
    // Moves the other entity's records over (the other is left without records).
    void TakeOverConstraints(QZVSymmetry& other);
    // The nodes of the records, in record order (records without node skipped).
    std::vector<QZVNode*> GetNodes() const;

    // 1: plane y = 0 (y displacement and x, z rotations fixed); 2: plane x = 0
    // (x displacement and y, z rotations fixed); 0 otherwise.
    int GetSymmetryPlane() const;
    // Writes the pairs of plane 1 or 2 (all values 0); other planes free every pair.
    void SetSymmetryPlane(int plane);

    int GetMode() const { return m_mode; }
    bool IsVerticesOnly() const { return m_verticesOnly != 0; }

    std::vector<QZVNodalConstraint*> m_constraints;
    double m_values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    unsigned char m_flags[6] = {0, 0, 0, 0, 0, 0};
    // Constraint mode: 0 displacement, 4 and 12 normal offset, 8 in-plane direction.
    int m_mode = 0;
    // Nodes only at the line's vertices (the nodes-at-points switch).
    unsigned char m_verticesOnly = 0;
};
