#pragma once
#include "sound/SoundTypes.h"
#include "sound/impl/Mixer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform::Sound
{
    namespace impl
    {
        class DecodeQueue;
        class SoundFile;
    }

    // A sound file made by System::CreateSound; any number of channels play it at once. A short
    // one is decoded into memory on the system's decoder threads when it is first played or
    // prefetched; a long one streams from its file, each channel on its own way through it.
    class Sound
    {
    public:
        Sound(const Sound&) = delete;
        Sound& operator=(const Sound&) = delete;

        // Queues the decode of a short sound at the back of the decoder threads' queue and
        // returns at once, so it is ready before it is first played; nothing for a streamed sound
        // or one already decoding or decoded. Any thread.
        Result Prefetch();
        // Frames at the file's own rate. A short sound's count is what decodes: this waits for
        // its decode (running it on the caller when no thread has begun it); a streamed sound's
        // is the header's count, at once.
        Result GetLength(std::uint32_t* aFrameCount) const;
        // From the header; never waits.
        Result GetSampleRate(std::uint32_t* aRate) const;
        Result GetMode(Mode* aMode) const;
        // Cancels an unfinished decode, stops the channels that play it, then frees it.
        Result Release();

    private:
        friend class System;
        friend class impl::Mixer;

        Sound(impl::Mixer& aMixer, impl::DecodeQueue& aDecoder);
        ~Sound();

        impl::Mixer* myMixer;
        impl::DecodeQueue* myDecoder;
        // The rate and loop flag always; the frames only for a sound held in memory.
        impl::SampleData mySamples;
        // A streamed sound: its path, and the file opened by CreateSound, kept for the first play.
        bool myIsStreamed = false;
        std::string myPath;
        std::unique_ptr<impl::SoundFile> mySpareFile;
        // A streamed sound's length as its header declares it, at least 1.
        std::uint32_t myStreamedLength = 1;
    };
}
