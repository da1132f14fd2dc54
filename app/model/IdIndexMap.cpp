/*
 * Maps node ids to 1-based list positions through either a direct array or chained hash buckets.
 * Build stores the range, lets ChooseLayout pick the mode and then fills the matching storage;
 * Lookup, ChainLength and Clear branch on that same mode. Clear has to run before a second Build,
 * which overwrites the storage pointers, and also after a failed one, which may leave storage
 * allocated.
 */
#include "IdIndexMap.h"

#include "MessageSink.h"

#include <new>

namespace {

constexpr int kPrimes[18] = {5,    11,   23,   41,    73,    139,   271,    523,    1033,
                             2083, 4129, 8221, 16453, 32803, 65537, 131301, 262147, 524287};

void ReportNoMemory() { ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY); }

}  // namespace

// The entry must be strictly above the count: 4 gives 5, 5 gives 11 and 100 gives 139.
int NextPrimeSize(int* size, int count)
{
    if (size == nullptr || count <= 0) return 1;
    for (int p : kPrimes) {
        if (p > count) {
            *size = p;
            return 0;
        }
    }
    *size = count;
    return 0;
}

int IdIndexMap::ChooseLayout(int n, int secondCount)
{
    if (n <= 0 || secondCount <= 0) return 1;
    count = n;
    // The range is computed in 64 bits because maxId - minId + 1 can overflow an int.
    const long long range = static_cast<long long>(maxId) - minId + 1;
    const long long s = range / n;
    // The division truncates: 100 ids over a range of 499 give 4 and stay direct, while a range of
    // 500 gives 5 and goes to buckets.
    if (s >= 5) {
        mode = 3;
        spread = static_cast<int>(s);
        NextPrimeSize(&bucketCount, n);
    } else {
        // Modes 1 and 2 are stored and searched alike; they differ only in whether the ids start
        // at 0 or 1.
        mode = (minId == 0 || minId == 1) ? 1 : 2;
        spread = 1;
        bucketCount = 1;
    }
    return 0;
}

int IdIndexMap::Build(int n, int secondCount, int maxIdIn, int minIdIn, const double* /*nodeRecords*/,
                      const int* ids)
{
    maxId = maxIdIn;
    minId = minIdIn;
    count = n;
    if (ids == nullptr || maxId < minId) return 1;
    if (ChooseLayout(n, secondCount) != 0) return 1;
    if (mode == 1 || mode == 2) {
        const long long range = static_cast<long long>(maxId) - minId + 1;
        slots = new (std::nothrow) IdSlot[static_cast<std::size_t>(range)]();
        if (slots == nullptr) {
            ReportNoMemory();
            return 1;
        }
        for (int i = 1; i <= count; ++i) {
            const int id = ids[i];
            // Ids outside minId..maxId would write outside the slots.
            if (id < 0 || id < minId || id > maxId) return 1;
            // A repeated id overwrites its slot, so the last position wins here.
            slots[id - minId] = IdSlot{id, i};
        }
        return 0;
    }
    buckets = new (std::nothrow) IdBucketNode[static_cast<std::size_t>(bucketCount)]();
    if (buckets == nullptr) {
        ReportNoMemory();
        return 1;
    }
    for (int i = 1; i <= count; ++i) {
        const int id = ids[i];
        if (id < 0) return 1; // a negative id has no bucket
        IdBucketNode* head = &buckets[id % bucketCount];
        // Both fields are tested because 0 is a valid id; a head holding id 0 has a position of at
        // least 1.
        if (head->id == 0 && head->position == 0) {
            head->id = id;
            head->position = i;
            continue;
        }
        IdBucketNode* node = new (std::nothrow) IdBucketNode{id, i, nullptr};
        if (node == nullptr) {
            ReportNoMemory();
            return 1;
        }
        // Colliding ids are appended in list order: with 139 buckets, 150 and 289 both fall into
        // bucket 11, 150 first if listed first.
        IdBucketNode* tail = head;
        while (tail->next != nullptr) tail = tail->next;
        tail->next = node;
    }
    return 0;
}

int IdIndexMap::Lookup(int id, int* position) const
{
    if (id < 0 || position == nullptr) return 1;
    if ((mode == 1 || mode == 2) && slots != nullptr) {
        // The range test protects the index. An id inside the range but not in the list returns 0
        // with position 0, so callers must check the position too.
        if (id < minId || id > maxId) {
            *position = 0;
            return 1;
        }
        *position = slots[id - minId].position;
        return 0;
    }
    if (mode == 3 && buckets != nullptr) {
        for (const IdBucketNode* node = &buckets[id % bucketCount]; node != nullptr; node = node->next) {
            // The position test keeps an empty head from matching id 0.
            if (node->id == id && node->position != 0) {
                *position = node->position;
                break;
            }
        }
        return 0;
    }
    *position = 0;
    return 1;
}

int IdIndexMap::ChainLength(int bucket) const
{
    if (mode != 3 || buckets == nullptr || bucket < 0 || bucket >= bucketCount) return 0;
    int n = 0;
    for (const IdBucketNode* node = &buckets[bucket]; node != nullptr; node = node->next)
        if (node->position != 0) ++n;
    return n;
}

int IdIndexMap::Clear()
{
    int result = 1;
    if ((mode == 1 || mode == 2) && slots != nullptr) {
        // The slots are always this map's own: freed whatever the first slot holds.
        delete[] slots;
        result = 0;
    } else if (mode == 3 && buckets != nullptr) {
        // Only the nodes behind the heads were allocated singly; the heads go with the array.
        for (int b = 0; b < bucketCount; ++b) {
            IdBucketNode* node = buckets[b].next;
            while (node != nullptr) {
                IdBucketNode* next = node->next;
                delete node;
                node = next;
            }
        }
        delete[] buckets;
        result = 0;
    }
    // Null pointers make a second Clear return 1 and a later Lookup fail instead of reading freed
    // storage.
    slots = nullptr;
    buckets = nullptr;
    return result;
}
