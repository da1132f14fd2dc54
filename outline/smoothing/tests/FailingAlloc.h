#pragma once

// The tests link with calloc and free wrapped (see outline/CMakeLists.txt): while a
// HeapWatch lives, the library's calloc calls are counted, chosen ones fail, and the
// blocks handed out and given back are counted.
class HeapWatch {
public:
    // failAt: the 1-based number of the calloc call that returns null; 0 for none.
    explicit HeapWatch(int failAt = 0);
    ~HeapWatch();
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;

    int calls() const;        // calloc calls so far
    long outstanding() const;  // blocks handed out and not yet freed
    double bytes() const;      // bytes handed out in all
};
