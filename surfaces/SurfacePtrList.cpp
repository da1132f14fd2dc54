/*
 * Implements a doubly linked list of surface pointers that owns its nodes but not the items.
 * Insertions go through LinkAfter and single removals through RemoveAt, which keep first, last,
 * count and the neighbour links in step; RemoveAll and TakeAll handle whole chains. A position is
 * a node's address and holds until that node is deleted. Sorting and swapping exchange the items
 * and leave the nodes in place.
 */
#include "SurfacePtrList.h"

#include "QZVException.h"

#include <new>

SurfacePtrList::Node* SurfacePtrList::NewNode(BSplineSurface* item) {
    Node* node = new (std::nothrow) Node;
    if (node == nullptr) throw QZVExceptionMemory();
    node->item = item;
    return node;
}

SurfacePtrList::SurfacePtrList(const SurfacePtrList& other) : QZVObject(other) {
    try {
        Assign(other);
    } catch (...) {
        // No destructor runs when this constructor throws, so the nodes made so far are freed
        // here.
        RemoveAll();
        throw;
    }
}

SurfacePtrList::~SurfacePtrList() { SurfacePtrList::RemoveAll(); }

SurfacePtrList* SurfacePtrList::Create() {
    auto* list = new (std::nothrow) SurfacePtrList;
    if (list == nullptr) throw QZVExceptionMemory();
    return list;
}

SurfacePtrList* SurfacePtrList::Create(const SurfacePtrList& other) {
    SurfacePtrList* list = Create();
    try {
        list->Assign(other);
    } catch (...) {
        delete list;
        throw;
    }
    return list;
}

SurfacePtrList* SurfacePtrList::CreateArray(int n) {
    // A count of 0 or less gives an array without elements, not null, and it still has to be
    // released.
    auto* lists = new (std::nothrow) SurfacePtrList[n > 0 ? n : 0];
    if (lists == nullptr) throw QZVExceptionMemory();
    return lists;
}

SurfacePtrList::Position SurfacePtrList::LinkAfter(Node* after, BSplineSurface* item) {
    // The node is made before any link changes, so a failed allocation leaves the list as it was.
    Node* node = NewNode(item);
    node->prev = after;
    node->next = after != nullptr ? after->next : first;
    if (node->next != nullptr) node->next->prev = node;
    else last = node;
    if (after != nullptr) after->next = node;
    else first = node;
    ++count;
    return node;
}

SurfacePtrList::Position SurfacePtrList::AddHead(BSplineSurface* item) { return LinkAfter(nullptr, item); }

SurfacePtrList::Position SurfacePtrList::AddTail(BSplineSurface* item) { return LinkAfter(last, item); }

SurfacePtrList::Position SurfacePtrList::InsertBefore(Position position, BSplineSurface* item) {
    return LinkAfter(position != nullptr ? position->prev : nullptr, item);
}

BSplineSurface* SurfacePtrList::RemoveHead() {
    Position position = first;
    return position == nullptr ? nullptr : RemoveAt(position);
}

BSplineSurface* SurfacePtrList::RemoveTail() {
    Position position = last;
    return position == nullptr ? nullptr : RemoveAt(position);
}

BSplineSurface* SurfacePtrList::RemoveAt(Position& position) {
    Node* node = position;
    BSplineSurface* item = node->item;
    if (node->prev != nullptr) node->prev->next = node->next;
    else first = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    else last = node->prev;
    // In a list A, B, C, removing B moves the position back to A, and removing A moves it to B,
    // the new first node. Removing the sole node leaves it null.
    if (node->prev != nullptr) position = node->prev;
    else position = first;
    delete node;
    --count;
    return item;
}

void SurfacePtrList::RemoveAll() {
    for (Node* node = first; node != nullptr;) {
        Node* next = node->next;
        delete node;
        node = next;
    }
    first = last = nullptr;
    count = 0;
}

BSplineSurface* SurfacePtrList::SetAt(Position position, BSplineSurface* item) {
    BSplineSurface* old = position->item;
    position->item = item;
    return old;
}

BSplineSurface* SurfacePtrList::GetNext(Position& position) const {
    // The position must not be null here, so a loop has to test it before each call.
    BSplineSurface* item = position->item;
    position = position->next;
    return item;
}

BSplineSurface* SurfacePtrList::GetPrev(Position& position) const {
    BSplineSurface* item = position->item;
    position = position->prev;
    return item;
}

void SurfacePtrList::Sort(int descending) {
    if (count < 2) return;
    auto value = [](const Node* n) { return reinterpret_cast<intptr_t>(n->item); };
    // Items with values 30, 10, 20 become 10, 30, 20 and then 10, 20, 30. Equal items are not
    // swapped, and a position held from before may now show another item.
    for (Node* a = first; a != nullptr; a = a->next)
        for (Node* b = a->next; b != nullptr; b = b->next)
            if (descending ? value(b) > value(a) : value(b) < value(a)) SwapItems(a, b);
}

bool SurfacePtrList::SwapItems(Position a, Position b) {
    if (a == b) return false;
    BSplineSurface* item = a->item;
    a->item = b->item;
    b->item = item;
    return true;
}

void SurfacePtrList::Assign(const SurfacePtrList& other) {
    // Without this test RemoveAll would empty the source before it is read.
    if (&other == this) return;
    RemoveAll();
    AppendItems(other);
}

void SurfacePtrList::AppendItems(const SurfacePtrList& other) {
    // Counted so that appending a list to itself ends.
    Node* node = other.first;
    for (int32_t n = other.count; n > 0 && node != nullptr; --n, node = node->next) AddTail(node->item);
}

void SurfacePtrList::TakeAll(SurfacePtrList& other) {
    if (&other == this || other.first == nullptr) return;
    // The chain is relinked as a whole without allocating, so positions taken in the other list
    // stay valid but now belong to this one.
    if (last != nullptr) {
        last->next = other.first;
        other.first->prev = last;
    } else {
        first = other.first;
    }
    last = other.last;
    count += other.count;
    other.first = other.last = nullptr;
    other.count = 0;
}

void SurfacePtrList::Concatenate(const SurfacePtrList& other, SurfacePtrList& out) const {
    // Building the result apart lets out be either of the sources, and leaves it untouched if an
    // allocation throws.
    SurfacePtrList joined;
    joined.AppendItems(*this);
    joined.AppendItems(other);
    out.RemoveAll();
    out.TakeAll(joined);
}
