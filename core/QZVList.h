#pragma once

#include "QZVObject.h"

#include <cstddef>
#include <vector>

// Ordered list of objects walked with a cursor: First gives the first item
// and Next the following ones, null at the end. The list does not own its
// items. The binder pick object keeps its points (QZVPoint3D) in one.
template <class T>
class QZVList : public QZVObject {
public:
    QZVList() = default;
    QZVList(const QZVList&) = default;
    QZVList& operator=(const QZVList&) = default;
    ~QZVList() override = default;

    void Append(T* item) { m_items.push_back(item); }
    void RemoveAll()
    {
        m_items.clear();
        m_cursor = 0;
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Item i (0-based), null outside.
    T* GetAt(int i) const { return i >= 0 && i < GetCount() ? m_items[static_cast<std::size_t>(i)] : nullptr; }

    // Moves the cursor to the first item; null for an empty list.
    T* First()
    {
        m_cursor = 0;
        return Next();
    }
    // The item at the cursor, then the cursor moves on; null at the end.
    T* Next() { return m_cursor < m_items.size() ? m_items[m_cursor++] : nullptr; }

private:
    std::vector<T*> m_items;
    std::size_t m_cursor = 0;
};
