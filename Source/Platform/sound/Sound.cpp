/*
 * Answers a sound's queries from its header or, for a short sound, from its decoded samples,
 * waiting on the decoder only where frames are needed. Release stops the decode before freeing the
 * sound under the mixer's lock.
 */
#include "sound/Sound.h"

#include "sound/impl/DecodeQueue.h"
#include "sound/impl/SoundFileReader.h"

namespace Platform::Sound
{
    Sound::Sound(impl::Mixer& aMixer, impl::DecodeQueue& aDecoder) : myMixer(&aMixer), myDecoder(&aDecoder) {}

    Sound::~Sound() = default;

    Result Sound::Prefetch()
    {
        // A streamed sound is never decoded into memory, so it has nothing to queue.
        if (!myIsStreamed)
        {
            myDecoder->Request(this, false);
        }
        return Result::Ok;
    }

    Result Sound::GetLength(std::uint32_t* aFrameCount) const
    {
        if (aFrameCount == nullptr)
        {
            return Result::InvalidParam;
        }
        if (!myIsStreamed)
        {
            // The frame count is known only once the decode has finished.
            myDecoder->Wait(this);
            *aFrameCount = mySamples.myFrameCount;
            return Result::Ok;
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
        // The mixer's mutex is reached through a local, so nothing of this sound is read once
        // Delete has freed it.
        impl::Mixer& mixer = *myMixer;
        const std::lock_guard<std::mutex> lock(mixer.GetMutex());
        mixer.Delete(this);
        return Result::Ok;
    }
}
