// The sounds the build makes for the game: one for every clip the scene names, each as loud,
// as long and as prompt as the art direction asks, readable by the game's own loader, and the
// same bytes every time they are made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../battle/controller_fixture.h"
#include "clips.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/game_object.h"
#include "mastering.h"
#include "music.h"
#include "ogg_io.h"
#include "services/sound_system.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

fs::path SoundsDir() { return fs::path(FL_ASSETS_DIR) / "sounds"; }

// A file that cannot be read gives an empty vector, so callers that compare two files have to rule
// that out themselves.
std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The mean runs over the samples of all channels together. The audio must not be empty, as the sum
// is divided by the number of samples.
double RmsDb(const Audio& a) {
    double sum = 0;
    for (float s : a.samples) sum += static_cast<double>(s) * s;
    return ToDb(std::sqrt(sum / static_cast<double>(a.samples.size())));
}

// Time until the first sample within 30 dB of the peak, about 3 % of it, so faint noise before the
// sound does not count as its start. The index is divided by the channels to get frames: at 44100
// Hz, sample 882 of a stereo clip is frame 441, or 10 ms. Audio without samples gets 1e9, which no
// upper limit accepts.
double OnsetMs(const Audio& a) {
    const double floor = Peak(a) * std::pow(10.0, -30.0 / 20);
    for (size_t i = 0; i < a.samples.size(); ++i)
        if (std::fabs(a.samples[i]) >= floor) return 1000.0 * static_cast<double>(i / static_cast<size_t>(a.channels)) / kRate;
    return 1e9;
}

// The lengths the art direction gives each kind of sound, in seconds.
struct Range {
    double low, high;
};
// at() throws for a name without an entry, so a new clip needs its length added here before the
// tests can pass.
Range LengthOf(const std::string& clip) {
    static const std::map<std::string, Range> ranges = {
        {"button", {0.03, 0.06}},       {"damaged", {0.1, 0.25}},      {"dodged", {0.1, 0.25}},
        {"place", {0.1, 0.25}},         {"remove", {0.1, 0.25}},       {"attack_melee", {0.15, 0.4}},
        {"attack_magic", {0.15, 0.4}},  {"attack_projectile", {0.15, 0.4}}, {"attack_magic_projectile", {0.15, 0.4}},
        {"die", {0.4, 0.7}},            {"battle_start", {2, 4}},      {"win", {2, 4}},
        {"lose", {2, 4}},               {"bgm_home", {60, 120}},       {"bgm_battle", {60, 120}},
    };
    return ranges.at(clip);
}

using SoundSceneTest = MainSceneTest;

}  // namespace

TEST_F(SoundSceneTest, EveryClipTheGameNamesHasAGeneratedFileTheLoaderFinds) {
    Start();
    SoundSystem* sound = SoundSystem::Inst();
    ASSERT_NE(sound, nullptr);
    std::set<std::string> named;
    for (const engine::AudioClip* c :
         {&sound->defaultButtonSound, &sound->homeBgm, &sound->battleBgm, &sound->startSound, &sound->winSound,
          &sound->loseSound, &sound->placeSound, &sound->removeSound, &sound->phygicsAttackSound, &sound->magicAttackSound,
          &sound->projectileAttackSound, &sound->magicProjectileAttackSound, &sound->damagedSound, &sound->dodgedSound,
          &sound->dieSound, &sound->bgmAudioSource->clip}) {
        // The pointers lead to the fields of the live sound system, so a field left unset in the
        // scene fails here.
        EXPECT_FALSE(c->empty());
        named.insert(c->name);
    }
    // Buttons with a click of their own name theirs.
    for (engine::GameObject* obj : engine::Scene::Current().AllObjects())
        for (ButtonSound* b : obj->GetComponentsInChildren<ButtonSound>(true))
            if (!b->otherSound.empty()) named.insert(b->otherSound.name);
    // The source's clip is also in the list above, but as it is the home theme it adds no new name
    // to the set.
    EXPECT_EQ(sound->bgmAudioSource->clip.name, sound->homeBgm.name);  // the home theme plays
    EXPECT_TRUE(sound->bgmAudioSource->loop);
    // Fifteen fields with different names. A button's own sound has to be one of these, since a
    // further name would raise the count. The set also absorbs a ButtonSound that is met again
    // through each of its parents.
    EXPECT_EQ(named.size(), 15u);
    for (const std::string& name : named) {
        EXPECT_NE(FindClip(name), nullptr) << name << " is not made by the sound generator";
        // The path is asked of the game's own device, so this checks the folder and file name the
        // game will use and not just that the generator knows the clip.
        std::string path = engine::SdlAudioDevice::ClipPath(name);
        EXPECT_EQ(path, (SoundsDir() / (name + ".ogg")).string()) << name;
    }
}

TEST(GeneratedSounds, EveryClipIsNormalisedAudibleAndAsLongAndPromptAsItsKindAsks) {
    for (const ClipInfo& clip : AllClips()) {
        SCOPED_TRACE(clip.name);
        Audio a = DecodeVorbis(Bytes(SoundsDir() / (clip.name + ".ogg")));
        double peakDb = ToDb(Peak(a));
        // -1 dBFS, before the game's volumes: nothing clips, and nothing is left quiet.
        EXPECT_LE(peakDb, -1.0 + 1e-3);
        // Effects are brought up to the peak limit, so they may lie only 0.7 dB below it. Music is
        // set by its loudness, and its peak falls where it may, down to -6.
        EXPECT_GE(peakDb, clip.kind == ClipKind::Music ? -6.0 : -1.7);
        EXPECT_GT(RmsDb(a), -35.0);
        Range length = LengthOf(clip.name);
        EXPECT_GE(a.seconds(), length.low);
        EXPECT_LE(a.seconds(), length.high);
        // Short sounds have to start at once and are done here. The checks below on channels,
        // loudness and the loop hold for music only.
        if (clip.kind != ClipKind::Music) {
            EXPECT_LE(OnsetMs(a), 10.0);
            continue;
        }
        EXPECT_EQ(a.channels, 2);
        EXPECT_NEAR(IntegratedLoudness(a), -16.0, 1.0);
        // The loop is a whole number of bars and its end runs into its start like any other step.
        Score score = ScoreFor(clip.name);
        // Worked out from the score's beats and rounded to the nearest frame: one frame more or
        // less would already put the loop out of step.
        EXPECT_EQ(a.frames(), static_cast<size_t>(std::llround(score.SecondsOf(score.beats()) * kRate)));
        EXPECT_LE(SeamStep(a), 1.0);
    }
}

TEST(GeneratedSounds, TheGamesMixerReadsEveryClip) {
    // The driver has to be set before the device is made, as SDL reads it when it opens the audio.
    // The dummy driver lets the test run on a machine without a sound card.
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    engine::Log::SetQuiet(true);
    engine::SdlAudioDevice audio;
    ASSERT_FALSE(audio.silent());
    for (const ClipInfo& clip : AllClips()) {
        std::string path = (SoundsDir() / (clip.name + ".ogg")).string();
        // Music is loaded by the mixer directly, while effects go through the game's device. There
        // a channel number of 0 or more shows that the clip was loaded and started.
        if (clip.kind == ClipKind::Music) {
            Mix_Music* m = Mix_LoadMUS(path.c_str());
            EXPECT_NE(m, nullptr) << clip.name << ": " << Mix_GetError();
            if (m) Mix_FreeMusic(m);
        } else {
            audio.PlayEffect({clip.name}, 1);
            EXPECT_GE(audio.lastEffectChannel(), 0) << clip.name;
        }
    }
    engine::Log::SetQuiet(false);
}

TEST(GeneratedSounds, TheGeneratorMakesTheSameBytesAgain) {
    fs::path dir = fs::temp_directory_path() / ("frontline-sounds-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Three jobs at once, so the result must not depend on which clip is finished first.
    std::string cmd = std::string(FL_SOUNDGEN) + " --soundfont " + FL_SOUNDFONT + " --out " + dir.string() + " --jobs 3 all";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const ClipInfo& clip : AllClips()) {
        std::vector<uint8_t> again = Bytes(dir / (clip.name + ".ogg")), built = Bytes(SoundsDir() / (clip.name + ".ogg"));
        // If both copies were missing, the two empty vectors would be equal and the next check
        // would pass.
        EXPECT_FALSE(again.empty()) << clip.name;
        EXPECT_TRUE(again == built) << clip.name << " differs from the build's copy";
    }
    fs::remove_all(dir);
}
