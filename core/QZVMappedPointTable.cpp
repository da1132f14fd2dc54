/*
 * Keeps an owned array of mapped points together with its count and refreshes their result
 * positions from a model. CreateArray makes the array, SetPoints is where the table takes
 * ownership, and the destructor frees it. Copying goes through the same two steps, so every table
 * has its own array. UpdateMappedPoints then reads each point's element number and local
 * coordinates and overwrites only its result.
 */
#include "QZVMappedPointTable.h"

#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMappedPoint.h"

#include <algorithm>
#include <new>

QZVMappedPoint* QZVMappedPoint::CreateArray(int n)
{
    if (n < 0)
        throw QZVExceptionInput("negative point count");
    QZVMappedPoint* points = new (std::nothrow) QZVMappedPoint[static_cast<size_t>(n)];
    if (points == nullptr)
        throw QZVExceptionMemory();
    return points;
}

QZVMappedPointTable::QZVMappedPointTable(const QZVMappedPointTable& other) : QZVObject(other)
{
    *this = other;
}

QZVMappedPointTable& QZVMappedPointTable::operator=(const QZVMappedPointTable& other)
{
    if (this == &other)
        return *this;
    // The copy is made before the old array is released, so a failed allocation leaves this table
    // unchanged.
    QZVMappedPoint* copy = QZVMappedPoint::CreateArray(other.m_count);
    std::copy(other.m_points, other.m_points + other.m_count, copy);
    SetPoints(other.m_count, copy);
    return *this;
}

QZVMappedPointTable::~QZVMappedPointTable()
{
    delete[] m_points;
}

QZVMappedPointTable* QZVMappedPointTable::Create()
{
    QZVMappedPointTable* table = new (std::nothrow) QZVMappedPointTable();
    if (table == nullptr)
        throw QZVExceptionMemory();
    return table;
}

QZVMappedPointTable* QZVMappedPointTable::CreateCopy() const
{
    try {
        return new QZVMappedPointTable(*this);
    } catch (const std::bad_alloc&) {
        throw QZVExceptionMemory();
    }
}

void QZVMappedPointTable::SetPoints(int count, QZVMappedPoint* points)
{
    // Passing the array already held only changes the count; deleting it here would leave m_points
    // dangling.
    if (points != m_points)
        delete[] m_points;
    m_points = points;
    // A null array forces the count to 0, which keeps GetPoint's range check valid.
    m_count = points != nullptr ? std::max(count, 0) : 0;
}

QZVMappedPoint& QZVMappedPointTable::GetPoint(int i)
{
    if (i < 0 || i >= m_count)
        throw QZVExceptionOutOfRange("mapped point " + std::to_string(i));
    return m_points[i];
}

const QZVMappedPoint& QZVMappedPointTable::GetPoint(int i) const
{
    return const_cast<QZVMappedPointTable*>(this)->GetPoint(i);
}

void UpdateMappedPoints(const QZVFEModel* model, QZVMappedPointTable* table)
{
    if (model == nullptr || table == nullptr)
        throw QZVExceptionNullPointer();
    for (int i = 0; i < table->GetCount(); ++i) {
        QZVMappedPoint& point = table->GetPoint(i);
        // Element numbers start at 1 and GetElement at 0, so number 1 reads index 0. A default
        // point has number 0, which becomes index -1 and throws; points before it keep their new
        // results.
        point.m_result = model->GetElement(point.m_element - 1)->PointAt(point.m_xi, point.m_eta);
    }
}
