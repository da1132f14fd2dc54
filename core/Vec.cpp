/*
 * Implements a 3-vector whose copies share one buffer until one of them is written. Allocate
 * creates a buffer with its count, Release gives a handle's share back, and Unshare runs before
 * the writing methods touch the data. A handle with data but no count is a view: it skips the
 * counting, so its writes reach the caller's table. Reading an empty handle's components throws,
 * while Set first gives it a buffer of zeros.
 */
#include "Vec.h"

#include <cmath>
#include <utility>

namespace {

void Allocate(double*& data, long*& count, double x, double y, double z)
{
    data = new double[3]{x, y, z};
    count = new long(1);
}

} // namespace

Vec::Vec() = default;

Vec::Vec(double x, double y, double z)
{
    Allocate(m_data, m_count, x, y, z);
}

Vec::Vec(const Vec& other)
{
    if (other.m_data == nullptr)
        return;
    // A view's table may go away before the copy does, so the copy gets its own buffer.
    if (other.m_count == nullptr) {
        Allocate(m_data, m_count, other.m_data[0], other.m_data[1], other.m_data[2]);
        return;
    }
    m_data = other.m_data;
    m_count = other.m_count;
    ++*m_count;
}

Vec::Vec(Vec&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_count(std::exchange(other.m_count, nullptr))
{
}

Vec& Vec::operator=(const Vec& other)
{
    if (this != &other) {
        // The copy is made before the old buffer is released, so a failed allocation leaves this
        // handle unchanged; after the swaps the local holds nothing to free.
        Vec copy(other);
        Release();
        std::swap(m_data, copy.m_data);
        std::swap(m_count, copy.m_count);
    }
    return *this;
}

Vec& Vec::operator=(Vec&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_count = std::exchange(other.m_count, nullptr);
    }
    return *this;
}

Vec::~Vec()
{
    Release();
}

Vec Vec::Wrap(const double* xyz)
{
    return Vec(xyz[0], xyz[1], xyz[2]);
}

Vec Vec::View(double* xyz)
{
    Vec v;
    v.m_data = xyz;
    return v;
}

void Vec::Detach()
{
    if (m_data == nullptr)
        return;
    double* data = nullptr;
    long* count = nullptr;
    // Copies before Release, which may free the doubles being read. A view becomes an owner here.
    Allocate(data, count, m_data[0], m_data[1], m_data[2]);
    Release();
    m_data = data;
    m_count = count;
}

void Vec::Unshare()
{
    // A view has no count and stays attached; with a count of 1 no other handle would see the
    // write.
    if (m_count != nullptr && *m_count > 1)
        Detach();
}

void Vec::Release()
{
    if (m_count != nullptr && --*m_count <= 0) {
        delete[] m_data;
        delete m_count;
    }
    m_data = nullptr;
    m_count = nullptr;
}

void Vec::RequireData() const
{
    if (m_data == nullptr)
        throw QZVExceptionNullPointer("empty vector");
}

double Vec::operator[](int i) const
{
    RequireData();
    if (i < 0 || i > 2)
        throw QZVExceptionOutOfRange();
    return m_data[i];
}

void Vec::Set(int i, double value)
{
    // Checked before allocating, so a bad index leaves an empty handle empty.
    if (i < 0 || i > 2)
        throw QZVExceptionOutOfRange();
    if (m_data == nullptr)
        Allocate(m_data, m_count, 0.0, 0.0, 0.0);
    Unshare();
    m_data[i] = value;
}

void Vec::Set(double x, double y, double z)
{
    if (m_data == nullptr)
        Allocate(m_data, m_count, 0.0, 0.0, 0.0);
    Unshare();
    m_data[0] = x;
    m_data[1] = y;
    m_data[2] = z;
}

double Vec::Length() const
{
    RequireData();
    return std::sqrt(m_data[0] * m_data[0] + m_data[1] * m_data[1] + m_data[2] * m_data[2]);
}

double Vec::Dot(const Vec& other) const
{
    RequireData();
    other.RequireData();
    return m_data[0] * other.m_data[0] + m_data[1] * other.m_data[1] + m_data[2] * other.m_data[2];
}

Vec Vec::Cross(const Vec& o) const
{
    RequireData();
    o.RequireData();
    const double* a = m_data;
    const double* b = o.m_data;
    return Vec(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

void Vec::Normalize()
{
    const double length = Length();
    // A zero vector stays as it is instead of reaching the throw in operator/=; (3, 4, 0) has
    // length 5 and becomes (0.6, 0.8, 0).
    if (length != 0.0)
        *this /= length;
}

Vec Vec::Scaled(double factor) const
{
    RequireData();
    return Vec(m_data[0] * factor, m_data[1] * factor, m_data[2] * factor);
}

Vec Vec::operator-() const
{
    return Scaled(-1.0);
}

Vec Vec::operator+(const Vec& o) const
{
    RequireData();
    o.RequireData();
    return Vec(m_data[0] + o.m_data[0], m_data[1] + o.m_data[1], m_data[2] + o.m_data[2]);
}

Vec Vec::operator-(const Vec& o) const
{
    RequireData();
    o.RequireData();
    return Vec(m_data[0] - o.m_data[0], m_data[1] - o.m_data[1], m_data[2] - o.m_data[2]);
}

Vec& Vec::operator+=(const Vec& o)
{
    o.RequireData();
    // Read out before any write, because o may be this same vector or a view onto its doubles.
    const double x = o.m_data[0], y = o.m_data[1], z = o.m_data[2];
    RequireData();
    Unshare();
    m_data[0] += x;
    m_data[1] += y;
    m_data[2] += z;
    return *this;
}

Vec& Vec::operator-=(const Vec& o)
{
    o.RequireData();
    const double x = o.m_data[0], y = o.m_data[1], z = o.m_data[2];
    RequireData();
    Unshare();
    m_data[0] -= x;
    m_data[1] -= y;
    m_data[2] -= z;
    return *this;
}

Vec& Vec::operator*=(double factor)
{
    RequireData();
    Unshare();
    for (int i = 0; i < 3; ++i)
        m_data[i] *= factor;
    return *this;
}

Vec& Vec::operator/=(double divisor)
{
    // Tested before the data, so dividing an empty vector by 0 reports the division.
    if (divisor == 0.0)
        throw ZeroDivision();
    RequireData();
    Unshare();
    for (int i = 0; i < 3; ++i)
        m_data[i] /= divisor;
    return *this;
}
