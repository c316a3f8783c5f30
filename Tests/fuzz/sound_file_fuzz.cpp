// libFuzzer target: any bytes as a sound file, through the reader the sound system decodes with:
// the header check, then the whole decode as a one-shot and as a loop. A decoded sound always
// holds at least one frame in the layout its header promised, and the guard frame after its last.
#include "FuzzSupport.h"

#include "sound/impl/SoundFileReader.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace
{
    using Platform::Sound::impl::SampleData;
    using Platform::Sound::impl::SoundFile;

    bool IsSilent(const unsigned char* aFrame, std::size_t aFrameBytes)
    {
        for (std::size_t i = 0; i < aFrameBytes; ++i)
        {
            if (aFrame[i] != 0)
            {
                return false;
            }
        }
        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* someData, size_t aSize)
{
    static FuzzSupport::MemoryFile file;
    const std::string& path = file.Write(someData, aSize);
    const std::atomic<bool> keepGoing{false};
    for (const bool isLooping : {false, true})
    {
        std::unique_ptr<SoundFile> sound;
        if (SoundFile::Open(path, sound) != Platform::Sound::Result::Ok)
        {
            return 0;
        }
        SampleData samples;
        samples.myIsLooping = isLooping;
        sound->Decode(samples, keepGoing);
        const auto* frames = static_cast<const unsigned char*>(samples.myFrames.get());
        if (frames == nullptr || samples.myFrameCount < 1 || samples.myFormat != sound->GetFormat() ||
            samples.myChannels != sound->GetStoredChannels())
        {
            std::abort();
        }
        const std::size_t frameBytes = sound->GetFrameBytes();
        const unsigned char* guard = frames + frameBytes * static_cast<std::size_t>(samples.myFrameCount);
        if (isLooping ? std::memcmp(guard, frames, frameBytes) != 0 : !IsSilent(guard, frameBytes))
        {
            std::abort();
        }
    }
    return 0;
}
