#pragma once
#include <cstddef>

namespace engine {

// Memory for scene objects and components: thousands of blocks of a few small sizes, made
// together (a scene's build, a battle's units) and freed together. A freed block waits in a list
// for the next block of its size, where the general heap would sort and merge each one at many
// times the cost. The blocks are the general heap's in sanitizer builds, which watch them.
void* ObjectHeapAllocate(std::size_t size);
void ObjectHeapFree(void* block, std::size_t size) noexcept;

}  // namespace engine
