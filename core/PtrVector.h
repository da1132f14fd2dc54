#pragma once

#include <vector>

// A vector of object pointers that can itself be owned through a base
// pointer (virtual destructor). It never deletes its items: whoever owns them
// deletes them first, or calls PurgePtrVector. Copies share the items.
template <class T>
class PtrVector : public std::vector<T*> {
public:
    PtrVector() = default;
    PtrVector(const PtrVector&) = default;
    PtrVector& operator=(const PtrVector& other)
    {
        if (this != &other) std::vector<T*>::assign(other.begin(), other.end());
        return *this;
    }
    virtual ~PtrVector() = default;

    // First index holding the pointer, -1 when there is none.
    int IndexOf(const T* item) const
    {
        for (std::size_t i = 0; i < this->size(); ++i)
            if ((*this)[i] == item) return static_cast<int>(i);
        return -1;
    }
};

// Deletes every item (through its virtual destructor) and empties the vector.
template <class T>
void PurgePtrVector(PtrVector<T>& items)
{
    for (T* item : items) delete item;
    items.clear();
}
