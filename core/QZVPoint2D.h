#pragma once

// Tolerance of the zero and equality tests of points and vectors.
inline constexpr double QZV_ZERO_TOLERANCE = 0.00001;

// Double-precision point or vector in the plane.
class QZVPoint2D {
public:
    QZVPoint2D() = default;
    QZVPoint2D(double x, double y) : m_x(x), m_y(y) {}
    QZVPoint2D(const QZVPoint2D&) = default;
    QZVPoint2D& operator=(const QZVPoint2D&) = default;
    virtual ~QZVPoint2D() = default;

    // A new point owned by the caller; QZVExceptionMemory when allocation fails.
    static QZVPoint2D* Create(double x, double y);

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    void SetX(double x) { m_x = x; }
    void SetY(double y) { m_y = y; }
    void Set(double x, double y)
    {
        m_x = x;
        m_y = y;
    }

    // Component i (0 x, 1 y); QZVExceptionOutOfRange otherwise.
    virtual double GetComponent(int i) const;
    virtual void SetComponent(int i, double value);
    virtual double Length() const;
    // True when the length is below QZV_ZERO_TOLERANCE.
    virtual bool IsZero() const;

    double Dot2D(const QZVPoint2D& other) const { return m_x * other.m_x + m_y * other.m_y; }
    double Cross2D(const QZVPoint2D& other) const { return m_x * other.m_y - m_y * other.m_x; }

    QZVPoint2D operator+(const QZVPoint2D& o) const { return {m_x + o.m_x, m_y + o.m_y}; }
    QZVPoint2D operator-(const QZVPoint2D& o) const { return {m_x - o.m_x, m_y - o.m_y}; }
    QZVPoint2D operator*(double f) const { return {m_x * f, m_y * f}; }
    // Throws QZVExceptionDivideByZero for 0.
    QZVPoint2D operator/(double d) const;
    // Equal when every coordinate differs by less than QZV_ZERO_TOLERANCE.
    bool operator==(const QZVPoint2D& o) const;
    bool operator!=(const QZVPoint2D& o) const { return !(*this == o); }

protected:
    double m_x = 0.0;
    double m_y = 0.0;
};
