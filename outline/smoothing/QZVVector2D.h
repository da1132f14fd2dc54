#pragma once

// Direction in the plane of the smoothing code; a value, copied freely.
class QZVVector2D {
public:
    double x = 0.0;
    double y = 0.0;

    QZVVector2D() = default;
    QZVVector2D(double xValue, double yValue) : x(xValue), y(yValue) {}

    // x for 0, y for 1; SmoothingError for any other index.
    double GetComponent(int i) const;
    // Other indices leave the vector unchanged.
    void SetComponent(int i, double value);

    QZVVector2D& operator+=(const QZVVector2D& v);
    QZVVector2D& operator-=(const QZVVector2D& v);
    // Unchanged when |s| < 1e-12.
    QZVVector2D& operator/=(double s);
    // True when |dx| + |dy| < 1e-12.
    bool operator==(const QZVVector2D& v) const;

    // Divides by the length when it exceeds 1e-12.
    void Normalize();
};

QZVVector2D operator+(const QZVVector2D& a, const QZVVector2D& b);
QZVVector2D operator-(const QZVVector2D& a, const QZVVector2D& b);
QZVVector2D operator-(const QZVVector2D& a);
QZVVector2D operator*(double s, const QZVVector2D& v);
QZVVector2D operator*(const QZVVector2D& v, double s);
// The unchanged input when |s| < 1e-12.
QZVVector2D operator/(const QZVVector2D& v, double s);

double Length(const QZVVector2D& v);
double SquaredLength(const QZVVector2D& v);
double Dot(const QZVVector2D& a, const QZVVector2D& b);
// a.x * b.y - a.y * b.x
double Cross(const QZVVector2D& a, const QZVVector2D& b);
// v / |v|, or v itself when |v| <= 1e-12.
QZVVector2D UnitVector(const QZVVector2D& v);
// Unsigned angle in [0, pi]; 0 when either vector is (nearly) null.
double AngleBetween(const QZVVector2D& a, const QZVVector2D& b);
// Counterclockwise angle from a to b in [0, 2pi) when counterclockwise is set,
// otherwise the clockwise one.
double DirectedAngle(const QZVVector2D& a, const QZVVector2D& b, bool counterclockwise);
// The unit vectors of a and b differ by at most tolerance in |dx| + |dy|.
bool SameDirection(const QZVVector2D& a, const QZVVector2D& b, double tolerance);
