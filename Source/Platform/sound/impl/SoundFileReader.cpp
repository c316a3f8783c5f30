#include "sound/impl/SoundFileReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <type_traits>

namespace Platform::Sound::impl
{
    namespace
    {
        // Frames decoded per read: small enough that a cancel is seen within a fraction of a
        // millisecond, large enough that the per-call cost of the decoder does not show.
        constexpr std::int64_t DECODE_BLOCK_FRAMES = 4096;
        // The room made before anything has decoded. A header's frame count is believed only
        // this far: past it the buffer doubles as frames arrive, so a few bytes that declare an
        // hour of sound cost no more than what they really hold.
        constexpr std::int64_t FIRST_CAPACITY = 65536;

        SNDFILE* Handle(void* aFile)
        {
            return static_cast<SNDFILE*>(aFile);
        }

        // Sample encodings that libsndfile reads as 16-bit integers without loss.
        bool IsSixteenBitsOrLess(int aSubFormat)
        {
            switch (aSubFormat)
            {
            case SF_FORMAT_PCM_S8:
            case SF_FORMAT_PCM_U8:
            case SF_FORMAT_PCM_16:
            case SF_FORMAT_ULAW:
            case SF_FORMAT_ALAW:
            case SF_FORMAT_IMA_ADPCM:
            case SF_FORMAT_MS_ADPCM:
            case SF_FORMAT_GSM610:
                return true;
            default:
                return false;
            }
        }

        // Lossy codecs: their float output carries no more than 16 bits are worth.
        bool IsLossy(int aSubFormat)
        {
            switch (aSubFormat)
            {
            case SF_FORMAT_VORBIS:
            case SF_FORMAT_OPUS:
            case SF_FORMAT_MPEG_LAYER_I:
            case SF_FORMAT_MPEG_LAYER_II:
            case SF_FORMAT_MPEG_LAYER_III:
                return true;
            default:
                return false;
            }
        }

        short RoundToShort(float aSample)
        {
            if (!(aSample == aSample))
            {
                return 0;
            }
            const float scaled = std::clamp(aSample * 32768.0f, -32768.0f, 32767.0f);
            return static_cast<short>(std::lrint(scaled));
        }

        // Room for aFrameCount frames and the guard frame after them, keeping the frames
        // already there; false, with the buffer unchanged, when the memory cannot be had.
        bool Resize(FrameBuffer& someFrames, std::int64_t aFrameCount, std::size_t aFrameBytes)
        {
            const std::size_t bytes = static_cast<std::size_t>(aFrameCount + 1) * aFrameBytes;
            void* const moved = std::realloc(someFrames.get(), bytes);
            if (moved == nullptr)
            {
                return false;
            }
            (void)someFrames.release();
            someFrames.reset(moved);
            return true;
        }
    }

    void WriteSilence(void* someFrames, std::size_t aFrameBytes, std::int64_t aFrameCount)
    {
        // Zero bits are silence in both layouts.
        std::memset(someFrames, 0, aFrameBytes * static_cast<std::size_t>(aFrameCount));
    }

    Result SoundFile::Open(const std::string& aPath, std::unique_ptr<SoundFile>& aFile)
    {
        aFile.reset();
        std::error_code error;
        if (!std::filesystem::is_regular_file(aPath, error))
        {
            return Result::FileNotFound;
        }
        SF_INFO info{};
        SNDFILE* file = sf_open(aPath.c_str(), SFM_READ, &info);
        if (file == nullptr)
        {
            return Result::BadFile;
        }
        // The limit is time, not frames: at a low rate a frame count that is fine at 48 kHz
        // would be hours.
        if (info.channels < 1 || info.frames < 1 || info.samplerate < 1 ||
            info.frames > MAX_SOUND_SECONDS * static_cast<std::int64_t>(info.samplerate))
        {
            sf_close(file);
            return Result::BadFile;
        }
        aFile.reset(new SoundFile(file, info.frames, info.channels, static_cast<std::uint32_t>(info.samplerate), info.format));
        return Result::Ok;
    }

    SoundFile::SoundFile(void* aFile, std::int64_t aFrameCount, int aChannelCount, std::uint32_t aSampleRate, int aFileFormat)
        : myFile(aFile), myFrameCount(aFrameCount), myChannelCount(aChannelCount), mySampleRate(aSampleRate)
    {
        const int subFormat = aFileFormat & SF_FORMAT_SUBMASK;
        myRoundsFloats = IsLossy(subFormat);
        myFormat = myRoundsFloats || IsSixteenBitsOrLess(subFormat) ? SampleFormat::Int16 : SampleFormat::Float;
    }

    SoundFile::~SoundFile()
    {
        sf_close(Handle(myFile));
    }

    std::size_t FrameBytesOf(SampleFormat aFormat, int aChannels)
    {
        return static_cast<std::size_t>(aChannels) * (aFormat == SampleFormat::Int16 ? sizeof(std::int16_t) : sizeof(float));
    }

    std::size_t SoundFile::GetFrameBytes() const
    {
        return FrameBytesOf(myFormat, GetStoredChannels());
    }

    bool SoundFile::ShouldStream() const
    {
        return myFrameCount > STREAM_AFTER_SECONDS * static_cast<std::int64_t>(mySampleRate);
    }

    std::int64_t SoundFile::Read(void* someFrames, std::int64_t aFrameCount)
    {
        const std::int64_t wanted = std::clamp<std::int64_t>(aFrameCount, 0, DECODE_BLOCK_FRAMES);
        const std::size_t channels = static_cast<std::size_t>(myChannelCount);
        const std::size_t kept = static_cast<std::size_t>(GetStoredChannels());
        // Reads in the file's own sample type; of more than two channels only the first two are kept.
        const auto readKept = [&](auto& aBlock, auto aRead) -> sf_count_t {
            using Sample = typename std::decay_t<decltype(aBlock)>::value_type;
            if (channels == kept)
            {
                return aRead(Handle(myFile), static_cast<Sample*>(someFrames), wanted);
            }
            aBlock.resize(static_cast<std::size_t>(DECODE_BLOCK_FRAMES) * channels);
            const sf_count_t blockRead = aRead(Handle(myFile), aBlock.data(), wanted);
            Sample* out = static_cast<Sample*>(someFrames);
            for (std::size_t frame = 0; frame < static_cast<std::size_t>(std::max<sf_count_t>(blockRead, 0)); ++frame)
            {
                for (std::size_t channel = 0; channel < kept; ++channel)
                {
                    out[kept * frame + channel] = aBlock[frame * channels + channel];
                }
            }
            return blockRead;
        };
        sf_count_t read = 0;
        if (myFormat == SampleFormat::Float)
        {
            read = readKept(myFloatBlock, &sf_readf_float);
        }
        else if (!myRoundsFloats)
        {
            read = readKept(myShortBlock, &sf_readf_short);
        }
        else
        {
            myFloatBlock.resize(static_cast<std::size_t>(DECODE_BLOCK_FRAMES) * channels);
            read = sf_readf_float(Handle(myFile), myFloatBlock.data(), wanted);
            short* out = static_cast<short*>(someFrames);
            for (std::size_t frame = 0; frame < static_cast<std::size_t>(std::max<sf_count_t>(read, 0)); ++frame)
            {
                for (std::size_t channel = 0; channel < kept; ++channel)
                {
                    out[kept * frame + channel] = RoundToShort(myFloatBlock[frame * channels + channel]);
                }
            }
        }
        return std::max<sf_count_t>(read, 0);
    }

    void SoundFile::Decode(SampleData& someSamples, const std::atomic<bool>& aCancel)
    {
        const std::size_t frameBytes = GetFrameBytes();
        someSamples.myFormat = myFormat;
        someSamples.myChannels = static_cast<std::uint8_t>(GetStoredChannels());
        // Left uninitialised: every frame up to the count is written below, the rest never read.
        FrameBuffer frames;
        std::int64_t capacity = 0;
        std::int64_t done = 0;
        // libsndfile stops at the declared count, so the buffer never needs to outgrow it.
        while (done < myFrameCount && !aCancel.load(std::memory_order_relaxed))
        {
            if (done == capacity)
            {
                const std::int64_t grown = std::min(myFrameCount, std::max(FIRST_CAPACITY, 2 * capacity));
                if (!Resize(frames, grown, frameBytes))
                {
                    break;
                }
                capacity = grown;
            }
            unsigned char* out = static_cast<unsigned char*>(frames.get()) + frameBytes * static_cast<std::size_t>(done);
            const std::int64_t read = Read(out, capacity - done);
            if (read <= 0)
            {
                break;
            }
            done += read;
        }
        // What decoded, trimmed to its size: a file that breaks off early keeps no room for the
        // rest. A trim that fails keeps the larger buffer.
        if (done == 0 || done < capacity)
        {
            if (!Resize(frames, std::max<std::int64_t>(done, 1), frameBytes) && !frames)
            {
                throw std::bad_alloc();
            }
        }
        unsigned char* const samples = static_cast<unsigned char*>(frames.get());
        if (done == 0)
        {
            WriteSilence(samples, frameBytes, 1);
            done = 1;
        }
        // The guard frame: a loop continues into its first frame, a one-shot into silence.
        unsigned char* const guard = samples + frameBytes * static_cast<std::size_t>(done);
        if (someSamples.myIsLooping)
        {
            std::memcpy(guard, samples, frameBytes);
        }
        else
        {
            WriteSilence(guard, frameBytes, 1);
        }
        someSamples.myFrames = std::move(frames);
        someSamples.myFrameCount = static_cast<std::uint32_t>(done);
    }
}
