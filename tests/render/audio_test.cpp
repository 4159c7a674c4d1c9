/*
 * Plays generated silent clips through an SDL_mixer backend and checks which sources sound and at
 * what channel volume. The engine owns the backend; the fixture keeps a raw pointer to ask about
 * single sources, while Mix_Playing(-1) gives the mixer's own count over its channels. Play,
 * SetVolume, Stop and deactivation are expected to act at once, but volumes written straight to a
 * field or to the settings need an Update first. Clips play in real time, so the test of clips
 * that end has to wait on the clock.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/render/SdlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Resources.h"
#include "platform/services/AppServices.h"

using namespace Platform;
using App::SdlAudioBackend;

namespace {

// A file in the temporary folder named after the running test.
std::string TempPath(const std::string& name) {
    // GoogleTest returns null here when no test is running, so this may be called from SetUp or a
    // test body but not from a static initialiser. Several tests write "long.wav"; the prefix
    // keeps their files apart.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::path(::testing::TempDir()) /
            (std::string(info->test_suite_name()) + "." + info->name() + "." + name))
        .string();
}

// A mono 16-bit WAV file of silence.
std::shared_ptr<AudioClip> WriteWav(const std::string& name, float seconds) {
    const std::string path = TempPath(name);
    // Two bytes per mono sample. 5 seconds give 110250 samples and 220500 bytes; 0.05 seconds give
    // 1102.5, cut to 1102 samples and 2204 bytes.
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(seconds * rate),
                   bytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    // Both helpers copy the value as it lies in memory, which matches the little-endian fields of
    // a WAV file on a little-endian host.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVE", 4);
    f.write("fmt ", 4), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    f.write("data", 4), u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
    auto clip = std::make_shared<AudioClip>();
    clip->absolutePath = path;
    clip->path = clip->name = name;
    clip->length = seconds;
    return clip;
}

// Sounds go to SDL's dummy driver: no sound card is needed.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<SdlAudioBackend>("dummy");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with audio
        // and source still null.
        ASSERT_TRUE(backend->ok()) << backend->error();
        // The address is taken before the move empties the unique_ptr; it stays valid only while
        // the engine keeps this backend.
        audio = backend.get();
        e.SetAudioBackend(std::move(backend));
        e.NewScene("Test");
        source = e.CreateObject("Speaker")->AddComponent<AudioSource>();
        // Set before the first frame, so that a sound starts only when a test calls Play.
        source->playOnAwake = false;
        driver.Step();
    }
    // Waits (in real time: the mixer plays in real time) until the source is silent.
    bool FallsSilentWithin(double seconds) {
        // The steady clock keeps the deadline right even if the system time is changed during the
        // wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (!audio->IsPlaying(*source)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    Engine e;
    // Built from e, so it must be declared after it; members are destroyed in reverse order, the
    // driver before the engine.
    HeadlessDriver driver{e};
    SdlAudioBackend* audio = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, SourcesPlayAtTheirVolumeAndStop) {
    source->clip = WriteWav("long.wav", 5);
    source->volume = 0.5f;
    source->Play();
    EXPECT_TRUE(audio->IsPlaying(*source));
    // MIX_MAX_VOLUME is 128, so the volumes 0.5, 1 and 0.25 come out as 64, 128 and 32.
    EXPECT_EQ(audio->ChannelVolume(*source), MIX_MAX_VOLUME / 2);
    source->SetVolume(1);
    EXPECT_EQ(audio->ChannelVolume(*source), MIX_MAX_VOLUME);
    source->volume = 0.25f;  // set directly: followed at the next update
    audio->Update();
    EXPECT_EQ(audio->ChannelVolume(*source), MIX_MAX_VOLUME / 4);
    source->Play();  // restarts on one channel
    EXPECT_EQ(Mix_Playing(-1), 1);
    source->Stop();
    EXPECT_FALSE(audio->IsPlaying(*source));
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(audio->ClipLoads(), 1u) << "decoded once";
}

TEST_F(AudioTest, TheReadersMusicAndSoundVolumesScaleLoopingAndOtherSources) {
    auto* music = e.CreateObject("Music")->AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->loop = true;
    // Both sources share one clip, so only the loop flag decides which setting scales them: the
    // looping one follows musicVolume (64), the other soundVolume (32).
    music->clip = source->clip = WriteWav("long.wav", 5);
    e.app().settings().musicVolume = 0.5f;
    e.app().settings().soundVolume = 0.25f;
    source->Play();
    music->Play();
    EXPECT_EQ(audio->ChannelVolume(*music), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(audio->ChannelVolume(*source), MIX_MAX_VOLUME / 4);
    e.app().settings().soundVolume = 0;  // a change is heard at the next update
    audio->Update();
    EXPECT_EQ(audio->ChannelVolume(*source), 0);
    EXPECT_EQ(audio->ChannelVolume(*music), MIX_MAX_VOLUME / 2);
}

TEST_F(AudioTest, ShortClipsEndByThemselvesUnlessTheyLoop) {
    source->clip = WriteWav("short.wav", 0.05f);
    source->Play();
    EXPECT_TRUE(FallsSilentWithin(3));
    source->loop = true;
    source->Play();
    // About four times the clip's length, so a source that did not loop would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(audio->IsPlaying(*source)) << "looping";
}

TEST_F(AudioTest, SourcesThatAreGoneAreSilenced) {
    source->clip = WriteWav("long.wav", 5);
    source->Play();
    GameObject& speaker = source->gameObject();
    speaker.SetActive(false);  // disabling stops the source
    EXPECT_EQ(Mix_Playing(-1), 0);
    speaker.SetActive(true);
    source->Play();
    // Neither speaker nor source is used after this; the last check asks the mixer for its count
    // instead of asking about a destroyed source.
    e.Destroy(&speaker);
    driver.Step();
    audio->Update();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, MissingFilesAndClipsPlayNothing) {
    source->Play();  // no clip
    EXPECT_FALSE(audio->IsPlaying(*source));
    auto missing = std::make_shared<AudioClip>();
    missing->absolutePath = TempPath("none.wav");
    missing->length = 1;
    source->clip = missing;
    source->Play();
    // The second Play shows that a failed load is remembered: the counter stays at 1, and the
    // earlier Play without a clip added nothing to it.
    source->Play();
    EXPECT_FALSE(audio->IsPlaying(*source));
    EXPECT_EQ(audio->ClipLoads(), 1u) << "tried once";
}

}  // namespace
