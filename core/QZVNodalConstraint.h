#pragma once

#include <vector>

class QZVNode;

// Constraint of one node: six value/flag pairs in the order x, y, z
// displacement and x, y, z rotation (inches, radians); all 0 and off when new.
class QZVNodalConstraint {
public:
    explicit QZVNodalConstraint(QZVNode* node = nullptr) : m_node(node) {}
    virtual ~QZVNodalConstraint() = default;

    QZVNode* GetNode() const { return m_node; }
    void SetNode(QZVNode* node) { m_node = node; }
    // Pair i (0..5); QZVExceptionOutOfRange outside.
    double GetValue(int i) const;
    bool IsFixed(int i) const;
    void Set(int i, double value, bool fixed);

    QZVNode* m_node = nullptr;
    double m_values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    unsigned char m_flags[6] = {0, 0, 0, 0, 0, 0};
};

// True when a record of the list has this node.
bool IsNodeInConstraintList(const QZVNode* node, const std::vector<QZVNodalConstraint*>& records);
