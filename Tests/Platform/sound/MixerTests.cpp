/*
 * Tests the sound system's mixing, effects, decoding and streaming by rendering into memory and
 * comparing the output with sample values the test computes itself or with what libsndfile decodes
 * from the same file. The MixerTest fixture builds a System with memory output and 512 channels
 * before each test, writes sound files into a temporary folder and plays them. After each test it
 * releases the System, unless the test has already done so and set mySystem to null.
 * DecodeWholeAsStereo turns any file into the stereo frames the mixer should play, and most
 * comparisons are against it. DecodeGate holds decodes back on their threads, which shows that a
 * memory render gives the same samples however late a decode finishes. HeapInUse and the
 * address-space ceiling put bounds on how much memory a sound keeps.
 */
#include "sound/ChannelGroup.h"
#include "sound/Dsp.h"
#include "sound/Sound.h"
#include "sound/System.h"
#include "sound/impl/Mixer.h"

#include "AddressSpaceCeiling.h"
#include "BadInputFiles.h"
#include "DecodeGate.h"
#include "FileBytes.h"
#include "SoundFiles.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <malloc.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Platform::Sound;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator counts what it hands out; its runtime provides this.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
    // A system that mixes into memory, with sound files written on demand.
    class MixerTest : public ::testing::Test
    {
    protected:
        // Every step is an ASSERT, so a failed Create, SetOutput or Init stops the test before its
        // body runs; the 512 voices are more than any test here plays, except the one that closes
        // and re-inits with 2.
        void SetUp() override
        {
            ASSERT_EQ(System::Create(&mySystem, HEADER_VERSION), Result::Ok);
            ASSERT_EQ(mySystem->SetOutput(OutputType::Memory), Result::Ok);
            ASSERT_EQ(mySystem->Init(512, INIT_NORMAL, nullptr), Result::Ok);
            ASSERT_EQ(mySystem->GetMasterChannelGroup(&myMaster), Result::Ok);
        }

        // Tests that release the system themselves set mySystem to null, so it is not released a
        // second time here.
        void TearDown() override
        {
            if (mySystem != nullptr)
            {
                mySystem->Release();
            }
        }

        // Each call writes a new file named from the running myFileCount, so no two sounds share a
        // file. Failures are recorded with EXPECT, and the test goes on with whatever CreateSound
        // left in sound.
        Sound* MakeSound(const std::vector<float>& someSamples, Mode aMode = MODE_DEFAULT, int aChannels = 1, int aRate = 48000)
        {
            const std::string path = (myFolder.Path() / ("sound" + std::to_string(myFileCount++) + ".wav")).string();
            EXPECT_TRUE(SoundFiles::Write(path, someSamples, aChannels, aRate));
            Sound* sound = nullptr;
            EXPECT_EQ(mySystem->CreateSound(path.c_str(), aMode, nullptr, &sound), Result::Ok);
            return sound;
        }

        // Plays unpaused with no channel group; the returned handle stays a default, null Channel
        // if PlaySound does not write it.
        Channel PlayNow(Sound* aSound)
        {
            Channel channel;
            EXPECT_EQ(mySystem->PlaySound(aSound, nullptr, false, &channel), Result::Ok);
            return channel;
        }

        // The next frames of the mix, interleaved stereo.
        std::vector<float> Render(int aFrameCount)
        {
            // Prefilled with -99, so a sample the render did not write fails any comparison
            // instead of passing as silence.
            std::vector<float> frames(static_cast<std::size_t>(aFrameCount) * 2, -99.0f);
            EXPECT_EQ(mySystem->Render(frames.data(), aFrameCount), Result::Ok);
            return frames;
        }

        // Keeps every even sample, the left side of interleaved stereo: {L0, R0, L1, R1} gives
        // {L0, L1}. Tests that look only at the left rely on a mono sound playing the same on both
        // sides.
        static std::vector<float> Left(const std::vector<float>& someFrames)
        {
            std::vector<float> left;
            for (std::size_t i = 0; i < someFrames.size(); i += 2)
            {
                left.push_back(someFrames[i]);
            }
            return left;
        }

        // Delay is in milliseconds, feedback in percent and the two levels in decibels, as the
        // echo test converts them. The caller owns the returned effect and releases it.
        Dsp* MakeEcho(float aDelayMs, float aFeedback, float aDry, float aWet)
        {
            Dsp* echo = nullptr;
            EXPECT_EQ(mySystem->CreateDspByType(DspType::Echo, &echo), Result::Ok);
            EXPECT_EQ(echo->SetParameterFloat(ECHO_DELAY, aDelayMs), Result::Ok);
            EXPECT_EQ(echo->SetParameterFloat(ECHO_FEEDBACK, aFeedback), Result::Ok);
            EXPECT_EQ(echo->SetParameterFloat(ECHO_DRYLEVEL, aDry), Result::Ok);
            EXPECT_EQ(echo->SetParameterFloat(ECHO_WETLEVEL, aWet), Result::Ok);
            return echo;
        }

        static bool IsPlaying(const Channel& aChannel)
        {
            // Starts true, so a call that writes nothing cannot pass as stopped; a stale handle
            // returns InvalidHandle and writes false, as AStoppedChannelIsStale checks.
            bool playing = true;
            aChannel.IsPlaying(&playing);
            return playing;
        }

        int ChannelsPlaying() const
        {
            // -1 shows a call that did not write the count.
            int count = -1;
            EXPECT_EQ(mySystem->GetChannelsPlaying(&count), Result::Ok);
            return count;
        }

        TestSupport::TemporaryFolder myFolder;
        // Counter for unique file names, shared by MakeSound and the tests that name files
        // themselves.
        int myFileCount = 0;
        System* mySystem = nullptr;
        ChannelGroup* myMaster = nullptr;
    };

    float DecibelsToGain(float aDecibels)
    {
        // Converts decibels to an amplitude factor: 0 dB gives 1, -6 dB about 0.501, 6 dB about
        // 1.995.
        return std::pow(10.0f, aDecibels / 20.0f);
    }

    // Runs each TEST_P once per volume in the Volumes list, with the whole MixerTest fixture.
    class MixerVolumeTest : public MixerTest, public ::testing::WithParamInterface<float>
    {
    };
}

TEST_P(MixerVolumeTest, ScalesEverySampleOnBothSides)
{
    const std::vector<float> noise = SoundFiles::Noise(1000);
    const Channel channel = PlayNow(MakeSound(noise));
    ASSERT_EQ(channel.SetVolume(GetParam()), Result::Ok);
    const std::vector<float> mix = Render(1000);
    for (int i = 0; i < 1000; ++i)
    {
        // Exact float equality holds because the sound plays at the output rate with pitch 1, so
        // each output frame is one source frame times the volume; at volume 0 every sample must be
        // exactly 0, not the -99 prefill.
        ASSERT_FLOAT_EQ(mix[2 * i], GetParam() * noise[i]) << "frame " << i;
        ASSERT_FLOAT_EQ(mix[2 * i + 1], GetParam() * noise[i]) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, MixerVolumeTest, ::testing::Values(1.0f, 0.5f, 0.25f, 0.0f));

TEST_F(MixerTest, StereoFilesKeepTheirSidesAndMonoPlaysOnBoth)
{
    // Three stereo frames, left 0.1 with right -0.2 and so on; the mix must match sample for
    // sample, so neither side is swapped or bled into the other.
    const std::vector<float> stereo = {0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f};
    PlayNow(MakeSound(stereo, MODE_DEFAULT, 2));
    const std::vector<float> mix = Render(3);
    for (std::size_t i = 0; i < stereo.size(); ++i)
    {
        EXPECT_FLOAT_EQ(mix[i], stereo[i]);
    }
}

TEST_F(MixerTest, PitchTwoPlaysTwiceAsFastAndEndsHalfwayThrough)
{
    const std::vector<float> noise = SoundFiles::Noise(1000);
    const Channel channel = PlayNow(MakeSound(noise));
    ASSERT_EQ(channel.SetPitch(2.0f), Result::Ok);
    // At pitch 2, output frame i reads source frame 2i, so the 1000 source frames run out after
    // 500 output frames; the last 100 of the 600 must be silence, and the voice ends within this
    // render.
    const std::vector<float> mix = Left(Render(600));
    for (int i = 0; i < 500; ++i)
    {
        ASSERT_FLOAT_EQ(mix[i], noise[2 * i]) << "frame " << i;
    }
    for (int i = 500; i < 600; ++i)
    {
        ASSERT_EQ(mix[i], 0.0f) << "frame " << i;
    }
    EXPECT_FALSE(IsPlaying(channel));
}

// Half speed either way: pitch 0.5, or a file at half the output rate.
TEST_F(MixerTest, HalfSpeedInterpolatesBetweenSourceFrames)
{
    const std::vector<float> noise = SoundFiles::Noise(300);
    struct Case
    {
        float myPitch;
        int myRate;
    };
    // Pitch 0.5 at 48 kHz and pitch 1 for a 24 kHz file both step half a source frame per output
    // frame, so output frame 2i is source frame i and 2i+1 lies midway between frames i and i+1.
    for (const Case& test : {Case{0.5f, 48000}, Case{1.0f, 24000}})
    {
        SCOPED_TRACE(::testing::Message() << "pitch " << test.myPitch << ", " << test.myRate << " Hz");
        const Channel channel = PlayNow(MakeSound(noise, MODE_DEFAULT, 1, test.myRate));
        ASSERT_EQ(channel.SetPitch(test.myPitch), Result::Ok);
        const std::vector<float> mix = Left(Render(600));
        // Only 299 pairs are checked, because the half step after frame 299 would blend with a
        // frame past the end.
        for (int i = 0; i < 299; ++i)
        {
            ASSERT_FLOAT_EQ(mix[2 * i], noise[i]);
            // Tolerance of 1e-6, because the mixer's blend may round differently from 0.5*(a+b).
            ASSERT_NEAR(mix[2 * i + 1], 0.5f * (noise[i] + noise[i + 1]), 1e-6f);
        }
        EXPECT_FALSE(IsPlaying(channel)) << "300 source frames last 600 output frames";
    }
}

TEST_F(MixerTest, PauseHoldsThePosition)
{
    const std::vector<float> noise = SoundFiles::Noise(1000);
    const Channel channel = PlayNow(MakeSound(noise));
    // After 100 frames the pause must hold the position at 100, so the resumed render starts at
    // noise[100].
    Render(100);
    ASSERT_EQ(channel.SetPaused(true), Result::Ok);
    const std::vector<float> paused = Render(200);
    for (float sample : paused)
    {
        ASSERT_EQ(sample, 0.0f);
    }
    bool isPaused = false;
    EXPECT_EQ(channel.GetPaused(&isPaused), Result::Ok);
    EXPECT_TRUE(isPaused);
    // A paused channel still counts as playing.
    EXPECT_TRUE(IsPlaying(channel));
    ASSERT_EQ(channel.SetPaused(false), Result::Ok);
    const std::vector<float> resumed = Left(Render(100));
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_FLOAT_EQ(resumed[i], noise[100 + i]);
    }
}

TEST_F(MixerTest, AStoppedChannelIsStaleAndTouchesNoOtherChannel)
{
    Sound* sound = MakeSound(SoundFiles::Noise(1000));
    const Channel first = PlayNow(sound);
    ASSERT_EQ(first.Stop(), Result::Ok);
    // The freed voice plays the next sound; the old handle must not reach it.
    const Channel second = PlayNow(sound);
    // Every call on the old handle must fail without touching the voice now given to second, whose
    // volume and pitch are checked to be 1 afterwards.
    EXPECT_EQ(first.SetVolume(0.0f), Result::InvalidHandle);
    EXPECT_EQ(first.SetPitch(2.0f), Result::InvalidHandle);
    EXPECT_EQ(first.SetPaused(true), Result::InvalidHandle);
    EXPECT_EQ(first.Stop(), Result::InvalidHandle);
    // A value no getter returns here, so if it is unchanged the failed getter wrote nothing.
    float volume = 7.0f;
    EXPECT_EQ(first.GetVolume(&volume), Result::InvalidHandle);
    EXPECT_EQ(volume, 7.0f);
    bool playing = true;
    // Unlike GetVolume, IsPlaying writes false even when it fails with InvalidHandle.
    EXPECT_EQ(first.IsPlaying(&playing), Result::InvalidHandle);
    EXPECT_FALSE(playing);

    EXPECT_EQ(second.GetVolume(&volume), Result::Ok);
    EXPECT_EQ(volume, 1.0f);
    float pitch = 0.0f;
    EXPECT_EQ(second.GetPitch(&pitch), Result::Ok);
    EXPECT_EQ(pitch, 1.0f);
    EXPECT_TRUE(IsPlaying(second));
    EXPECT_EQ(ChannelsPlaying(), 1);
}

TEST_F(MixerTest, AOneShotThatEndsMakesItsHandleStale)
{
    const Channel channel = PlayNow(MakeSound(SoundFiles::Noise(300)));
    // After 299 of the 300 frames one frame is left, so the voice still plays; the render that
    // plays the last frame ends it, the handle goes stale and no channel is counted.
    Render(299);
    EXPECT_TRUE(IsPlaying(channel));
    Render(1);
    EXPECT_FALSE(IsPlaying(channel));
    EXPECT_EQ(channel.SetVolume(0.5f), Result::InvalidHandle);
    EXPECT_EQ(ChannelsPlaying(), 0);
}

TEST_F(MixerTest, ANullChannelIsStale)
{
    // A default-made Channel refers to no voice and answers every call with InvalidHandle.
    const Channel channel;
    EXPECT_TRUE(channel.IsNull());
    EXPECT_EQ(channel.SetVolume(1.0f), Result::InvalidHandle);
    EXPECT_EQ(channel.Stop(), Result::InvalidHandle);
}

TEST_F(MixerTest, ALoopingSoundLoopsSeamlessly)
{
    const std::vector<float> noise = SoundFiles::Noise(300);
    const Channel channel = PlayNow(MakeSound(noise, MODE_LOOP_NORMAL));
    // 1000 frames wrap the 300-frame loop three times, and frame i must equal noise[i % 300]
    // exactly: no gap and no repeated frame at the joins.
    const std::vector<float> mix = Left(Render(1000));
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_FLOAT_EQ(mix[i], noise[i % 300]) << "frame " << i;
    }
    EXPECT_TRUE(IsPlaying(channel));
}

TEST_F(MixerTest, ALoopInterpolatesAcrossItsEndIntoItsStart)
{
    const std::vector<float> noise = SoundFiles::Noise(101);
    const Channel channel = PlayNow(MakeSound(noise, MODE_LOOP_NORMAL));
    ASSERT_EQ(channel.SetPitch(1.5f), Result::Ok);
    const std::vector<float> mix = Left(Render(700));
    for (int i = 0; i < 700; ++i)
    {
        // Traced as the mixer steps: at i = 67 the position is 100.5, so the blend is between
        // noise[100] and noise[0], the loop's start, at fraction 0.5; 700 frames at pitch 1.5
        // cross the 101-frame loop about ten times.
        const double position = std::fmod(1.5 * i, 101.0);
        const int index = static_cast<int>(position);
        const double fraction = position - index;
        const double expected = noise[index] + fraction * (noise[(index + 1) % 101] - noise[index]);
        // Loose tolerance, because the expected value is computed in double and the mix in float.
        ASSERT_NEAR(mix[i], expected, 1e-5) << "frame " << i;
    }
}

TEST_F(MixerTest, EchoRepeatsAtTheDelayWithFeedbackAndLevels)
{
    struct Case
    {
        float myDelayMs;
        float myFeedback;
        float myDry;
        float myWet;
    };
    for (const Case& test : {Case{10.0f, 50.0f, 0.0f, -6.0f}, Case{5.0f, 25.0f, -3.0f, 0.0f}, Case{20.0f, 0.0f, -80.0f, 6.0f}})
    {
        SCOPED_TRACE(::testing::Message() << "delay " << test.myDelayMs << " feedback " << test.myFeedback);
        // At the 48 kHz output one millisecond is 48 frames, so 10 ms gives 480, 5 ms gives 240
        // and 20 ms gives 960.
        const int delay = static_cast<int>(test.myDelayMs * 48);
        // Longer than the render, so the sound plays throughout; the expected values show only its
        // first frame is non-zero, at 1.
        const Channel channel = PlayNow(MakeSound(SoundFiles::Impulse(5 * delay + 10)));
        Dsp* echo = MakeEcho(test.myDelayMs, test.myFeedback, test.myDry, test.myWet);
        ASSERT_EQ(channel.AddDsp(0, echo), Result::Ok);
        const std::vector<float> mix = Left(Render(4 * delay + 10));
        // -80 dB counts as off, so the dry path must give exactly 0 and not the 0.0001 the formula
        // would give.
        const float dry = test.myDry <= -80.0f ? 0.0f : DecibelsToGain(test.myDry);
        const float wet = DecibelsToGain(test.myWet);
        const float feedback = test.myFeedback / 100.0f;
        for (int i = 0; i < 4 * delay + 10; ++i)
        {
            float expected = 0.0f;
            if (i == 0)
            {
                expected = dry;
            }
            else if (i % delay == 0)
            {
                // Echo k, at frame k*delay, is the wet gain times feedback to the power k-1. In
                // the first case wet -6 dB is about 0.501 and feedback is 0.5, so frames 480, 960
                // and 1440 hold about 0.501, 0.251 and 0.125. With feedback 0, pow(0, 0) is 1, so
                // only the first echo sounds.
                expected = wet * std::pow(feedback, static_cast<float>(i / delay - 1));
            }
            ASSERT_NEAR(mix[i], expected, 1e-6f) << "frame " << i;
        }
        // Stopping the channel and releasing the effect gives each case a fresh delay line and a
        // single voice.
        channel.Stop();
        echo->Release();
    }
}

TEST_F(MixerTest, TheMasterEchoAffectsEveryChannel)
{
    // Feedback 0 with dry and wet both at 0 dB, so each impulse passes once unchanged and repeats
    // once, 480 frames later.
    Dsp* echo = MakeEcho(10.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(myMaster->AddDsp(0, echo), Result::Ok);
    Sound* impulse = MakeSound(SoundFiles::Impulse(2000, 0.5f));
    PlayNow(impulse);
    Render(100);
    // Started 100 frames after the first and at half volume, so its 0.5 impulse sounds as 0.25,
    // and the two channels' echoes in the shared master line land 100 frames apart.
    const Channel second = PlayNow(impulse);
    ASSERT_EQ(second.SetVolume(0.5f), Result::Ok);
    const std::vector<float> mix = Left(Render(1000));
    // Frame k of this render is frame k + 100 of the first channel's sound.
    EXPECT_FLOAT_EQ(mix[0], 0.25f);   // second channel, dry
    EXPECT_FLOAT_EQ(mix[380], 0.5f);  // first channel's echo, 480 frames after its start
    EXPECT_FLOAT_EQ(mix[480], 0.25f); // second channel's echo
    float rest = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        if (i != 0 && i != 380 && i != 480)
        {
            rest += std::fabs(mix[i]);
        }
    }
    // Any other non-zero sample, such as a second echo or a leftover dry impulse, fails this exact
    // check.
    EXPECT_EQ(rest, 0.0f);
}

TEST_F(MixerTest, MasterVolumeAndPauseApplyToTheWholeMix)
{
    const std::vector<float> noise = SoundFiles::Noise(500);
    PlayNow(MakeSound(noise));
    ASSERT_EQ(myMaster->SetVolume(0.5f), Result::Ok);
    const std::vector<float> half = Left(Render(100));
    ASSERT_EQ(myMaster->SetPaused(true), Result::Ok);
    const std::vector<float> paused = Left(Render(100));
    ASSERT_EQ(myMaster->SetPaused(false), Result::Ok);
    const std::vector<float> resumed = Left(Render(100));
    for (int i = 0; i < 100; ++i)
    {
        // Master volume scales the whole mix, and a master pause silences it and holds the
        // position, so the resumed block continues at noise[100], still at half volume.
        ASSERT_FLOAT_EQ(half[i], 0.5f * noise[i]);
        ASSERT_EQ(paused[i], 0.0f);
        ASSERT_FLOAT_EQ(resumed[i], 0.5f * noise[100 + i]);
    }
}

TEST_F(MixerTest, MasterStopMakesEveryHandleStale)
{
    Sound* sound = MakeSound(SoundFiles::Noise(500), MODE_LOOP_NORMAL);
    const Channel first = PlayNow(sound);
    const Channel second = PlayNow(sound);
    // Both channels loop, so only the master's Stop can end them; after it both handles read as
    // not playing and no voice is counted.
    ASSERT_EQ(myMaster->Stop(), Result::Ok);
    EXPECT_FALSE(IsPlaying(first));
    EXPECT_FALSE(IsPlaying(second));
    EXPECT_EQ(ChannelsPlaying(), 0);
}

TEST_F(MixerTest, AnEffectOnAnEndedChannelIsDetachedAndLivesUntilReleased)
{
    const Channel channel = PlayNow(MakeSound(SoundFiles::Noise(100)));
    Dsp* echo = MakeEcho(10.0f, 50.0f, 0.0f, 0.0f);
    ASSERT_EQ(channel.AddDsp(0, echo), Result::Ok);
    bool active = false;
    EXPECT_EQ(echo->GetActive(&active), Result::Ok);
    EXPECT_TRUE(active);
    // The 100-frame one-shot ends within 200 frames; its echo is then inactive, yet still counted
    // by the system until it is released.
    Render(200);
    EXPECT_EQ(echo->GetActive(&active), Result::Ok);
    EXPECT_FALSE(active);
    int count = 0;
    EXPECT_EQ(mySystem->GetDspCount(&count), Result::Ok);
    EXPECT_EQ(count, 1);
    // Free again, it may go onto another channel.
    const Channel next = PlayNow(MakeSound(SoundFiles::Noise(100)));
    EXPECT_EQ(next.AddDsp(0, echo), Result::Ok);
    // Releasing the effect while it is on next also takes it off that channel: the system then
    // counts none, the channel holds none, and the render that follows runs without it.
    EXPECT_EQ(echo->Release(), Result::Ok);
    EXPECT_EQ(mySystem->GetDspCount(&count), Result::Ok);
    EXPECT_EQ(count, 0);
    int onChannel = -1;
    EXPECT_EQ(next.GetNumDsps(&onChannel), Result::Ok);
    EXPECT_EQ(onChannel, 0);
    Render(50);
}

TEST_F(MixerTest, AnEffectSitsInOnePlaceAtATime)
{
    Sound* sound = MakeSound(SoundFiles::Noise(1000));
    const Channel first = PlayNow(sound);
    const Channel second = PlayNow(sound);
    Dsp* echo = MakeEcho(10.0f, 50.0f, 0.0f, 0.0f);
    ASSERT_EQ(first.AddDsp(0, echo), Result::Ok);
    // An effect already on first is refused by another channel and by the master with DspInUse
    // until RemoveDsp frees it; once first is stopped, AddDsp on it fails with InvalidHandle
    // instead.
    EXPECT_EQ(second.AddDsp(0, echo), Result::DspInUse);
    EXPECT_EQ(myMaster->AddDsp(0, echo), Result::DspInUse);
    ASSERT_EQ(first.RemoveDsp(echo), Result::Ok);
    EXPECT_EQ(myMaster->AddDsp(0, echo), Result::Ok);
    EXPECT_EQ(first.Stop(), Result::Ok);
    EXPECT_EQ(first.AddDsp(0, echo), Result::InvalidHandle);
}

TEST_F(MixerTest, EchoParametersOutsideTheirRangesAreRefusedAndKept)
{
    Dsp* echo = nullptr;
    ASSERT_EQ(mySystem->CreateDspByType(DspType::Echo, &echo), Result::Ok);
    struct Case
    {
        int myIndex;
        float myBad;
        float myDefault;
    };
    // Each case sets one value out of range, expects InvalidParam, then reads back the default, so
    // a refused value leaves the parameter unchanged: delay 0 or 5001 ms keeps 500, feedback 101
    // keeps 50, dry 11 dB keeps 0, and wet -81 dB or NaN keeps 0.
    for (const Case& test : {Case{ECHO_DELAY, 0.0f, 500.0f}, Case{ECHO_DELAY, 5001.0f, 500.0f}, Case{ECHO_FEEDBACK, 101.0f, 50.0f},
                             Case{ECHO_DRYLEVEL, 11.0f, 0.0f}, Case{ECHO_WETLEVEL, -81.0f, 0.0f}, Case{ECHO_WETLEVEL, NAN, 0.0f}})
    {
        EXPECT_EQ(echo->SetParameterFloat(test.myIndex, test.myBad), Result::InvalidParam) << test.myIndex;
        float value = -1.0f;
        EXPECT_EQ(echo->GetParameterFloat(test.myIndex, &value), Result::Ok);
        EXPECT_EQ(value, test.myDefault) << test.myIndex;
    }
    // Index 7 names no echo parameter.
    EXPECT_EQ(echo->SetParameterFloat(7, 1.0f), Result::InvalidParam);
}

TEST_F(MixerTest, ResetEmptiesTheEchoLine)
{
    Dsp* echo = MakeEcho(5.0f, 90.0f, 0.0f, 0.0f);
    ASSERT_EQ(myMaster->AddDsp(0, echo), Result::Ok);
    PlayNow(MakeSound(SoundFiles::Impulse(10)));
    Render(100);
    // 5 ms is 240 frames, so after 100 frames the impulse has passed dry but its first echo is
    // still in the line, and at feedback 90 it would keep ringing; Reset must drop it, so the next
    // 2000 frames are all exactly zero.
    ASSERT_EQ(echo->Reset(), Result::Ok);
    for (float sample : Render(2000))
    {
        ASSERT_EQ(sample, 0.0f);
    }
}

TEST_F(MixerTest, NonFiniteOrNegativeValuesAreRefused)
{
    const Channel channel = PlayNow(MakeSound(SoundFiles::Noise(100)));
    EXPECT_EQ(channel.SetVolume(NAN), Result::InvalidParam);
    EXPECT_EQ(channel.SetVolume(INFINITY), Result::InvalidParam);
    EXPECT_EQ(channel.SetPitch(-1.0f), Result::InvalidParam);
    EXPECT_EQ(myMaster->SetVolume(NAN), Result::InvalidParam);
    float volume = 0.0f;
    EXPECT_EQ(channel.GetVolume(&volume), Result::Ok);
    // Refused values leave the channel as it was, so its volume is still 1.
    EXPECT_EQ(volume, 1.0f);
}

TEST_F(MixerTest, ReleasingASoundStopsItsChannels)
{
    Sound* sound = MakeSound(SoundFiles::Noise(1000), MODE_LOOP_NORMAL);
    const Channel channel = PlayNow(sound);
    // Releasing a looping sound stops its voice at once, before any render, and the mix that
    // follows is silent.
    ASSERT_EQ(sound->Release(), Result::Ok);
    EXPECT_FALSE(IsPlaying(channel));
    for (float sample : Render(100))
    {
        ASSERT_EQ(sample, 0.0f);
    }
}

TEST_F(MixerTest, APlayBeyondTheChannelCountTakesTheOldestVoice)
{
    // Close then Init again on the same System with 2 voices; the third play takes the first's
    // voice, the oldest, so two still play.
    mySystem->Close();
    ASSERT_EQ(mySystem->Init(2, INIT_NORMAL, nullptr), Result::Ok);
    Sound* sound = MakeSound(SoundFiles::Noise(1000));
    const Channel first = PlayNow(sound);
    const Channel second = PlayNow(sound);
    const Channel third = PlayNow(sound);
    EXPECT_FALSE(IsPlaying(first));
    EXPECT_TRUE(IsPlaying(second));
    EXPECT_TRUE(IsPlaying(third));
    EXPECT_EQ(ChannelsPlaying(), 2);
}

TEST_F(MixerTest, ChannelsAddUp)
{
    const std::vector<float> a = SoundFiles::Noise(200, 1);
    const std::vector<float> b = SoundFiles::Noise(200, 2);
    // SetVolume is called on the temporary handle PlayNow returns. The two channels must add
    // linearly, 0.5a + 0.25b, within rounding.
    PlayNow(MakeSound(a)).SetVolume(0.5f);
    PlayNow(MakeSound(b)).SetVolume(0.25f);
    const std::vector<float> mix = Left(Render(200));
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_NEAR(mix[i], 0.5f * a[i] + 0.25f * b[i], 1e-6f);
    }
}

TEST_F(MixerTest, TheSameCallsGiveTheSameSamples)
{
    // Each run stops and releases all it made, so the second run starts from the same state; odd
    // pitches, a loop and an echo must give bit-identical output both times.
    auto run = [this] {
        Sound* tone = MakeSound(SoundFiles::Tone(3000, 440.0f), MODE_LOOP_NORMAL);
        Sound* noise = MakeSound(SoundFiles::Noise(2000, 5));
        const Channel a = PlayNow(tone);
        a.SetPitch(1.37f);
        const Channel b = PlayNow(noise);
        b.SetPitch(0.81f);
        Dsp* echo = MakeEcho(7.0f, 40.0f, -2.0f, -5.0f);
        b.AddDsp(0, echo);
        std::vector<float> mix = Render(5000);
        myMaster->Stop();
        echo->Release();
        tone->Release();
        noise->Release();
        return mix;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

TEST_F(MixerTest, FilesDecodeFromWavFlacAndOggVorbis)
{
    const std::vector<float> tone = SoundFiles::Tone(4800, 440.0f, 0.5f, 48000);
    for (SoundFiles::Format format : {SoundFiles::Format::Pcm16Wav, SoundFiles::Format::Flac, SoundFiles::Format::OggVorbis})
    {
        // The path has no extension, so CreateSound must tell the format from the file's contents.
        const std::string path = (myFolder.Path() / ("tone" + std::to_string(static_cast<int>(format)))).string();
        ASSERT_TRUE(SoundFiles::Write(path, tone, 1, 48000, format));
        Sound* sound = nullptr;
        ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &sound), Result::Ok) << path;
        std::uint32_t frames = 0;
        EXPECT_EQ(sound->GetLength(&frames), Result::Ok);
        // A lossy encode may change the frame count slightly, so the length need only be within 64
        // frames of 4800.
        EXPECT_NEAR(static_cast<double>(frames), 4800.0, 64.0) << path;
        PlayNow(sound);
        const std::vector<float> mix = Left(Render(2000));
        double error = 0.0;
        for (int i = 0; i < 2000; ++i)
        {
            // Sums the absolute difference on the left side over 2000 frames; the check below
            // divides it by 2000 to get a mean per frame.
            error += std::fabs(mix[i] - tone[i]);
        }
        // Vorbis is lossy; the others are all but exact.
        EXPECT_LT(error / 2000.0, format == SoundFiles::Format::OggVorbis ? 0.05 : 1e-3) << path;
        // Stops every channel, so the next format's sound plays alone.
        myMaster->Stop();
    }
}

TEST_F(MixerTest, MissingAndBrokenFilesAreRefused)
{
    // Starts non-null, so the check below shows that a failed CreateSound clears the out pointer.
    Sound* sound = reinterpret_cast<Sound*>(1);
    EXPECT_EQ(mySystem->CreateSound((myFolder.Path() / "missing.wav").c_str(), MODE_DEFAULT, nullptr, &sound), Result::FileNotFound);
    EXPECT_EQ(sound, nullptr);
    const std::string garbage = myFolder.Write("garbage.wav", "RIFF but not really a wave file at all").string();
    // A file with a RIFF start but no valid wave body, and an empty file, are both BadFile, unlike
    // a path where nothing exists.
    EXPECT_EQ(mySystem->CreateSound(garbage.c_str(), MODE_DEFAULT, nullptr, &sound), Result::BadFile);
    const std::string empty = myFolder.Write("empty.wav").string();
    EXPECT_EQ(mySystem->CreateSound(empty.c_str(), MODE_DEFAULT, nullptr, &sound), Result::BadFile);
    // Cut short, an Ogg file's length is unknown to libsndfile (its largest count), and none of
    // it decodes.
    const std::filesystem::path whole = myFolder.Path() / "whole.ogg";
    // Two seconds of stereo noise as Ogg Vorbis; only the first half of its bytes go into cut.ogg.
    ASSERT_TRUE(SoundFiles::Write(whole, SoundFiles::Noise(48000 * 2), 2, 48000, SoundFiles::Format::OggVorbis));
    const std::string bytes = TestSupport::ReadFileBytes(whole);
    const std::string cut = myFolder.Write("cut.ogg", std::string_view(bytes).substr(0, bytes.size() / 2)).string();
    EXPECT_EQ(mySystem->CreateSound(cut.c_str(), MODE_DEFAULT, nullptr, &sound), Result::BadFile);
    EXPECT_EQ(sound, nullptr);
    // A folder is no sound file and is answered with FileNotFound, not BadFile.
    EXPECT_EQ(mySystem->CreateSound(myFolder.Path().c_str(), MODE_DEFAULT, nullptr, &sound), Result::FileNotFound);
    // A null sound is refused with InvalidParam even when no channel pointer is given.
    EXPECT_EQ(mySystem->PlaySound(nullptr, nullptr, false, nullptr), Result::InvalidParam);
}

namespace
{
    // A lossy codec's sample as the mixer holds it: at 16 bits.
    float AsSixteenBits(float aSample)
    {
        // lrint rounds to nearest, and the result is clamped to the 16-bit range: 0.5 becomes
        // 16384 and back to exactly 0.5, while 1.0 becomes 32768, is clamped to 32767 and comes
        // back as about 0.99997. The bounds are long to match lrint's result type.
        return static_cast<float>(std::clamp(std::lrint(aSample * 32768.0f), -32768L, 32767L)) / 32768.0f;
    }

    // What one whole decode with libsndfile gives, as the stereo frames the mixer plays: mono on
    // both sides, the first two channels of more, Vorbis at 16 bits.
    std::vector<float> DecodeWholeAsStereo(const std::string& aPath)
    {
        SF_INFO info{};
        SNDFILE* file = sf_open(aPath.c_str(), SFM_READ, &info);
        if (file == nullptr)
        {
            ADD_FAILURE() << "libsndfile cannot open " << aPath;
            return {};
        }
        // One block holds 4096 frames of every channel, interleaved as libsndfile returns them.
        std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
        std::vector<float> stereo;
        sf_count_t read = 0;
        // sf_readf_float returns the number of frames read and 0 at the end or on an error, so a
        // file that breaks off yields only what decoded before the break.
        while ((read = sf_readf_float(file, block.data(), 4096)) > 0)
        {
            for (sf_count_t frame = 0; frame < read; ++frame)
            {
                const float* in = &block[static_cast<std::size_t>(frame * info.channels)];
                // The subtype bits of the format decide; only Vorbis samples are rounded to 16
                // bits.
                const bool isLossy = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
                const float left = isLossy ? AsSixteenBits(in[0]) : in[0];
                // A mono file repeats its one channel on the right; a file with three or more
                // channels keeps only its first two.
                const float right = info.channels > 1 ? (isLossy ? AsSixteenBits(in[1]) : in[1]) : left;
                stereo.push_back(left);
                stereo.push_back(right);
            }
        }
        sf_close(file);
        return stereo;
    }

    // Interleaved noise of aChannels channels, each channel its own.
    std::vector<float> MultiChannelNoise(int aFrameCount, int aChannels)
    {
        // One value per sample, frames times channels; the seed is channels + 11, so files with
        // different channel counts hold different noise.
        return SoundFiles::Noise(aFrameCount * aChannels, static_cast<std::uint32_t>(aChannels) + 11);
    }
}

namespace
{
    // The frame count a file's header declares, as libsndfile reads it.
    std::uint32_t DeclaredFrames(const std::string& aPath)
    {
        SF_INFO info{};
        // Only the header is read: sf_open fills info.frames, and the file is closed without
        // decoding. The 64-bit count is cut to 32 bits to compare with GetLength's result.
        SNDFILE* file = sf_open(aPath.c_str(), SFM_READ, &info);
        if (file == nullptr)
        {
            ADD_FAILURE() << "libsndfile cannot open " << aPath;
            return 0;
        }
        sf_close(file);
        return static_cast<std::uint32_t>(info.frames);
    }
}

// A header's frame count is no promise: 42 bytes may declare days of sound and hold none.
TEST_F(MixerTest, AFileDeclaringMoreThanTheLongestSoundIsRefused)
{
    struct Case
    {
        std::string myName;
        std::string myBytes;
        Result myResult;
    };
    // Header-only FLAC files with nothing after the header. Counts past MAX_SOUND_FRAMES, or past
    // MAX_SOUND_SECONDS at the file's own rate, must be BadFile; counts at the limit are Ok and
    // stream.
    const Case cases[] = {
        {"declares_4278583296.flac", BadInputFiles::Read("sound", "flac_declares_4278583296_frames.flac"), Result::BadFile},
        {"one_past_the_longest.flac", SoundFiles::FlacHeaderOnly(MAX_SOUND_FRAMES + 1), Result::BadFile},
        {"one_past_in_stereo.flac", SoundFiles::FlacHeaderOnly(MAX_SOUND_FRAMES + 1, 2, 44100), Result::BadFile},
        {"the_longest.flac", SoundFiles::FlacHeaderOnly(MAX_SOUND_FRAMES), Result::Ok},
        // The limit is 20 minutes at the file's own rate: the same frames at 8 kHz are two hours.
        {"two_hours_at_8k.flac", SoundFiles::FlacHeaderOnly(MAX_SOUND_FRAMES, 1, 8000), Result::BadFile},
        {"one_past_20_minutes_at_8k.flac", SoundFiles::FlacHeaderOnly(MAX_SOUND_SECONDS * 8000 + 1, 1, 8000), Result::BadFile},
        {"20_minutes_at_8k.flac", SoundFiles::FlacHeaderOnly(MAX_SOUND_SECONDS * 8000, 2, 8000), Result::Ok},
        {"one_past_20_minutes_at_96k.flac", SoundFiles::FlacHeaderOnly(MAX_SOUND_SECONDS * 96000 + 1, 1, 96000), Result::BadFile},
        {"20_minutes_at_96k.flac", SoundFiles::FlacHeaderOnly(MAX_SOUND_SECONDS * 96000, 1, 96000), Result::Ok},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.myName);
        const std::string path = myFolder.Write(test.myName, test.myBytes).string();
        // Non-null at the start, so a refusal is seen to set the pointer to null.
        Sound* sound = reinterpret_cast<Sound*>(1);
        ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &sound), test.myResult);
        if (test.myResult != Result::Ok)
        {
            EXPECT_EQ(sound, nullptr);
            continue;
        }
        // Its length is what the header declares (it streams), but nothing decodes: it plays
        // one silent frame and ends.
        std::uint32_t length = 0;
        EXPECT_EQ(sound->GetLength(&length), Result::Ok);
        EXPECT_EQ(length, DeclaredFrames(path));
        const Channel channel = PlayNow(sound);
        // 1024 frames are far more than the one silent frame an empty stream plays, so the voice
        // must have ended by the end of the render.
        const std::vector<float> mix = Render(1024);
        EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](float aSample) { return aSample == 0.0f; }));
        EXPECT_FALSE(IsPlaying(channel));
        EXPECT_EQ(sound->Release(), Result::Ok);
    }
}

// The decoded frames take the room of what the file holds: a header declaring 20 minutes over
// a tenth of a second leaves no 440 MB buffer behind.
TEST_F(MixerTest, ASoundTakesTheRoomOfWhatDecodesNotOfWhatItsHeaderDeclares)
{
    const std::filesystem::path whole = myFolder.Path() / "tenth.flac";
    ASSERT_TRUE(SoundFiles::Write(whole, SoundFiles::Noise(4800), 1, 48000, SoundFiles::Format::Flac));
    std::string bytes = TestSupport::ReadFileBytes(whole);
    // The same frames under a header that declares the longest sound: its count sits in the
    // low 36 bits of bytes 18 to 25.
    const std::string header = SoundFiles::FlacHeaderOnly(MAX_SOUND_FRAMES);
    ASSERT_EQ(bytes.substr(0, 4), "fLaC");
    bytes.replace(18, 8, header.substr(18, 8));
    const std::string declared = myFolder.Write("declares_20_minutes.flac", bytes).string();
    // The header alone, with no frames after it.
    const std::string empty = myFolder.Write("holds_nothing.flac", header).string();
    const std::vector<float> expected = DecodeWholeAsStereo(whole.string());
    for (const std::string& path : {declared, empty})
    {
        SCOPED_TRACE(path);
        // Address space before CreateSound, so a buffer sized to the header's 20 minutes would
        // show as growth.
        const std::uint64_t before = TestSupport::AddressSpaceCeiling::CurrentBytes();
        Sound* sound = nullptr;
        ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &sound), Result::Ok);
        std::uint32_t length = 0;
        ASSERT_EQ(sound->GetLength(&length), Result::Ok);
        // Room for a thread's new malloc arena (64 MiB of address space) and stack, far below
        // the 440 MB the declared frames would take.
        EXPECT_LT(TestSupport::AddressSpaceCeiling::CurrentBytes(), before + 200 * TestSupport::AddressSpaceCeiling::MEGABYTE);
        // It streams: its length is the header's, and it plays what decodes, then ends.
        EXPECT_EQ(length, static_cast<std::uint32_t>(MAX_SOUND_FRAMES));
        const Channel channel = PlayNow(sound);
        // held counts the interleaved samples the patched file really holds, 4800 frames times two
        // sides = 9600, and 0 for the header alone; rendering held/2 + 1024 frames covers every
        // held frame and then the end.
        const std::size_t held = path == declared ? expected.size() : 0;
        const std::vector<float> mix = Render(static_cast<int>(held / 2) + 1024);
        for (std::size_t i = 0; i < mix.size(); ++i)
        {
            ASSERT_EQ(mix[i], i < held ? expected[i] : 0.0f) << "sample " << i;
        }
        EXPECT_FALSE(IsPlaying(channel));
        // Checked again after the play, so reading the stream has not grown it either.
        EXPECT_LT(TestSupport::AddressSpaceCeiling::CurrentBytes(), before + 200 * TestSupport::AddressSpaceCeiling::MEGABYTE);
        EXPECT_EQ(sound->Release(), Result::Ok);
    }
}


// Longer than many decode blocks and not a whole number of them; each sound is played the
// moment after it was made, while its own decode or the ones before it still run.
TEST_F(MixerTest, ALongSoundPlayedAtOnceGivesTheSamplesOfAWholeDecode)
{
    struct Case
    {
        int myChannels;
        SoundFiles::Format myFormat;
        Mode myMode;
    };
    // Lossy, lossless and float files with one, two and three channels, both looping and one-shot.
    const Case cases[] = {{2, SoundFiles::Format::OggVorbis, MODE_LOOP_NORMAL}, {1, SoundFiles::Format::OggVorbis, MODE_DEFAULT},
                          {3, SoundFiles::Format::FloatWav, MODE_DEFAULT}, {2, SoundFiles::Format::Flac, MODE_LOOP_NORMAL},
                          {1, SoundFiles::Format::Pcm16Wav, MODE_LOOP_NORMAL}};
    // 145234 frames, three seconds plus 1234 more, so the decode ends part way through a block.
    constexpr int FRAMES = 3 * 48000 + 1234;
    std::vector<std::string> paths;
    for (const Case& test : cases)
    {
        paths.push_back((myFolder.Path() / ("long" + std::to_string(paths.size()))).string());
        ASSERT_TRUE(SoundFiles::Write(paths.back(), MultiChannelNoise(FRAMES, test.myChannels), test.myChannels, 48000, test.myFormat));
    }
    for (std::size_t index = 0; index < paths.size(); ++index)
    {
        const Case& test = cases[index];
        SCOPED_TRACE(::testing::Message() << test.myChannels << " channels, format " << static_cast<int>(test.myFormat));
        Sound* sound = nullptr;
        ASSERT_EQ(mySystem->CreateSound(paths[index].c_str(), test.myMode, nullptr, &sound), Result::Ok);
        // Played at once after creation, so its decode may still be running; the memory render
        // must still give exactly the samples of a whole decode.
        const Channel channel = PlayNow(sound);
        const std::vector<float> expected = DecodeWholeAsStereo(paths[index]);
        const std::size_t frames = expected.size() / 2;
        // More than half of FRAMES must decode, or the exact comparison below would check little.
        ASSERT_GT(frames, static_cast<std::size_t>(FRAMES / 2));
        const std::vector<float> mix = Render(static_cast<int>(frames) + 500);
        for (std::size_t i = 0; i < mix.size(); ++i)
        {
            const bool isLooping = test.myMode == MODE_LOOP_NORMAL;
            // Past the end, a looping sound starts again at the decode's first sample, so sample i
            // maps to i - expected.size(); a one-shot is silent there.
            const float wanted = i < expected.size() ? expected[i] : (isLooping ? expected[i - expected.size()] : 0.0f);
            ASSERT_EQ(mix[i], wanted) << "sample " << i << " of " << expected.size();
        }
        // 500 frames past the end, a one-shot has ended and a loop still plays.
        EXPECT_EQ(IsPlaying(channel), test.myMode == MODE_LOOP_NORMAL);
        ASSERT_EQ(sound->Release(), Result::Ok);
    }
}

TEST_F(MixerTest, LengthRateAndModeAreRightAtOnceAfterCreation)
{
    struct Case
    {
        SoundFiles::Format myFormat;
        int myRate;
        Mode myMode;
    };
    constexpr int FRAMES = 2 * 48000 + 77;
    for (const Case& test : {Case{SoundFiles::Format::FloatWav, 48000, MODE_DEFAULT}, Case{SoundFiles::Format::OggVorbis, 44100, MODE_LOOP_NORMAL},
                             Case{SoundFiles::Format::Flac, 24000, MODE_LOOP_OFF}})
    {
        SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(test.myFormat));
        const std::string path = (myFolder.Path() / ("length" + std::to_string(static_cast<int>(test.myFormat)))).string();
        // Two channels of FRAMES frames, so Noise is asked for one value per sample.
        ASSERT_TRUE(SoundFiles::Write(path, SoundFiles::Noise(FRAMES * 2), 2, test.myRate, test.myFormat));
        Sound* sound = nullptr;
        ASSERT_EQ(mySystem->CreateSound(path.c_str(), test.myMode, nullptr, &sound), Result::Ok);
        std::uint32_t length = 0;
        EXPECT_EQ(sound->GetLength(&length), Result::Ok);
        // The length must match libsndfile's own decode for every format; the Vorbis file may
        // decode to a count other than FRAMES, so only the others are held to FRAMES.
        EXPECT_EQ(length, DecodeWholeAsStereo(path).size() / 2);
        if (test.myFormat != SoundFiles::Format::OggVorbis)
        {
            EXPECT_EQ(length, static_cast<std::uint32_t>(FRAMES));
        }
        std::uint32_t rate = 0;
        EXPECT_EQ(sound->GetSampleRate(&rate), Result::Ok);
        EXPECT_EQ(rate, static_cast<std::uint32_t>(test.myRate));
        Mode mode = 0;
        EXPECT_EQ(sound->GetMode(&mode), Result::Ok);
        // MODE_DEFAULT is reported as MODE_LOOP_OFF, and the loop modes come back as they were
        // given.
        EXPECT_EQ(mode, test.myMode == MODE_LOOP_NORMAL ? MODE_LOOP_NORMAL : MODE_LOOP_OFF);
    }
}

// A file whose header is good but whose samples break off: what decodes is kept, and a file that
// yields nothing is one silent frame, as far as the header was read without failing.
TEST_F(MixerTest, AFileWhoseSamplesBreakOffPlaysWhatDecodes)
{
    const std::filesystem::path whole = myFolder.Path() / "whole.flac";
    ASSERT_TRUE(SoundFiles::Write(whole, SoundFiles::Tone(48000, 440.0f), 1, 48000, SoundFiles::Format::Flac));
    const std::string bytes = TestSupport::ReadFileBytes(whole);
    // Each cut keeps fewer bytes than the whole file, so the length must be below the 48000 frames
    // written.
    for (const std::size_t kept : {std::size_t{200}, std::size_t{4000}})
    {
        SCOPED_TRACE(::testing::Message() << kept << " bytes kept");
        const std::string path = myFolder.Write("cut" + std::to_string(kept) + ".flac", bytes.substr(0, kept)).string();
        // The reference is libsndfile's decode of the same cut file, so the test needs no
        // knowledge of where the FLAC frames end.
        const std::vector<float> expected = DecodeWholeAsStereo(path);
        Sound* sound = nullptr;
        ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &sound), Result::Ok);
        const Channel channel = PlayNow(sound);
        std::uint32_t length = 0;
        EXPECT_EQ(sound->GetLength(&length), Result::Ok);
        // A cut that decodes to nothing is held as one silent frame, hence the max with 1.
        EXPECT_EQ(length, std::max<std::size_t>(expected.size() / 2, 1));
        EXPECT_LT(length, 48000u);
        const std::vector<float> mix = Render(static_cast<int>(length) + 10);
        for (std::size_t i = 0; i < mix.size(); ++i)
        {
            ASSERT_EQ(mix[i], i < expected.size() ? expected[i] : 0.0f) << "sample " << i;
        }
        EXPECT_FALSE(IsPlaying(channel));
    }
}

// Sounds released while their decodes are queued or running, a Close with decodes still pending
// and a new Init after it, then the system released with its own decodes pending.
TEST_F(MixerTest, SoundsAndTheSystemReleasedWhileDecodesRun)
{
    const std::string path = (myFolder.Path() / "busy.ogg").string();
    ASSERT_TRUE(SoundFiles::Write(path, SoundFiles::Noise(4 * 48000 * 2, 9), 2, 48000, SoundFiles::Format::OggVorbis));
    const std::vector<float> expected = DecodeWholeAsStereo(path);
    for (int round = 0; round < 2; ++round)
    {
        std::vector<Sound*> sounds(16, nullptr);
        for (Sound*& sound : sounds)
        {
            ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &sound), Result::Ok);
        }
        // Releases the even sounds, 0 to 14, while their decodes may still be queued or running,
        // so index 15, the last one made, stays alive for the play below.
        for (std::size_t i = 0; i < sounds.size(); i += 2)
        {
            ASSERT_EQ(sounds[i]->Release(), Result::Ok);
        }
        // The last one made, played while those before it may still decode.
        PlayNow(sounds.back());
        const std::vector<float> mix = Render(2000);
        for (std::size_t i = 0; i < mix.size(); ++i)
        {
            // 2000 frames are 4000 interleaved samples, all inside the four-second decode and
            // compared exactly.
            ASSERT_EQ(mix[i], expected[i]) << "sample " << i;
        }
        // Close while decodes are still pending, then Init with 8 voices on the same System before
        // the second round.
        ASSERT_EQ(mySystem->Close(), Result::Ok);
        ASSERT_EQ(mySystem->Init(8, INIT_NORMAL, nullptr), Result::Ok);
    }
    // Sixteen looping sounds are left unreleased, so System::Release runs with their decodes
    // pending and must return Ok.
    for (int i = 0; i < 16; ++i)
    {
        Sound* sound = nullptr;
        ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_LOOP_NORMAL, nullptr, &sound), Result::Ok);
    }
    EXPECT_EQ(mySystem->Release(), Result::Ok);
    // Cleared, so TearDown does not release the system again.
    mySystem = nullptr;
}

TEST_F(MixerTest, ASoundOfAnotherSystemIsRefused)
{
    System* other = nullptr;
    ASSERT_EQ(System::Create(&other, HEADER_VERSION), Result::Ok);
    ASSERT_EQ(other->SetOutput(OutputType::Memory), Result::Ok);
    ASSERT_EQ(other->Init(8, INIT_NORMAL, nullptr), Result::Ok);
    const std::string path = (myFolder.Path() / "other.ogg").string();
    ASSERT_TRUE(SoundFiles::Write(path, SoundFiles::Noise(48000), 1, 48000, SoundFiles::Format::OggVorbis));
    Sound* foreign = nullptr;
    ASSERT_EQ(other->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &foreign), Result::Ok);
    Channel channel;
    // A sound belongs to the system that made it: another system refuses it with InvalidParam and
    // leaves the channel null, while its own system plays it.
    EXPECT_EQ(mySystem->PlaySound(foreign, nullptr, false, &channel), Result::InvalidParam);
    EXPECT_TRUE(channel.IsNull());
    EXPECT_EQ(other->PlaySound(foreign, nullptr, false, &channel), Result::Ok);
    other->Release();
}

TEST(SoundSystem, IsMadeOnlyForItsHeaderVersion)
{
    System* system = reinterpret_cast<System*>(1);
    // A version other than HEADER_VERSION gives HeaderMismatch and clears the out pointer, which
    // started non-null.
    EXPECT_EQ(System::Create(&system, HEADER_VERSION + 1), Result::HeaderMismatch);
    EXPECT_EQ(system, nullptr);
}

TEST(SoundSystem, RefusesWorkBeforeInitAndMemoryRenderOnADevice)
{
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system, HEADER_VERSION), Result::Ok);
    Sound* sound = nullptr;
    // Before Init, CreateSound and Update answer NotInitialized.
    EXPECT_EQ(system->CreateSound("x.wav", MODE_DEFAULT, nullptr, &sound), Result::NotInitialized);
    EXPECT_EQ(system->Update(), Result::NotInitialized);
    ASSERT_EQ(system->Init(8, INIT_NORMAL, nullptr), Result::Ok);
    // After Init, a second Init and a SetOutput are both refused with AlreadyInitialized.
    EXPECT_EQ(system->Init(8, INIT_NORMAL, nullptr), Result::AlreadyInitialized);
    EXPECT_EQ(system->SetOutput(OutputType::Memory), Result::AlreadyInitialized);
    float frames[4] = {};
    // The output was never set to Memory, so Render is refused with WrongOutput.
    EXPECT_EQ(system->Render(frames, 2), Result::WrongOutput);
    EXPECT_EQ(system->Release(), Result::Ok);
}

// The 20-minute limit on a real file, written with libsndfile: a silent 8 kHz file just over 20
// minutes is refused, one of exactly 20 minutes plays (it streams: nothing near its length is
// held).
TEST_F(MixerTest, TheLongestSoundIsCountedInTimeAtTheFilesRate)
{
    constexpr int RATE = 8000;
    // One frame past MAX_SOUND_SECONDS at 8 kHz, then exactly that many frames.
    for (const std::int64_t frames : {MAX_SOUND_SECONDS * RATE + 1, MAX_SOUND_SECONDS * RATE})
    {
        SCOPED_TRACE(frames);
        const std::filesystem::path path = myFolder.Path() / ("silence" + std::to_string(frames) + ".flac");
        {
            SF_INFO info{};
            info.samplerate = RATE;
            info.channels = 1;
            info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
            // Written through libsndfile, so the limit is met on a real FLAC stream and not on a
            // header alone.
            SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
            ASSERT_NE(file, nullptr);
            // One minute of silence, 480000 frames, written as often as needed, with the last
            // write taking only what is left; if the limit is a whole number of minutes, the + 1
            // case ends with a one-frame write.
            const std::vector<short> block(RATE * 60, 0);
            for (std::int64_t written = 0; written < frames;)
            {
                const sf_count_t count = static_cast<sf_count_t>(std::min<std::int64_t>(frames - written, RATE * 60));
                ASSERT_EQ(sf_writef_short(file, block.data(), count), count);
                written += count;
            }
            ASSERT_EQ(sf_close(file), 0);
        }
        Sound* sound = nullptr;
        // Over the limit by one frame gives BadFile; exactly at it gives Ok.
        const Result wanted = frames > MAX_SOUND_SECONDS * RATE ? Result::BadFile : Result::Ok;
        const std::uint64_t before = TestSupport::AddressSpaceCeiling::CurrentBytes();
        ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &sound), wanted);
        if (wanted == Result::Ok)
        {
            const Channel channel = PlayNow(sound);
            // 48000 output frames are six seconds of an 8 kHz file, far from its end, so it still
            // plays.
            const std::vector<float> mix = Render(48000);
            EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](float aSample) { return aSample == 0.0f; }));
            EXPECT_TRUE(IsPlaying(channel));
            // 20 minutes held whole would be 19 MB at 16 bits.
            EXPECT_LT(TestSupport::AddressSpaceCeiling::CurrentBytes(), before + 8 * TestSupport::AddressSpaceCeiling::MEGABYTE);
            EXPECT_EQ(sound->Release(), Result::Ok);
        }
    }
}

namespace
{
    // Bytes the heap holds in use, over every arena (the sanitizers' allocator keeps its own count).
    std::int64_t HeapInUse()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
        // uordblks in mallinfo2 is glibc's count of bytes in allocated chunks, summed over all
        // arenas.
        return static_cast<std::int64_t>(mallinfo2().uordblks);
#endif
    }
}

// A short sound is held in its file's sample format: 16 bits for 16-bit and lossy files, float
// for float files, and a mono file stays mono; it plays as before.
TEST_F(MixerTest, AHeldSoundTakesTheRoomOfItsFilesSampleFormat)
{
    struct Case
    {
        SoundFiles::Format myFormat;
        int myChannels;
        double myBytesPerFrame;
    };
    // Expected bytes per frame: 2 per sample for 16-bit, FLAC and Vorbis files and 4 for float,
    // times the file's own channels, so a mono float file takes 4 and a stereo float file 8.
    const Case cases[] = {{SoundFiles::Format::Pcm16Wav, 2, 4.0}, {SoundFiles::Format::Pcm16Wav, 1, 2.0},
                          {SoundFiles::Format::Flac, 2, 4.0},     {SoundFiles::Format::OggVorbis, 2, 4.0},
                          {SoundFiles::Format::FloatWav, 2, 8.0}, {SoundFiles::Format::FloatWav, 1, 4.0}};
    constexpr int FRAMES = 4 * 48000;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(test.myFormat) << ", " << test.myChannels << " channels");
        const std::string path = (myFolder.Path() / ("held" + std::to_string(myFileCount++))).string();
        ASSERT_TRUE(SoundFiles::Write(path, MultiChannelNoise(FRAMES, test.myChannels), test.myChannels, 48000, test.myFormat));
        const std::vector<float> expected = DecodeWholeAsStereo(path);
        const std::int64_t before = HeapInUse();
        Sound* sound = nullptr;
        ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_DEFAULT, nullptr, &sound), Result::Ok);
        std::uint32_t length = 0;
        ASSERT_EQ(sound->GetLength(&length), Result::Ok);
        // Heap growth across CreateSound and GetLength, which asks for the decode, divided by the
        // frame count.
        const double bytesPerFrame = static_cast<double>(HeapInUse() - before) / length;
        // The tolerance is a quarter byte per channel: 0.5 bytes per frame for stereo, about 96000
        // bytes over the 192000 frames, which leaves room for the sound's other allocations.
        EXPECT_NEAR(bytesPerFrame, test.myBytesPerFrame, 0.25 * test.myChannels);
        PlayNow(sound);
        const std::vector<float> mix = Render(static_cast<int>(length) + 10);
        for (std::size_t i = 0; i < mix.size(); ++i)
        {
            ASSERT_EQ(mix[i], i < expected.size() ? expected[i] : 0.0f) << "sample " << i;
        }
        EXPECT_EQ(sound->Release(), Result::Ok);
    }
}

// A sound longer than a few seconds streams from its file: it loops seamlessly, follows pitch
// changes across its loop point, several channels play it at once each from its own place, and
// a one-shot ends into silence with its handle stale. A memory render fills the stream before
// it mixes, so every sample is what a whole decode gives.
TEST_F(MixerTest, ALongSoundStreamsAcrossLoopsAndPitch)
{
    // One second past STREAM_AFTER_SECONDS plus 4321 more frames, so the sound streams and its end
    // falls inside a block.
    constexpr int FRAMES = (STREAM_AFTER_SECONDS + 1) * 48000 + 4321;
    const std::vector<float> source = MultiChannelNoise(FRAMES, 2);
    const std::string path = (myFolder.Path() / "long.wav").string();
    ASSERT_TRUE(SoundFiles::Write(path, source, 2, 48000, SoundFiles::Format::FloatWav));
    const std::string vorbis = (myFolder.Path() / "long.ogg").string();
    ASSERT_TRUE(SoundFiles::Write(vorbis, source, 2, 48000, SoundFiles::Format::OggVorbis));

    // The frame at a source position that is a whole or a half frame, as the mixer interpolates.
    const auto at = [](const std::vector<float>& someFrames, double aPosition, bool aLoops, int aSide) {
        const std::size_t count = someFrames.size() / 2;
        const std::size_t index = static_cast<std::size_t>(aPosition);
        const float fraction = static_cast<float>(aPosition - static_cast<double>(index));
        const auto frame = [&](std::size_t anIndex) {
            // Past the end a one-shot reads 0, while a loop wraps, so its last frame blends into
            // frame 0.
            if (anIndex >= count && !aLoops)
            {
                return 0.0f;
            }
            return someFrames[2 * (anIndex % count) + static_cast<std::size_t>(aSide)];
        };
        const float first = frame(index);
        const float second = frame(index + 1);
        return first + fraction * (second - first);
    };

    for (const std::string& file : {path, vorbis})
    {
        SCOPED_TRACE(file);
        const std::vector<float> expected = DecodeWholeAsStereo(file);
        const double length = static_cast<double>(expected.size() / 2);
        Sound* loop = nullptr;
        ASSERT_EQ(mySystem->CreateSound(file.c_str(), MODE_LOOP_NORMAL, nullptr, &loop), Result::Ok);
        std::uint32_t reported = 0;
        ASSERT_EQ(loop->GetLength(&reported), Result::Ok);
        EXPECT_EQ(reported, expected.size() / 2);
        const Channel channel = PlayNow(loop);
        double position = 0.0;
        // Pitch 1 to just before the loop point, twice as fast across it, half as fast after it,
        // then at 1 across the next loop point.
        const struct
        {
            float myPitch;
            int myFrames;
        } steps[] = {{1.0f, static_cast<int>(length) - 3000}, {2.0f, 4001}, {0.5f, 7001}, {1.0f, static_cast<int>(length)}};
        Channel second;
        for (const auto& step : steps)
        {
            ASSERT_EQ(channel.SetPitch(step.myPitch), Result::Ok);
            const std::vector<float> mix = Render(step.myFrames);
            for (int i = 0; i < step.myFrames; ++i)
            {
                for (int side = 0; side < 2; ++side)
                {
                    // The check is exact: positions stay on whole or half frames, and at blends
                    // the two frames the way the mixer does.
                    ASSERT_EQ(mix[2 * static_cast<std::size_t>(i) + static_cast<std::size_t>(side)], at(expected, position, true, side))
                        << "frame " << i << " at pitch " << step.myPitch << ", position " << position;
                }
                // fmod keeps the expected position inside the loop, wrapping as the stream wraps.
                position = std::fmod(position + step.myPitch, length);
            }
        }
        EXPECT_TRUE(IsPlaying(channel));
        ASSERT_EQ(channel.Stop(), Result::Ok);

        // A one-shot of the same file, twice at once from different places.
        Sound* shot = nullptr;
        ASSERT_EQ(mySystem->CreateSound(file.c_str(), MODE_DEFAULT, nullptr, &shot), Result::Ok);
        const Channel first = PlayNow(shot);
        Render(1000);
        // second starts 1000 frames after first, so in the next render first is at frame i + 1000
        // and second at frame i, and the mix is their sum.
        second = PlayNow(shot);
        // length - 500 frames take first past its end, which comes length - 1000 frames in, while
        // second still has 500 frames left.
        const std::vector<float> mix = Render(static_cast<int>(length) - 500);
        for (std::size_t i = 0; i < mix.size() / 2; ++i)
        {
            for (int side = 0; side < 2; ++side)
            {
                const float wanted = at(expected, static_cast<double>(i + 1000), false, side) + at(expected, static_cast<double>(i), false, side);
                ASSERT_EQ(mix[2 * i + static_cast<std::size_t>(side)], wanted) << "frame " << i;
            }
        }
        EXPECT_FALSE(IsPlaying(first));
        EXPECT_TRUE(IsPlaying(second));
        const std::vector<float> tail = Render(2000);
        EXPECT_FALSE(IsPlaying(second));
        // second's last 500 frames play and then it ends inside these 2000 frames, so the final
        // left sample is 0.
        EXPECT_EQ(tail[2 * 1999], 0.0f);
        EXPECT_EQ(shot->Release(), Result::Ok);
        EXPECT_EQ(loop->Release(), Result::Ok);
    }
}

// The mixer never reads samples that are not published: a voice of a sound still decoding plays
// nothing and stays at its start, then plays from its first frame once the samples are there.
TEST_F(MixerTest, AVoiceWaitsSilentlyForItsSamplesThenPlaysFromItsStart)
{
    // A Mixer on its own with 4 voices, given a SampleData with no frames that is not yet marked
    // ready.
    impl::Mixer mixer(4);
    impl::SampleData samples;
    samples.myFormat = impl::SampleFormat::Float;
    samples.myChannels = 1;
    impl::Mixer::VoiceId voice;
    {
        // StartVoice runs under the mixer's own mutex, and the guard's scope ends before Mix is
        // called.
        const std::lock_guard<std::mutex> lock(mixer.GetMutex());
        voice = mixer.StartVoice(samples, nullptr, false);
    }
    std::vector<float> out(2 * 300, -99.0f);
    // Three blocks of 300 frames while the data is not ready must all be exact zeros, and the
    // voice must not move, or the play below would not start at frame 0.
    for (int block = 0; block < 3; ++block)
    {
        mixer.Mix(out.data(), 300);
        ASSERT_TRUE(std::all_of(out.begin(), out.end(), [](float aSample) { return aSample == 0.0f; })) << "block " << block;
    }
    constexpr std::uint32_t FRAMES = 200;
    // FRAMES + 1 floats: the samples 0.001 to 0.2 and one 0 past the last frame; samples.myFrames
    // takes ownership of the block.
    float* frames = static_cast<float*>(std::malloc((FRAMES + 1) * sizeof(float)));
    ASSERT_NE(frames, nullptr);
    for (std::uint32_t i = 0; i < FRAMES; ++i)
    {
        frames[i] = 0.001f * static_cast<float>(i + 1);
    }
    frames[FRAMES] = 0.0f;
    samples.myFrames.reset(frames);
    samples.myFrameCount = FRAMES;
    // The release store comes after the frames and count are set, so a reader that loads myIsReady
    // with acquire, as DecodeJobs::IsReady does, sees both.
    samples.myIsReady.store(true, std::memory_order_release);
    mixer.Mix(out.data(), 300);
    for (std::uint32_t i = 0; i < 300; ++i)
    {
        // Once ready, the voice starts at frame 0: frame i is 0.001*(i+1) on both sides for i
        // below 200, then silence, as the 200-frame one-shot ends inside this block.
        const float wanted = i < FRAMES ? 0.001f * static_cast<float>(i + 1) : 0.0f;
        ASSERT_EQ(out[2 * i], wanted) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], wanted) << "frame " << i;
    }
    const std::lock_guard<std::mutex> lock(mixer.GetMutex());
    // The voice's index and generation no longer find it, so any handle to it is stale.
    EXPECT_EQ(mixer.FindVoice(voice.myIndex, voice.myGeneration), nullptr) << "the one-shot ended";
}

namespace
{
    int DecodeCount(System& aSystem)
    {
        // -1 shows a call that did not write the count.
        int count = -1;
        EXPECT_EQ(aSystem.GetDecodeCount(&count), Result::Ok);
        return count;
    }
}

// Making a sound reads its header and nothing more: its decode is asked for by its first play,
// a prefetch or its length, once; a streamed sound is never decoded whole.
TEST_F(MixerTest, AShortSoundIsDecodedOnlyOncePlayedOrPrefetched)
{
    std::vector<Sound*> sounds;
    for (int i = 0; i < 4; ++i)
    {
        sounds.push_back(MakeSound(SoundFiles::Noise(4800, static_cast<std::uint32_t>(i) + 1)));
    }
    Sound* streamed = MakeSound(SoundFiles::Silence((STREAM_AFTER_SECONDS + 1) * 48000));
    // Gives any decode that CreateSound might start time to show in the count before it is checked
    // to be 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(DecodeCount(*mySystem), 0);
    // A streamed sound is never decoded whole, so its prefetch leaves the count at 0.
    EXPECT_EQ(streamed->Prefetch(), Result::Ok);
    EXPECT_EQ(DecodeCount(*mySystem), 0);
    EXPECT_EQ(sounds[0]->Prefetch(), Result::Ok);
    // A second prefetch of a sound already asked for does not ask again, so the count stays 1.
    EXPECT_EQ(sounds[0]->Prefetch(), Result::Ok);
    EXPECT_EQ(DecodeCount(*mySystem), 1);
    PlayNow(sounds[1]);
    PlayNow(sounds[1]);
    PlayNow(sounds[0]);
    // Two plays of sounds[1] ask for one decode; sounds[0]'s play finds its prefetched decode, so
    // the count is 2.
    EXPECT_EQ(DecodeCount(*mySystem), 2);
    std::uint32_t length = 0;
    // GetLength asks for the decode of a sound not yet decoded and returns the decoded count,
    // 4800, so the count rises to 3.
    EXPECT_EQ(sounds[2]->GetLength(&length), Result::Ok);
    EXPECT_EQ(length, 4800u);
    EXPECT_EQ(DecodeCount(*mySystem), 3);
    Render(1000);
    EXPECT_EQ(DecodeCount(*mySystem), 3) << "the fourth was never asked for";
    EXPECT_EQ(sounds[3]->Release(), Result::Ok);
    // Neither a render nor releasing sounds[3] decodes it.
    EXPECT_EQ(DecodeCount(*mySystem), 3);
}

// Whether a sound's decode was done before its play, ran during it on a thread, was held back
// there or was still queued when the mix began, a memory render gives the same samples.
TEST_F(MixerTest, LazilyDecodedSoundsRenderTheSameSamplesAsDecodedOnes)
{
    enum class Before
    {
        Decoded,
        Nothing,
        Prefetched,
        HeldBackOnAThread,
    };
    const std::string loopPath = (myFolder.Path() / "loop.flac").string();
    const std::string shotPath = (myFolder.Path() / "shot.ogg").string();
    ASSERT_TRUE(SoundFiles::Write(loopPath, SoundFiles::Tone(3000, 440.0f), 1, 44100, SoundFiles::Format::Flac));
    ASSERT_TRUE(SoundFiles::Write(shotPath, MultiChannelNoise(20000, 2), 2, 48000, SoundFiles::Format::OggVorbis));
    const auto run = [&](Before aBefore) {
        // The gate starts open except in the held-back case, where a decode thread stops at its
        // start until opener opens the gate during the render.
        DecodeGate gate(aBefore != Before::HeldBackOnAThread);
        Sound* loop = nullptr;
        Sound* shot = nullptr;
        EXPECT_EQ(mySystem->CreateSound(loopPath.c_str(), MODE_LOOP_NORMAL, nullptr, &loop), Result::Ok);
        EXPECT_EQ(mySystem->CreateSound(shotPath.c_str(), MODE_DEFAULT, nullptr, &shot), Result::Ok);
        std::uint32_t length = 0;
        switch (aBefore)
        {
        case Before::Decoded:
            // GetLength asks for each whole decode, so both sounds are decoded before they play.
            EXPECT_EQ(loop->GetLength(&length), Result::Ok);
            EXPECT_EQ(shot->GetLength(&length), Result::Ok);
            break;
        case Before::Prefetched:
            EXPECT_EQ(loop->Prefetch(), Result::Ok);
            EXPECT_EQ(shot->Prefetch(), Result::Ok);
            break;
        default:
            break;
        }
        const Channel a = PlayNow(loop);
        a.SetPitch(1.37f);
        const Channel b = PlayNow(shot);
        Dsp* echo = MakeEcho(7.0f, 40.0f, -2.0f, -5.0f);
        b.AddDsp(0, echo);
        std::thread opener;
        if (aBefore == Before::HeldBackOnAThread)
        {
            // Waits until one decode has entered the gate, so a decode is really held on a thread
            // when the render begins; opener releases it 50 ms later while Render is still
            // running.
            EXPECT_TRUE(gate.WaitForStarted(1));
            opener = std::thread([&gate] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                gate.Open();
            });
        }
        std::vector<float> mix = Render(24000);
        if (opener.joinable())
        {
            opener.join();
        }
        // A timeout would mean a decode waited ten seconds and went on unopened, so this run would
        // not test the held case.
        EXPECT_FALSE(gate.HasTimedOut());
        myMaster->Stop();
        echo->Release();
        loop->Release();
        shot->Release();
        return mix;
    };
    const std::vector<float> decoded = run(Before::Decoded);
    EXPECT_GT(*std::max_element(decoded.begin(), decoded.end()), 0.2f);
    // The reference must not be silent, and after frame 21000, past the end of the 20000-frame
    // shot, the loop must still sound.
    EXPECT_GT(*std::max_element(decoded.begin() + 2 * 21000, decoded.end()), 0.2f) << "the loop plays on";
    for (const Before before : {Before::Nothing, Before::Prefetched, Before::HeldBackOnAThread})
    {
        SCOPED_TRACE(static_cast<int>(before));
        const std::vector<float> lazy = run(before);
        ASSERT_EQ(lazy.size(), decoded.size());
        for (std::size_t i = 0; i < lazy.size(); ++i)
        {
            // Each lazy case must match the decoded one sample for sample, echo and odd pitch
            // included.
            ASSERT_EQ(lazy[i], decoded[i]) << "sample " << i;
        }
    }
}

// A streamed sound's later plays leave the file to the feeder: the play returns at once even when
// the file has gone or changed, and such a channel plays silence and ends, while the play that
// had the file already goes on.
TEST_F(MixerTest, ALaterPlayOfAStreamLeavesItsFileToTheFeeder)
{
    // One second beyond STREAM_AFTER_SECONDS, so the sound streams.
    constexpr int FRAMES = (STREAM_AFTER_SECONDS + 1) * 48000;
    const std::vector<float> source = MultiChannelNoise(FRAMES, 2);
    for (const bool isRemoved : {true, false})
    {
        SCOPED_TRACE(isRemoved ? "removed" : "replaced by another layout");
        const std::filesystem::path path = myFolder.Path() / (isRemoved ? "removed.wav" : "replaced.wav");
        ASSERT_TRUE(SoundFiles::Write(path, source, 2, 48000, SoundFiles::Format::FloatWav));
        const std::vector<float> expected = DecodeWholeAsStereo(path.string());
        for (const Mode mode : {MODE_DEFAULT, MODE_LOOP_NORMAL})
        {
            Sound* sound = nullptr;
            ASSERT_EQ(mySystem->CreateSound(path.c_str(), mode, nullptr, &sound), Result::Ok);
            const Channel first = PlayNow(sound);
            // The file is moved away after the first play has started; in the replaced case a mono
            // 16-bit file takes its name, a layout that differs from the stereo float original.
            std::filesystem::rename(path, path.string() + ".gone");
            if (!isRemoved)
            {
                ASSERT_TRUE(SoundFiles::Write(path, SoundFiles::Tone(FRAMES, 440.0f), 1, 48000, SoundFiles::Format::Pcm16Wav));
            }
            Channel second;
            // The later play still returns Ok at once and is counted as playing.
            ASSERT_EQ(mySystem->PlaySound(sound, nullptr, false, &second), Result::Ok);
            EXPECT_TRUE(IsPlaying(second));
            EXPECT_EQ(ChannelsPlaying(), 2);
            const std::vector<float> mix = Render(3000);
            for (std::size_t i = 0; i < mix.size(); ++i)
            {
                // The mix equals the first channel alone, so the second adds nothing to these 3000
                // frames.
                ASSERT_EQ(mix[i], expected[i]) << "sample " << i;
            }
            EXPECT_TRUE(IsPlaying(first));
            // By the end of the render the second play has ended and its handle is stale, while
            // the first goes on.
            EXPECT_FALSE(IsPlaying(second));
            EXPECT_EQ(second.SetVolume(0.5f), Result::InvalidHandle);
            ASSERT_EQ(sound->Release(), Result::Ok);
            std::filesystem::remove(path);
            // Puts the original file back under its name before the next mode.
            std::filesystem::rename(path.string() + ".gone", path);
        }
    }
}

// A looping stream opens its file again at each pass; a file that has meanwhile changed its
// layout would not fit the ring, and is played as silence rather than read.
TEST_F(MixerTest, AStreamThatLoopsIntoAChangedFilePlaysSilence)
{
    constexpr int FRAMES = (STREAM_AFTER_SECONDS + 1) * 48000;
    const std::filesystem::path path = myFolder.Path() / "loop.wav";
    // A mono 16-bit tone; its replacement is stereo float, differing in both channels and sample
    // format.
    ASSERT_TRUE(SoundFiles::Write(path, SoundFiles::Tone(FRAMES, 440.0f), 1, 48000, SoundFiles::Format::Pcm16Wav));
    const std::vector<float> expected = DecodeWholeAsStereo(path.string());
    Sound* sound = nullptr;
    ASSERT_EQ(mySystem->CreateSound(path.c_str(), MODE_LOOP_NORMAL, nullptr, &sound), Result::Ok);
    const Channel channel = PlayNow(sound);
    // Replaced as a whole, as a copy or an install would: the pass under way keeps its own file.
    const std::filesystem::path other = myFolder.Path() / "other.wav";
    ASSERT_TRUE(SoundFiles::Write(other, MultiChannelNoise(FRAMES, 2), 2, 48000, SoundFiles::Format::FloatWav));
    // rename swaps the directory entry in one step, so there is never a moment with no file at
    // path.
    std::filesystem::rename(other, path);
    // FRAMES + 48000 frames: the whole first pass, which must match the original, then one second
    // of the next pass, which must be silent while the channel still counts as playing.
    const std::vector<float> mix = Render(FRAMES + 48000);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_EQ(mix[i], expected[i]) << "sample " << i;
    }
    for (std::size_t i = expected.size(); i < mix.size(); ++i)
    {
        ASSERT_EQ(mix[i], 0.0f) << "sample " << i;
    }
    EXPECT_TRUE(IsPlaying(channel));
}

// A streamed sound's length is what its header declares, known without reading the file again:
// the file may be gone, and may hold less than it declares.
TEST_F(MixerTest, AStreamedSoundsLengthComesFromItsHeader)
{
    const std::filesystem::path whole = myFolder.Path() / "tenth.flac";
    ASSERT_TRUE(SoundFiles::Write(whole, SoundFiles::Noise(4800), 1, 48000, SoundFiles::Format::Flac));
    std::string bytes = TestSupport::ReadFileBytes(whole);
    const std::string header = SoundFiles::FlacHeaderOnly(MAX_SOUND_FRAMES);
    // The same header patch as in the test on header-declared room: the file holds 4800 frames but
    // declares MAX_SOUND_FRAMES.
    bytes.replace(18, 8, header.substr(18, 8));
    const std::string declared = myFolder.Write("declares_20_minutes.flac", bytes).string();
    Sound* sound = nullptr;
    ASSERT_EQ(mySystem->CreateSound(declared.c_str(), MODE_DEFAULT, nullptr, &sound), Result::Ok);
    // The file is gone before GetLength, so the length must come from what CreateSound read; no
    // decode is asked for, unlike GetLength on a short sound.
    std::filesystem::remove(declared);
    std::uint32_t length = 0;
    EXPECT_EQ(sound->GetLength(&length), Result::Ok);
    EXPECT_EQ(length, static_cast<std::uint32_t>(MAX_SOUND_FRAMES));
    EXPECT_EQ(DecodeCount(*mySystem), 0);
}
