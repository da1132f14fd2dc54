/*
 * Gives range-checked access to a node's six value/flag pairs and searches a list of such records
 * for a node.
 */
#include "QZVNodalConstraint.h"

#include "QZVException.h"

namespace {

void CheckPair(int i)
{
    if (i < 0 || i > 5)
        throw QZVExceptionOutOfRange("constraint component " + std::to_string(i));
}

} // namespace

double QZVNodalConstraint::GetValue(int i) const
{
    CheckPair(i);
    return m_values[i];
}

bool QZVNodalConstraint::IsFixed(int i) const
{
    CheckPair(i);
    return m_flags[i] != 0;
}

void QZVNodalConstraint::Set(int i, double value, bool fixed)
{
    CheckPair(i);
    m_values[i] = value;
    m_flags[i] = fixed ? 1 : 0;
}

// Compares node addresses, not IDs, so a copied node does not match its original. Null records are
// skipped.
bool IsNodeInConstraintList(const QZVNode* node, const std::vector<QZVNodalConstraint*>& records)
{
    for (const QZVNodalConstraint* record : records) {
        if (record != nullptr && record->m_node == node)
            return true;
    }
    return false;
}
