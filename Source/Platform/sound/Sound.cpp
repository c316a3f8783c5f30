#include "sound/Sound.h"

#include "sound/impl/DecodeQueue.h"
#include "sound/impl/SoundFileReader.h"

#include <algorithm>
#include <limits>

namespace Platform::Sound
{
    Sound::Sound(impl::Mixer& aMixer, impl::DecodeQueue& aDecoder) : myMixer(&aMixer), myDecoder(&aDecoder) {}

    Sound::~Sound() = default;

    Result Sound::GetLength(std::uint32_t* aFrameCount) const
    {
        if (aFrameCount == nullptr)
        {
            return Result::InvalidParam;
        }
        if (!myIsStreamed)
        {
            myDecoder->Wait(this);
            *aFrameCount = mySamples.myFrameCount;
            return Result::Ok;
        }
        if (myStreamedLength == 0)
        {
            // Counted from a file of its own: the spare stays at its start for a play. A file
            // that gives nothing plays as one silent frame, as a held sound does.
            std::unique_ptr<impl::SoundFile> file;
            const std::int64_t frames = impl::SoundFile::Open(myPath, file) == Result::Ok ? file->CountRemainingFrames() : 0;
            myStreamedLength = static_cast<std::uint32_t>(std::clamp<std::int64_t>(frames, 1, std::numeric_limits<std::uint32_t>::max()));
        }
        *aFrameCount = myStreamedLength;
        return Result::Ok;
    }

    Result Sound::GetSampleRate(std::uint32_t* aRate) const
    {
        if (aRate == nullptr)
        {
            return Result::InvalidParam;
        }
        *aRate = mySamples.mySampleRate;
        return Result::Ok;
    }

    Result Sound::GetMode(Mode* aMode) const
    {
        if (aMode == nullptr)
        {
            return Result::InvalidParam;
        }
        *aMode = mySamples.myIsLooping ? MODE_LOOP_NORMAL : MODE_LOOP_OFF;
        return Result::Ok;
    }

    Result Sound::Release()
    {
        // Outside the mixer's lock, so the device keeps mixing while the decoder stops.
        myDecoder->Cancel(this);
        impl::Mixer& mixer = *myMixer;
        const std::lock_guard<std::mutex> lock(mixer.GetMutex());
        mixer.Delete(this);
        return Result::Ok;
    }
}
