#pragma once

#include "QZVProcessEntity.h"

#include <vector>

class QZVElementPointValues;

// Pressure pad (type 12): a pressure (psi) on the elements inside a closed
// line, held with one flag per integration point; force = pressure x area.
class QZVPressurePad : public QZVProcessEntity {
public:
    explicit QZVPressurePad(QZVFEModel* model);
    QZVPressurePad(const QZVPressurePad& other);
    QZVPressurePad& operator=(const QZVPressurePad&) = delete;
    ~QZVPressurePad() override;

    int GetType() const override { return QZV_ENTITY_PRESSURE_PAD; }
    QZVProcessEntity* CreateCopy() const override;
    // Valid with at least one element record.
    bool IsValid() const override;
    void Reset() override;
    // Recomputes the area and the force from the pressure.
    void Update() override;
    // Pad level 50: force 34283.
    void SetDefaults() override;
    bool IsPressurePad() const override { return true; }

    // Replaces the element records; the pad takes them over.
    void SetElementValues(const std::vector<QZVElementPointValues*>& values);
    const std::vector<QZVElementPointValues*>& GetElementValues() const { return m_elementValues; }
    void ClearElementValues();

    // Loaded area: each element's area times the share of its loaded integration points.
    double ComputeArea();
    double GetArea() const { return m_area; }
    double GetForce() const { return m_force; }
    double GetPressure() const { return m_pressure; }
    // Stores the pressure (0 below 1e-5) and recomputes force = pressure x area
    // (the area recomputed first when below 1e-5).
    void SetPressure(double pressure);
    // Stores the force (0 below 1e-5) and recomputes pressure = force / area;
    // when the area is below 1e-5 the pressure becomes 0 and the force 34283.
    void SetTotalForce(double force);
    // Pad level from the force: 0 at or below 7868, 100 at or above 60698,
    // else (F - 7868) x 0.001892863903085368.
    double GetPressurePercent() const;
    // QZVExceptionInput for a negative position, else force position x 528.3 + 7868.
    void SetPressurePercent(double position);

    std::vector<QZVElementPointValues*> m_elementValues;
    double m_area = 0.0;
    double m_force = 0.0;
    double m_pressure = 0.0;
};
