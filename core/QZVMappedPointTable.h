#pragma once

#include "QZVObject.h"

class QZVMappedPoint;
class QZVFEModel;

// A table of mapped points: a count and an owned array.
class QZVMappedPointTable : public QZVObject {
public:
    QZVMappedPointTable() = default;
    // Deep copy.
    QZVMappedPointTable(const QZVMappedPointTable& other);
    QZVMappedPointTable& operator=(const QZVMappedPointTable& other);
    ~QZVMappedPointTable() override;

    // A new empty table; QZVExceptionMemory on failure.
    static QZVMappedPointTable* Create();
    QZVMappedPointTable* CreateCopy() const;

    // Takes over an array made by QZVMappedPoint::CreateArray (the old one is freed).
    void SetPoints(int count, QZVMappedPoint* points);
    int GetCount() const { return m_count; }
    // Point i (0-based); QZVExceptionOutOfRange outside.
    QZVMappedPoint& GetPoint(int i);
    const QZVMappedPoint& GetPoint(int i) const;
    QZVMappedPoint* GetPoints() { return m_points; }

private:
    int m_count = 0;
    QZVMappedPoint* m_points = nullptr;
};

// Result position of every point := element (number) of the model evaluated
// at (xi, eta). QZVExceptionOutOfRange for an element number outside the
// model or local coordinates outside [-1, 1]; QZVExceptionNullPointer for null arguments.
void UpdateMappedPoints(const QZVFEModel* model, QZVMappedPointTable* table);
