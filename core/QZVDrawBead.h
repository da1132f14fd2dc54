#pragma once

#include "QZVProcessEntity.h"

#include <vector>

class QZVElementLinePoint;

// Draw bead (type 1): a restraining force per unit length along a line across
// the part, mapped as pieces of line inside elements. The bead strain and the
// restraining force are kept in step by the material's hardening law:
// force = t K strain^n of the part material.
class QZVDrawBead : public QZVProcessEntity {
public:
    explicit QZVDrawBead(QZVFEModel* model);
    QZVDrawBead(const QZVDrawBead& other);
    QZVDrawBead& operator=(const QZVDrawBead&) = delete;
    ~QZVDrawBead() override;

    int GetType() const override { return QZV_ENTITY_DRAW_BEAD; }
    QZVProcessEntity* CreateCopy() const override;
    // Valid with at least one line piece.
    bool IsValid() const override;
    void Reset() override;
    // The force from the strain by the part material's law: after a change of
    // material or thickness the bead keeps its strain. Without a material that
    // has a law (n, K and the thickness above 0) the values stay as they are.
    void Update() override;
    // Force level 50 (half-way between 0.3 R and R).
    void SetDefaults() override;
    bool IsDrawBead() const override { return true; }

    // Replaces the line pieces; the bead takes the records over.
    void SetLinePoints(const std::vector<QZVElementLinePoint*>& points);
    const std::vector<QZVElementLinePoint*>& GetLinePoints() const { return m_linePoints; }
    void ClearLinePoints();

    double GetStrain() const { return m_strain; }
    double GetRestrainingForce() const { return m_restrainingForce; }
    // Stores the strain (0 when not valid) and recomputes the force.
    void SetStrain(double strain);
    // Stores the force (0 when not valid), recomputes the strain; returns whether the value was valid.
    bool SetRestrainingForce(double force);
    // Slider position 0..100 of the force between 0.3 R and R.
    double GetForcePercent() const;
    // QZVExceptionInput for p < 0, else force 0.3 R + (R - 0.3 R) p / 100.
    void SetForcePercent(double p);

    std::vector<QZVElementLinePoint*> m_linePoints;
    double m_strain = 0.0;
    double m_restrainingForce = 0.0;
};
