/*
 * Keeps the game's sounds for a sound system made with 512 channels. Init reads one JSON table for
 * named sounds and for groups of variant names. Play picks a random variant of a group, and
 * PlayVariant starts it, recording its channel under the variant's name in myChannels. Update
 * ticks the system and drops stopped channels. It then releases the echo DSPs of channels that
 * ended and advances three fade lists: per-channel fade-ins, fade-outs, and a fade of everything
 * that can be resumed. Only mySounds is guarded by a mutex, because sounds are created on helper
 * threads; the other maps are used from the calling thread.
 */
#include "audio/AudioManager.h"

#include "Assert.h"
#include "sound/ChannelGroup.h"
#include "sound/Dsp.h"
#include "sound/Sound.h"
#include "sound/System.h"
#include "Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <future>
#include <random>
#include <thread>

using Platform::Sound::Channel;
using Platform::Sound::Result;

namespace
{
    constexpr int CHANNEL_COUNT = 512;
    const char* const SOUND_TABLE = "settings/LoadSounds.json";

    // The manager's own generator, apart from the game's other random numbers.
    std::mt19937& Generator()
    {
        // Seeded once, from std::random_device, on the first call.
        static std::mt19937 generator{std::random_device{}()};
        return generator;
    }

    // Uniform in [0.8, 1.2) from the top 24 bits of one draw.
    float RandomPitch()
    {
        // Shifting right by 8 leaves 24 bits, 0 to 16777215, and multiplying by 2^-24 gives [0, 1)
        // exactly in float. The largest draw gives about 0.99999994 x 0.4 + 0.8, just under 1.2.
        const float unit = static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f);
        return unit * 0.4f + 0.8f;
    }

    // How far a fade has come, kept in [0, 1] so a zero duration or a timer that ran past its
    // end gives neither an undefined nor a louder-than-full volume.
    float FadeRatio(float aTimer, float aDuration)
    {
        if (aDuration <= 0.0f)
        {
            return aTimer > 0.0f ? 1.0f : 0.0f;
        }
        // For example, a timer of 0.5 over a duration of 2 gives 0.25, and a timer of -0.01 left
        // by a countdown gives 0.
        return std::clamp(aTimer / aDuration, 0.0f, 1.0f);
    }

    // Calls aMake(index) for every index below aCount, side by side on up to a thread per core;
    // returns when all are done.
    template <typename Make>
    void MakeSideBySide(std::size_t aCount, const Make& aMake)
    {
        std::atomic<std::size_t> next{0};
        const auto makeSome = [&] {
            // The atomic counter hands out each index exactly once, whichever thread asks for it.
            for (std::size_t index = next++; index < aCount; index = next++)
            {
                aMake(index);
            }
        };
        // The calling thread works too, so helpers are capped at one fewer than the cores and at
        // half the count. For example, 10 sounds on 8 cores use 5 helpers plus the caller, and a
        // single sound runs on the caller alone. A hardware_concurrency of 0 is treated as 1,
        // which means no helpers.
        const std::size_t helpers = std::min<std::size_t>(aCount / 2, std::max(1u, std::thread::hardware_concurrency()) - 1);
        std::vector<std::future<void>> running;
        for (std::size_t helper = 0; helper < helpers; ++helper)
        {
            running.push_back(std::async(std::launch::async, makeSome));
        }
        makeSome();
        for (std::future<void>& helper : running)
        {
            helper.get();
        }
    }

    bool IsPlaying(const Channel& aChannel)
    {
        bool isPlaying = false;
        aChannel.IsPlaying(&isPlaying);
        return isPlaying;
    }
}

AudioManager& AudioManager::GetInstance()
{
    static AudioManager instance;
    return instance;
}

AudioManager::AudioManager(Platform::Sound::OutputType anOutput)
    : myOutput(anOutput)
{
}

AudioManager::~AudioManager()
{
    // Channels and echo DSPs are let go before the sounds, and the system is closed and released
    // last.
    StopAll();
    {
        const std::lock_guard<std::mutex> lock(mySoundsMutex);
        for (auto& [name, record] : mySounds)
        {
            record.mySound->Release();
        }
        mySounds.clear();
    }
    if (myMasterEcho != nullptr)
    {
        myMasterEcho->Release();
        myMasterEcho = nullptr;
    }
    if (mySystem != nullptr)
    {
        mySystem->Close();
        mySystem->Release();
        mySystem = nullptr;
    }
}

void AudioManager::Init()
{
    // The system is created only once. With no system, the sounds are still read, but none is
    // made, and each is logged as failing to load.
    if (mySystem == nullptr && Platform::Sound::System::Create(&mySystem, Platform::Sound::HEADER_VERSION) == Result::Ok)
    {
        mySystem->SetOutput(myOutput);
        mySystem->Init(CHANNEL_COUNT, Platform::Sound::INIT_NORMAL, nullptr);
        mySystem->GetMasterChannelGroup(&myMasterGroup);
    }
    // Both tables live in the same file.
    LoadSounds(SOUND_TABLE);
    LoadSoundGroups(SOUND_TABLE);
}

void AudioManager::LoadSounds(const std::string& aPath)
{
    std::ifstream file(aPath);
    if (!file)
    {
        // Ends its line, so the groups' own message that follows stays readable.
        CommonUtilities::LogError("Failed to open file");
        return;
    }
    // A parse error here is not caught, so a file that is not JSON throws to Init's caller before
    // any sound is made.
    const nlohmann::json root = nlohmann::json::parse(file);
    if (!root.contains("sounds"))
    {
        return;
    }
    struct Entry
    {
        std::string myName;
        std::string myPath;
        Platform::Sound::Mode myMode = Platform::Sound::MODE_DEFAULT;
        SoundRecord myRecord;
        bool myIsAutoplay = false;
    };
    // A malformed entry ends the table there, as if it had been read one sound at a time: the
    // sounds before it are made and the error goes on to the caller after them.
    std::vector<Entry> entries;
    std::exception_ptr malformed;
    try
    {
        for (const nlohmann::json& entry : root["sounds"])
        {
            Entry read;
            read.myName = entry.value("name", std::string());
            read.myPath = entry.value("file", std::string());
            read.myMode = entry.value("loop", false) ? Platform::Sound::MODE_LOOP_NORMAL : Platform::Sound::MODE_DEFAULT;
            SoundRecord& record = read.myRecord;
            record.myVolume = entry.value("volume", 1.0f);
            record.myPitch = entry.value("pitch", 1.0f);
            if (entry.contains("echo"))
            {
                const nlohmann::json& echo = entry["echo"];
                record.myEchoDelay = echo.value("delay", 0.0f);
                record.myEchoFeedback = echo.value("feedback", 0.0f);
                record.myEchoDryLevel = echo.value("dryLevel", 0.0f);
                record.myEchoWetLevel = echo.value("wetLevel", 0.0f);
            }
            read.myIsAutoplay = entry.value("autoplay", false);
            // An entry without a name or file is dropped without a message.
            if (!read.myName.empty() && !read.myPath.empty())
            {
                entries.push_back(std::move(read));
            }
        }
    }
    catch (const nlohmann::json::exception&)
    {
        malformed = std::current_exception();
    }

    // Reading a compressed file's header (its codebooks) is nearly all that making a sound
    // costs, and the files do not depend on each other.
    if (mySystem != nullptr)
    {
        MakeSideBySide(entries.size(), [this, &entries](std::size_t anIndex) {
            Entry& entry = entries[anIndex];
            if (mySystem->CreateSound(entry.myPath.c_str(), entry.myMode, nullptr, &entry.myRecord.mySound) != Result::Ok)
            {
                entry.myRecord.mySound = nullptr;
            }
        });
    }
    for (Entry& entry : entries)
    {
        const SoundRecord& record = entry.myRecord;
        if (record.mySound == nullptr)
        {
            // Kept out of the table, so a play of the name finds nothing rather than a broken sound.
            CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to load sound file: ", entry.myPath));
            continue;
        }
        {
            const std::lock_guard<std::mutex> lock(mySoundsMutex);
            // A later entry with the same name, in this table or a later load, replaces the
            // earlier one and releases the earlier sound.
            if (const auto replaced = mySounds.find(entry.myName); replaced != mySounds.end())
            {
                replaced->second.mySound->Release();
            }
            mySounds[entry.myName] = record;
        }
        // The groups are read after the sounds, so an autoplay sound starts as itself, not
        // through a group.
        if (entry.myIsAutoplay)
        {
            // Autoplay sounds start in table order, with the record's own pitch and volume.
            PlayVariant(entry.myName, record, false, 1.0f);
        }
    }
    if (malformed)
    {
        std::rethrow_exception(malformed);
    }
}

void AudioManager::LoadSoundGroups(const std::string& aPath)
{
    std::ifstream file(aPath);
    if (!file)
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to open file: ", aPath));
        return;
    }
    const nlohmann::json root = nlohmann::json::parse(file);
    if (!root.is_object() || !root.contains("Player") || !root["Player"].contains("Sounds"))
    {
        CommonUtilities::LogError("No Player sounds in JSON");
        return;
    }
    // The table replaces the groups read before, so a second Init gives the groups of the first
    // rather than every member twice; a table that throws half-way leaves them as they were.
    std::unordered_map<std::string, std::vector<std::string>> groups;
    // Each key under Player.Sounds is a group name, and its array lists the sound names to choose
    // among. A name that is not a string throws type_error here.
    for (const auto& [group, names] : root["Player"]["Sounds"].items())
    {
        std::vector<std::string>& members = groups[group];
        for (const nlohmann::json& name : names)
        {
            members.push_back(name.get<std::string>());
        }
    }
    mySoundGroups = std::move(groups);
}

void AudioManager::PrefetchSounds()
{
    const std::lock_guard<std::mutex> lock(mySoundsMutex);
    for (const auto& [name, record] : mySounds)
    {
        // Holds the sounds lock while walking, because loads can insert records from helper
        // threads.
        record.mySound->Prefetch();
    }
}

void AudioManager::Play(const std::string& aGroup, bool aRandomPitch, float aVolume)
{
    const auto group = mySoundGroups.find(aGroup);
    if (group == mySoundGroups.end() || group->second.empty())
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("Sound group not found or empty: ", aGroup));
        return;
    }
    // Each member has equal odds. A picked name whose sound failed to load plays nothing and logs
    // nothing.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(group->second.size()) - 1);
    const std::string& variant = group->second[static_cast<std::size_t>(pick(Generator()))];
    const auto record = mySounds.find(variant);
    if (record == mySounds.end())
    {
        return;
    }
    PlayVariant(variant, record->second, aRandomPitch, aVolume);
}

void AudioManager::PlayVariant(const std::string& aName, const SoundRecord& aRecord, bool aRandomPitch, float aVolume)
{
    // A random pitch replaces the record's pitch rather than scaling it.
    const float pitch = aRandomPitch ? RandomPitch() : aRecord.myPitch;
    Channel channel;
    // Started paused so the mixer never plays it before its volume and pitch are set.
    mySystem->PlaySound(aRecord.mySound, nullptr, true, &channel);
    // For example, a master volume of 0.5, a record volume of 0.8 and aVolume 1 give 0.4.
    channel.SetVolume(myMasterVolume * aRecord.myVolume * aVolume);
    channel.SetPitch(pitch);
    // The channel is filed under the variant's name, not the group's; FadeIn, Stop, Pause and
    // GetVolume look it up by that name.
    myChannels[aName].push_back(channel);
    bool echoed = false;
    if (aRecord.myEchoDelay > 0.0f)
    {
        echoed = SetEcho(aName, channel, aRecord.myEchoDelay, aRecord.myEchoFeedback, aRecord.myEchoDryLevel, aRecord.myEchoWetLevel);
    }
    channel.SetPaused(false);
    // The echo's note has always run into the play line rather than standing on its own.
    CommonUtilities::LogInfo(CommonUtilities::ComposeLine(echoed ? "Went through Echo" : "", "Playing Variant: ", aName,
                                                          " with pitch: ", pitch));
}

bool AudioManager::SetEcho(const std::string& aName, Channel aChannel, float aDelay, float aFeedback, float aDryLevel, float aWetLevel)
{
    if (aChannel.IsNull())
    {
        return false;
    }
    // When the queue is full, the oldest request's channel is stopped and forgotten, and its DSP
    // is released, to make room.
    if (myEchoRequests.GetSize() >= myEchoLimit)
    {
        DropEchoRequest(myEchoRequests.Dequeue(), true);
    }
    Platform::Sound::Dsp* echo = CreateEcho(aDelay, aFeedback, aDryLevel, aWetLevel);
    aChannel.AddDsp(0, echo);
    myEchoRequests.Enqueue({aName, aChannel, echo});
    return true;
}

Platform::Sound::Dsp* AudioManager::CreateEcho(float aDelay, float aFeedback, float aDryLevel, float aWetLevel)
{
    Platform::Sound::Dsp* echo = nullptr;
    // Returns null without a system or when the DSP cannot be made; DropEchoRequest checks for a
    // null echo before releasing it.
    if (mySystem == nullptr || mySystem->CreateDspByType(Platform::Sound::DspType::Echo, &echo) != Result::Ok)
    {
        return nullptr;
    }
    echo->SetParameterFloat(Platform::Sound::ECHO_DELAY, aDelay);
    echo->SetParameterFloat(Platform::Sound::ECHO_FEEDBACK, aFeedback);
    echo->SetParameterFloat(Platform::Sound::ECHO_DRYLEVEL, aDryLevel);
    echo->SetParameterFloat(Platform::Sound::ECHO_WETLEVEL, aWetLevel);
    return echo;
}

void AudioManager::DropEchoRequest(const EchoRequest& aRequest, bool aStopChannel)
{
    // The channel is stopped only for a request pushed out by the limit. StopAll has already
    // stopped its channels, and Update only drops requests whose channel has ended.
    if (aStopChannel && !aRequest.myChannel.IsNull())
    {
        aRequest.myChannel.Stop();
        ForgetChannel(aRequest.myName, aRequest.myChannel);
    }
    if (aRequest.myEcho != nullptr)
    {
        aRequest.myEcho->Release();
    }
}

void AudioManager::ForgetChannel(const std::string& aName, const Channel& aChannel)
{
    const auto entry = myChannels.find(aName);
    if (entry == myChannels.end())
    {
        return;
    }
    std::vector<Channel>& channels = entry->second;
    // A name left with no channels is erased, as Stop and Update also do, so every vector in
    // myChannels is non-empty. GetVolume relies on this when it reads back().
    channels.erase(std::remove(channels.begin(), channels.end(), aChannel), channels.end());
    if (channels.empty())
    {
        myChannels.erase(entry);
    }
}

void AudioManager::PlayLevelAudio(const std::string& aLevel, bool anEcho, float aDelay, float aFeedback, float aDryLevel, float aWetLevel)
{
    // Everything stops first, including the echo DSPs on single channels; the master echo is
    // handled separately below.
    StopAll();
    if (anEcho)
    {
        CommonUtilities::LogInfo(CommonUtilities::ComposeLine("Enabling Echo ", aDelay, " ", aFeedback, " ", aDryLevel, " ", aWetLevel));
        // The master echo is made and attached once. Later levels that ask for echo only change
        // its parameters, and a level without echo detaches it by releasing it.
        if (myMasterGroup != nullptr && myMasterEcho == nullptr)
        {
            myMasterEcho = CreateEcho(aDelay, aFeedback, aDryLevel, aWetLevel);
            myMasterGroup->AddDsp(0, myMasterEcho);
        }
        else if (myMasterEcho != nullptr)
        {
            // Each level brings its own echo.
            myMasterEcho->SetParameterFloat(Platform::Sound::ECHO_DELAY, aDelay);
            myMasterEcho->SetParameterFloat(Platform::Sound::ECHO_FEEDBACK, aFeedback);
            myMasterEcho->SetParameterFloat(Platform::Sound::ECHO_DRYLEVEL, aDryLevel);
            myMasterEcho->SetParameterFloat(Platform::Sound::ECHO_WETLEVEL, aWetLevel);
        }
    }
    else if (myMasterEcho != nullptr)
    {
        myMasterEcho->Reset();
        myMasterEcho->Release();
        myMasterEcho = nullptr;
    }

    struct LevelAudio
    {
        const char* myLevel;
        const char* myMusic;
        const char* myAmbience;
    };
    static const LevelAudio LEVELS[] = {
        {"1", "Level1", "Forest Ambience"},
        {"2", "Level2", "Cave Ambience"},
        {"3", "Level3", "Forest Ambience"},
    };
    // Music and ambience are group names passed to Play. A level string not in the table stops all
    // sound and starts nothing.
    for (const LevelAudio& level : LEVELS)
    {
        if (aLevel == level.myLevel)
        {
            Play(level.myMusic, false, 1.0f);
            Play(level.myAmbience, false, 1.0f);
        }
    }
}

void AudioManager::FadeIn(const std::string& aSound, const std::string& aChannelName, float aDuration)
{
    Play(aSound, false, 1.0f);
    // aChannelName has to be the name of the variant that Play just started. Its newest channel is
    // back(), since PlayVariant appends.
    const auto entry = myChannels.find(aChannelName);
    if (entry == myChannels.end())
    {
        return;
    }
    // The target is the volume PlayVariant just set; the channel then starts silent and WalkFades
    // raises it over aDuration.
    const float target = GetVolume(aChannelName);
    const Channel channel = entry->second.back();
    channel.SetVolume(0.0f);
    myFadeIns.push_back({channel, aDuration, 0.0f, target});
}

void AudioManager::FadeOut(const std::string& aName, float aDuration)
{
    const auto entry = myChannels.find(aName);
    if (entry == myChannels.end())
    {
        return;
    }
    for (const Channel& channel : entry->second)
    {
        // A running fade-in of the same channel is dropped, so the two lists do not both set its
        // volume.
        std::erase_if(myFadeIns, [&channel](const FadeRecord& aFade) { return aFade.myChannel == channel; });
        // The timer starts at the full duration and counts down. For example, over 2 s at volume
        // 0.6, the channel is at 0.3 when 1 s is left.
        myFadeOuts.push_back({channel, aDuration, aDuration, ReadVolume(aName, channel)});
    }
}

void AudioManager::FadeOutAll(float aDuration)
{
    for (const auto& [name, channels] : myChannels)
    {
        for (const Channel& channel : channels)
        {
            // Every channel is recorded with its current volume. While myIsFadingAll is set, each
            // one counts down to silence and is then paused.
            myFadeAllRecords.push_back({channel, aDuration, aDuration, ReadVolume(name, channel)});
        }
    }
    myIsFadingAll = true;
}

void AudioManager::ResumeAll(float aDuration)
{
    for (FadeRecord& fade : myFadeAllRecords)
    {
        // The new duration is the length of the fade back in. The timer climbs from where the
        // fade-out stopped, so a fully faded channel returns from 0 to full volume over aDuration.
        fade.myDuration = aDuration;
        bool isPaused = false;
        if (fade.myChannel.GetPaused(&isPaused) == Result::Ok && isPaused)
        {
            fade.myChannel.SetPaused(false);
        }
    }
    myIsFadingAll = false;
}

void AudioManager::Pause(const std::string& aName)
{
    if (const auto entry = myChannels.find(aName); entry != myChannels.end())
    {
        for (Channel& channel : entry->second)
        {
            channel.SetPaused(true);
        }
    }
}

void AudioManager::Stop(const std::string& aName)
{
    if (const auto entry = myChannels.find(aName); entry != myChannels.end())
    {
        for (Channel& channel : entry->second)
        {
            channel.Stop();
        }
        // The name is removed, so later fades and GetVolume of it find nothing until it plays
        // again.
        myChannels.erase(entry);
    }
}

void AudioManager::StopAll()
{
    for (auto& [name, channels] : myChannels)
    {
        for (Channel& channel : channels)
        {
            channel.Stop();
        }
    }
    myChannels.clear();
    // The DSPs are released without stopping their channels again, because every channel was just
    // stopped.
    while (myEchoRequests.GetSize() > 0)
    {
        DropEchoRequest(myEchoRequests.Dequeue(), false);
    }
}

float AudioManager::GetVolume(const std::string& aName)
{
    const auto it = myChannels.find(aName);
    CU_ASSERT(it != myChannels.end());
    // back() is the newest channel of the name. A read that fails returns -1 from ReadVolume, and
    // FadeIn would then use -1 as its target.
    return ReadVolume(aName, it->second.back());
}

float AudioManager::ReadVolume(const std::string& aName, const Channel& aChannel)
{
    float volume = 0.0f;
    if (aChannel.GetVolume(&volume) != Result::Ok)
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to access volume value using argument: ", aName));
        return -1.0f;
    }
    CommonUtilities::LogInfo(CommonUtilities::ComposeLine("returnVal: ", volume));
    return volume;
}

void AudioManager::SetMasterVolume(float aVolume)
{
    // Each recorded channel is set to its sound's volume times the new master. The aVolume factor
    // its play was given is not included, and running fades set their own volume again on the next
    // Update. Channels whose name has no sound record are left alone.
    myMasterVolume = std::clamp(aVolume, 0.0f, 1.0f);
    for (auto& [name, channels] : myChannels)
    {
        const auto record = mySounds.find(name);
        if (record == mySounds.end())
        {
            continue;
        }
        for (Channel& channel : channels)
        {
            channel.SetVolume(record->second.myVolume * myMasterVolume);
        }
    }
}

float AudioManager::GetMasterVolume() const
{
    return myMasterVolume;
}

std::vector<Channel> AudioManager::GetChannels(const std::string& aName) const
{
    const auto entry = myChannels.find(aName);
    // The channels are returned by value, so the caller's list does not change as channels start
    // or stop.
    return entry == myChannels.end() ? std::vector<Channel>() : entry->second;
}

void AudioManager::Update(CommonUtilities::InputHandler&, float aDeltaTime)
{
    if (mySystem != nullptr)
    {
        mySystem->Update();
    }
    for (auto entry = myChannels.begin(); entry != myChannels.end();)
    {
        // Stopped channels are pruned before the fades run; names left with no channels are
        // erased.
        std::erase_if(entry->second, [](const Channel& aChannel) { return !IsPlaying(aChannel); });
        entry = entry->second.empty() ? myChannels.erase(entry) : std::next(entry);
    }
    UpdateEchoRequests();
    UpdateFadeAll(aDeltaTime);
    UpdateFadeIns(aDeltaTime);
    UpdateFadeOuts(aDeltaTime);
}

void AudioManager::UpdateEchoRequests()
{
    const int count = myEchoRequests.GetSize();
    // The queue is rotated exactly its starting size, so each request is looked at once. Live
    // requests go back in at the end, in their order.
    for (int i = 0; i < count; ++i)
    {
        const EchoRequest request = myEchoRequests.Dequeue();
        if (!request.myChannel.IsNull() && IsPlaying(request.myChannel))
        {
            myEchoRequests.Enqueue(request);
        }
        else
        {
            DropEchoRequest(request, false);
        }
    }
}

template <typename Step>
void AudioManager::WalkFades(std::vector<FadeRecord>& someFades, Step&& aStep)
{
    for (std::size_t i = 0; i < someFades.size(); ++i)
    {
        FadeRecord& fade = someFades[i];
        // The volume comes from the timer before this frame's step, so each step shows one frame
        // later. For example, a fade-in with duration 2, timer 0.5 and target 0.8 sets 0.2.
        fade.myChannel.SetVolume(FadeRatio(fade.myTimer, fade.myDuration) * fade.myVolume);
        if (aStep(fade))
        {
            // The walk goes on at the next index, so the record that moved into this place
            // waits a frame.
            someFades.erase(someFades.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void AudioManager::UpdateFadeAll(float aDeltaTime)
{
    WalkFades(myFadeAllRecords, [this, aDeltaTime](FadeRecord& aFade) {
        if (myIsFadingAll)
        {
            // A record is never removed while fading all. Once its timer reaches 0, it pauses its
            // channel again every frame.
            if (aFade.myTimer > 0.0f)
            {
                aFade.myTimer -= aDeltaTime;
            }
            else
            {
                aFade.myChannel.SetPaused(true);
            }
            return false;
        }
        // After ResumeAll, the timer climbs until it passes the duration; the full volume is then
        // set once and the record is dropped.
        if (aFade.myDuration >= aFade.myTimer)
        {
            aFade.myTimer += aDeltaTime;
            return false;
        }
        aFade.myChannel.SetVolume(aFade.myVolume);
        return true;
    });
}

void AudioManager::UpdateFadeIns(float aDeltaTime)
{
    WalkFades(myFadeIns, [aDeltaTime](FadeRecord& aFade) {
        aFade.myTimer += aDeltaTime;
        // When the timer reaches the duration, the exact target volume is set and the record is
        // removed.
        if (aFade.myTimer < aFade.myDuration)
        {
            return false;
        }
        aFade.myChannel.SetVolume(aFade.myVolume);
        return true;
    });
}

void AudioManager::UpdateFadeOuts(float aDeltaTime)
{
    WalkFades(myFadeOuts, [aDeltaTime](FadeRecord& aFade) {
        aFade.myTimer -= aDeltaTime;
        if (aFade.myTimer > 0.0f)
        {
            return false;
        }
        // The channel stops when the timer reaches 0, and its recorded volume is set back on it.
        aFade.myChannel.Stop();
        aFade.myChannel.SetVolume(aFade.myVolume);
        return true;
    });
}
