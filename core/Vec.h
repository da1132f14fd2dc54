#pragma once

#include "QZVException.h"

// Reference-counted 3-vector of doubles with copy on write. A handle holds a
// pointer to three doubles and a pointer to a reference count; a handle
// without a count is a view into another table (a mesh's node table, say),
// which it reads and writes in place and never frees.
class Vec {
public:
    // Thrown by division by zero.
    class ZeroDivision : public QZVExceptionDivideByZero {
    public:
        ZeroDivision() = default;
    };

    Vec();                                   // empty handle
    Vec(double x, double y, double z);       // own buffer, count 1
    Vec(const Vec& other);                   // shares (copies when other is a view)
    Vec(Vec&& other) noexcept;
    Vec& operator=(const Vec& other);
    Vec& operator=(Vec&& other) noexcept;
    ~Vec();

    // A new vector with its own copy of three doubles, count 1.
    static Vec Wrap(const double* xyz);
    // A view without a count onto three doubles owned elsewhere.
    static Vec View(double* xyz);

    bool IsEmpty() const { return m_data == nullptr; }
    bool IsView() const { return m_data != nullptr && m_count == nullptr; }
    long GetCount() const { return m_count ? *m_count : 0; }
    const double* Data() const { return m_data; }

    // Gives the handle a fresh copy with count 1 and releases the old buffer.
    void Detach();
    // Detach when the buffer is shared (count above 1); done before every write.
    void Unshare();
    // Decrements the count, frees buffer and count at 0, leaves the handle empty.
    void Release();

    double operator[](int i) const;
    double X() const { return (*this)[0]; }
    double Y() const { return (*this)[1]; }
    double Z() const { return (*this)[2]; }
    void Set(int i, double value);
    void Set(double x, double y, double z);

    double Length() const;
    double Dot(const Vec& other) const;
    Vec Cross(const Vec& other) const;
    // Divides by the length when it is not 0.
    void Normalize();
    Vec Scaled(double factor) const;

    Vec operator-() const;
    Vec operator+(const Vec& other) const;
    Vec operator-(const Vec& other) const;
    Vec operator*(double factor) const { return Scaled(factor); }
    Vec& operator+=(const Vec& other);
    Vec& operator-=(const Vec& other);
    Vec& operator*=(double factor);
    // Throws Vec::ZeroDivision for 0.
    Vec& operator/=(double divisor);

private:
    void RequireData() const;

    double* m_data = nullptr;
    long* m_count = nullptr;
};
