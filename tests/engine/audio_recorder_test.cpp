// The headless audio device keeps the newest requests only, so a long headless run stays small.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"

TEST(RecordingAudioDevice, KeepsABoundedHistoryOfTheNewestRequests) {
    engine::RecordingAudioDevice device;
    const size_t played = engine::RecordingAudioDevice::kKeptRequests * 3 + 7;
    for (size_t i = 0; i < played; ++i) device.PlayEffect({"clip" + std::to_string(i)}, 1);
    ASSERT_EQ(device.requests.size(), engine::RecordingAudioDevice::kKeptRequests);
    EXPECT_EQ(device.requests.back().clip, "clip" + std::to_string(played - 1));
    EXPECT_EQ(device.requests.front().clip, "clip" + std::to_string(played - engine::RecordingAudioDevice::kKeptRequests));
}
