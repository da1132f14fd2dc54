#pragma once

#include "QZVObject.h"
#include "QZVPoint3D.h"

// Local frame: an origin and three axes (unit axes at the global origin by default).
class QZVCoordinateSystem : public QZVObject {
public:
    QZVCoordinateSystem();
    QZVCoordinateSystem(const QZVPoint3D& origin, const QZVPoint3D& x, const QZVPoint3D& y, const QZVPoint3D& z);
    QZVCoordinateSystem(const QZVCoordinateSystem&) = default;
    QZVCoordinateSystem& operator=(const QZVCoordinateSystem&) = default;
    ~QZVCoordinateSystem() override;

    const QZVPoint3D& GetOrigin() const { return m_origin; }
    const QZVPoint3D& GetXAxis() const { return m_xAxis; }
    const QZVPoint3D& GetYAxis() const { return m_yAxis; }
    const QZVPoint3D& GetZAxis() const { return m_zAxis; }
    void SetOrigin(const QZVPoint3D& p) { m_origin = p; }
    void SetXAxis(const QZVPoint3D& v) { m_xAxis = v; }
    void SetYAxis(const QZVPoint3D& v) { m_yAxis = v; }
    void SetZAxis(const QZVPoint3D& v) { m_zAxis = v; }

    // x = normalised n x old z, y = normalised n x x, z = normalised n; false
    // (frame unchanged) when n is parallel to the old z or zero.
    bool AlignZAxis(const QZVPoint3D& n);

    // Local coordinates of a global point and back.
    QZVPoint3D ToLocal(const QZVPoint3D& global) const;
    QZVPoint3D ToGlobal(const QZVPoint3D& local) const;

private:
    QZVPoint3D m_origin;
    QZVPoint3D m_xAxis{1.0, 0.0, 0.0};
    QZVPoint3D m_yAxis{0.0, 1.0, 0.0};
    QZVPoint3D m_zAxis{0.0, 0.0, 1.0};
};
