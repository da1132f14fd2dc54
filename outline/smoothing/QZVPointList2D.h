#pragma once

#include "QZVPt2D.h"

// A polygon's points in one C-heap block (calloc, realloc, free) that mostly
// keeps room for one point more than the count. Storage that cannot be had
// leaves the list empty or unchanged; the list is moved, never copied
// implicitly (Assign copies and reports failure).
class QZVPointList2D {
public:
    QZVPointList2D() = default;
    // n zeroed points; empty when n < 0 or the storage cannot be had.
    explicit QZVPointList2D(int n);
    // A copy of n points; empty when the storage cannot be had.
    QZVPointList2D(const QZVPt2D* points, int n);
    QZVPointList2D(const QZVPointList2D&) = delete;
    QZVPointList2D& operator=(const QZVPointList2D&) = delete;
    QZVPointList2D(QZVPointList2D&& other) noexcept;
    QZVPointList2D& operator=(QZVPointList2D&& other) noexcept;
    ~QZVPointList2D();

    // Replaces the points by a copy of n points; false and empty when the
    // storage cannot be had.
    bool SetPoints(const QZVPt2D* points, int n);
    // Copies the other list's points; false and unchanged when memory runs out.
    bool Assign(const QZVPointList2D& other);
    void Free();

    int GetCount() const { return m_count; }
    const QZVPt2D* Data() const { return m_points; }
    // Point i; SmoothingError "Error index in QZVPointList2D::Point." outside 0 .. count - 1.
    QZVPt2D& Point(int i);
    const QZVPt2D& Point(int i) const;

    // n = 0 frees; new points are zeroed; false and unchanged when n < 0 or
    // memory runs out.
    bool Resize(int n);
    bool Append(const QZVPt2D& p);
    // False and unchanged when i is outside 0 .. count - 1.
    bool Remove(int i);
    // False and unchanged when i is outside 0 .. count or memory runs out.
    bool Insert(int i, const QZVPt2D& p);

    // Sum of the edges including the closing one from the last point to the first.
    double Perimeter() const;
    // Shoelace area of the closed polygon, positive counterclockwise; 0 below 3 points.
    double SignedArea() const;

private:
    bool Allocate(int n, int slots);

    QZVPt2D* m_points = nullptr;
    int m_count = 0;
};
