// The heap of scene objects and components: blocks never overlap, keep the general heap's
// alignment, and a freed block serves the next of its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/object_heap.h"

namespace {

struct Block {
    unsigned char* p;
    size_t size;
};

// Fills each block with its own byte and checks that every block still holds it.
void Fill(const Block& b, size_t i) { std::memset(b.p, static_cast<int>(i & 0xff), b.size); }
bool Holds(const Block& b, size_t i) {
    return std::all_of(b.p, b.p + b.size, [i](unsigned char c) { return c == (i & 0xff); });
}

}  // namespace

TEST(ObjectHeap, BlocksOfEverySizeAreAlignedAndApart) {
    const size_t sizes[] = {1, 8, 15, 16, 17, 48, 100, 152, 255, 256, 511, 512, 513, 2000, 70000};
    std::vector<Block> blocks;
    for (int round = 0; round < 300; ++round)
        for (size_t size : sizes) {
            auto* p = static_cast<unsigned char*>(engine::ObjectHeapAllocate(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
            blocks.push_back({p, size});
            Fill(blocks.back(), blocks.size());
        }
    for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(Holds(blocks[i], i + 1)) << "block " << i;
    // Every other block freed and made again: the survivors keep their contents.
    for (size_t i = 0; i < blocks.size(); i += 2) engine::ObjectHeapFree(blocks[i].p, blocks[i].size);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i].p = static_cast<unsigned char*>(engine::ObjectHeapAllocate(blocks[i].size));
        Fill(blocks[i], i + 1);
    }
    for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(Holds(blocks[i], i + 1)) << "block " << i;
    for (const Block& b : blocks) engine::ObjectHeapFree(b.p, b.size);
    engine::ObjectHeapFree(nullptr, 16);
}
