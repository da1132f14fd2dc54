#pragma once

#include "QZVProcessEntity.h"

#include <vector>

class QZVNode;

// Blank holder (type 4): a force along a line of boundary nodes. The force
// (lbf) and the edge force (lbf per inch of the node line) are kept in step.
class QZVBlankHolder : public QZVProcessEntity {
public:
    explicit QZVBlankHolder(QZVFEModel* model);
    ~QZVBlankHolder() override;

    int GetType() const override { return QZV_ENTITY_BLANK_HOLDER; }
    QZVProcessEntity* CreateCopy() const override;
    // Valid with at least two nodes.
    bool IsValid() const override;
    void Reset() override;
    // Recomputes the edge force from the force and the current node line. When
    // the part's material or thickness changed since the force was set (the
    // reference line force R is another), the holder keeps its level between
    // 0.1 R and 0.6 R: the edge force and the force follow R.
    void Update() override;
    // Edge force 0.35 x the reference line force R.
    void SetDefaults() override;
    bool IsBlankHolder() const override { return true; }

    // Replaces the node list (the nodes belong to the part); the force stands
    // against the material the part has now.
    void SetNodes(const std::vector<QZVNode*>& nodes);
    const std::vector<QZVNode*>& GetNodes() const { return m_nodes; }
    // Length of the node line (sum of the distances of consecutive nodes).
    double GetLineLength() const;

    double GetForce() const { return m_force; }
    double GetEdgeForce() const { return m_edgeForce; }
    // Stores the force (0 when not a valid number or negative) and recomputes the edge force.
    void SetForce(double force);
    // Stores the edge force (0 when not valid) and recomputes the force.
    void SetEdgeForce(double edgeForce);
    // Slider position 0..100 of the edge force between 0.1 R and 0.6 R.
    double GetForcePercent() const;
    // QZVExceptionInput for p < 0, else edge force 0.1 R + (0.6 R - 0.1 R) p / 100.
    void SetForcePercent(double p);
    // True when 0.1 R, 0.35 R and 0.6 R are valid numbers.
    bool HasValidForceRange() const;
    // True when the node list holds more nodes than the part's boundary-node list.
    bool CoversWholeBoundary() const;

    std::vector<QZVNode*> m_nodes;
    double m_force = 0.0;
    double m_edgeForce = 0.0;
    // The reference line force R that the force was set against; 0 not known.
    double m_forceReference = 0.0;
};
