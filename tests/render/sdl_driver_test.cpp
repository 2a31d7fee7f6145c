/*
 * Tests the SDL backend against environments in which a display or sound device is absent or
 * faked. Environment variables choose the SDL driver before each backend object is built, and are
 * put back when the scope ends. The window test expects construction to throw and the windowed
 * entry point to turn that into one stderr line. The audio tests share a fixture that points the
 * global content path at a temporary folder, then judge playback through SDL_mixer's own channel
 * state and the captured log.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/application.h"
#include "engine/backend/sdl/run_windowed.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/log.h"

namespace {
// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

void WriteBeepWav(const std::string& path) {
    // 22050 / 5 gives 4410 samples, a fifth of a second.
    const int rate = 22050, samples = rate / 5;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The size of all that follows this field: 36 header bytes plus 4410 * 2 of samples, 8856.
    u32(36 + samples * 2);
    f.write("WAVEfmt ", 8);
    // The fmt chunk: 16 bytes long, PCM, mono, sample rate, bytes per second, bytes per frame,
    // bits per sample. The comma operator keeps the writes in this order.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    f.write("data", 4);
    u32(samples * 2);
    // Going through int16_t keeps the sign bits of negative samples: -8000 is stored as 57536.
    for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.2))));
}
}  // namespace

TEST(SdlDriverTest, WithoutADisplayTheWindowFailsWithOneEnglishSentence) {
    engine::Log::SetQuiet(true);
    struct Case {
        const char* display;
        const char* driver;  // null: not set
        // Compared as a prefix, so the second case can stop at the bracket before SDL's own
        // wording.
        const char* says;
    };
    const Case cases[] = {
        // Nothing names a display at all.
        {nullptr, nullptr, "frontline: no display: set DISPLAY or use ./dev run\n"},
        // A driver is named but cannot open: why comes after the same advice.
        {nullptr, "frontline-no-such-display", "frontline: no display: set DISPLAY or use ./dev run ("},
    };
    for (const Case& c : cases) {
        ScopedEnv display("DISPLAY", c.display ? c.display : "");
        ScopedEnv wayland("WAYLAND_DISPLAY", "");
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver ? c.driver : "");
        try {
            engine::SdlBackend backend;
            ADD_FAILURE() << "a window opened";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("no display: set DISPLAY or use ./dev run", 0), 0u) << e.what();
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(engine::RunWindowed("Anything"), 1);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
        // The prefix check ignores what follows, so this ensures the reason adds no second line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    }
    engine::Log::SetQuiet(false);
}

TEST(SdlDriverTest, VolumesMapOntoTheMixerScale) {
    // Out-of-range volumes clamp to 0 and 128. 0.1 * 128 is 12.8, so 13 shows rounding, not
    // truncation.
    const std::pair<float, int> cases[] = {{0, 0}, {1, 128}, {0.5f, 64}, {-1, 0}, {2, 128}, {0.1f, 13}};
    for (auto [v, want] : cases) EXPECT_EQ(engine::SdlAudioDevice::MixerVolume(v), want) << v;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        saved_ = engine::Application::contentPath();
        // The process id keeps test processes running at once out of each other's folders.
        dir_ = std::filesystem::temp_directory_path() / ("frontline_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "sounds");
        engine::Application::SetContentPath(dir_.string());
    }
    void TearDown() override {
        engine::Application::SetContentPath(saved_);
        std::filesystem::remove_all(dir_);
        engine::Log::SetQuiet(false);
    }
    std::filesystem::path dir_;
    std::string saved_;
};

TEST_F(SdlAudioTest, EffectsOverlapOnFreeChannelsAtTheirVolumeAndAMissingClipIsLoggedOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    WriteBeepWav((dir_ / "sounds/beep.wav").string());
    engine::Log::StartCapture();
    engine::SdlAudioDevice audio;
    ASSERT_FALSE(audio.silent());
    audio.PlayEffect({"beep"}, 0.5f);
    int first = audio.lastEffectChannel();
    ASSERT_GE(first, 0);
    // A volume of -1 asks SDL_mixer for the current value without changing it.
    EXPECT_EQ(Mix_Volume(first, -1), 64);
    audio.PlayEffect({"beep"}, 1);
    int second = audio.lastEffectChannel();
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Mix_Volume(second, -1), 128);
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.PlayEffect({"nope"}, 1);
    audio.PlayEffect({"nope"}, 1);
    audio.PlayMusic({"nope"}, 1, true);
    // A failed effect resets the channel, so the one left by the second beep is not reported
    // again.
    EXPECT_EQ(audio.lastEffectChannel(), -1);
    auto lines = engine::Log::StopCapture();
    // Two effects and one music request for the same missing clip share a single log line.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("\"nope\"") != std::string::npos; }),
              1);
}

TEST_F(SdlAudioTest, WithoutAnAudioDeviceEverythingIsSilentAfterOneLogLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "frontline-no-such-audio");
    WriteBeepWav((dir_ / "sounds/beep.wav").string());
    engine::Log::StartCapture();
    {
        // Destroyed before the capture stops, so lines logged during its teardown count too.
        engine::SdlAudioDevice audio;
        EXPECT_TRUE(audio.silent());
        audio.PlayMusic({"beep"}, 1, true);
        audio.SetMusicVolume(0.3f);
        audio.PlayEffect({"beep"}, 1);
        audio.StopMusic();
        EXPECT_EQ(audio.lastEffectChannel(), -1);
    }
    auto lines = engine::Log::StopCapture();
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("plays silently"), std::string::npos) << lines[0];
}
