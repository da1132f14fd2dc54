/*
 * Keeps polylines by raw pointer and frees them itself. Copying clones each line, so two lists do
 * not share any. DeleteAll, Delete and RemoveEmpty destroy lines, whereas Remove just drops the
 * entry and leaves the line to the caller.
 */
#include "PolylineList.h"

#include "Polyline.h"

#include <algorithm>
#include <new>

PolylineList::PolylineList(const PolylineList& other) : QZVObject(other)
{
    m_lines.reserve(other.m_lines.size());
    for (const Polyline* p : other.m_lines)
        m_lines.push_back(new Polyline(*p));
}

PolylineList::~PolylineList()
{
    DeleteAll();
}

void PolylineList::DeleteAll()
{
    for (Polyline* p : m_lines)
        delete p;
    m_lines.clear();
}

bool PolylineList::AddEmpty()
{
    try {
        m_lines.push_back(new Polyline());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Polyline* PolylineList::GetAt(int i) const
{
    return i < 0 || i >= GetCount() ? nullptr : m_lines[static_cast<size_t>(i)];
}

// Counts from 1, with 0 for null or not found, whereas GetAt counts from 0: the second line gives
// 2 here but is GetAt(1).
int PolylineList::IndexOf(const Polyline* p) const
{
    if (p == nullptr)
        return 0;
    const auto it = std::find(m_lines.begin(), m_lines.end(), p);
    return it == m_lines.end() ? 0 : static_cast<int>(it - m_lines.begin()) + 1;
}

void PolylineList::Delete(Polyline*& p)
{
    if (p == nullptr)
        return;
    Remove(p);
    delete p;
    p = nullptr;
}

void PolylineList::Remove(const Polyline* p)
{
    m_lines.erase(std::remove(m_lines.begin(), m_lines.end(), p), m_lines.end());
}

void PolylineList::RemoveEmpty()
{
    // Partitioning keeps the empty lines' pointers intact at the tail, where they can still be
    // deleted.
    auto keep = std::stable_partition(m_lines.begin(), m_lines.end(), [](const Polyline* p) { return !p->IsEmpty(); });
    for (auto it = keep; it != m_lines.end(); ++it)
        delete *it;
    m_lines.erase(keep, m_lines.end());
}
