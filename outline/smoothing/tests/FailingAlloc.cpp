/*
 * Counts calloc and free calls in linker-wrapped replacements that forward to the real functions;
 * constructing a HeapWatch resets and starts the shared file-level counters, and destroying it
 * stops them without clearing them.
 */
#include "FailingAlloc.h"

#include <cstddef>

extern "C" {
void* __real_calloc(std::size_t count, std::size_t size);
void __real_free(void* p);

namespace {
bool watching = false;
int failAtCall = 0;
int callCount = 0;
long liveBlocks = 0;
double handedOut = 0;
}  // namespace

void* __wrap_calloc(std::size_t count, std::size_t size) {
    if (!watching) return __real_calloc(count, size);
    // The failed call still counts but hands out nothing; a failAtCall of 0 matches no call, since
    // the first is number 1.
    if (++callCount == failAtCall) return nullptr;
    void* p = __real_calloc(count, size);
    if (p) {
        ++liveBlocks;
        handedOut += static_cast<double>(count) * static_cast<double>(size);
    }
    return p;
}

void __wrap_free(void* p) {
    if (watching && p) --liveBlocks;
    __real_free(p);
}
}

HeapWatch::HeapWatch(int failAt) {
    failAtCall = failAt;
    callCount = 0;
    liveBlocks = 0;
    handedOut = 0;
    watching = true;
}

HeapWatch::~HeapWatch() { watching = false; }

int HeapWatch::calls() const { return callCount; }

long HeapWatch::outstanding() const { return liveBlocks; }

double HeapWatch::bytes() const { return handedOut; }
