/*
 * Ties a bead's strain and restraining force together through a power law: SetStrain applies the
 * law and SetRestrainingForce inverts it, each reading the part material at the time of the call.
 * Update starts from the strain, so a material change alters the force. The bead also owns its
 * line point records and deletes them when they are replaced, reset or destroyed.
 */
#include "QZVDrawBead.h"

#include "QZVElementLinePoint.h"
#include "QZVException.h"
#include "QZVMaterial.h"

#include <cmath>

namespace {

bool IsValidValue(double value)
{
    return std::isfinite(value) && value >= 0.0;
}

} // namespace

QZVDrawBead::QZVDrawBead(QZVFEModel* model) : QZVProcessEntity(model)
{
}

QZVDrawBead::QZVDrawBead(const QZVDrawBead& other)
    : QZVProcessEntity(other), m_strain(other.m_strain), m_restrainingForce(other.m_restrainingForce)
{
    // Each bead deletes its own records, so a copy needs duplicates; shared pointers would be
    // deleted twice.
    for (const QZVElementLinePoint* point : other.m_linePoints)
        m_linePoints.push_back(new QZVElementLinePoint(*point));
}

QZVDrawBead::~QZVDrawBead()
{
    ClearLinePoints();
}

QZVProcessEntity* QZVDrawBead::CreateCopy() const
{
    return new QZVDrawBead(*this);
}

bool QZVDrawBead::IsValid() const
{
    return !m_linePoints.empty();
}

void QZVDrawBead::Reset()
{
    ClearLinePoints();
    m_strain = 0.0;
    m_restrainingForce = 0.0;
}

void QZVDrawBead::Update()
{
    const QZVMaterial* material = GetPartMaterial();
    // Without this test SetStrain would set the force to 0 when there is no material, losing a
    // force that was entered directly.
    if (material != nullptr && material->m_n > 0.0 && material->m_K > 0.0 && material->m_thickness > 0.0)
        SetStrain(m_strain);
}

void QZVDrawBead::SetDefaults()
{
    SetForcePercent(50.0);
}

void QZVDrawBead::SetLinePoints(const std::vector<QZVElementLinePoint*>& points)
{
    // Handing the bead its own list would otherwise delete the records and then keep an empty
    // list.
    if (&points == &m_linePoints)
        return;
    ClearLinePoints();
    m_linePoints = points;
}

void QZVDrawBead::ClearLinePoints()
{
    for (QZVElementLinePoint* point : m_linePoints)
        delete point;
    m_linePoints.clear();
}

void QZVDrawBead::SetStrain(double strain)
{
    m_strain = IsValidValue(strain) ? strain : 0.0;
    const QZVMaterial* material = GetPartMaterial();
    // The strain stays stored, so a later Update can derive the force once a material with a law
    // is present.
    if (material == nullptr || material->m_n <= 0.0) {
        m_restrainingForce = 0.0;
        return;
    }
    m_restrainingForce = material->m_thickness * material->m_K * std::pow(m_strain, material->m_n);
    // An overflowing or negative product ends as 0, so the stored force is a finite number from 0
    // up.
    if (!IsValidValue(m_restrainingForce))
        m_restrainingForce = 0.0;
}

bool QZVDrawBead::SetRestrainingForce(double force)
{
    const bool valid = IsValidValue(force);
    m_restrainingForce = valid ? force : 0.0;
    const QZVMaterial* material = GetPartMaterial();
    const double tk = material != nullptr ? material->m_thickness * material->m_K : 0.0;
    // These cases would divide by zero or have no inverse. Only the strain is zeroed; the force
    // stays. Otherwise, with t K = 1000, n = 0.5 and force 100, the strain is 0.1 squared = 0.01,
    // and SetStrain(0.01) gives 100 again.
    if (material == nullptr || tk <= 0.0 || material->m_n <= 0.0)
        m_strain = 0.0;
    else
        m_strain = std::pow(m_restrainingForce / tk, 1.0 / material->m_n);
    if (!IsValidValue(m_strain))
        m_strain = 0.0;
    // Tells only whether the input was accepted, not whether a strain could be derived from it.
    return valid;
}

double QZVDrawBead::GetForcePercent() const
{
    const double r = GetReferenceLineForce();
    return ForceLevelPercent(m_restrainingForce, 0.3 * r, r);
}

void QZVDrawBead::SetForcePercent(double p)
{
    if (p < 0.0)
        throw QZVExceptionInput("negative force level");
    const double r = GetReferenceLineForce();
    // With R = 100, p = 0 gives 30 and p = 50 gives 30 + 70 * 0.5 = 65.
    SetRestrainingForce(0.3 * r + (r - 0.3 * r) * p / 100.0);
}
