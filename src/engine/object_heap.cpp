#include "engine/object_heap.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define FL_OBJECT_HEAP_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FL_OBJECT_HEAP_OFF 1
#endif
#endif

namespace engine {

#ifdef FL_OBJECT_HEAP_OFF

void* ObjectHeapAllocate(std::size_t size) { return ::operator new(size); }
void ObjectHeapFree(void* block, std::size_t size) noexcept { ::operator delete(block, size); }

#else

namespace {

constexpr std::size_t kGrain = 16;  // the general heap's alignment, kept by every block
constexpr std::size_t kLargest = 512;
constexpr std::size_t kSlab = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// One per thread, so that no lock is taken; a block freed on another thread joins that one's.
struct Heap {
    FreeBlock* free[kLargest / kGrain + 1];
    char* next;
    char* end;
};
thread_local Heap t_heap{};

std::size_t SizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* ObjectHeapAllocate(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    Heap& heap = t_heap;
    const std::size_t cls = SizeClass(size == 0 ? 1 : size);
    if (FreeBlock* b = heap.free[cls]) {
        heap.free[cls] = b->next;
        return b;
    }
    const std::size_t bytes = cls * kGrain;
    if (static_cast<std::size_t>(heap.end - heap.next) < bytes) {
        // What is left of the old slab (less than one block) stays unused.
        heap.next = static_cast<char*>(::operator new(kSlab));
        heap.end = heap.next + kSlab;
    }
    void* b = heap.next;
    heap.next += bytes;
    return b;
}

void ObjectHeapFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block, size);
        return;
    }
    Heap& heap = t_heap;
    const std::size_t cls = SizeClass(size == 0 ? 1 : size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = heap.free[cls];
    heap.free[cls] = b;
}

#endif

}  // namespace engine
