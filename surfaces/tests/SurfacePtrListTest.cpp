/*
 * Checks a linked list of surface pointers by running its operations and comparing the outcome
 * with the expected order of addresses. The helper reads a list through its positions in both
 * directions, so a broken back link or a stale count fails in whichever test calls it. Each test
 * builds on the state its earlier steps left, so the order of the statements matters.
 */
#include "BSplineSurface.h"
#include "SurfacePtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<BSplineSurface*> items(const SurfacePtrList& list) {
    std::vector<BSplineSurface*> out;
    // GetNext returns the item and moves p on, becoming null after the tail, so the loop needs no
    // step of its own.
    for (SurfacePtrList::Position p = list.GetHeadPosition(); p != nullptr;) out.push_back(list.GetNext(p));
    // The backward walk must give the same items.
    std::vector<BSplineSurface*> back;
    for (SurfacePtrList::Position p = list.GetTailPosition(); p != nullptr;) back.insert(back.begin(), list.GetPrev(p));
    EXPECT_EQ(out, back);
    EXPECT_EQ(int(out.size()), list.GetCount());
    return out;
}

}  // namespace

TEST(SurfacePtrList, AddRemoveAndPositions) {
    BSplineSurface s[4];
    SurfacePtrList list;
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);

    SurfacePtrList::Position only = list.AddTail(&s[0]);
    EXPECT_EQ(list.RemoveAt(only), &s[0]);
    // With no node left to move to, RemoveAt sets the caller's position to null.
    EXPECT_EQ(only, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);

    SurfacePtrList::Position p1 = list.AddTail(&s[1]);
    list.AddHead(&s[0]);
    SurfacePtrList::Position p3 = list.AddTail(&s[3]);
    list.InsertBefore(p3, &s[2]);
    EXPECT_EQ(items(list), (std::vector<BSplineSurface*>{&s[0], &s[1], &s[2], &s[3]}));
    // SetAt returns the item it replaces. The two calls leave s0, s3, s2, s1, and swapping p1 with
    // p3 restores index order.
    EXPECT_EQ(list.SetAt(p1, &s[3]), &s[1]);
    EXPECT_EQ(list.SetAt(p3, &s[1]), &s[3]);
    EXPECT_FALSE(list.SwapItems(p1, p1));
    EXPECT_TRUE(list.SwapItems(p1, p3));
    EXPECT_EQ(items(list), (std::vector<BSplineSurface*>{&s[0], &s[1], &s[2], &s[3]}));

    SurfacePtrList::Position p = list.GetHeadPosition();
    EXPECT_EQ(list.RemoveAt(p), &s[0]);  // first removed: position moves to the new first
    EXPECT_EQ(p, list.GetHeadPosition());
    p = p->next;
    EXPECT_EQ(list.RemoveAt(p), &s[2]);  // inner: position moves to the previous node
    EXPECT_EQ(list.GetAt(p), &s[1]);
    EXPECT_EQ(list.RemoveTail(), &s[3]);
    EXPECT_EQ(items(list), (std::vector<BSplineSurface*>{&s[1]}));
}

TEST(SurfacePtrList, SortAssignTakeAndConcatenate) {
    BSplineSurface s[4];
    SurfacePtrList list;
    for (int i : {2, 0, 3, 1}) list.AddTail(&s[i]);
    list.Sort(0);
    EXPECT_EQ(items(list), (std::vector<BSplineSurface*>{&s[0], &s[1], &s[2], &s[3]}));
    list.Sort(1);
    EXPECT_EQ(items(list), (std::vector<BSplineSurface*>{&s[3], &s[2], &s[1], &s[0]}));

    list.Assign(list);
    EXPECT_EQ(items(list).size(), 4u);
    SurfacePtrList copy(list);
    EXPECT_EQ(items(copy), items(list));
    // Appending a list to itself must stop at the original tail: 4 items become 8.
    copy.AppendItems(copy);
    EXPECT_EQ(copy.GetCount(), 8);

    SurfacePtrList empty, target;
    target.TakeAll(empty);
    EXPECT_EQ(target.GetCount(), 0);
    // Kept before the transfer, because equal pointers afterwards show that the nodes themselves
    // moved.
    SurfacePtrList::Node* head = list.first;
    SurfacePtrList::Node* tail = list.last;
    target.TakeAll(list);
    EXPECT_EQ(target.first, head);
    EXPECT_EQ(target.last, tail);
    EXPECT_EQ(target.GetCount(), 4);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.first, nullptr);

    SurfacePtrList other, out;
    other.AddTail(&s[0]);
    out.AddTail(&s[1]);
    target.Concatenate(other, out);
    // The s1 that out held before is gone, and s0, present in both inputs, appears twice.
    EXPECT_EQ(items(out), (std::vector<BSplineSurface*>{&s[3], &s[2], &s[1], &s[0], &s[0]}));

    // Deleting lists never deletes the surfaces they name (they live on this stack).
    SurfacePtrList* created = SurfacePtrList::Create(out);
    delete created;
    SurfacePtrList* array = SurfacePtrList::CreateArray(3);
    array[2].AddTail(&s[0]);
    delete[] array;
}
