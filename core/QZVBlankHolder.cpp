/*
 * Keeps a total force and a force per length of a node line in step: each setter stores one,
 * derives the other from the line length and records the reference line force of that moment.
 * Update compares this record with the present reference to choose between rescaling and
 * recomputing. Changing the nodes leaves both forces as they were until Update or a setter runs.
 */
#include "QZVBlankHolder.h"

#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

#include <cmath>

namespace {

double ValidOrZero(double value)
{
    return std::isfinite(value) && value >= 0.0 ? value : 0.0;
}

} // namespace

QZVBlankHolder::QZVBlankHolder(QZVFEModel* model) : QZVProcessEntity(model)
{
}

QZVBlankHolder::~QZVBlankHolder() = default;

QZVProcessEntity* QZVBlankHolder::CreateCopy() const
{
    return new QZVBlankHolder(*this);
}

bool QZVBlankHolder::IsValid() const
{
    return m_nodes.size() >= 2;
}

void QZVBlankHolder::Reset()
{
    m_nodes.clear();
    m_force = 0.0;
    m_edgeForce = 0.0;
    m_forceReference = 0.0;
}

void QZVBlankHolder::Update()
{
    const double r = GetReferenceLineForce();
    if (m_forceReference > 0.0 && std::isfinite(r) && r > 0.0 && std::fabs(r - m_forceReference) > 1e-9 * r) {
        // An edge force of 35 set at R = 100 becomes 70 at R = 200. SetEdgeForce records the new
        // R, so a second Update does not scale again.
        SetEdgeForce(m_edgeForce * r / m_forceReference);
        return;
    }
    // Here the total is held: a line twice as long halves the edge force.
    SetForce(m_force);
}

void QZVBlankHolder::SetDefaults()
{
    SetEdgeForce(0.35 * GetReferenceLineForce());
}

void QZVBlankHolder::SetNodes(const std::vector<QZVNode*>& nodes)
{
    m_nodes = nodes;
    // Recording R here makes the next Update spread the unchanged force over the new line instead
    // of rescaling it.
    m_forceReference = GetReferenceLineForce();
}

double QZVBlankHolder::GetLineLength() const
{
    double length = 0.0;
    // The line is open; the way back to the start counts only if the first node is repeated at the
    // end.
    for (size_t i = 1; i < m_nodes.size(); ++i) {
        if (m_nodes[i] != nullptr && m_nodes[i - 1] != nullptr)
            length += m_nodes[i]->DistanceTo(*m_nodes[i - 1]);
    }
    return length;
}

void QZVBlankHolder::SetForce(double force)
{
    m_force = ValidOrZero(force);
    m_forceReference = GetReferenceLineForce();
    const double length = GetLineLength();
    // A line of almost no length would give a huge quotient, so the edge force becomes 0 while the
    // total is kept.
    m_edgeForce = length > 0.00001 ? m_force / length : 0.0;
}

void QZVBlankHolder::SetEdgeForce(double edgeForce)
{
    m_edgeForce = ValidOrZero(edgeForce);
    m_forceReference = GetReferenceLineForce();
    m_force = m_edgeForce * GetLineLength();
}

double QZVBlankHolder::GetForcePercent() const
{
    const double r = GetReferenceLineForce();
    return ForceLevelPercent(m_edgeForce, 0.1 * r, 0.6 * r);
}

void QZVBlankHolder::SetForcePercent(double p)
{
    if (p < 0.0)
        throw QZVExceptionInput("negative force level");
    const double r = GetReferenceLineForce();
    // With R = 100, p = 50 gives 10 + 50 * 0.5 = 35, the default level. Values above 100 are not
    // capped.
    SetEdgeForce(0.1 * r + (0.6 * r - 0.1 * r) * p / 100.0);
}

bool QZVBlankHolder::HasValidForceRange() const
{
    const double r = GetReferenceLineForce();
    return std::isfinite(0.1 * r) && std::isfinite(0.35 * r) && std::isfinite(0.6 * r);
}

bool QZVBlankHolder::CoversWholeBoundary() const
{
    if (m_model == nullptr)
        return false;
    try {
        const std::vector<QZVNode*>& boundary = m_model->GetBoundaryNodeList();
        return !boundary.empty() && m_nodes.size() > boundary.size();
    } catch (const QZVException&) {
        return false;
    }
}
