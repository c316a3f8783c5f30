#pragma once
#include "sound/impl/Mixer.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Platform::Sound::impl
{
    class SoundFile;

    // One voice's way through a long sound: a ring of decoded frames that a feeder fills ahead
    // from the file while the mixer plays from it. One thread fills (holding the feeder's lock),
    // the mixer alone reads; they meet only in the atomic counts, so the mix never waits for a
    // decode: frames not yet there play as silence, and the voice picks up where it was.
    //
    // Counts are frames since the start of the stream. A looping stream runs on through its
    // file again and again; a one-shot ends with one silent guard frame at its end count.
    class Stream
    {
    public:
        static constexpr std::uint64_t NO_END = std::numeric_limits<std::uint64_t>::max();

        // The layout of the file's header, as CreateSound read it.
        struct Layout
        {
            SampleFormat myFormat = SampleFormat::Float;
            int myChannels = OUTPUT_CHANNELS;
            std::uint32_t mySampleRate = OUTPUT_RATE;
        };

        // Plays aFile (open at its first frame) from the start, or, when aFile is null, aPath,
        // which the feeder opens before its first fill; aPath opens it again for a loop. A file
        // that cannot be opened then, or no longer has aLayout, plays one silent frame and ends,
        // looping or not.
        Stream(std::unique_ptr<SoundFile> aFile, std::string aPath, bool aIsLooping, const Layout& aLayout);
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        // Feeder side: decodes until the ring is full or the one-shot has ended.
        void Fill();

        // Mixer side.
        const void* GetFrames() const { return myRing.get(); }
        std::uint64_t GetMask() const { return myCapacity - 1; }
        SampleFormat GetFormat() const { return myFormat; }
        int GetChannels() const { return myChannels; }
        std::uint32_t GetSampleRate() const { return mySampleRate; }
        std::uint64_t GetWritten() const { return myWritten.load(std::memory_order_acquire); }
        // The count of the guard frame after a one-shot's last, once the feeder reached it.
        std::uint64_t GetEnd() const { return myEnd.load(std::memory_order_acquire); }
        std::uint64_t GetRead() const { return myRead.load(std::memory_order_relaxed); }
        // Frames before this may be written over.
        void SetRead(std::uint64_t aCount) { myRead.store(aCount, std::memory_order_release); }
        // Set by the mixer when its voice stops; the feeder then frees the stream.
        void MarkFinished() { myIsFinished.store(true, std::memory_order_release); }
        bool IsFinished() const { return myIsFinished.load(std::memory_order_acquire); }

    private:
        // Writes up to aCount frames at the write count; returns how many.
        std::int64_t Produce(std::int64_t aCount);
        // Opens the path again into myFile; null when it fails or the file has changed layout
        // (its frames would not fit the ring).
        void Reopen();
        unsigned char* FrameAt(std::uint64_t aCount) const;

        std::unique_ptr<SoundFile> myFile;
        std::string myPath;
        bool myIsLooping;
        SampleFormat myFormat;
        int myChannels;
        std::uint32_t mySampleRate;
        std::size_t myFrameBytes;
        std::uint64_t myCapacity; // a power of two
        FrameBuffer myRing;

        // Feeder only.
        bool myIsOpened;
        std::uint64_t myWriteCount = 0;
        std::uint64_t myPassFrames = 0; // frames of the file read since it was last opened
        bool myIsSilent = false;        // the file gave nothing: a loop of silence
        bool myHasEnded = false;

        std::atomic<std::uint64_t> myWritten{0};
        std::atomic<std::uint64_t> myRead{0};
        std::atomic<std::uint64_t> myEnd{NO_END};
        std::atomic<bool> myIsFinished{false};
    };
}
