#pragma once

// Deletes the object the pointer owns and clears the pointer.
template <class T>
void Discard(T*& owned)
{
    delete owned;
    owned = nullptr;
}
