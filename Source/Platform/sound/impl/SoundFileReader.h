#pragma once
#include "sound/SoundTypes.h"
#include "sound/impl/Mixer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Sound::impl
{
    // Bytes of one stored frame: aChannels samples of aFormat.
    std::size_t FrameBytesOf(SampleFormat aFormat, int aChannels);

    // A WAV, FLAC or Ogg Vorbis file whose header has been read and checked; its samples are
    // decoded later by one thread at a time, so opening costs little on the caller's thread.
    class SoundFile
    {
    public:
        // FileNotFound when aPath is no regular file; BadFile when libsndfile cannot open it or
        // it names no frames, no channels or no rate, or more than MAX_SOUND_SECONDS of sound at
        // its own rate (among them the largest count, which libsndfile gives for a length it
        // cannot tell).
        static Result Open(const std::string& aPath, std::unique_ptr<SoundFile>& aFile);

        ~SoundFile();
        SoundFile(const SoundFile&) = delete;
        SoundFile& operator=(const SoundFile&) = delete;

        std::uint32_t GetSampleRate() const { return mySampleRate; }
        // The frame count the header declares; what decodes may be less.
        std::int64_t GetDeclaredFrames() const { return myFrameCount; }
        // How the frames are held once read: see SampleFormat; one or two channels.
        SampleFormat GetFormat() const { return myFormat; }
        int GetStoredChannels() const { return myChannelCount > 1 ? 2 : 1; }
        std::size_t GetFrameBytes() const;
        // Longer than a sound held in memory should be.
        bool ShouldStream() const;

        // Decodes into someSamples, whose rate and loop flag are set already, in blocks straight
        // into its frames, then writes the guard frame. The frames take the room of what
        // decodes, not of what the header declares. When aCancel is set it stops at the next
        // block and keeps what it has; when memory runs out it keeps what fitted; a file that
        // yields no frame gives one silent frame.
        void Decode(SampleData& someSamples, const std::atomic<bool>& aCancel);
        // Reads up to aFrameCount frames into someFrames in the held layout (mono stays mono,
        // channels past the second are dropped). Returns the frames read; 0 at the end or on an
        // error.
        std::int64_t Read(void* someFrames, std::int64_t aFrameCount);

    private:
        SoundFile(void* aFile, std::int64_t aFrameCount, int aChannelCount, std::uint32_t aSampleRate, int aFileFormat);

        void* myFile; // SNDFILE*, kept out of this header
        std::int64_t myFrameCount;
        int myChannelCount;
        std::uint32_t mySampleRate;
        SampleFormat myFormat;
        // Lossy codecs decode to float; their samples are rounded to 16 bits here.
        bool myRoundsFloats;
        std::vector<float> myFloatBlock;
        std::vector<short> myShortBlock;
    };

    // Writes aFrameCount silent frames of the layout.
    void WriteSilence(void* someFrames, std::size_t aFrameBytes, std::int64_t aFrameCount);
}
