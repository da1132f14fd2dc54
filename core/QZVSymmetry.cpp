/*
 * Maintains owned nodal constraint records together with one master set of six value/flag pairs.
 * SetSymmetryPlane changes only the master pairs; Update must run afterwards to carry them into
 * the records, and again for records added later. Replacement, Reset and destruction delete the
 * records, while copying clones them.
 */
#include "QZVSymmetry.h"

#include "QZVNodalConstraint.h"

QZVSymmetry::QZVSymmetry(QZVFEModel* model) : QZVProcessEntity(model)
{
}

QZVSymmetry::QZVSymmetry(const QZVSymmetry& other)
    : QZVProcessEntity(other), m_mode(other.m_mode), m_verticesOnly(other.m_verticesOnly)
{
    for (int i = 0; i < 6; ++i) {
        m_values[i] = other.m_values[i];
        m_flags[i] = other.m_flags[i];
    }
    // The copy needs its own records because each entity deletes those it holds.
    for (const QZVNodalConstraint* record : other.m_constraints)
        m_constraints.push_back(new QZVNodalConstraint(*record));
}

QZVSymmetry::~QZVSymmetry()
{
    ClearConstraints();
}

QZVProcessEntity* QZVSymmetry::CreateCopy() const
{
    return new QZVSymmetry(*this);
}

bool QZVSymmetry::IsValid() const
{
    return !m_constraints.empty();
}

void QZVSymmetry::Reset()
{
    ClearConstraints();
}

void QZVSymmetry::Update()
{
    for (QZVNodalConstraint* record : m_constraints) {
        for (int i = 0; i < 6; ++i) {
            record->m_values[i] = m_values[i];
            record->m_flags[i] = m_flags[i];
        }
    }
}

void QZVSymmetry::SetConstraints(const std::vector<QZVNodalConstraint*>& records)
{
    // Passing the entity's own list back would otherwise delete the records it is meant to keep.
    // Another list must not contain records held here, as ClearConstraints frees them first.
    if (&records == &m_constraints)
        return;
    ClearConstraints();
    m_constraints = records;
}

void QZVSymmetry::AppendConstraint(QZVNodalConstraint* record)
{
    if (record != nullptr)
        m_constraints.push_back(record);
}

void QZVSymmetry::ClearConstraints()
{
    for (QZVNodalConstraint* record : m_constraints)
        delete record;
    m_constraints.clear();
}

void QZVSymmetry::TakeOverConstraints(QZVSymmetry& other)
{
    if (&other == this)
        return;
    ClearConstraints();
    // This list is empty by now, so the swap leaves the other one empty and each record with one
    // owner.
    m_constraints.swap(other.m_constraints);
}

std::vector<QZVNode*> QZVSymmetry::GetNodes() const
{
    std::vector<QZVNode*> nodes;
    for (const QZVNodalConstraint* record : m_constraints) {
        if (record->m_node != nullptr)
            nodes.push_back(record->m_node);
    }
    return nodes;
}

int QZVSymmetry::GetSymmetryPlane() const
{
    const bool x = m_flags[0], y = m_flags[1], z = m_flags[2];
    const bool rx = m_flags[3], ry = m_flags[4], rz = m_flags[5];
    // The flags must match exactly: one more fixed direction gives 0. The values are not looked
    // at.
    if (y && rx && rz && !x && !z && !ry)
        return 1;
    if (x && ry && rz && !y && !z && !rx)
        return 2;
    return 0;
}

void QZVSymmetry::SetSymmetryPlane(int plane)
{
    for (int i = 0; i < 6; ++i) {
        m_values[i] = 0.0;
        m_flags[i] = 0;
    }
    if (plane == 1) {
        m_flags[1] = m_flags[3] = m_flags[5] = 1;
    } else if (plane == 2) {
        m_flags[0] = m_flags[4] = m_flags[5] = 1;
    }
}
