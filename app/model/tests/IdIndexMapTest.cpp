/*
 * Drives the id-to-position map through its table layouts, edge cases and random id sets, then
 * covers the prime-size helper, the pointer containers and the light defaults. Positions count
 * from 1, so 0 can stand for an absent id. Lookup reports through two channels: the return value
 * tells whether the query was accepted, and the out parameter carries the position. A return of 0
 * therefore does not mean that the id was found.
 */
#include "IdIndexMap.h"
#include "LightSource.h"
#include "PtrVector.h"
#include "QZVList.h"
#include "QZVPoint3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace {

// Builds a map from a plain list that starts at index 0 and clears it at the end of the scope, so
// one block of a test can hold one layout. The list must not be empty, because its extremes are
// dereferenced.
struct Built {
    IdIndexMap map;
    int result = 1;
    explicit Built(const std::vector<int>& idsFrom0)
    {
        // Slot 0 is padding: the first real id sits at index 1, which is why it is found at
        // position 1.
        std::vector<int> ids(1, 0);
        ids.insert(ids.end(), idsFrom0.begin(), idsFrom0.end());
        const auto [lo, hi] = std::minmax_element(idsFrom0.begin(), idsFrom0.end());
        // The maximum goes in before the minimum. Both are ints, so the compiler would not notice
        // a swap.
        result = map.Build(static_cast<int>(idsFrom0.size()), 1, *hi, *lo, nullptr, ids.data());
    }
    ~Built() { map.Clear(); }
};

// The layout depends on where the ids start and on how thinly they are spread. Ten ids from 1 give
// mode 1, the same run from 1000 gives mode 2, and 1, 10, 20, 30 give mode 3 with several buckets.
// Gaps alone do not force hashing: 1, 5, 9, 13 stays in mode 1, and so does a set that starts at
// id 0.
TEST(IdIndexMapTest, LayoutsOfTheTable)
{
    struct Case {
        std::vector<int> ids;
        int mode, spread, buckets;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 1, 1},
        {{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}, 2, 1, 1},
        {{1, 10, 20, 30}, 3, 7, 5},
        {{1, 5, 9, 13}, 1, 1, 1},
        {{0, 3}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Built b(c.ids);
        EXPECT_EQ(b.result, 0);
        EXPECT_EQ(b.map.GetMode(), c.mode) << c.ids.back();
        EXPECT_EQ(b.map.GetSpread(), c.spread);
        EXPECT_EQ(b.map.GetBucketCount(), c.buckets);
    }
}

TEST(IdIndexMapTest, LookupsAtTheEdges)
{
    // A value no lookup can produce, so that "left unchanged" can be told from "set to 0".
    int position = -7;
    {
        Built b({1, 10, 20, 30});  // 10, 20 and 30 share bucket 0, chained in order
        // 10, 20 and 30 all leave remainder 0 when divided by the 5 buckets of this layout, while
        // 1 does not.
        EXPECT_EQ(b.map.ChainLength(0), 3);
        EXPECT_EQ(b.map.Lookup(20, &position), 0);
        EXPECT_EQ(position, 3);
        position = -7;
        EXPECT_EQ(b.map.Lookup(25, &position), 0);  // missing in a hashed map: unchanged
        EXPECT_EQ(position, -7);
        EXPECT_EQ(b.map.Lookup(-1, &position), 1);
        EXPECT_EQ(b.map.Lookup(1, nullptr), 1);
    }
    {
        // In a direct map a missing id inside the range is an accepted query that writes 0, unlike
        // the hashed map above, which leaves the caller's value alone.
        Built b({1, 5, 9, 13});
        EXPECT_EQ(b.map.Lookup(2, &position), 0);
        EXPECT_EQ(position, 0);
        EXPECT_EQ(b.map.Lookup(14, &position), 1);  // above maxId in a direct map
        EXPECT_EQ(position, 0);
        EXPECT_EQ(b.map.Lookup(13, &position), 0);
        EXPECT_EQ(position, 4);
    }
    {
        // Id 4 stands at positions 1 and 3, and the direct map gives 3.
        Built b({4, 7, 4});  // a later duplicate overwrites in a direct map
        EXPECT_EQ(b.map.Lookup(4, &position), 0);
        EXPECT_EQ(position, 3);
    }
    {
        Built b({1, 100, 1});  // in a hashed map the earlier one is found
        EXPECT_EQ(b.map.Lookup(1, &position), 0);
        EXPECT_EQ(position, 1);
    }
    {
        Built b({3, -4, 5});  // a negative id fails the build
        EXPECT_EQ(b.result, 1);
    }
    IdIndexMap unbuilt;
    // Position still held 1 from the duplicate check, so the 0 expected next shows that an unbuilt
    // map resets it although the call fails.
    EXPECT_EQ(unbuilt.Lookup(1, &position), 1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(unbuilt.Clear(), 1);
    const int ids[] = {0, 5};
    // A count of 0 is refused here, and a second argument of 0 in the following call.
    EXPECT_EQ(unbuilt.Build(0, 1, 5, 5, nullptr, ids), 1);
    EXPECT_EQ(unbuilt.Build(1, 0, 5, 5, nullptr, ids), 1);
}

// The result need not be the nearest prime: 5 leads to 11, passing over 7, while 4 leads to 5. A
// large request such as 600000 comes back as it is, although it is even.
TEST(IdIndexMapTest, NextPrimeSize)
{
    int size = 0;
    EXPECT_EQ(NextPrimeSize(&size, 5), 0);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(NextPrimeSize(&size, 4), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(NextPrimeSize(&size, 600000), 0);
    EXPECT_EQ(size, 600000);
    EXPECT_EQ(NextPrimeSize(&size, 0), 1);
    EXPECT_EQ(NextPrimeSize(nullptr, 3), 1);
}

// Random id sets, dense and sparse, against std::unordered_map.
TEST(IdIndexMapTest, AgreesWithUnorderedMapOnRandomIds)
{
    // The fixed seed and the plain remainders, without library distributions, give the same id
    // sets on every platform.
    std::mt19937 rng(3);
    for (int round = 0; round < 12; ++round) {
        const int count = 1 + static_cast<int>(rng() % 20000);
        // The rounds cycle through full, one-in-four and one-in-a-thousand density. The largest
        // range is 1000 * 20000 = 20 million, which still fits an int after the base is added. The
        // range is never below count, so enough distinct ids exist for the loop below to end.
        const int range = round % 3 == 0 ? count : round % 3 == 1 ? 4 * count : 1000 * count;
        const int base = static_cast<int>(rng() % 5000);
        std::unordered_set<int> seen;
        std::vector<int> ids;
        while (static_cast<int>(ids.size()) < count) {
            const int id = base + static_cast<int>(rng() % static_cast<unsigned>(range));
            if (seen.insert(id).second) ids.push_back(id);
        }
        std::unordered_map<int, int> reference;
        for (std::size_t i = 0; i < ids.size(); ++i) reference[ids[i]] = static_cast<int>(i) + 1;
        Built b(ids);
        ASSERT_EQ(b.result, 0);
        const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
        // The stride keeps the probes near 5000 at most: a span of 19999999 gives a step of 1 +
        // 3999 = 4000. The three extra ids on either side test the outside of the range.
        for (int probe = *lo - 3; probe <= *hi + 3; probe += 1 + (*hi - *lo) / 5000) {
            // Must be reset for each probe, since a hashed map leaves the value alone when the id
            // is missing.
            int position = 0;
            b.map.Lookup(probe, &position);
            const auto it = reference.find(probe);
            EXPECT_EQ(position, it == reference.end() ? 0 : it->second) << probe;
        }
        // The strided probes can step over stored ids, so each stored id is looked up as well.
        for (int id : ids) {
            int position = 0;
            EXPECT_EQ(b.map.Lookup(id, &position), 0);
            EXPECT_EQ(position, reference[id]);
        }
    }
}

TEST(PtrVectorTest, SharesAndNeverDeletesItsItems)
{
    // Both points live on the stack, so a container that deleted them would break the program.
    QZVPoint3D a(1, 2, 3), b(4, 5, 6);
    {
        auto* owned = new PtrVector<QZVPoint3D>;
        owned->push_back(&a);
        owned->push_back(&b);
        // The same pointer may be held twice; IndexOf gives the first place.
        owned->push_back(&a);
        EXPECT_EQ(owned->IndexOf(&a), 0);
        EXPECT_EQ(owned->IndexOf(&b), 1);
        EXPECT_EQ(owned->IndexOf(nullptr), -1);
        PtrVector<QZVPoint3D> copy(*owned);
        // Self-assignment must keep the three entries.
        copy = copy;
        EXPECT_EQ(copy.size(), 3u);
        std::vector<QZVPoint3D*>* base = owned;  // owned through a base pointer
        (void)base;
        delete owned;
    }
    EXPECT_EQ(a.GetX(), 1.0);  // still alive
    PtrVector<QZVPoint3D> empty;
    EXPECT_EQ(empty.IndexOf(&a), -1);
    PtrVector<QZVPoint3D> purged;
    // Destroying a PtrVector leaves its items alone, so items made with new need the explicit
    // purge.
    purged.push_back(new QZVPoint3D(0, 0, 0));
    PurgePtrVector(purged);
    EXPECT_TRUE(purged.empty());

    QZVList<QZVPoint3D> list;
    EXPECT_EQ(list.First(), nullptr);
    list.Append(&a);
    list.Append(&b);
    // First starts the walk and Next continues it from there, returning null past the end.
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Next(), &b);
    EXPECT_EQ(list.Next(), nullptr);

    const LightSource light(0x4001);  // GL_LIGHT1
    EXPECT_EQ(light.light, 0x4001);
    EXPECT_EQ(light.enabled, 0);
    EXPECT_EQ(light.position[2], 185000.0f);
    // A fourth coordinate of 1 makes OpenGL treat this as a light at a place, not as a direction.
    EXPECT_EQ(light.position[3], 1.0f);
}

}  // namespace
