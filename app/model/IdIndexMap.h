#pragma once

// Position (1-based) of a node id in the node list, for meshes whose nodes
// carry arbitrary ids. Compact ids go into a direct array over their range,
// sparse ids (the range more than four times the count) into a hash table
// with chained buckets. Build sets the map up; Clear releases it and must be
// called before the map is destroyed.
struct IdSlot {
    int id = 0;
    int position = 0; // 0 = empty
};

struct IdBucketNode {
    int id = 0;
    int position = 0; // 0 with id 0 = empty head
    IdBucketNode* next = nullptr; // owned
};

// 1 for a null output or a count of 0 or less; else 0 with the first prime of
// the table above the count (the count itself from 524287 on).
int NextPrimeSize(int* size, int count);

class IdIndexMap {
public:
    IdIndexMap() = default;
    IdIndexMap(const IdIndexMap&) = delete;
    IdIndexMap& operator=(const IdIndexMap&) = delete;
    ~IdIndexMap() = default;

    // ids[1..count] with their smallest and largest value; the node records
    // are not read; secondCount must be positive. 0 done, 1 failed.
    int Build(int count, int secondCount, int maxId, int minId, const double* nodeRecords, const int* ids);
    int ChooseLayout(int count, int secondCount);
    // 0 with *position set (see the layouts), 1 for a negative id, a null
    // output, an id outside a direct map's range or a map without storage.
    int Lookup(int id, int* position) const;
    // 0 released, 1 nothing to release.
    int Clear();

    int GetMode() const { return mode; }
    int GetSpread() const { return spread; }
    int GetBucketCount() const { return bucketCount; }
    // Ids of bucket b's chain in order (for inspection).
    int ChainLength(int bucket) const;

private:
    int mode = 0;
    int maxId = 0;
    int minId = 0;
    int count = 0;
    int spread = 0;
    int bucketCount = 0;
    IdSlot* slots = nullptr;
    IdBucketNode* buckets = nullptr;
};
