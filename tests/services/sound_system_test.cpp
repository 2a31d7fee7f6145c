/*
 * Checks which sounds are requested, at what volume and how often, by reading the requests that
 * the fixture's audio backend records. Battle sounds pass through a guard that holds back the same
 * clip for a short window, counted per clip name in duplicateAudioCounts; direct one-shots and
 * button clicks are tested apart from it. Frames are stepped by hand to open and close that
 * window. The music test also sets up a settings store of its own, because the on and off switches
 * come from the saved user record.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/kv_store.h"
#include "engine/ui/button.h"
#include "player/data_base_root.h"
#include "player/user_info_data_base.h"
#include "services/sound_system.h"

namespace {

using Kind = engine::AudioRequest::Kind;

class SoundSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The two sources and the clips are assigned between BeginBuild and EndBuild, before the
        // first frame runs. dodgedSound is not given a clip here.
        engine::Scene::Current().BeginBuild();
        engine::GameObject* obj = engine::GameObject::Create("SoundSystem");
        sound_ = obj->AddComponent<SoundSystem>();
        sound_->bgmAudioSource = engine::GameObject::Create("Bgm", obj)->AddComponent<engine::AudioSource>();
        sound_->bgmAudioSource->clip = {"bgm_home"};
        sound_->fxAudioSource = engine::GameObject::Create("Fx", obj)->AddComponent<engine::AudioSource>();
        sound_->dieSound = {"die"};
        sound_->damagedSound = {"damaged"};
        sound_->phygicsAttackSound = {"attack_melee"};
        sound_->defaultButtonSound = {"button"};
        engine::Scene::Current().EndBuild();
        Frames(1);
    }
    // Returns copies in the order they were recorded; an empty clip name matches every clip of
    // that kind.
    std::vector<engine::AudioRequest> Requests(Kind kind, const std::string& clip = {}) const {
        std::vector<engine::AudioRequest> out;
        for (const auto& r : backend_->recorder().requests)
            if (r.kind == kind && (clip.empty() || r.clip == clip)) out.push_back(r);
        return out;
    }
    SoundSystem* sound_ = nullptr;
};

TEST_F(SoundSystemTest, TheSameBattleClipStartsAtMostOncePerWindow) {
    // All ten calls fall in one frame, so only the first gets through. It also shows the volume
    // used when none is passed, 0.6.
    for (int i = 0; i < 10; ++i) sound_->PlayDieSound();
    ASSERT_EQ(Requests(Kind::Effect, "die").size(), 1u);
    EXPECT_EQ(Requests(Kind::Effect, "die")[0].volume, 0.6f);
    // Within 0.05 seconds (two frames at 60 per second) it is still held back.
    Frames(2);
    // Two frames are about 0.033 s, still inside the window. The refused call does not add to the
    // requests.
    sound_->PlayDieSound(0.6f);
    EXPECT_EQ(Requests(Kind::Effect, "die").size(), 1u);
    // Well after the window it plays again, once.
    Frames(4);
    // Six frames, 0.1 s, have now passed since the first sound. The first of these two calls plays
    // and the second is held back, which makes two requests in all.
    sound_->PlayDieSound(0.6f);
    sound_->PlayDieSound(0.6f);
    EXPECT_EQ(Requests(Kind::Effect, "die").size(), 2u);
    // The refused call is not counted: only the sound that started is.
    EXPECT_EQ(sound_->duplicateAudioCounts["die"], 1);
    Frames(6);
    EXPECT_EQ(sound_->duplicateAudioCounts["die"], 0);  // the entry stays, at 0
}

// The guard is kept per clip, so three different sounds in one frame all start.
TEST_F(SoundSystemTest, DifferentClipsDoNotBlockEachOther) {
    sound_->PlayMeleeAttackSound();
    sound_->PlayDamagedSound();
    sound_->PlayDieSound();
    EXPECT_EQ(Requests(Kind::Effect).size(), 3u);
}

// PlayOneShot goes round the guard, so the same clip may start twice in one frame.
TEST_F(SoundSystemTest, UnguardedOneShotsOverlap) {
    sound_->PlayOneShot(sound_->dieSound, 0.4f);
    sound_->PlayOneShot(sound_->dieSound, 0.4f);
    EXPECT_EQ(Requests(Kind::Effect, "die").size(), 2u);
}

TEST_F(SoundSystemTest, EffectsOffPlaysNothingAndLeavesTheGuardAlone) {
    sound_->fxOn = false;
    sound_->PlayDieSound();
    sound_->PlayOneShot(sound_->damagedSound, 0.5f);
    sound_->PlayDefaultButtonSound();
    EXPECT_TRUE(Requests(Kind::Effect).empty());
    // The switch is checked before the guard is touched: not even an entry at 0 is created, so
    // switching effects on again starts with nothing held back.
    EXPECT_TRUE(sound_->duplicateAudioCounts.empty());
}

TEST_F(SoundSystemTest, MissingClipPlaysNothing) {
    // A clip without a name stops the call before the guard too, so no entry appears under an
    // empty key.
    sound_->dodgedSound = {};
    sound_->PlayDodgedSound();
    EXPECT_TRUE(Requests(Kind::Effect).empty());
    EXPECT_TRUE(sound_->duplicateAudioCounts.empty());
}

TEST_F(SoundSystemTest, ButtonsPlayTheirOwnClipOrTheDefaultClick) {
    engine::Scene::Current().BeginBuild();
    auto* own = engine::GameObject::Create("Own")->AddComponent<engine::Button>();
    int clicks = 0;
    own->onClick = [&clicks] { ++clicks; };
    auto* ownSound = own->gameObject()->AddComponent<ButtonSound>();
    ownSound->otherSound = {"fanfare"};
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<engine::Button>();
    // Neither a clip nor an onClick handler is set on this button, and a click still plays the
    // default sound.
    plain->gameObject()->AddComponent<ButtonSound>();
    engine::Scene::Current().EndBuild();
    own->Click();
    plain->Click();
    // The sound does not replace the button's own handler, which runs once as well.
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(Requests(Kind::Effect, "fanfare").size(), 1u);
    EXPECT_EQ(Requests(Kind::Effect, "fanfare")[0].volume, 0.7f);
    ASSERT_EQ(Requests(Kind::Effect, "button").size(), 1u);
    EXPECT_EQ(Requests(Kind::Effect, "button")[0].volume, 0.4f);
}

TEST_F(SoundSystemTest, MusicFollowsTheSettingsRecord) {
    auto dir = std::filesystem::temp_directory_path() / ("fl-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::KvStore store(dir.string());
    // The store has to be current, and records loaded by earlier tests forgotten, before the first
    // Inst() call below; otherwise the settings could come from another test's record.
    engine::KvStore::SetCurrent(&store);
    DataBaseRoot::ForgetLoadedRecords();

    UserInfoDataBase::Inst().soundBgmOn = false;
    UserInfoDataBase::Inst().soundEffectOn = false;
    // LateStart copies the two switches from the record into the sound system and, with music off,
    // sends a single stop request.
    sound_->LateStart();
    EXPECT_FALSE(sound_->bgmOn);
    EXPECT_FALSE(sound_->fxOn);
    EXPECT_EQ(Requests(Kind::StopMusic).size(), 1u);

    UserInfoDataBase::Inst().soundBgmOn = true;
    // Changing the record alone does nothing; this call reads it again and starts the clip that
    // SetUp put on the music source.
    sound_->RefreshSoundOnOff();
    ASSERT_EQ(Requests(Kind::Music).size(), 1u);
    EXPECT_EQ(Requests(Kind::Music)[0].clip, "bgm_home");
    // A new clip replaces the source's clip and starts it from the beginning.
    sound_->PlayBgm({"bgm_battle"}, 0.3f);
    ASSERT_EQ(Requests(Kind::Music).size(), 2u);
    EXPECT_EQ(Requests(Kind::Music)[1].clip, "bgm_battle");
    EXPECT_EQ(Requests(Kind::Music)[1].volume, 0.3f);
    // An empty clip adds no request, so the total stays at two.
    sound_->PlayBgm({}, 0.3f);
    EXPECT_EQ(Requests(Kind::Music).size(), 2u);

    // Taken down in reverse: the records are dropped first, then the store stops being current and
    // is closed, and only then is its folder deleted.
    DataBaseRoot::ForgetLoadedRecords();
    engine::KvStore::SetCurrent(nullptr);
    store.Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
