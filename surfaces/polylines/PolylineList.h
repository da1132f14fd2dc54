/*
 * Stores pointers rather than polylines, so a line keeps its address while entries are added or
 * removed around it.
 */
#pragma once

#include "QZVObject.h"

#include <vector>

class Polyline;

// An owning list of polylines (condition lines, section lines).
class PolylineList : public QZVObject {
public:
    PolylineList() = default;
    PolylineList(const PolylineList& other);
    PolylineList& operator=(const PolylineList&) = delete;
    ~PolylineList() override;

    void DeleteAll();
    // Passes ownership to the list, which deletes the line in its destructor.
    void Add(Polyline* p) { m_lines.push_back(p); }
    bool AddEmpty();
    Polyline* GetAt(int i) const;
    int GetCount() const { return static_cast<int>(m_lines.size()); }
    int IndexOf(const Polyline* p) const;
    void Delete(Polyline*& p);
    void Remove(const Polyline* p);
    // Nothing is deleted, so the lines must have another owner by then.
    void DetachAll() { m_lines.clear(); }
    void RemoveEmpty();

private:
    std::vector<Polyline*> m_lines;
};
