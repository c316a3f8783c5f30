/*
 * Tests AudioManager against a sound system that mixes into memory, so sound advances only when a
 * test renders it. Each fixture writes three sound files and "settings/LoadSounds.json" into a
 * temporary folder, makes that folder the working folder, and has Init read the table from it.
 * Tests then call Play, Stop, the fades and Update, and check the channels the manager lists, the
 * lines it logs, and the volumes, pitches and DSP counts the sound system reports. Advance renders
 * audio first and then runs Update, so channels that ended in the mix are gone after it returns.
 * The last tests use a real or absent device, the singleton manager and the level loader's thread.
 */
#include "audio/AudioManager.h"
#include "screens/LevelLoading.h"
#include "shell/SceneState.h"

#include "InputHandler.h"
#include "sound/ChannelGroup.h"
#include "sound/Dsp.h"
#include "sound/System.h"

#include "AssertionCatcher.h"
#include "LogRecorder.h"
#include "ScopedEnvironment.h"
#include "SoundFiles.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Platform::Sound::Channel;
using Platform::Sound::Result;
using ::testing::HasSubstr;
using json = nlohmann::json;
using CommonUtilities::LogSeverity;
using TestSupport::LoggedLines;

namespace
{
    // Sample rate that sizes every file and converts seconds to frames. RATE / 10 is 4800 frames,
    // or 0.1 s; Advance(0.25f) renders 12000 frames.
    constexpr int RATE = 48000;

    // The table most tests load: sound files of 0.1 s ("short"), 2 s ("long") and a loop.
    json StandardTable()
    {
        // Several later numbers come from this table: Jump plays at volume 0.5 and pitch 1.5,
        // Music at 0.8 and Music2 at 0.4. "Ghost" names a sound that is never loaded, and "Empty"
        // has no members. The Level and Ambience groups are the ones PlayLevelAudio starts.
        return json::parse(R"({
            "sounds": [
                { "name": "Jump", "file": "sounds/short.wav", "volume": 0.5, "pitch": 1.5 },
                { "name": "Step1", "file": "sounds/short.wav" },
                { "name": "Step2", "file": "sounds/short.wav" },
                { "name": "Step3", "file": "sounds/short.wav" },
                { "name": "Music", "file": "sounds/loop.wav", "loop": true, "volume": 0.8 },
                { "name": "Music2", "file": "sounds/loop.wav", "loop": true, "volume": 0.4 },
                { "name": "Cave", "file": "sounds/long.wav", "echo": { "delay": 50, "feedback": 30, "dryLevel": 0, "wetLevel": -6 } },
                { "name": "Level1", "file": "sounds/loop.wav", "loop": true },
                { "name": "Forest Ambience", "file": "sounds/loop.wav", "loop": true },
                { "name": "Level2", "file": "sounds/loop.wav", "loop": true },
                { "name": "Cave Ambience", "file": "sounds/loop.wav", "loop": true },
                { "name": "Level3", "file": "sounds/loop.wav", "loop": true }
            ],
            "Player": { "Sounds": {
                "Player_Jump": ["Jump"],
                "Player_Step": ["Step1", "Step2", "Step3"],
                "Main Menu": ["Music"],
                "Other Music": ["Music2"],
                "Echoing": ["Cave"],
                "Empty": [],
                "Ghost": ["NotLoaded"],
                "Level1": ["Level1"], "Forest Ambience": ["Forest Ambience"],
                "Level2": ["Level2"], "Cave Ambience": ["Cave Ambience"],
                "Level3": ["Level3"]
            } }
        })");
    }

    // Makes a folder the working folder while alive: the manager opens its table relative to it.
    class ScopedWorkingFolder
    {
    public:
        // The old working folder is saved before the change, so the destructor can put it back
        // even when a test fails.
        explicit ScopedWorkingFolder(const std::filesystem::path& aFolder) : myOld(std::filesystem::current_path())
        {
            std::filesystem::current_path(aFolder);
        }
        ~ScopedWorkingFolder() { std::filesystem::current_path(myOld); }
        ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
        ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

    private:
        std::filesystem::path myOld;
    };

    // A working folder holding "settings/LoadSounds.json" and the sound files it names, and a
    // manager that mixes into memory.
    class AudioManagerTest : public ::testing::Test
    {
    protected:
        // Runs after every member is built, so the working folder is already switched. Paths go
        // through myFolder.Path() anyway. The short file is 4800 frames (0.1 s), the long one
        // 96000 frames (2 s), and the loop a 440 Hz tone of 0.1 s.
        AudioManagerTest()
        {
            SoundFiles::Write(myFolder.Path() / "sounds" / "short.wav", SoundFiles::Noise(RATE / 10));
            SoundFiles::Write(myFolder.Path() / "sounds" / "long.wav", SoundFiles::Noise(2 * RATE, 2));
            SoundFiles::Write(myFolder.Path() / "sounds" / "loop.wav", SoundFiles::Tone(RATE / 10, 440.0f));
        }

        // The path is relative to the temporary folder. Init opens the same relative path from the
        // working folder.
        void WriteTable(const std::string& aText) const
        {
            myFolder.Write("settings/LoadSounds.json", aText);
        }

        // Writes the table and runs Init; returns what Init logged.
        LoggedLines Init(const json& aTable = StandardTable())
        {
            // Rewrites the file on each call, so a second Init reads the new table.
            WriteTable(aTable.dump());
            return TestSupport::LinesLoggedBy([&] { myManager.Init(); });
        }

        // Captures the manager's log output so it stays off the console. Tests that check messages
        // compare the returned lines; the helpers drop them.
        template <typename Call>
        static LoggedLines Logged(Call&& aCall)
        {
            return TestSupport::LinesLoggedBy(std::forward<Call>(aCall));
        }

        // Mixes aSeconds of sound and then runs one manager update of that length.
        void Advance(float aSeconds)
        {
            // Room for 1024 frames at two floats each. Render is never asked for more than 1024
            // frames at a time.
            std::vector<float> frames(2 * 1024);
            // Seconds convert to whole frames, rounded down. For 0.25 s that is 12000 frames:
            // eleven blocks of 1024, then one of 736. An input of 0.01 s gives 480 frames in a
            // single block.
            for (int left = static_cast<int>(aSeconds * RATE); left > 0; left -= 1024)
            {
                // ASSERT_EQ returns from Advance when a render fails, so Update is skipped for
                // that step.
                ASSERT_EQ(myManager.GetSoundSystem()->Render(frames.data(), std::min(left, 1024)), Result::Ok);
            }
            // Update comes after the render, so it sees channels that ended during this mix and
            // forgets them. It also steps every fade by aSeconds.
            Logged([&] { myManager.Update(myInput, aSeconds); });
        }

        void Play(const std::string& aGroup, bool aRandomPitch = false, float aVolume = 1.0f)
        {
            Logged([&] { myManager.Play(aGroup, aRandomPitch, aVolume); });
        }

        // The tests treat the last listed channel as the newest. An empty list gives a default
        // Channel, which the other helpers still query.
        Channel Newest(const std::string& aName) const
        {
            const std::vector<Channel> channels = myManager.GetChannels(aName);
            return channels.empty() ? Channel() : channels.back();
        }

        // The sentinel -99 stays when the call fails. EXPECT_EQ records the failure but lets the
        // test go on.
        static float VolumeOf(const Channel& aChannel)
        {
            float volume = -99.0f;
            EXPECT_EQ(aChannel.GetVolume(&volume), Result::Ok);
            return volume;
        }

        static float PitchOf(const Channel& aChannel)
        {
            float pitch = -99.0f;
            EXPECT_EQ(aChannel.GetPitch(&pitch), Result::Ok);
            return pitch;
        }

        // The result is not checked, so a channel the system cannot query reads as not playing.
        static bool IsPlaying(const Channel& aChannel)
        {
            bool playing = false;
            aChannel.IsPlaying(&playing);
            return playing;
        }

        static bool IsPaused(const Channel& aChannel)
        {
            bool paused = false;
            EXPECT_EQ(aChannel.GetPaused(&paused), Result::Ok);
            return paused;
        }

        // Returns -1 if the system leaves the count untouched.
        int ChannelsPlaying() const
        {
            int count = -1;
            myManager.GetSoundSystem()->GetChannelsPlaying(&count);
            return count;
        }

        int DspCount() const
        {
            int count = -1;
            myManager.GetSoundSystem()->GetDspCount(&count);
            return count;
        }

        // Declared in this order so the folder exists before it becomes the working folder.
        // Destruction runs in reverse: the manager closes, then the old working folder comes back,
        // then the temporary folder goes.
        TestSupport::TemporaryFolder myFolder;
        ScopedWorkingFolder myWorkingFolder{myFolder.Path()};
        CommonUtilities::InputHandler myInput;
        // With memory output nothing mixes on its own; only Render moves sound forward.
        AudioManager myManager{Platform::Sound::OutputType::Memory};
    };
}

TEST_F(AudioManagerTest, InitLoadsBothTablesFromTheSettingsFile)
{
    // The standard table loads without a single logged line, errors included.
    EXPECT_EQ(Init(), LoggedLines{});
    ASSERT_NE(myManager.GetSoundSystem(), nullptr);
    const LoggedLines printed = Logged([&] { myManager.Play("Player_Jump", false, 1.0f); });
    EXPECT_EQ(printed, (LoggedLines{ { LogSeverity::Information, "Playing Variant: Jump with pitch: 1.5" } }));
    EXPECT_TRUE(IsPlaying(Newest("Jump")));
    EXPECT_EQ(ChannelsPlaying(), 1);
}

// Each of five plays gets its own channel, and none takes a random pitch when aRandomPitch is
// false.
TEST_F(AudioManagerTest, AOneMemberGroupPlaysItsMemberWithItsOwnPitch)
{
    Init();
    for (int i = 0; i < 5; ++i)
    {
        Play("Player_Jump");
    }
    const std::vector<Channel> channels = myManager.GetChannels("Jump");
    ASSERT_EQ(channels.size(), 5u);
    for (const Channel& channel : channels)
    {
        EXPECT_FLOAT_EQ(PitchOf(channel), 1.5f);
    }
}

// Across 150 random plays, every pitch must lie in [0.8, 1.2] and more than 100 distinct values
// must appear. All three step variants must also be picked.
TEST_F(AudioManagerTest, RandomPitchLiesInItsRangeAndEveryVariantGetsPicked)
{
    Init();
    std::set<float> pitches;
    std::set<std::string> variants;
    for (int i = 0; i < 150; ++i)
    {
        const LoggedLines printed = Logged([&] { myManager.Play("Player_Step", true, 1.0f); });
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].mySeverity, CommonUtilities::LogSeverity::Information);
        // Cuts the log line at " with" to keep only the variant part. If " with" is missing, npos
        // keeps the whole line.
        variants.insert(printed[0].myText.substr(0, printed[0].myText.find(" with")));
    }
    for (const char* name : {"Step1", "Step2", "Step3"})
    {
        for (const Channel& channel : myManager.GetChannels(name))
        {
            const float pitch = PitchOf(channel);
            EXPECT_GE(pitch, 0.8f);
            EXPECT_LE(pitch, 1.2f);
            pitches.insert(pitch);
        }
    }
    EXPECT_EQ(variants, (std::set<std::string>{"Playing Variant: Step1", "Playing Variant: Step2", "Playing Variant: Step3"}));
    EXPECT_GT(pitches.size(), 100u);
}

TEST_F(AudioManagerTest, AChannelStartsAtMasterTimesSoundTimesCallVolume)
{
    Init();
    myManager.SetMasterVolume(0.8f);
    Play("Player_Jump", false, 0.5f);
    // 0.8 master × 0.5 sound volume × 0.5 call volume gives 0.2.
    EXPECT_FLOAT_EQ(VolumeOf(Newest("Jump")), 0.8f * 0.5f * 0.5f);
}

TEST_F(AudioManagerTest, UnknownEmptyAndUnloadedGroupsPlayNothing)
{
    Init();
    EXPECT_EQ(Logged([&] { myManager.Play("Nope", true, 1.0f); }), (LoggedLines{ { LogSeverity::Error, "Sound group not found or empty: Nope" } }));
    EXPECT_EQ(Logged([&] { myManager.Play("Empty", true, 1.0f); }), (LoggedLines{ { LogSeverity::Error, "Sound group not found or empty: Empty" } }));
    // Unlike an unknown or empty group, a group whose member never loaded logs nothing. It still
    // plays nothing.
    EXPECT_EQ(Logged([&] { myManager.Play("Ghost", true, 1.0f); }), LoggedLines{});
    EXPECT_EQ(ChannelsPlaying(), 0);
    EXPECT_TRUE(myManager.GetChannels("NotLoaded").empty());
}

// Every channel of a name stays reachable, not only the newest.
TEST_F(AudioManagerTest, StopPauseAndStopAllReachEveryChannelOfAName)
{
    Init();
    Play("Main Menu");
    Play("Main Menu");
    const std::vector<Channel> channels = myManager.GetChannels("Music");
    ASSERT_EQ(channels.size(), 2u);

    myManager.Pause("Music");
    EXPECT_TRUE(IsPaused(channels[0]));
    EXPECT_TRUE(IsPaused(channels[1]));

    myManager.Stop("Music");
    EXPECT_FALSE(IsPlaying(channels[0]));
    EXPECT_FALSE(IsPlaying(channels[1]));
    // Stop also removes the name's list, not only the channels on it.
    EXPECT_TRUE(myManager.GetChannels("Music").empty());

    Play("Main Menu");
    Play("Main Menu");
    Play("Other Music");
    myManager.StopAll();
    EXPECT_EQ(ChannelsPlaying(), 0);
}

TEST_F(AudioManagerTest, FadeOutReachesEveryChannelOfAName)
{
    Init();
    Play("Main Menu");
    Play("Main Menu");
    const std::vector<Channel> channels = myManager.GetChannels("Music");
    Logged([&] { myManager.FadeOut("Music", 1.0f); });
    // Both channels start at Music's 0.8. Each 0.25 s update after the first takes 0.2 off, a
    // quarter of that 0.8. The first update leaves them at 0.8.
    for (const float expected : {0.8f, 0.6f, 0.4f})
    {
        Advance(0.25f);
        for (const Channel& channel : channels)
        {
            EXPECT_NEAR(VolumeOf(channel), expected, 1e-5f);
        }
    }
    // The first record's removal moves the second into its place, where it waits a frame.
    Advance(0.25f);
    EXPECT_FALSE(IsPlaying(channels[0]));
    EXPECT_TRUE(IsPlaying(channels[1]));
    Advance(0.25f);
    EXPECT_FALSE(IsPlaying(channels[1]));
}

// Jump never played, so stopping, pausing and fading it must leave the Music channel playing and
// unpaused.
TEST_F(AudioManagerTest, StopOfANameNeverPlayedDoesNothing)
{
    Init();
    Play("Main Menu");
    myManager.Stop("Jump");
    myManager.Pause("Jump");
    myManager.FadeOut("Jump", 1.0f);
    EXPECT_EQ(ChannelsPlaying(), 1);
    EXPECT_FALSE(IsPaused(Newest("Music")));
}

TEST_F(AudioManagerTest, GetVolumeOfANameNeverPlayedFailsItsAssertion)
{
    Init();
    // FailedAssertion returns the text of the assertion that failed. GetVolume asserts that the
    // name has a channel list.
    EXPECT_EQ(TestSupport::FailedAssertion([&] { myManager.GetVolume("Music"); }), "it != myChannels.end()");
}

TEST_F(AudioManagerTest, GetVolumePrintsTheValueOrFailsOnAnEndedChannel)
{
    Init();
    Play("Player_Jump");
    float volume = 0.0f;
    // 0.5 is Jump's table volume times master 1 and call volume 1. The value is also logged as
    // information.
    EXPECT_EQ(Logged([&] { volume = myManager.GetVolume("Jump"); }), (LoggedLines{ { LogSeverity::Information, "returnVal: 0.5" } }));
    EXPECT_FLOAT_EQ(volume, 0.5f);
    // The one-shot ends in the mix; until the next update the manager still lists it.
    std::vector<float> frames(2 * RATE / 5);
    // 0.2 s of mix, twice the 0.1 s file, ends the one-shot. No Update runs, so the name still
    // lists the ended channel. GetVolume then logs an error and returns -1.
    myManager.GetSoundSystem()->Render(frames.data(), RATE / 5);
    EXPECT_EQ(Logged([&] { volume = myManager.GetVolume("Jump"); }), (LoggedLines{ { LogSeverity::Error, "Failed to access volume value using argument: Jump" } }));
    EXPECT_EQ(volume, -1.0f);
}

TEST_F(AudioManagerTest, UpdateForgetsChannelsThatEnded)
{
    Init();
    Play("Player_Jump");
    Play("Main Menu");
    // 0.2 s ends the 0.1 s one-shot, and Update drops it. The looping music stays listed.
    Advance(0.2f);
    EXPECT_TRUE(myManager.GetChannels("Jump").empty());
    EXPECT_EQ(myManager.GetChannels("Music").size(), 1u);
}

TEST_F(AudioManagerTest, MasterVolumeClampsAndRescalesPlayingChannels)
{
    Init();
    Play("Main Menu", false, 0.5f);
    struct Case
    {
        float myAsked;
        float myStored;
    };
    // The master is clamped to [0, 1]: 1.7 is stored as 1 and -1 as 0. An in-range 0.3 is stored
    // unchanged.
    for (const Case& test : {Case{1.7f, 1.0f}, Case{-1.0f, 0.0f}, Case{0.3f, 0.3f}})
    {
        myManager.SetMasterVolume(test.myAsked);
        EXPECT_EQ(myManager.GetMasterVolume(), test.myStored) << test.myAsked;
        // The sound's volume times the master; the call's own 0.5 is not kept.
        EXPECT_FLOAT_EQ(VolumeOf(Newest("Music")), 0.8f * test.myStored) << test.myAsked;
    }
}

TEST_F(AudioManagerTest, EchoingSoundsCarryTheirOwnEffect)
{
    Init();
    // The echo path prefixes its own text onto the usual variant line, and nothing separates the
    // two.
    EXPECT_EQ(Logged([&] { myManager.Play("Echoing", false, 1.0f); }),
              (LoggedLines{ { LogSeverity::Information, "Went through EchoPlaying Variant: Cave with pitch: 1" } }));
    // One echo request per echoing channel. The Cave channel carries one DSP, and the system
    // counts one in all.
    EXPECT_EQ(myManager.GetEchoRequestCount(), 1);
    int dsps = 0;
    EXPECT_EQ(Newest("Cave").GetNumDsps(&dsps), Result::Ok);
    EXPECT_EQ(dsps, 1);
    EXPECT_EQ(DspCount(), 1);
}

// At most three echoing channels are kept. A fourth stops the oldest and frees its echo. Counts
// stay at three, and the unrelated Music channel keeps playing.
TEST_F(AudioManagerTest, TheFourthEchoingSoundStopsTheOldestAndReleasesItsEcho)
{
    Init();
    Play("Main Menu");
    for (int i = 0; i < 3; ++i)
    {
        Play("Echoing");
    }
    const std::vector<Channel> firstThree = myManager.GetChannels("Cave");
    ASSERT_EQ(firstThree.size(), 3u);
    Play("Echoing");
    EXPECT_FALSE(IsPlaying(firstThree[0]));
    EXPECT_TRUE(IsPlaying(firstThree[1]));
    EXPECT_TRUE(IsPlaying(firstThree[2]));
    EXPECT_EQ(myManager.GetEchoRequestCount(), 3);
    EXPECT_EQ(myManager.GetChannels("Cave").size(), 3u);
    EXPECT_EQ(DspCount(), 3);
    EXPECT_TRUE(IsPlaying(Newest("Music")));
}

TEST_F(AudioManagerTest, AnEchoIsReleasedWhenItsChannelEnds)
{
    Init();
    Play("Echoing");
    Play("Echoing");
    EXPECT_EQ(DspCount(), 2);
    // Stopped straight on the channel, not through the manager. Only the next Update can notice
    // and release the echo.
    Newest("Cave").Stop();
    Advance(0.01f);
    EXPECT_EQ(myManager.GetEchoRequestCount(), 1);
    EXPECT_EQ(DspCount(), 1);
    // 2.1 s outlasts the 2 s long file, so the other Cave channel ends and its echo goes too.
    Advance(2.1f);
    EXPECT_EQ(myManager.GetEchoRequestCount(), 0);
    EXPECT_EQ(DspCount(), 0);
}

TEST_F(AudioManagerTest, StopAllEmptiesTheEchoRequestsAndReleasesTheirEchoes)
{
    Init();
    Play("Echoing");
    Play("Echoing");
    // StopAll clears the echo requests and frees their DSPs, as well as stopping channels.
    myManager.StopAll();
    EXPECT_EQ(myManager.GetEchoRequestCount(), 0);
    EXPECT_EQ(DspCount(), 0);
    EXPECT_EQ(ChannelsPlaying(), 0);
}

TEST_F(AudioManagerTest, FadeOutAllThenResumeAllBringsEveryChannelBackFromSilence)
{
    Init();
    Play("Main Menu");
    Play("Other Music");
    const Channel music = Newest("Music");
    const Channel other = Newest("Music2");
    // A 2 s fade of every channel. The first 0.1 s update leaves Music at 0.8, as the next check
    // shows.
    Logged([&] { myManager.FadeOutAll(2.0f); });
    Advance(0.1f);
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f);
    for (int i = 0; i < 10; ++i)
    {
        Advance(0.1f);
    }
    // After ten more 0.1 s updates, 1 s of the 2 s fade has passed. Each channel is at half its
    // own volume: 0.4 for Music, 0.2 for Music2.
    EXPECT_NEAR(VolumeOf(music), 0.8f * 1.0f / 2.0f, 0.02f);
    EXPECT_NEAR(VolumeOf(other), 0.4f * 1.0f / 2.0f, 0.02f);
    for (int i = 0; i < 12; ++i)
    {
        Advance(0.1f);
    }
    // Past the fade's end each channel is paused at silence, not stopped.
    EXPECT_TRUE(IsPaused(music));
    EXPECT_TRUE(IsPaused(other));
    EXPECT_NEAR(VolumeOf(music), 0.0f, 1e-6f);

    // Unpauses at once, then raises every channel back to its own sound volume over 1 s of
    // updates.
    myManager.ResumeAll(1.0f);
    EXPECT_FALSE(IsPaused(music));
    EXPECT_FALSE(IsPaused(other));
    for (int i = 0; i < 5; ++i)
    {
        Advance(0.1f);
    }
    EXPECT_GT(VolumeOf(music), 0.2f);
    EXPECT_LT(VolumeOf(music), 0.6f);
    for (int i = 0; i < 8; ++i)
    {
        Advance(0.1f);
    }
    // Thirteen 0.1 s updates are past the 1 s resume, so each channel is exactly at its table
    // volume.
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f);
    EXPECT_FLOAT_EQ(VolumeOf(other), 0.4f);
    // No record is left to change them again.
    myManager.SetMasterVolume(0.5f);
    Advance(0.1f);
    // 0.4 is Music's 0.8 times the new master 0.5.
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.4f);
}

TEST_F(AudioManagerTest, FadeInWithAnUnknownChannelNamePlaysAtFullVolumeWithoutAFade)
{
    Init();
    // The second argument must name a sound that plays. "Main Menu" is a group, so the channel
    // starts at 0.8 and stays there.
    Logged([&] { myManager.FadeIn("Main Menu", "Main Menu", 1.0f); });
    ASSERT_EQ(myManager.GetChannels("Music").size(), 1u);
    EXPECT_FLOAT_EQ(VolumeOf(Newest("Music")), 0.8f);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(VolumeOf(Newest("Music")), 0.8f);
}

TEST_F(AudioManagerTest, FadeInRaisesTheChannelToItsVolume)
{
    Init();
    Logged([&] { myManager.FadeIn("Main Menu", "Music", 1.0f); });
    const Channel music = Newest("Music");
    // A fade-in starts exactly at 0.
    EXPECT_EQ(VolumeOf(music), 0.0f);
    Advance(0.25f);
    Advance(0.25f);
    // As with fade-outs, the first update does not move the volume. After the second, a quarter of
    // the 1 s fade has passed: 0.8 × 0.25 = 0.2.
    EXPECT_NEAR(VolumeOf(music), 0.8f * 0.25f, 1e-5f);
    Advance(0.25f);
    Advance(0.25f);
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f);
}

TEST_F(AudioManagerTest, ZeroLengthFadesNeverGiveAnUndefinedVolume)
{
    Init();
    Play("Main Menu");
    // A zero-length fade must land exactly on 0 after one update, and a zero-length resume on 0.8
    // after two. Neither may divide into an undefined value.
    Logged([&] { myManager.FadeOutAll(0.0f); });
    Advance(0.1f);
    const Channel music = Newest("Music");
    EXPECT_EQ(VolumeOf(music), 0.0f);
    myManager.ResumeAll(0.0f);
    Advance(0.1f);
    Advance(0.1f);
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f);
}

TEST_F(AudioManagerTest, LevelAudioStartsTheLevelsMusicAndAmbience)
{
    Init();
    struct Case
    {
        const char* myLevel;
        const char* myMusic;
        const char* myAmbience;
    };
    // Levels 1 and 3 share Forest Ambience, and level 2 uses Cave Ambience. After each call
    // exactly two channels play, so the previous level's loops must have been stopped.
    for (const Case& test : {Case{"1", "Level1", "Forest Ambience"}, Case{"2", "Level2", "Cave Ambience"}, Case{"3", "Level3", "Forest Ambience"}})
    {
        Logged([&] { myManager.PlayLevelAudio(test.myLevel, false, 0, 0, 0, 0); });
        EXPECT_EQ(ChannelsPlaying(), 2) << test.myLevel;
        EXPECT_EQ(myManager.GetChannels(test.myMusic).size(), 1u) << test.myLevel;
        EXPECT_EQ(myManager.GetChannels(test.myAmbience).size(), 1u) << test.myLevel;
    }
}

TEST_F(AudioManagerTest, LevelFourStopsEverythingAndPlaysNothing)
{
    Init();
    Play("Main Menu");
    Play("Echoing");
    // Level 4 stops every channel, echoes included, and starts none.
    Logged([&] { myManager.PlayLevelAudio("4", false, 0, 0, 0, 0); });
    EXPECT_EQ(ChannelsPlaying(), 0);
    EXPECT_EQ(myManager.GetEchoRequestCount(), 0);
}

// Each level's echo parameters reach the master echo, also when one already exists.
TEST_F(AudioManagerTest, LevelEchoTakesEachLevelsParametersAndGoesWithoutEcho)
{
    Init();
    Platform::Sound::ChannelGroup* master = nullptr;
    ASSERT_EQ(myManager.GetSoundSystem()->GetMasterChannelGroup(&master), Result::Ok);
    // Reads the master group's first DSP, where the level echo is expected.
    auto masterEcho = [master] {
        Platform::Sound::Dsp* echo = nullptr;
        master->GetDsp(0, &echo);
        return echo;
    };
    // The four float parameters, read by index 0 to 3. They should match delay, feedback, dry
    // level and wet level as PlayLevelAudio received them.
    auto parameters = [](Platform::Sound::Dsp* anEcho) {
        std::vector<float> values(4);
        for (int i = 0; i < 4; ++i)
        {
            anEcho->GetParameterFloat(i, &values[static_cast<std::size_t>(i)]);
        }
        return values;
    };

    EXPECT_TRUE(Logged([&] { myManager.PlayLevelAudio("1", true, 300, 40, -1, -7); }).Has(LogSeverity::Information, "Enabling Echo 300 40 -1 -7"));
    ASSERT_NE(masterEcho(), nullptr);
    EXPECT_EQ(parameters(masterEcho()), (std::vector<float>{300, 40, -1, -7}));

    // A second level with echo reuses the one master DSP and only changes its parameters.
    Logged([&] { myManager.PlayLevelAudio("2", true, 120, 10, 0, -3); });
    int count = 0;
    master->GetNumDsps(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(parameters(masterEcho()), (std::vector<float>{120, 10, 0, -3}));

    // A level without echo removes the master DSP, leaving none in the system.
    Logged([&] { myManager.PlayLevelAudio("3", false, 0, 0, 0, 0); });
    master->GetNumDsps(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(DspCount(), 0);
}

TEST_F(AudioManagerTest, AMissingSettingsFileLeavesTheGameSilent)
{
    // A missing file logs two errors. The groups stay empty, so every Play reports its group as
    // not found.
    EXPECT_EQ(Logged([&] { myManager.Init(); }),
              (LoggedLines{ { LogSeverity::Error, "Failed to open file" }, { LogSeverity::Error, "Failed to open file: settings/LoadSounds.json" } }));
    EXPECT_EQ(Logged([&] { myManager.Play("Main Menu", true, 1.0f); }), (LoggedLines{ { LogSeverity::Error, "Sound group not found or empty: Main Menu" } }));
}

TEST_F(AudioManagerTest, TablesWithoutTheirKeysLoadNothing)
{
    // Without "Player", group loading logs an error, whether reached through Init or
    // LoadSoundGroups. The same happens when "Player" has no "Sounds".
    EXPECT_EQ(Init(json::parse(R"({ "other": 1 })")), (LoggedLines{ { LogSeverity::Error, "No Player sounds in JSON" } }));
    EXPECT_EQ(Logged([&] { myManager.LoadSoundGroups("settings/LoadSounds.json"); }), (LoggedLines{ { LogSeverity::Error, "No Player sounds in JSON" } }));
    WriteTable(R"({ "Player": { "Other": 1 } })");
    EXPECT_EQ(Logged([&] { myManager.LoadSoundGroups("settings/LoadSounds.json"); }), (LoggedLines{ { LogSeverity::Error, "No Player sounds in JSON" } }));
    WriteTable(R"([1, 2])");
    // A top-level array loads no sounds and logs nothing.
    EXPECT_EQ(Logged([&] { myManager.LoadSounds("settings/LoadSounds.json"); }), LoggedLines{});
    EXPECT_EQ(Logged([&] { myManager.LoadSoundGroups("settings/LoadSounds.json"); }), (LoggedLines{ { LogSeverity::Error, "No Player sounds in JSON" } }));
}

TEST_F(AudioManagerTest, MalformedTablesThrowTheJsonLibrarysErrors)
{
    // A truncated document throws the JSON library's parse_error out of Init.
    WriteTable("{ \"sounds\": [ { \"name\": ");
    EXPECT_THROW(myManager.Init(), json::parse_error);

    struct Case
    {
        const char* myTable;
        const char* myMessage;
        bool myGroups;
    };
    // The three sound cases throw from LoadSounds, the group case from LoadSoundGroups. Each
    // message is checked by substring only.
    for (const Case& test : {Case{R"({ "sounds": [ 3 ] })", "cannot use value() with number", false},
                             Case{R"({ "sounds": [ { "name": "A", "file": "sounds/short.wav", "volume": "loud" } ] })", "type must be number, but is string", false},
                             Case{R"({ "sounds": [ { "name": 4 } ] })", "type must be string, but is number", false},
                             Case{R"({ "Player": { "Sounds": { "G": [ "A", 5 ] } } })", "type must be string, but is number", true}})
    {
        WriteTable(test.myTable);
        try
        {
            // ADD_FAILURE is reached only if neither loader throws.
            test.myGroups ? myManager.LoadSoundGroups("settings/LoadSounds.json") : myManager.LoadSounds("settings/LoadSounds.json");
            ADD_FAILURE() << test.myTable << " did not throw";
        }
        catch (const json::type_error& error)
        {
            EXPECT_THAT(error.what(), HasSubstr(test.myMessage)) << test.myTable;
        }
    }
}

// A second Init reads the groups afresh: they are the table's, not the first reading's with the
// second's appended; a table that throws part-way through its groups changes none of them.
TEST_F(AudioManagerTest, ASecondInitGivesTheGroupsOfItsTable)
{
    Init();
    json table = StandardTable();
    // The second table drops Player_Jump and leaves Player_Step with Step2 alone.
    table["Player"]["Sounds"].erase("Player_Jump");
    table["Player"]["Sounds"]["Player_Step"] = {"Step2"};
    EXPECT_EQ(Init(table), LoggedLines{});
    const auto variantsOf = [&](const std::string& aGroup) {
        std::set<std::string> variants;
        for (int i = 0; i < 30; ++i)
        {
            for (const TestSupport::LogLine& line : Logged([&] { myManager.Play(aGroup, false, 1.0f); }))
            {
                // Severity name and text are joined into one string, so a set gathers each
                // distinct line over 30 plays.
                variants.insert(std::string(CommonUtilities::GetLogSeverityName(line.mySeverity)) + ": " + line.myText);
            }
        }
        return variants;
    };
    EXPECT_EQ(variantsOf("Player_Step"), (std::set<std::string>{"information: Playing Variant: Step2 with pitch: 1"}));
    EXPECT_EQ(variantsOf("Player_Jump"), (std::set<std::string>{"error: Sound group not found or empty: Player_Jump"}));

    // "Z" holds a number, so the load throws. Player_Step must still play Step2 afterwards, not
    // Step3.
    WriteTable(R"({ "Player": { "Sounds": { "Player_Step": ["Step3"], "Z": [5] } } })");
    EXPECT_THROW(myManager.LoadSoundGroups("settings/LoadSounds.json"), json::type_error);
    EXPECT_EQ(variantsOf("Player_Step"), (std::set<std::string>{"information: Playing Variant: Step2 with pitch: 1"}));
}

TEST_F(AudioManagerTest, ASoundWhoseFileFailsToLoadIsSkippedWithAMessage)
{
    const LoggedLines printed = Init(json::parse(R"({
        "sounds": [ { "name": "Gone", "file": "sounds/missing.wav" }, { "name": "Here", "file": "sounds/short.wav" } ],
        "Player": { "Sounds": { "Gone": ["Gone"], "Here": ["Here"] } } })"));
    // Only the failure is logged, and the load goes on to the next entry.
    EXPECT_EQ(printed, (LoggedLines{ { LogSeverity::Error, "Failed to load sound file: sounds/missing.wav" } }));
    // A group whose only member failed to load plays nothing and logs nothing.
    EXPECT_EQ(Logged([&] { myManager.Play("Gone", false, 1.0f); }), LoggedLines{});
    EXPECT_EQ(ChannelsPlaying(), 0);
    Play("Here");
    EXPECT_EQ(ChannelsPlaying(), 1);
}

// The files of a table are opened side by side; each name still gets its own entry's file and
// the failures are reported in the table's order.
TEST_F(AudioManagerTest, EveryEntryOfALongTableGetsItsOwnFileAndFailuresComeInTableOrder)
{
    // 24 entries. Those with index % 5 == 3 (3, 8, 13, 18, 23) name missing files, and their five
    // errors must come in that order. Of the rest, even indices loop and odd ones use the short
    // file.
    json table = json::parse(R"({ "sounds": [], "Player": { "Sounds": {} } })");
    LoggedLines expected;
    for (int index = 0; index < 24; ++index)
    {
        const std::string name = "S" + std::to_string(index);
        json entry = { { "name", name } };
        if (index % 5 == 3)
        {
            entry["file"] = "sounds/missing" + std::to_string(index) + ".wav";
            expected.push_back({ LogSeverity::Error, "Failed to load sound file: sounds/missing" + std::to_string(index) + ".wav" });
        }
        else
        {
            entry["file"] = index % 2 == 0 ? "sounds/loop.wav" : "sounds/short.wav";
            entry["loop"] = index % 2 == 0;
        }
        table["sounds"].push_back(entry);
        table["Player"]["Sounds"][name] = json::array({ name });
    }
    EXPECT_EQ(Init(table), expected);
    for (int index = 0; index < 24; ++index)
    {
        Play("S" + std::to_string(index));
    }
    // Only the loops outlast the short file.
    Advance(0.5f);
    for (int index = 0; index < 24; ++index)
    {
        const std::string name = "S" + std::to_string(index);
        // For example, 4 loops and plays on, 5 ended with the short file, and 8 is even but never
        // loaded.
        const bool isLoop = index % 5 != 3 && index % 2 == 0;
        EXPECT_EQ(IsPlaying(Newest(name)), isLoop) << name;
    }
}

// A malformed entry ends the table where it stands: the sounds before it are there.
TEST_F(AudioManagerTest, AMalformedEntryKeepsTheSoundsBeforeIt)
{
    // Entry C's volume is a string, so loading throws at C. A and B are loaded and D is not.
    WriteTable(R"({ "sounds": [ { "name": "A", "file": "sounds/loop.wav", "loop": true }, { "name": "B", "file": "sounds/loop.wav", "loop": true },
                                { "name": "C", "file": "sounds/loop.wav", "volume": "loud" }, { "name": "D", "file": "sounds/loop.wav", "loop": true } ],
                    "Player": { "Sounds": { "A": ["A"], "B": ["B"], "C": ["C"], "D": ["D"] } } })");
    // Init throws before reading groups, so LoadSoundGroups runs on its own afterwards.
    EXPECT_THROW(Logged([&] { myManager.Init(); }), json::type_error);
    myManager.LoadSoundGroups("settings/LoadSounds.json");
    for (const char* name : { "A", "B", "C", "D" })
    {
        Play(name);
    }
    // Only A and B play; the groups for C and D find no loaded sound.
    EXPECT_EQ(ChannelsPlaying(), 2);
    EXPECT_EQ(myManager.GetChannels("A").size(), 1u);
    EXPECT_EQ(myManager.GetChannels("B").size(), 1u);
}

TEST_F(AudioManagerTest, EntriesWithoutNameOrFileAreSkippedAndALaterEntryReplacesAnEarlierOne)
{
    // An entry missing its name or its file is skipped. The second "Twice" replaces the first,
    // with pitch 2 and the loop.
    Init(json::parse(R"({
        "sounds": [ { "file": "sounds/short.wav" }, { "name": "NoFile" },
                    { "name": "Twice", "file": "sounds/short.wav", "pitch": 0.5 },
                    { "name": "Twice", "file": "sounds/loop.wav", "loop": true, "pitch": 2.0 } ],
        "Player": { "Sounds": { "Twice": ["Twice"], "NoFile": ["NoFile"] } } })"));
    Play("NoFile");
    EXPECT_EQ(ChannelsPlaying(), 0);
    Play("Twice");
    EXPECT_FLOAT_EQ(PitchOf(Newest("Twice")), 2.0f);
    // The looping file replaced the one-shot: still playing long after the short file would end.
    Advance(0.5f);
    EXPECT_TRUE(IsPlaying(Newest("Twice")));
}

TEST_F(AudioManagerTest, AnAutoplaySoundStartsAsItselfWhenTheTableLoads)
{
    const LoggedLines printed = Init(json::parse(R"({
        "sounds": [ { "name": "Wind", "file": "sounds/loop.wav", "loop": true, "autoplay": true, "pitch": 1.25, "volume": 0.6 } ],
        "Player": { "Sounds": { "Weather": ["Wind"] } } })"));
    // An autoplay entry plays when the table loads and logs the usual variant line.
    EXPECT_EQ(printed, (LoggedLines{ { LogSeverity::Information, "Playing Variant: Wind with pitch: 1.25" } }));
    // The channel is listed under the sound's own name, not its group "Weather". It starts at the
    // sound's 0.6.
    ASSERT_EQ(myManager.GetChannels("Wind").size(), 1u);
    EXPECT_FLOAT_EQ(VolumeOf(Newest("Wind")), 0.6f);
    myManager.Stop("Wind");
    EXPECT_EQ(ChannelsPlaying(), 0);
}

TEST(AudioManagerWithoutDevice, RunsSilentlyAndSoundsStillEnd)
{
    TestSupport::TemporaryFolder folder;
    SoundFiles::Write(folder.Path() / "sounds" / "short.wav", SoundFiles::Noise(RATE / 20));
    folder.Write("settings/LoadSounds.json", R"({ "sounds": [ { "name": "Blip", "file": "sounds/short.wav" } ],
                                                "Player": { "Sounds": { "Blip": ["Blip"] } } })");
    const ScopedWorkingFolder workingFolder(folder.Path());
    // A driver name that cannot open, set before the manager is built. The manager uses its
    // default output, and the inner scope destroys it before the variable is restored.
    const TestSupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    {
        AudioManager manager;
        manager.Init();
        EXPECT_FALSE(manager.GetSoundSystem()->IsDeviceOpen());
        CommonUtilities::InputHandler input;
        manager.Play("Blip", true, 1.0f);
        ASSERT_EQ(manager.GetChannels("Blip").size(), 1u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // Polls Update every 10 ms until the 0.05 s sound is dropped or 2 s pass. The sound must
        // end without an open device.
        while (!manager.GetChannels("Blip").empty() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            manager.Update(input, 0.01f);
        }
        EXPECT_TRUE(manager.GetChannels("Blip").empty());
    }
}

// The game thread plays, fades and updates while SDL's audio thread mixes (the dummy driver).
TEST(AudioManagerOnDevice, TheGameThreadAndTheMixerThreadShareTheChannels)
{
    // Plays an echoing blip every frame for 300 ms. A looping hum fades in every tenth frame.
    // Every 25th frame fades it out and switches to level 4, with echo on every 50th frame.
    TestSupport::TemporaryFolder folder;
    SoundFiles::Write(folder.Path() / "sounds" / "short.wav", SoundFiles::Noise(RATE / 50));
    SoundFiles::Write(folder.Path() / "sounds" / "loop.wav", SoundFiles::Tone(RATE / 10, 300.0f));
    folder.Write("settings/LoadSounds.json", R"({ "sounds": [
            { "name": "Blip", "file": "sounds/short.wav", "echo": { "delay": 20, "feedback": 50, "dryLevel": 0, "wetLevel": -3 } },
            { "name": "Hum", "file": "sounds/loop.wav", "loop": true } ],
        "Player": { "Sounds": { "Blip": ["Blip"], "Hum": ["Hum"] } } })");
    const ScopedWorkingFolder workingFolder(folder.Path());
    {
        AudioManager manager;
        manager.Init();
        ASSERT_TRUE(manager.GetSoundSystem()->IsDeviceOpen());
        CommonUtilities::InputHandler input;
        // Keeps the many log lines of this loop off the console.
        const TestSupport::LogRecorder quiet;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame)
        {
            manager.Play("Blip", true, 1.0f);
            if (frame % 10 == 0)
            {
                manager.FadeIn("Hum", "Hum", 0.05f);
            }
            if (frame % 25 == 0)
            {
                manager.FadeOut("Hum", 0.05f);
                manager.PlayLevelAudio("4", frame % 50 == 0, 30, 20, 0, -6);
            }
            // Steps the master through 0, 0.1 … 0.9 across frames.
            manager.SetMasterVolume(static_cast<float>(frame % 10) / 10.0f);
            manager.Update(input, 0.004f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Echo requests must never exceed three, whatever the mixer thread did meanwhile.
        EXPECT_LE(manager.GetEchoRequestCount(), 3);
    }
}

namespace
{
    // Returns -1 if the system leaves the count untouched.
    int DecodeCount(const AudioManager& aManager)
    {
        int count = -1;
        EXPECT_EQ(aManager.GetSoundSystem()->GetDecodeCount(&count), Result::Ok);
        return count;
    }
}

// Loading the table decodes nothing; a play asks for its own sound, and a prefetch, from any
// thread, for every sound once.
TEST_F(AudioManagerTest, SoundsDecodeOnlyOncePlayedOrPrefetched)
{
    Init();
    // Loading a table decodes nothing; the first play decodes only Jump.
    EXPECT_EQ(DecodeCount(myManager), 0);
    Play("Player_Jump");
    EXPECT_EQ(DecodeCount(myManager), 1);
    std::thread loader([this] { myManager.PrefetchSounds(); });
    loader.join();
    // The count is per sound entry, not per file. Twelve entries share three files, and the count
    // must reach 12.
    EXPECT_EQ(DecodeCount(myManager), static_cast<int>(StandardTable()["sounds"].size()));
    // Prefetching again and playing already decoded sounds adds no decodes.
    myManager.PrefetchSounds();
    Play("Player_Step");
    EXPECT_EQ(DecodeCount(myManager), static_cast<int>(StandardTable()["sounds"].size()));
}

namespace
{
    // A scene that loads at once, so the test measures only what the loader does around it.
    class EmptyLevel : public SceneState
    {
    public:
        EmptyLevel() : SceneState(nullptr) {}
        bool OnInit() override { return true; }
        bool Update(float, CommonUtilities::InputHandler&) override { return true; }
        void Render() override {}
    };
}

// The menus' level load has the game's sounds decoded ahead on its task, not on the menu's thread.
TEST(AudioManagerPrefetch, TheLevelLoadersTaskHasTheGamesSoundsDecodedAhead)
{
    TestSupport::TemporaryFolder folder;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
    {
        SoundFiles::Write(folder.Path() / "sounds" / name, SoundFiles::Noise(RATE / 10));
    }
    folder.Write("settings/LoadSounds.json", R"({ "sounds": [
            { "name": "PrefetchA", "file": "sounds/a.wav" }, { "name": "PrefetchB", "file": "sounds/b.wav" },
            { "name": "PrefetchC", "file": "sounds/c.wav", "loop": true } ],
        "Player": { "Sounds": { "PrefetchA": ["PrefetchA"] } } })");
    const ScopedWorkingFolder workingFolder(folder.Path());
    const TestSupport::LogRecorder quiet;
    // The singleton may already hold decodes from earlier tests. Hence the count is taken before
    // loading and compared as a rise.
    AudioManager& audio = AudioManager::GetInstance();
    audio.Init();
    ASSERT_NE(audio.GetSoundSystem(), nullptr);
    const int before = DecodeCount(audio);
    {
        // Scoped so the loader and its level are gone before the final count.
        LevelLoading loading;
        loading.Start(std::make_unique<EmptyLevel>(), "levels/empty.vrs");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls for up to 5 s while the loader's task runs.
        while (!loading.IsReady() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(loading.IsReady());
        EXPECT_NE(loading.TakeLevel(), nullptr);
    }
    // Three sounds, PrefetchA to PrefetchC, so at least three new decodes.
    EXPECT_GE(DecodeCount(audio), before + 3) << "the three sounds just loaded were asked for";
}
