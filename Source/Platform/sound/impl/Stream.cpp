#include "sound/impl/Stream.h"

#include "sound/impl/SoundFileReader.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Platform::Sound::impl
{
    namespace
    {
        // About 0.7 s at 48 kHz: the feeder wakes every few milliseconds, and a pitched-up
        // voice still finds plenty decoded.
        constexpr std::uint64_t RING_FRAMES = 32768;
        // Reads smaller than this wait for more room, so the decoder is not called for crumbs.
        constexpr std::uint64_t MIN_READ_FRAMES = 1024;
    }

    Stream::Stream(std::unique_ptr<SoundFile> aFile, std::string aPath, bool aIsLooping, const Layout& aLayout)
        : myFile(std::move(aFile)),
          myPath(std::move(aPath)),
          myIsLooping(aIsLooping),
          myFormat(aLayout.myFormat),
          myChannels(aLayout.myChannels),
          mySampleRate(aLayout.mySampleRate),
          myFrameBytes(FrameBytesOf(aLayout.myFormat, aLayout.myChannels)),
          myCapacity(RING_FRAMES),
          myIsOpened(myFile != nullptr)
    {
        myRing.reset(std::malloc(myFrameBytes * myCapacity));
        if (!myRing)
        {
            throw std::bad_alloc();
        }
    }

    Stream::~Stream() = default;

    unsigned char* Stream::FrameAt(std::uint64_t aCount) const
    {
        return static_cast<unsigned char*>(myRing.get()) + myFrameBytes * static_cast<std::size_t>(aCount & GetMask());
    }

    std::int64_t Stream::Produce(std::int64_t aCount)
    {
        if (myIsSilent)
        {
            WriteSilence(FrameAt(myWriteCount), myFrameBytes, aCount);
            return aCount;
        }
        std::int64_t read = myFile ? myFile->Read(FrameAt(myWriteCount), aCount) : 0;
        if (read > 0 || !myIsLooping)
        {
            return read;
        }
        // The end of a loop: the file again from its start, opened afresh so it decodes to
        // exactly what it gave the first time. A file that gave nothing, is gone or has changed
        // its layout loops silence.
        myFile.reset();
        if (myPassFrames > 0)
        {
            Reopen();
            read = myFile ? myFile->Read(FrameAt(myWriteCount), aCount) : 0;
        }
        myPassFrames = 0;
        if (read > 0)
        {
            return read;
        }
        myIsSilent = true;
        WriteSilence(FrameAt(myWriteCount), myFrameBytes, aCount);
        return aCount;
    }

    void Stream::Reopen()
    {
        SoundFile::Open(myPath, myFile);
        if (myFile && (myFile->GetFormat() != myFormat || myFile->GetStoredChannels() != myChannels || myFile->GetSampleRate() != mySampleRate))
        {
            myFile.reset();
        }
    }

    void Stream::Fill()
    {
        if (!myIsOpened)
        {
            // Here rather than in the play, so no caller waits for the file system.
            myIsOpened = true;
            Reopen();
            if (!myFile)
            {
                // Gone or changed since the sound was made: one silent frame, then the end.
                myIsLooping = false;
            }
        }
        while (!myHasEnded)
        {
            const std::uint64_t room = myCapacity - (myWriteCount - myRead.load(std::memory_order_acquire));
            // Up to the ring's end at a time, so a read lands in one piece.
            const std::uint64_t piece = std::min(room, myCapacity - (myWriteCount & GetMask()));
            if (room < MIN_READ_FRAMES)
            {
                return;
            }
            const std::int64_t made = Produce(static_cast<std::int64_t>(piece));
            if (made > 0)
            {
                myWriteCount += static_cast<std::uint64_t>(made);
                myPassFrames += static_cast<std::uint64_t>(made);
                myWritten.store(myWriteCount, std::memory_order_release);
                continue;
            }
            // A one-shot's end: as held in memory, a file that gave nothing is one silent
            // frame, and silence follows the last frame; the room is there.
            if (myPassFrames == 0)
            {
                WriteSilence(FrameAt(myWriteCount), myFrameBytes, 1);
                ++myWriteCount;
            }
            WriteSilence(FrameAt(myWriteCount), myFrameBytes, 1);
            myFile.reset();
            myHasEnded = true;
            // The end before the count that shows the guard frame, so a reader that sees the
            // guard frame also knows it for one.
            myEnd.store(myWriteCount, std::memory_order_release);
            myWritten.store(myWriteCount + 1, std::memory_order_release);
        }
    }
}
