// The game's sound as a player hears it: the real game in a real window, with SDL's disk audio
// driver writing everything the mixer plays into a file, through placing an army and a battle.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "script_harness.h"

using nlohmann::json;

namespace {

// 44.1 kHz, 16-bit, stereo: the format the game opens its mixer with.
constexpr size_t kFramesPerSecond = 44100;

struct Heard {
    std::vector<int16_t> samples;
    double seconds() const { return static_cast<double>(samples.size()) / 2 / kFramesPerSecond; }
    // Peak over [from, to) seconds (negative: from the end), as a fraction of full scale.
    double Peak(double from = 0, double to = 1e9) const {
        double peak = 0;
        for (size_t i = Index(from); i < Index(to); ++i) peak = std::max(peak, std::fabs(samples[i] / 32768.0));
        return peak;
    }
    // Over the whole run.
    double Rms() const {
        double sum = 0;
        for (int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
        return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }
    size_t Index(double seconds) const {
        if (seconds < 0) seconds += this->seconds();
        return std::min(samples.size(), static_cast<size_t>(std::max(0.0, seconds) * kFramesPerSecond) * 2);
    }
};

class DiskAudioTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    }
    // Runs the script with both switches as given and returns what the audio device received.
    Heard Play(bool music, bool effects, const json& steps) {
        Seed(1);
        SeedSound(music, effects);
        std::filesystem::path raw = dataDir / "out.raw";
        ScriptRun run = Run(steps, "--window",
                            "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string() +
                                " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24'");
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err.find("plays silently"), std::string::npos) << run.err;
        std::ifstream in(raw, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Heard h;
        h.samples.resize(bytes.size() / 2);
        for (size_t i = 0; i < h.samples.size(); ++i)
            h.samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        return h;
    }
    // Start, place fifteen units (clicks and placements), and fight stage 1 to its end.
    static json Battle() {
        return Then(Then(json::array({{{"frames", 30}}}), WinningArmy()),
                    json::array({{{"click", "mainUI/PlayButton"}}, {{"frames", 600}}, {{"dump", "end"}}}));
    }
};

}  // namespace

TEST_F(DiskAudioTest, MusicAndEffectsReachTheDeviceAndTheSwitchesSilenceThemAtOnce) {
    // After the battle, back to placing: open the settings and turn both off.
    const std::string settings = "mainUI/SettingView/RootView/Panel/";
    Heard h = Play(true, true,
                   Then(Battle(), json::array({{{"click", "mainUI/ResultView/RootView/NextButton"}},
                                               {{"click", "mainUI/SimplePopupView/RootView/CloseButton"}},
                                               {{"click", "mainUI/SettingButton"}},
                                               {{"frames", 30}},
                                               {{"click", settings + "BgmRow/OffButton"}},
                                               {{"click", settings + "SoundFxRow/OffButton"}},
                                               {{"frames", 120}},
                                               {{"quit", true}}})));
    ASSERT_GT(h.seconds(), 8.0);
    EXPECT_GT(h.Rms(), 0.01);
    EXPECT_GT(h.Peak(0, -3), 0.1);
    // Nothing after the switches: the music stopped, and no effect started.
    EXPECT_EQ(h.Peak(-1.0), 0.0);
}

TEST_F(DiskAudioTest, WithTheMusicOffTheEffectsOfPlacingAndFightingAreHeard) {
    Heard h = Play(false, true, Battle());
    ASSERT_GT(h.seconds(), 8.0);
    EXPECT_GT(h.Peak(), 0.1);
    EXPECT_GT(h.Rms(), 0.002);
}

TEST_F(DiskAudioTest, WithBothSwitchesOffTheGameIsSilent) {
    Heard h = Play(false, false, Battle());
    ASSERT_GT(h.seconds(), 8.0);  // the device ran the whole time
    EXPECT_EQ(h.Peak(), 0.0);
}
