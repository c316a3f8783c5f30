// The mixer on SDL's audio thread (the dummy driver, which drains in real time) and without any
// device at all.
#include "sound/ChannelGroup.h"
#include "sound/Dsp.h"
#include "sound/Sound.h"
#include "sound/System.h"

#include "DecodeGate.h"
#include "ScopedEnvironment.h"
#include "SoundFiles.h"
#include "TemporaryFolder.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Platform::Sound;

namespace
{
    using TestSupport::ScopedEnvironment;

    // Creates and initialises a system under whatever SDL_AUDIODRIVER the caller has set, so each
    // test sets the variable before calling this. Failures are recorded with EXPECT rather than
    // ASSERT, so the helper still returns and the caller goes on.
    System* MakeDeviceSystem()
    {
        System* system = nullptr;
        EXPECT_EQ(System::Create(&system, HEADER_VERSION), Result::Ok);
        EXPECT_EQ(system->Init(512, INIT_NORMAL, nullptr), Result::Ok);
        return system;
    }

    // Writes the samples as a file in the temporary folder and loads it through CreateSound, so
    // every sound takes the same file-decoding path the game uses. Names must differ within one
    // folder, or a later Write replaces an earlier file.
    Sound* MakeSound(System& aSystem, const TestSupport::TemporaryFolder& aFolder, const std::string& aName, const std::vector<float>& someSamples, Mode aMode)
    {
        const std::string path = (aFolder.Path() / aName).string();
        EXPECT_TRUE(SoundFiles::Write(path, someSamples));
        Sound* sound = nullptr;
        EXPECT_EQ(aSystem.CreateSound(path.c_str(), aMode, nullptr, &sound), Result::Ok);
        return sound;
    }

    bool IsPlaying(const Channel& aChannel)
    {
        // Stays false when IsPlaying reports an error, so a failed query reads as a channel that
        // has ended.
        bool playing = false;
        aChannel.IsPlaying(&playing);
        return playing;
    }

    // Calls aStep until aDone holds or two seconds pass; true when it held.
    template <typename Done, typename Step>
    bool WaitFor(Done&& aDone, Step&& aStep)
    {
        // Two seconds is far longer than any one-shot these tests play: the 2400-sample tone lasts
        // 50 ms.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!aDone())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                return false;
            }
            // The step, usually System::Update, runs between checks so the system's per-update
            // work keeps advancing while the test waits.
            aStep();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
}

// On the dummy driver SDL's thread mixes; without any driver the system mixes silently on the
// wall clock. Either way a one-shot ends in real time.
namespace
{
    // One row of the driver table: the value put in SDL_AUDIODRIVER and whether Init is expected
    // to end up with an open device.
    struct DriverCase
    {
        const char* myDriver;
        bool myOpensDevice;
    };

    // Lets gtest print the case readably in failure messages instead of dumping its bytes.
    void PrintTo(const DriverCase& aCase, std::ostream* anOut)
    {
        *anOut << "driver " << aCase.myDriver << (aCase.myOpensDevice ? " opens the device" : " leaves no device");
    }
}

class SoundOutput : public ::testing::TestWithParam<DriverCase>
{
};

TEST_P(SoundOutput, AOneShotEndsInRealTime)
{
    const auto [driverName, opensDevice] = GetParam();
    // Must be constructed before MakeDeviceSystem so that Init sees the chosen driver. The
    // variable is restored when the test ends.
    const ScopedEnvironment driver("SDL_AUDIODRIVER", driverName);
    TestSupport::TemporaryFolder folder;
    System* system = MakeDeviceSystem();
    EXPECT_EQ(system->IsDeviceOpen(), opensDevice);
    // 2400 samples of a 440 Hz tone, which is 50 ms at 48000 samples per second.
    Sound* sound = MakeSound(*system, folder, "short.wav", SoundFiles::Tone(2400, 440.0f), MODE_DEFAULT);
    Channel channel;
    ASSERT_EQ(system->PlaySound(sound, nullptr, false, &channel), Result::Ok);
    EXPECT_TRUE(IsPlaying(channel));
    // Under both drivers the one-shot has to end on its own within WaitFor's two seconds while the
    // test only calls Update.
    EXPECT_TRUE(WaitFor([&] { return !IsPlaying(channel); }, [&] { system->Update(); }));
    float frames[2];
    // `frames` has room for one frame of two floats. Under both drivers the system mixes by
    // itself, either on the device thread or silently on the wall clock, so a manual Render is
    // refused with WrongOutput.
    EXPECT_EQ(system->Render(frames, 1), Result::WrongOutput);
    system->Release();
}

// ParamName turns the driver names into test names: "dummy" becomes "Dummy" and "no-such-driver"
// becomes "NoSuchDriver".
INSTANTIATE_TEST_SUITE_P(Drivers, SoundOutput,
                         ::testing::Values(DriverCase{ "dummy", true }, DriverCase{ "no-such-driver", false }),
                         [](const auto& anInfo) { return TestSupport::ParamName(anInfo.param.myDriver); });

// The test thread plays, changes and stops channels and effects while SDL's thread mixes them.
TEST(SoundDevice, ControlCallsAndTheDeviceThreadShareTheMixer)
{
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    TestSupport::TemporaryFolder folder;
    System* system = MakeDeviceSystem();
    // Only the dummy driver gives the mixing thread that this test races against, so the test
    // stops if no device opened.
    ASSERT_TRUE(system->IsDeviceOpen());
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->GetMasterChannelGroup(&master), Result::Ok);
    // The looping noise keeps channels alive through the whole churn. The 960-sample shot (20 ms
    // at 48 kHz) ends quickly, so channels keep appearing and finishing.
    Sound* loop = MakeSound(*system, folder, "loop.wav", SoundFiles::Noise(4800), MODE_LOOP_NORMAL);
    Sound* shot = MakeSound(*system, folder, "shot.wav", SoundFiles::Tone(960, 880.0f), MODE_DEFAULT);

    Dsp* masterEcho = nullptr;
    ASSERT_EQ(system->CreateDspByType(DspType::Echo, &masterEcho), Result::Ok);
    // The echo sits at index 0 on the master group, so every channel's output passes through it
    // while its delay changes below.
    ASSERT_EQ(master->AddDsp(0, masterEcho), Result::Ok);

    std::vector<Channel> channels;
    // The loop runs for 300 ms of wall time, not for a fixed count, so the number of rounds
    // depends on scheduling.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round)
    {
        Channel channel;
        // Every third round plays the loop and the rest play the shot. Results are ignored because
        // channels may already have ended by the time they are changed.
        system->PlaySound(round % 3 == 0 ? loop : shot, nullptr, false, &channel);
        // Volume cycles through 0.0 to 0.9 in steps of 0.1. For example, round 13 gives 0.3, and
        // round 10 gives silence.
        channel.SetVolume(0.1f * static_cast<float>(round % 10));
        // Pitch sweeps from 0.8 to 1.19. For example, round 39 gives 0.8 + 0.39 = 1.19, and round
        // 40 returns to 0.8.
        channel.SetPitch(0.8f + 0.01f * static_cast<float>(round % 40));
        // Every fifth round attaches a fresh echo with a delay between 1 and 50. The test releases
        // its own handle right after AddDsp, so the effect stays attached but is no longer held by
        // the test.
        if (round % 5 == 0)
        {
            Dsp* echo = nullptr;
            system->CreateDspByType(DspType::Echo, &echo);
            echo->SetParameterFloat(ECHO_DELAY, 1.0f + static_cast<float>(round % 50));
            channel.AddDsp(0, echo);
            echo->Release();
        }
        channels.push_back(channel);
        // At most 20 channel handles are kept. The oldest is stopped and dropped, so Stop calls
        // land while the device thread mixes.
        if (channels.size() > 20)
        {
            channels.front().Stop();
            channels.erase(channels.begin());
        }
        // The master echo's delay moves between 10 and 109 every round while SDL's thread reads
        // it.
        masterEcho->SetParameterFloat(ECHO_DELAY, 10.0f + static_cast<float>(round % 100));
        system->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int playing = 0;
    EXPECT_EQ(system->GetChannelsPlaying(&playing), Result::Ok);
    // A loop played in the first round keeps sounding unless it was among the stopped handles, and
    // later loops keep playing, so at least one channel is counted.
    EXPECT_GT(playing, 0);
    // Stopping the master group must end every channel under it, including each handle still kept
    // in `channels`.
    EXPECT_EQ(master->Stop(), Result::Ok);
    for (const Channel& channel : channels)
    {
        EXPECT_FALSE(IsPlaying(channel));
    }
    shot->Release();
    system->Release();
}

// Looping music made and played at once while SDL's thread mixes; some sounds released while
// they still decode or play, the system released with decodes still pending.
TEST(SoundDevice, SoundsDecodeWhileTheDeviceMixes)
{
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    TestSupport::TemporaryFolder folder;
    const std::string path = (folder.Path() / "music.ogg").string();
    // 3 × 48000 × 2 = 288000 samples, which is three seconds of stereo at 48 kHz.
    ASSERT_TRUE(SoundFiles::Write(path, SoundFiles::Noise(3 * 48000 * 2, 4), 2, 48000, SoundFiles::Format::OggVorbis));
    System* system = MakeDeviceSystem();
    ASSERT_TRUE(system->IsDeviceOpen());
    std::vector<std::pair<Sound*, Channel>> playing;
    // Of the 12 sounds, those with i = 0, 3, 6 and 9 are played, those with i = 1, 4, 7 and 10 are
    // released at once, possibly mid-decode, and the rest stay held until the system goes.
    for (int i = 0; i < 12; ++i)
    {
        Sound* sound = nullptr;
        ASSERT_EQ(system->CreateSound(path.c_str(), MODE_LOOP_NORMAL, nullptr, &sound), Result::Ok);
        if (i % 3 == 0)
        {
            Channel channel;
            ASSERT_EQ(system->PlaySound(sound, nullptr, false, &channel), Result::Ok);
            playing.emplace_back(sound, channel);
        }
        else if (i % 3 == 1)
        {
            ASSERT_EQ(sound->Release(), Result::Ok);
        }
    }
    // The 30 ms pause gives the decodes and the device thread time to run before Update and the
    // checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(system->Update(), Result::Ok);
    for (const auto& [sound, channel] : playing)
    {
        EXPECT_TRUE(IsPlaying(channel));
    }
    // Releasing a playing sound must end its channel without touching the channels of the other
    // sounds made from the same file.
    ASSERT_EQ(playing.front().first->Release(), Result::Ok);
    EXPECT_FALSE(IsPlaying(playing.front().second));
    EXPECT_TRUE(IsPlaying(playing.back().second));
    // The remaining sounds are still held here, so the system's Release has to tidy up after them
    // itself.
    EXPECT_EQ(system->Release(), Result::Ok);
}

// Long music streams while SDL's thread mixes: several channels of one sound at once, pitch
// changes, a sound released while it plays, the system released with streams still playing.
TEST(SoundDevice, LongSoundsStreamWhileTheDeviceMixes)
{
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    TestSupport::TemporaryFolder folder;
    const std::string path = (folder.Path() / "long_music.ogg").string();
    // The file is one second longer than STREAM_AFTER_SECONDS: (STREAM_AFTER_SECONDS + 1) × 48000
    // frames of two channels.
    ASSERT_TRUE(SoundFiles::Write(path, SoundFiles::Noise((STREAM_AFTER_SECONDS + 1) * 48000 * 2, 5), 2, 48000, SoundFiles::Format::OggVorbis));
    System* system = MakeDeviceSystem();
    ASSERT_TRUE(system->IsDeviceOpen());
    Sound* music = nullptr;
    Sound* other = nullptr;
    ASSERT_EQ(system->CreateSound(path.c_str(), MODE_LOOP_NORMAL, nullptr, &music), Result::Ok);
    // Both sounds come from the same file. `music` loops for the three channels, while `other`
    // plays once and later gets released mid-play.
    ASSERT_EQ(system->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &other), Result::Ok);
    std::vector<Channel> channels(3);
    for (Channel& channel : channels)
    {
        ASSERT_EQ(system->PlaySound(music, nullptr, false, &channel), Result::Ok);
    }
    Channel shot;
    ASSERT_EQ(system->PlaySound(other, nullptr, false, &shot), Result::Ok);
    for (int i = 0; i < 10; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The pitch change rotates over the three channels with values 0.5, 0.75, 1.0 and 1.25.
        // For example, i = 5 sets channel 2 to 0.75.
        EXPECT_EQ(channels[static_cast<std::size_t>(i) % channels.size()].SetPitch(0.5f + 0.25f * static_cast<float>(i % 4)), Result::Ok);
        EXPECT_EQ(system->Update(), Result::Ok);
    }
    for (const Channel& channel : channels)
    {
        EXPECT_TRUE(IsPlaying(channel));
    }
    // About 100 ms in, the one-shot is far from its more than STREAM_AFTER_SECONDS length, so it
    // must still be playing.
    EXPECT_TRUE(IsPlaying(shot));
    // Releasing `other` ends only its own channel, and the looping music plays on.
    ASSERT_EQ(other->Release(), Result::Ok);
    EXPECT_FALSE(IsPlaying(shot));
    EXPECT_TRUE(IsPlaying(channels.front()));
    EXPECT_EQ(system->Release(), Result::Ok);
}

// A play never waits for its sound's decode: while the decode is held back the play has returned,
// its channel plays (silently, at its start) and takes volume, pitch, pause and effects; once the
// samples are published it plays through and ends in real time.
TEST(SoundSystem, APlayReturnsAtOnceWhileItsDecodeIsHeldBack)
{
    // The no-device case runs first, then the dummy device. Each pass builds its own gate, folder
    // and system.
    for (const char* driverName : {"no-such-driver", "dummy"})
    {
        SCOPED_TRACE(driverName);
        const ScopedEnvironment driver("SDL_AUDIODRIVER", driverName);
        TestSupport::TemporaryFolder folder;
        // The gate is created before the system, so the decode started by PlaySound below meets it
        // and waits until Open.
        DecodeGate gate;
        System* system = MakeDeviceSystem();
        // 50 ms of sound.
        Sound* sound = MakeSound(*system, folder, "short.wav", SoundFiles::Tone(2400, 440.0f), MODE_DEFAULT);
        Channel channel;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(system->PlaySound(sound, nullptr, false, &channel), Result::Ok);
        // The play must return quickly although its samples cannot be decoded yet. The one-second
        // bound leaves room for slow machines.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        ASSERT_TRUE(gate.WaitForStarted(1));
        // The held decode must run on a thread other than the test's, or PlaySound could not have
        // returned.
        EXPECT_NE(gate.Threads().front(), std::this_thread::get_id());
        int playing = 0;
        EXPECT_EQ(system->GetChannelsPlaying(&playing), Result::Ok);
        // A channel whose decode is pending already counts as playing.
        EXPECT_EQ(playing, 1);
        EXPECT_EQ(channel.SetVolume(0.5f), Result::Ok);
        EXPECT_EQ(channel.SetPitch(1.5f), Result::Ok);
        EXPECT_EQ(channel.SetPaused(true), Result::Ok);
        EXPECT_EQ(channel.SetPaused(false), Result::Ok);
        Dsp* echo = nullptr;
        ASSERT_EQ(system->CreateDspByType(DspType::Echo, &echo), Result::Ok);
        EXPECT_EQ(channel.AddDsp(0, echo), Result::Ok);
        // Four times the sound's length: a voice that played on would have ended.
        const auto held = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < held)
        {
            system->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(IsPlaying(channel));
        // Once the gate opens, the samples are published and the channel must play its 50 ms
        // through and end within WaitFor's two seconds.
        gate.Open();
        EXPECT_TRUE(WaitFor([&] { return !IsPlaying(channel); }, [&] { system->Update(); }));
        // A timeout would mean the decode went on without waiting for Open, and the hold above
        // would have proved nothing.
        EXPECT_FALSE(gate.HasTimedOut());
        EXPECT_EQ(system->Release(), Result::Ok);
    }
}
