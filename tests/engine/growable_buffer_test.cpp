/*
 * Checks how a byte buffer grows by replaying lists of write sizes. Each case names the sizes and
 * the capacity expected at the end, and the loop feeds them to a new buffer, so no case depends on
 * another.
 */
#include "engine/growable_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::GrowableBuffer;

TEST(GrowableBuffer, GrowsToTheNeededLengthAtLeast256AndAtLeastDouble) {
    struct Case {
        std::vector<size_t> writes;
        size_t capacity;
    };
    auto bytes = [](size_t count, size_t size) { return std::vector<size_t>(count, size); };
    auto then = [](std::vector<size_t> a, std::vector<size_t> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The number of writes matters as well as their total: 300 single bytes go from 256 to 512,
    // while one write of 300 gives 300. After 2000 single bytes the capacity is 2048; a write of
    // 4096 needs 6096, more than double, so the need wins.
    const Case cases[] = {
        {{}, 0},
        {bytes(1, 1), 256},
        {bytes(256, 1), 256},                    // a message of at most 256 bytes: 256
        {bytes(257, 1), 512},
        {bytes(300, 1), 512},                    // a 300-byte message: 512
        {bytes(75, 4), 512},
        {bytes(2568, 1), 4096},                  // the default battle record's message
        {bytes(1, 300), 300},                    // the first write alone sets the length
        {then(bytes(1, 1), bytes(1, 4096)), 4097},       // one write past twice the capacity
        {then(bytes(2000, 1), bytes(1, 4096)), 6096},
        {then(bytes(2000, 1), bytes(2, 1024)), 4096},
    };
    for (const Case& c : cases) {
        GrowableBuffer b;
        size_t total = 0;
        for (size_t n : c.writes) {
            std::vector<uint8_t> data(n, 0xab);
            b.Write(data.data(), n);
            total += n;
        }
        EXPECT_EQ(b.capacity(), c.capacity) << c.writes.size() << " writes, " << total << " bytes";
        EXPECT_EQ(b.size(), total);
        // The bytes cover the whole capacity, not just what was written, so the scans below can
        // check the zeroed tail too.
        ASSERT_EQ(b.bytes().size(), c.capacity);
        EXPECT_TRUE(std::all_of(b.bytes().begin(), b.bytes().begin() + static_cast<long>(total), [](uint8_t v) { return v == 0xab; }));
        EXPECT_TRUE(std::all_of(b.bytes().begin() + static_cast<long>(total), b.bytes().end(), [](uint8_t v) { return v == 0; }));
    }
}
