#pragma once

#include "QZVObject.h"

#include <cstdint>

class BSplineSurface;

// Doubly linked list of surface pointers that never owns the surfaces. A position
// is a node of the list; operations that allocate throw QZVExceptionMemory.
class SurfacePtrList : public QZVObject {
public:
    struct Node {
        BSplineSurface* item = nullptr;
        Node* next = nullptr;
        Node* prev = nullptr;
    };
    using Position = Node*;

    SurfacePtrList() = default;
    SurfacePtrList(const SurfacePtrList& other);
    SurfacePtrList& operator=(const SurfacePtrList&) = delete;
    ~SurfacePtrList() override;

    static SurfacePtrList* Create();
    static SurfacePtrList* Create(const SurfacePtrList& other);
    // n empty lists; release with delete[].
    static SurfacePtrList* CreateArray(int n);

    Position AddHead(BSplineSurface* item);
    Position AddTail(BSplineSurface* item);
    // Before the position (at the front when it is the first node or none).
    Position InsertBefore(Position position, BSplineSurface* item);
    // Null and no change on an empty list.
    BSplineSurface* RemoveHead();
    BSplineSurface* RemoveTail();
    // Frees the node; the position moves to the previous node, or to the new first
    // (last) node when the first (last) one was removed.
    BSplineSurface* RemoveAt(Position& position);
    // Frees every node, never the items.
    virtual void RemoveAll();
    BSplineSurface* GetAt(Position position) const { return position->item; }
    // Stores the item and returns the one it replaces.
    BSplineSurface* SetAt(Position position, BSplineSurface* item);
    // The item at the position; the position moves on (null past the end).
    BSplineSurface* GetNext(Position& position) const;
    BSplineSurface* GetPrev(Position& position) const;
    // Exchange sort by the items' values as signed integers, ascending unless
    // descending is non-zero.
    virtual void Sort(int descending);
    // False when both positions are the same node.
    bool SwapItems(Position a, Position b);
    void Assign(const SurfacePtrList& other);
    void AppendItems(const SurfacePtrList& other);
    // Moves every node of the other list to the end of this one.
    void TakeAll(SurfacePtrList& other);
    // out = this list's items followed by the other's.
    void Concatenate(const SurfacePtrList& other, SurfacePtrList& out) const;

    Position GetHeadPosition() const { return first; }
    Position GetTailPosition() const { return last; }
    int32_t GetCount() const { return count; }

    Node* first = nullptr;
    Node* last = nullptr;
    int32_t count = 0;

private:
    static Node* NewNode(BSplineSurface* item);
    // A new node after the given one (at the front for null).
    Position LinkAfter(Node* after, BSplineSurface* item);
};
