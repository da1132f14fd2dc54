// Appending to and freeing a doubly linked list of records that carry prev and next
// links, given its first and last pointers.
#pragma once

namespace pellum::alt {

template <class Item>
void append_linked(Item*& first, Item*& last, Item* item) {
  item->next = nullptr;
  item->prev = last;
  if (last != nullptr)
    last->next = item;
  else
    first = item;
  last = item;
}

template <class Item>
void free_linked(Item*& first, Item*& last) {
  while (first != nullptr) {
    Item* next = first->next;
    delete first;
    first = next;
  }
  last = nullptr;
}

}  // namespace pellum::alt
