/*
 * Appends bytes to a zero-filled vector whose size is the capacity; with 256 held, a write ending
 * at 300 grows it to 512.
 */
#include "engine/growable_buffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

void GrowableBuffer::Write(const uint8_t* data, size_t size) {
    size_t needed = size_ + size;
    if (needed > bytes_.size()) {
        size_t capacity = std::max<size_t>(needed, 256);
        capacity = std::max(capacity, bytes_.size() * 2);
        bytes_.resize(capacity, 0);
    }
    if (size > 0) std::memcpy(bytes_.data() + size_, data, size);
    size_ = needed;
}

}  // namespace engine
