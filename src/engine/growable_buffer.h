#pragma once
// The growable byte buffer a record is serialized into. Its capacity follows one exact rule
// because the stored value is the whole capacity, zero tail included: starting from 0, a write
// that needs a length beyond the capacity sets it to that length, raised to 256 if smaller and
// to twice the old capacity if that is larger still.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GrowableBuffer {
public:
    void Write(const uint8_t* data, size_t size);
    void WriteByte(uint8_t b) { Write(&b, 1); }

    size_t size() const { return size_; }
    size_t capacity() const { return bytes_.size(); }
    // Every byte of the capacity; the ones past size() are zero.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t size_ = 0;
};

}  // namespace engine
