/*
 * Owns the engine's parts and routes every public call to them: Init builds a mixer, a decode
 * queue, a stream feeder, the master group and, for device output, an SDL device, and Close tears
 * them down again. Sounds and effects are adopted by the mixer, which is how later calls check
 * that a pointer belongs to this system. A play either hands a streamed file to the feeder or asks
 * the decoder for the samples, then starts a voice under the mixer's lock. Without a device,
 * Update or Render drive the mixer directly instead of SDL's thread.
 */
#include "sound/System.h"

#include "sound/ChannelGroup.h"
#include "sound/Dsp.h"
#include "sound/Sound.h"
#include "sound/impl/DecodeQueue.h"
#include "sound/impl/DeviceOutput.h"
#include "sound/impl/Mixer.h"
#include "sound/impl/SoundFileReader.h"
#include "sound/impl/Stream.h"
#include "sound/impl/StreamFeeder.h"

#include <algorithm>
#include <limits>

namespace Platform::Sound
{
    namespace
    {
        // Init rejects counts above this or below 1.
        constexpr int MAX_CHANNELS = 4095;
        // A stall longer than this is not caught up on when mixing silently.
        constexpr double MAX_SILENT_CATCH_UP_SECONDS = 0.25;
    }

    System::System() = default;

    System::~System()
    {
        // Close returns NotInitialized on a system never initialised or already closed; the result
        // is ignored here, so deleting a closed system just frees the object.
        Close();
    }

    Result System::Create(System** aSystem, std::uint32_t aHeaderVersion)
    {
        // The out pointer is cleared before the version check, so a caller that ignores the result
        // sees null rather than a stale value.
        if (aSystem == nullptr)
        {
            return Result::InvalidParam;
        }
        *aSystem = nullptr;
        if (aHeaderVersion != HEADER_VERSION)
        {
            return Result::HeaderMismatch;
        }
        *aSystem = new System();
        return Result::Ok;
    }

    Result System::SetOutput(OutputType anOutput)
    {
        // The mixer exists exactly between Init and Close, so the output can be switched only
        // while uninitialised, including again after Close.
        if (myMixer)
        {
            return Result::AlreadyInitialized;
        }
        myOutput = anOutput;
        return Result::Ok;
    }

    Result System::Init(int aMaxChannels, InitFlags, void*)
    {
        if (myMixer)
        {
            return Result::AlreadyInitialized;
        }
        if (aMaxChannels < 1 || aMaxChannels > MAX_CHANNELS)
        {
            return Result::InvalidParam;
        }
        // The mixer comes first because the master group and the device are bound to it; the
        // device opens last, since it starts pulling mixes at once.
        myMixer = std::make_unique<impl::Mixer>(aMaxChannels);
        myDecoder = std::make_unique<impl::DecodeQueue>(impl::DecodeQueue::DefaultThreadCount());
        // A memory render fills the streams itself before it mixes, so its samples never depend
        // on how far a thread got.
        myFeeder = std::make_unique<impl::StreamFeeder>(myOutput == OutputType::Device);
        myMasterGroup.reset(new ChannelGroup(*myMixer));
        if (myOutput == OutputType::Device)
        {
            myDevice = std::make_unique<impl::DeviceOutput>();
            if (!myDevice->Open(*myMixer))
            {
                // A failed open leaves a Device system running silently: the clock and owed count
                // start now so the first Update counts no time from before Init, and the buffer
                // holds one block of interleaved stereo to mix into and discard.
                myDevice.reset();
                myLastSilentMix = std::chrono::steady_clock::now();
                mySilentFramesOwed = 0.0;
                mySilentBuffer.assign(impl::Mixer::BLOCK_FRAMES * OUTPUT_CHANNELS, 0.0f);
            }
        }
        return Result::Ok;
    }

    Result System::Close()
    {
        if (!myMixer)
        {
            return Result::NotInitialized;
        }
        // No decoder writes into a sound, and the device thread has left the mixer, before
        // anything they touch goes away.
        myDecoder.reset();
        myDevice.reset();
        myFeeder.reset();
        // The master group is dropped before the mixer it was made with.
        myMasterGroup.reset();
        myMixer.reset();
        mySilentBuffer.clear();
        return Result::Ok;
    }

    Result System::Release()
    {
        // The destructor closes first; the caller's pointer dangles from here on.
        delete this;
        return Result::Ok;
    }

    Result System::Update()
    {
        if (!myMixer)
        {
            return Result::NotInitialized;
        }
        // Only a Device system whose device failed to open advances here; with a device SDL's
        // thread drives the mixer, and a Memory system moves only through Render.
        if (myOutput == OutputType::Device && !myDevice)
        {
            const auto now = std::chrono::steady_clock::now();
            const double seconds = std::chrono::duration<double>(now - myLastSilentMix).count();
            myLastSilentMix = now;
            // Owed time builds up in fractional frames and is clamped per call: a 16 ms frame adds
            // 768 frames, while a 2 s stall adds only 0.25 × 48000 = 12000.
            mySilentFramesOwed += std::min(seconds, MAX_SILENT_CATCH_UP_SECONDS) * OUTPUT_RATE;
            while (mySilentFramesOwed >= 1.0)
            {
                // At most one block per pass, as the buffer holds one block; a fraction below one
                // frame stays owed for the next Update.
                const int frames = static_cast<int>(std::min<double>(mySilentFramesOwed, impl::Mixer::BLOCK_FRAMES));
                myMixer->Mix(mySilentBuffer.data(), frames);
                mySilentFramesOwed -= frames;
            }
        }
        return Result::Ok;
    }

    Result System::GetMasterChannelGroup(ChannelGroup** aGroup)
    {
        if (aGroup == nullptr)
        {
            return Result::InvalidParam;
        }
        *aGroup = myMasterGroup.get();
        // The pointer is written before this check, so an uninitialised system hands back null
        // along with NotInitialized.
        return myMixer ? Result::Ok : Result::NotInitialized;
    }

    Result System::CreateSound(const char* aPath, Mode aMode, const void* someExtraInfo, Sound** aSound)
    {
        if (aSound == nullptr)
        {
            return Result::InvalidParam;
        }
        *aSound = nullptr;
        if (!myMixer)
        {
            return Result::NotInitialized;
        }
        // Any non-null someExtraInfo is refused.
        if (aPath == nullptr || someExtraInfo != nullptr)
        {
            return Result::InvalidParam;
        }
        std::unique_ptr<impl::SoundFile> file;
        // Only the header is read here; a failure returns before any Sound is made, so nothing
        // needs freeing.
        const Result opened = impl::SoundFile::Open(aPath, file);
        if (opened != Result::Ok)
        {
            return opened;
        }
        Sound* sound = new Sound(*myMixer, *myDecoder);
        // Both branches take the layout from the header now; PlaySound copies it into each
        // stream's Layout.
        sound->mySamples.mySampleRate = file->GetSampleRate();
        sound->mySamples.myIsLooping = (aMode & MODE_LOOP_NORMAL) != 0;
        sound->mySamples.myFormat = file->GetFormat();
        sound->mySamples.myChannels = static_cast<std::uint8_t>(file->GetStoredChannels());
        // A long sound keeps its path and its open file for playback instead of being handed to
        // the decoder.
        if (file->ShouldStream())
        {
            sound->myIsStreamed = true;
            sound->myPath = aPath;
            // Clamped into 1 to UINT32_MAX, so a header declaring zero frames still reports one
            // and a huge count cannot wrap.
            sound->myStreamedLength =
                static_cast<std::uint32_t>(std::clamp<std::int64_t>(file->GetDeclaredFrames(), 1, std::numeric_limits<std::uint32_t>::max()));
            sound->mySpareFile = std::move(file);
        }
        else
        {
            // Decoded only once it is played or prefetched, so making many sounds costs no more
            // than reading their headers.
            myDecoder->Add(sound, std::move(file), sound->mySamples);
        }
        // Adopting registers the sound with the mixer, which is what Owns checks in PlaySound.
        const std::lock_guard<std::mutex> lock(myMixer->GetMutex());
        myMixer->Adopt(sound);
        *aSound = sound;
        return Result::Ok;
    }

    Result System::PlaySound(Sound* aSound, ChannelGroup* aGroup, bool aPaused, Channel* aChannel)
    {
        // Reset first so every failure leaves the caller with an empty Channel.
        if (aChannel != nullptr)
        {
            *aChannel = Channel();
        }
        if (!myMixer)
        {
            return Result::NotInitialized;
        }
        // Only the master group exists, so any other group pointer is refused.
        if (aSound == nullptr || (aGroup != nullptr && aGroup != myMasterGroup.get()))
        {
            return Result::InvalidParam;
        }
        std::unique_ptr<impl::SoundFile> file;
        std::string path;
        bool isLooping = false;
        impl::Stream::Layout layout;
        {
            // Ownership is checked under the lock since another thread may be releasing the sound;
            // the streamed fields are copied out so the feeder and decoder calls below run without
            // holding it.
            const std::lock_guard<std::mutex> lock(myMixer->GetMutex());
            if (!myMixer->Owns(aSound))
            {
                return Result::InvalidParam;
            }
            if (aSound->myIsStreamed)
            {
                // Moving the spare file out means only the first play reuses the file CreateSound
                // opened; later plays get a null file.
                file = std::move(aSound->mySpareFile);
                path = aSound->myPath;
                isLooping = aSound->mySamples.myIsLooping;
                layout = {aSound->mySamples.myFormat, aSound->mySamples.myChannels, aSound->mySamples.mySampleRate};
            }
        }
        impl::Stream* stream = nullptr;
        // path is filled only in the streamed case above, so it selects the branch.
        if (!path.empty())
        {
            // The first play takes the file CreateSound opened; a later one leaves the opening to
            // the feeder, and its voice is silent until the first frames are decoded.
            stream = &myFeeder->Add(std::make_unique<impl::Stream>(std::move(file), path, isLooping, layout));
        }
        else
        {
            // Never waits: the voice starts now and stays silent at its start until the decode,
            // moved to the front of the queue, has published the samples.
            myDecoder->Request(aSound, true);
        }
        const std::lock_guard<std::mutex> lock(myMixer->GetMutex());
        // Checked again because the sound may have been released while the lock was dropped; a
        // stream already given to the feeder is then marked finished instead of left to play.
        if (!myMixer->Owns(aSound))
        {
            if (stream != nullptr)
            {
                stream->MarkFinished();
            }
            return Result::InvalidParam;
        }
        // The handle carries the voice's index and generation rather than a pointer to the voice.
        const impl::Mixer::VoiceId voice =
            stream != nullptr ? myMixer->StartVoice(*stream, aSound, aPaused) : myMixer->StartVoice(aSound->mySamples, aSound, aPaused);
        if (aChannel != nullptr)
        {
            *aChannel = Channel(myMixer.get(), voice.myIndex, voice.myGeneration);
        }
        return Result::Ok;
    }

    Result System::CreateDspByType(DspType aType, Dsp** aDsp)
    {
        if (aDsp == nullptr)
        {
            return Result::InvalidParam;
        }
        *aDsp = nullptr;
        if (!myMixer)
        {
            return Result::NotInitialized;
        }
        // Echo is the only type this system builds.
        if (aType != DspType::Echo)
        {
            return Result::InvalidParam;
        }
        Dsp* dsp = new Dsp(*myMixer);
        const std::lock_guard<std::mutex> lock(myMixer->GetMutex());
        myMixer->Adopt(dsp);
        *aDsp = dsp;
        return Result::Ok;
    }

    Result System::GetChannelsPlaying(int* aCount) const
    {
        return ReadCount(aCount, &impl::Mixer::CountActiveVoices);
    }

    Result System::GetDspCount(int* aCount) const
    {
        return ReadCount(aCount, &impl::Mixer::CountDsps);
    }

    Result System::GetDecodeCount(int* aCount) const
    {
        if (aCount == nullptr)
        {
            return Result::InvalidParam;
        }
        // The decoder keeps its own lock, so no mixer lock is taken here.
        if (!myMixer)
        {
            return Result::NotInitialized;
        }
        *aCount = myDecoder->CountRequested();
        return Result::Ok;
    }

    // Both mixer counters come through here: the null and init checks, then the member call under
    // the mixer's lock.
    Result System::ReadCount(int* aCount, int (impl::Mixer::*aCounter)() const) const
    {
        if (aCount == nullptr)
        {
            return Result::InvalidParam;
        }
        if (!myMixer)
        {
            return Result::NotInitialized;
        }
        const std::lock_guard<std::mutex> lock(myMixer->GetMutex());
        *aCount = (myMixer.get()->*aCounter)();
        return Result::Ok;
    }

    Result System::Render(float* someFrames, int aFrameCount)
    {
        if (!myMixer)
        {
            return Result::NotInitialized;
        }
        if (myOutput != OutputType::Memory)
        {
            return Result::WrongOutput;
        }
        // A count of zero passes and mixes nothing.
        if (someFrames == nullptr || aFrameCount < 0)
        {
            return Result::InvalidParam;
        }
        // A block at a time, each after the streams have been filled and the decodes of the
        // voices finished, so a stream never runs dry in a render however long and a voice starts
        // when it was played, whatever the threads did.
        std::vector<const Sound*> undecoded;
        // offset counts frames, so the write position is OUTPUT_CHANNELS floats per frame in; the
        // last pass mixes only what is left after the whole blocks.
        for (int offset = 0; offset < aFrameCount; offset += impl::Mixer::BLOCK_FRAMES)
        {
            myFeeder->FillAll();
            FinishDecodesOfVoices(undecoded);
            myMixer->Mix(someFrames + OUTPUT_CHANNELS * offset, std::min(impl::Mixer::BLOCK_FRAMES, aFrameCount - offset));
        }
        return Result::Ok;
    }

    void System::FinishDecodesOfVoices(std::vector<const Sound*>& someScratch)
    {
        // Render passes one vector for all its blocks, so it allocates only while it grows.
        someScratch.clear();
        {
            const std::lock_guard<std::mutex> lock(myMixer->GetMutex());
            // Read under the mixer's lock so the voices cannot change while they are collected.
            myMixer->CollectUndecoded(someScratch);
        }
        // Outside the mixer's lock, as a play asks for a decode.
        for (const Sound* sound : someScratch)
        {
            myDecoder->Wait(sound);
        }
    }

    bool System::IsDeviceOpen() const
    {
        return myDevice != nullptr && myDevice->IsOpen();
    }
}
