#include "engine/dictionary.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Map = engine::Dictionary<int32_t, int32_t>;
using Entries = std::vector<std::pair<int32_t, int32_t>>;

namespace {
Entries EntriesOf(const Map& m) { return {m.begin(), m.end()}; }
}  // namespace

TEST(Dictionary, KeepsInsertionOrderAndTheSerializersBookkeeping) {
    Map m;
    EXPECT_EQ(m.bucketCount(), 0);
    m.Set(5, 1);
    m.Set(1, 2);
    m.Set(7, 0);
    m.Set(5, 3);  // replacing keeps the place and counts as a change
    EXPECT_EQ(EntriesOf(m), (Entries{{5, 3}, {1, 2}, {7, 0}}));
    EXPECT_EQ(m.version(), 4u);
    EXPECT_EQ(m.bucketCount(), 3);
    m.Set(9, 9);  // a fourth entry outgrows three buckets
    EXPECT_EQ(m.bucketCount(), 7);
    EXPECT_THROW(m.Add(9, 1), std::invalid_argument);

    // Clearing keeps the buckets, so the stored map still carries its (empty) pairs.
    m.Clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.version(), 6u);
    EXPECT_EQ(m.bucketCount(), 7);
    m.Set(2, 2);
    EXPECT_EQ(EntriesOf(m), (Entries{{2, 2}}));
}

TEST(Dictionary, RestoresAsTheSerializerRebuildsAMap) {
    Map restored = Map::Restore(12, 17, {{3, 1}, {1, 0}});
    EXPECT_EQ(EntriesOf(restored), (Entries{{3, 1}, {1, 0}}));
    EXPECT_EQ(restored.version(), 12u);
    EXPECT_EQ(restored.bucketCount(), 17);
    // Without buckets the stored pairs are not read back.
    EXPECT_TRUE(Map::Restore(3, 0, {{3, 1}}).empty());
    // More pairs than stored buckets grow them on the way in.
    EXPECT_EQ(Map::Restore(4, 3, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}).bucketCount(), 7);
}
