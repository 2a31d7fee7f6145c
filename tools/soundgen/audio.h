#pragma once
// Sample buffers shared by the synthesizers, the mastering and the encoder.
#include <cstddef>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;

// Interleaved float samples in [-1, 1].
struct Audio {
    int channels = 1;
    std::vector<float> samples;

    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
    float& at(size_t frame, int ch) { return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(ch)]; }
    float at(size_t frame, int ch) const { return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(ch)]; }
};

}  // namespace soundgen
