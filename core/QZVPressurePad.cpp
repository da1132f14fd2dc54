/*
 * Keeps a pad's area, force and pressure consistent, with force = pressure * area. The area comes
 * from the owned element values; setting a pressure derives the force, and setting a force or a
 * percentage derives the pressure. Update recomputes the area and holds the pressure, so call it
 * after replacing the element values.
 */
#include "QZVPressurePad.h"

#include "QZVElement.h"
#include "QZVElementPointValues.h"
#include "QZVException.h"

QZVPressurePad::QZVPressurePad(QZVFEModel* model) : QZVProcessEntity(model)
{
}

// Clones each record, because both pads delete their own in the destructor.
QZVPressurePad::QZVPressurePad(const QZVPressurePad& other)
    : QZVProcessEntity(other), m_area(other.m_area), m_force(other.m_force), m_pressure(other.m_pressure)
{
    for (const QZVElementPointValues* values : other.m_elementValues)
        m_elementValues.push_back(new QZVElementPointValues(*values));
}

QZVPressurePad::~QZVPressurePad()
{
    ClearElementValues();
}

QZVProcessEntity* QZVPressurePad::CreateCopy() const
{
    return new QZVPressurePad(*this);
}

bool QZVPressurePad::IsValid() const
{
    return !m_elementValues.empty();
}

void QZVPressurePad::Reset()
{
    ClearElementValues();
    m_area = 0.0;
    m_force = 0.0;
    m_pressure = 0.0;
}

void QZVPressurePad::Update()
{
    ComputeArea();
    m_force = m_pressure * m_area;
}

void QZVPressurePad::SetDefaults()
{
    SetPressurePercent(50.0);
}

// Takes ownership of the records, not just the pointers' values. The self check matters because
// clearing would delete the records about to be assigned.
void QZVPressurePad::SetElementValues(const std::vector<QZVElementPointValues*>& values)
{
    if (&values == &m_elementValues)
        return;
    ClearElementValues();
    m_elementValues = values;
}

void QZVPressurePad::ClearElementValues()
{
    for (QZVElementPointValues* values : m_elementValues)
        delete values;
    m_elementValues.clear();
}

// Weights each element's area by its share of inside points: area 2 with 3 of 4 inside adds 1.5.
// Records without an element or integration points are skipped, which also avoids dividing by
// zero.
double QZVPressurePad::ComputeArea()
{
    double area = 0.0;
    for (const QZVElementPointValues* values : m_elementValues) {
        if (values == nullptr || values->GetElement() == nullptr || values->GetIntegrationPointCount() == 0)
            continue;
        area += values->GetElement()->GetArea() * values->CountInside() / values->GetIntegrationPointCount();
    }
    m_area = area;
    return area;
}

void QZVPressurePad::SetPressure(double pressure)
{
    m_pressure = pressure < 1e-5 ? 0.0 : pressure;
    // A stored area of at least 1e-5 is reused without recomputing.
    if (m_area < 1e-5)
        ComputeArea();
    m_force = m_pressure * m_area;
}

void QZVPressurePad::SetTotalForce(double force)
{
    m_force = force < 1e-5 ? 0.0 : force;
    if (m_area < 1e-5)
        ComputeArea();
    // Without a usable area no pressure can be derived, so the requested force is replaced by
    // 34283, the 50 per cent level: 50 * 528.3 + 7868.
    if (m_area < 1e-5) {
        m_pressure = 0.0;
        m_force = 34283.0;
        return;
    }
    m_pressure = m_force / m_area;
}

double QZVPressurePad::GetPressurePercent() const
{
    if (m_force <= 7868.0)
        return 0.0;
    if (m_force >= 60698.0)
        return 100.0;
    // Inverse of SetPressurePercent, the factor being 1 / 528.3; force 34283 gives about 50.
    return (m_force - 7868.0) * 0.001892863903085368;
}

// Values above 100 are accepted and raise the force past 60698, but GetPressurePercent then
// reports 100.
void QZVPressurePad::SetPressurePercent(double position)
{
    if (position < 0.0)
        throw QZVExceptionInput("negative pad level");
    SetTotalForce(position * 528.3 + 7868.0);
}
