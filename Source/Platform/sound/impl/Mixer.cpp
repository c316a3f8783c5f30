/*
 * Mixes every active voice into interleaved stereo output, one block of at most BLOCK_FRAMES
 * frames at a time, under the mixer's mutex. Each voice reads either decoded SampleData held in
 * memory or a Stream's ring of frames. It steps through them with a 32.32 fixed-point position and
 * linearly interpolates between neighbouring frames. A voice without effects adds straight into
 * the output; one with effects renders into the scratch block, runs its chain and is then added.
 * The master chain and master volume follow. Voice slots are reused, and a generation counter that
 * StopVoice bumps makes old handles fail in FindVoice.
 */
#include "sound/impl/Mixer.h"

#include "sound/Dsp.h"
#include "sound/Sound.h"
#include "sound/impl/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Platform::Sound::impl
{
    // Frame buffers are grown with realloc by the decoder, so they must be released with free
    // rather than delete.
    void FreeFrames::operator()(void* someFrames) const
    {
        std::free(someFrames);
    }

    namespace
    {
        // One whole source frame in 32.32 position units; with equal rates and pitch 2 the step is
        // twice this, so each output frame skips one source frame.
        constexpr double FIXED_ONE = 4294967296.0; // 1 << 32
        // Turns the low 32 bits of a position into the interpolation fraction in [0, 1).
        constexpr float FRACTION_SCALE = 1.0f / 4294967296.0f;
        // Keeps only the fractional part of a position, dropping the whole frames.
        constexpr std::uint64_t FRACTION_MASK = 0xFFFFFFFFull;

        // 16-bit samples as libsndfile reads them into floats, exactly.
        inline float ToFloat(std::int16_t aSample)
        {
            // Maps -32768..32767 onto [-1, 1): -32768 gives -1.0 and 16384 gives 0.5.
            return static_cast<float>(aSample) * (1.0f / 32768.0f);
        }

        inline float ToFloat(float aSample)
        {
            return aSample;
        }

        // Renders aCount frames from the frames at aBase + position (wrapped by aMask), linearly
        // interpolated, gain applied, adding into or writing over the output. The caller makes
        // sure every frame read, and the one after it, is there.
        template <bool ADD, typename SAMPLE, int CHANNELS>
        void RenderSpan(const void* someFrames, std::uint64_t aBase, std::uint64_t aMask, std::uint64_t& aPosition, std::uint64_t aStep,
                        int aCount, float* someOut, float aGain)
        {
            const SAMPLE* samples = static_cast<const SAMPLE*>(someFrames);
            std::uint64_t position = aPosition;
            for (int i = 0; i < aCount; ++i)
            {
                // The high 32 bits are the whole frame: position 0x180000000 with aBase 0 reads
                // frame 1 and the next frame with fraction 0.5.
                const std::uint64_t index = aBase + (position >> 32);
                // The mask wraps indices inside a stream's ring; held samples pass all ones, so
                // they index directly.
                const SAMPLE* frame = samples + CHANNELS * (index & aMask);
                const SAMPLE* next = samples + CHANNELS * ((index + 1) & aMask);
                const float left0 = ToFloat(frame[0]);
                const float left1 = ToFloat(next[0]);
                // A mono source feeds the same value to both outputs; stereo reads channel 1 as
                // the right.
                const float right0 = CHANNELS > 1 ? ToFloat(frame[CHANNELS - 1]) : left0;
                const float right1 = CHANNELS > 1 ? ToFloat(next[CHANNELS - 1]) : left1;
                // Truncating to 32 bits keeps just the fractional part of the position.
                const float fraction = static_cast<float>(static_cast<std::uint32_t>(position)) * FRACTION_SCALE;
                const float left = left0 + fraction * (left1 - left0);
                const float right = right0 + fraction * (right1 - right0);
                if constexpr (ADD)
                {
                    someOut[2 * i] += aGain * left;
                    someOut[2 * i + 1] += aGain * right;
                }
                else
                {
                    someOut[2 * i] = aGain * left;
                    someOut[2 * i + 1] = aGain * right;
                }
                position += aStep;
            }
            // Written back so the caller can see how far the voice got.
            aPosition = position;
        }

        using SpanRenderer = void (*)(const void*, std::uint64_t, std::uint64_t, std::uint64_t&, std::uint64_t, int, float*, float);

        template <bool ADD>
        SpanRenderer PickRenderer(SampleFormat aFormat, int aChannels)
        {
            // Every format other than Int16 is read as float.
            if (aFormat == SampleFormat::Int16)
            {
                return aChannels > 1 ? &RenderSpan<ADD, std::int16_t, 2> : &RenderSpan<ADD, std::int16_t, 1>;
            }
            return aChannels > 1 ? &RenderSpan<ADD, float, 2> : &RenderSpan<ADD, float, 1>;
        }

        // Frames the voice can make before its position reaches aLimit (32.32), at most aWanted.
        int Reachable(std::uint64_t aPosition, std::uint64_t aLimit, std::uint64_t aStep, int aWanted)
        {
            // A zero step never advances, so the whole request can be made; this also avoids
            // dividing by zero.
            if (aStep == 0)
            {
                return aWanted;
            }
            // Ceiling division counts the steps taken before reaching the limit: position 0, limit
            // 10<<32 and step 3<<32 give 4 frames (0, 3, 6, 9).
            const std::uint64_t reachable = (aLimit - aPosition + aStep - 1) / aStep;
            return static_cast<int>(std::min<std::uint64_t>(reachable, static_cast<std::uint64_t>(aWanted)));
        }

        template <bool ADD>
        int RenderHeld(Voice& aVoice, float* someFrames, int aFrameCount, float aGain, bool& anEnded)
        {
            const SampleData& data = *aVoice.mySamples;
            // Not decoded yet: the voice waits at its start, silent, and loses nothing.
            if (!data.myIsReady.load(std::memory_order_acquire))
            {
                return 0;
            }
            const SpanRenderer render = PickRenderer<ADD>(data.myFormat, data.myChannels);
            // The end of the source in 32.32, so it can be compared with the position directly.
            const std::uint64_t end = static_cast<std::uint64_t>(data.myFrameCount) << 32;
            int done = 0;
            while (done < aFrameCount)
            {
                // Frames before the position passes the last source frame; the guard frame
                // covers the interpolation of the last one.
                const int count = Reachable(aVoice.myPosition, end, aVoice.myStep, aFrameCount - done);
                // The position may reach the last frame, and interpolation then reads the guard
                // frame at index myFrameCount.
                render(data.myFrames.get(), 0, ~std::uint64_t{0}, aVoice.myPosition, aVoice.myStep, count, someFrames + 2 * done, aGain);
                done += count;
                if (aVoice.myPosition >= end)
                {
                    // A one-shot returns fewer frames than asked for; the caller deals with the
                    // rest of the block.
                    if (!data.myIsLooping)
                    {
                        anEnded = true;
                        return done;
                    }
                    // Modulo keeps the overshoot: with 100 frames, a position of 101.25 continues
                    // at 1.25.
                    aVoice.myPosition %= end;
                }
            }
            return done;
        }

        // A stream plays what the feeder has decoded; where it has not caught up, the voice
        // waits in silence at its place rather than skip.
        template <bool ADD>
        int RenderStreamed(Voice& aVoice, float* someFrames, int aFrameCount, float aGain, bool& anEnded)
        {
            Stream& stream = *aVoice.myStream;
            const SpanRenderer render = PickRenderer<ADD>(stream.GetFormat(), stream.GetChannels());
            const std::uint64_t read = stream.GetRead();
            const std::uint64_t written = stream.GetWritten();
            const std::uint64_t end = stream.GetEnd();
            // Frames decoded but not yet released back to the feeder, counted from the oldest
            // unplayed one.
            const std::uint64_t available = written - read;
            // Frames the position may stand on: each needs the one after it decoded too.
            std::uint64_t limit = available > 0 ? available - 1 : 0;
            if (end != Stream::NO_END)
            {
                // Stops the position at the stream's end once the feeder has marked one.
                limit = std::min(limit, end - read);
            }
            int done = 0;
            // At or past the limit nothing renders, done stays 0 and the voice waits where it is.
            if ((aVoice.myPosition >> 32) < limit)
            {
                done = Reachable(aVoice.myPosition, limit << 32, aVoice.myStep, aFrameCount);
                render(stream.GetFrames(), read, stream.GetMask(), aVoice.myPosition, aVoice.myStep, done, someFrames, aGain);
            }
            // Whole frames consumed go back to the stream and the position keeps only its
            // fraction: read 1000 with position 5.75 becomes read 1005 with position 0.75.
            const std::uint64_t played = aVoice.myPosition >> 32;
            aVoice.myPosition &= FRACTION_MASK;
            stream.SetRead(read + played);
            // The voice ends once the consumed frames reach the stream's end.
            if (end != Stream::NO_END && read + played >= end)
            {
                anEnded = true;
            }
            return done;
        }

        template <bool ADD>
        int RenderVoice(Voice& aVoice, float* someFrames, int aFrameCount, float aGain, bool& anEnded)
        {
            return aVoice.myStream != nullptr ? RenderStreamed<ADD>(aVoice, someFrames, aFrameCount, aGain, anEnded)
                                              : RenderHeld<ADD>(aVoice, someFrames, aFrameCount, aGain, anEnded);
        }
    }

    Mixer::Mixer(int aVoiceCount)
        : myVoices(static_cast<std::size_t>(aVoiceCount)),
          myScratch(BLOCK_FRAMES * OUTPUT_CHANNELS, 0.0f)
    {
    }

    Mixer::~Mixer()
    {
        // Sounds and effects still adopted at this point are deleted along with the mixer.
        for (Sound* sound : mySounds)
        {
            delete sound;
        }
        for (Dsp* dsp : myDsps)
        {
            delete dsp;
        }
    }

    Voice& Mixer::TakeVoice(const Sound* aSound, bool aPaused)
    {
        auto free = std::find_if(myVoices.begin(), myVoices.end(), [](const Voice& aVoice) { return !aVoice.myIsActive; });
        if (free == myVoices.end())
        {
            // The lowest start serial is the voice started longest ago; stopping it releases its
            // stream and effects and makes its handles stale.
            free = std::min_element(myVoices.begin(), myVoices.end(),
                                    [](const Voice& aLeft, const Voice& aRight) { return aLeft.myStartSerial < aRight.myStartSerial; });
            StopVoice(*free);
        }
        Voice& voice = *free;
        // Step and pitch are left for the caller, who must set the source first and then call
        // SetPitch.
        voice.mySamples = nullptr;
        voice.myStream = nullptr;
        voice.mySound = aSound;
        voice.myPosition = 0;
        voice.myVolume = 1.0f;
        voice.myIsPaused = aPaused;
        voice.myIsActive = true;
        voice.myStartSerial = myNextSerial++;
        return voice;
    }

    Mixer::VoiceId Mixer::StartVoice(const SampleData& someSamples, const Sound* aSound, bool aPaused)
    {
        Voice& voice = TakeVoice(aSound, aPaused);
        voice.mySamples = &someSamples;
        // Must come after mySamples is set, because SetPitch reads the rate from it.
        SetPitch(voice, 1.0f);
        // The slot index comes from the voice's offset in myVoices; the generation is the one
        // StopVoice will later bump.
        return {static_cast<std::uint32_t>(&voice - myVoices.data()), voice.myGeneration};
    }

    Mixer::VoiceId Mixer::StartVoice(Stream& aStream, const Sound* aSound, bool aPaused)
    {
        Voice& voice = TakeVoice(aSound, aPaused);
        voice.myStream = &aStream;
        SetPitch(voice, 1.0f);
        return {static_cast<std::uint32_t>(&voice - myVoices.data()), voice.myGeneration};
    }

    Voice* Mixer::FindVoice(std::uint32_t anIndex, std::uint32_t aGeneration)
    {
        if (anIndex >= myVoices.size())
        {
            return nullptr;
        }
        Voice& voice = myVoices[anIndex];
        // A matching index with a different generation means the slot has since been stopped or
        // reused.
        return voice.myIsActive && voice.myGeneration == aGeneration ? &voice : nullptr;
    }

    void Mixer::StopVoice(Voice& aVoice)
    {
        DetachAll(aVoice.myDsps);
        if (aVoice.myStream != nullptr)
        {
            // Hands the stream back so whatever feeds it can stop.
            aVoice.myStream->MarkFinished();
            aVoice.myStream = nullptr;
        }
        aVoice.mySamples = nullptr;
        aVoice.mySound = nullptr;
        aVoice.myIsActive = false;
        ++aVoice.myGeneration; // every handle to it is stale from now on
    }

    void Mixer::StopAllVoices()
    {
        for (Voice& voice : myVoices)
        {
            if (voice.myIsActive)
            {
                StopVoice(voice);
            }
        }
    }

    int Mixer::CountActiveVoices() const
    {
        return static_cast<int>(std::count_if(myVoices.begin(), myVoices.end(), [](const Voice& aVoice) { return aVoice.myIsActive; }));
    }

    void Mixer::CollectUndecoded(std::vector<const Sound*>& someSounds) const
    {
        for (const Voice& voice : myVoices)
        {
            // Only held samples are checked; stream voices have no mySamples.
            if (voice.myIsActive && voice.mySamples != nullptr && !voice.mySamples->myIsReady.load(std::memory_order_acquire))
            {
                someSounds.push_back(voice.mySound);
            }
        }
    }

    void Mixer::SetPitch(Voice& aVoice, float aPitch)
    {
        aVoice.myPitch = aPitch;
        // Exactly one of the stream or the samples must be set by now.
        const std::uint32_t rate = aVoice.myStream != nullptr ? aVoice.myStream->GetSampleRate() : aVoice.mySamples->mySampleRate;
        const double ratio = static_cast<double>(aPitch) * rate / OUTPUT_RATE;
        // Pitch 1 with a file at half the output rate gives 2^31, so each source frame spans two
        // output frames.
        aVoice.myStep = static_cast<std::uint64_t>(std::llround(ratio * FIXED_ONE));
    }

    Result Mixer::Attach(Dsp& aDsp, DspChain& aChain, int anIndex, DspAttachment anAttachment)
    {
        // An effect sits in at most one chain at a time.
        if (aDsp.myAttachment.myTarget != DspAttachment::Target::None)
        {
            return Result::DspInUse;
        }
        // Out-of-range indices clamp: a negative one inserts nearest the output, a too-large one
        // appends nearest the source.
        const int index = std::clamp(anIndex, 0, static_cast<int>(aChain.size()));
        aChain.insert(aChain.begin() + index, &aDsp);
        // The recorded target lets Detach find the chain again later.
        aDsp.myAttachment = anAttachment;
        return Result::Ok;
    }

    void Mixer::Detach(Dsp& aDsp)
    {
        DspChain* chain = nullptr;
        switch (aDsp.myAttachment.myTarget)
        {
        case DspAttachment::Target::None:
            return;
        case DspAttachment::Target::Master:
            chain = &myMaster.myDsps;
            break;
        case DspAttachment::Target::Voice:
            // Uses the voice index recorded at attach time.
            chain = &myVoices[aDsp.myAttachment.myVoice].myDsps;
            break;
        }
        chain->erase(std::remove(chain->begin(), chain->end(), &aDsp), chain->end());
        aDsp.myAttachment = {};
    }

    // Frees every effect in the chain for reattaching; none is deleted.
    void Mixer::DetachAll(DspChain& aChain)
    {
        for (Dsp* dsp : aChain)
        {
            dsp->myAttachment = {};
        }
        aChain.clear();
    }

    void Mixer::Delete(Sound* aSound)
    {
        for (Voice& voice : myVoices)
        {
            // Voices still playing the sound are stopped before it is deleted, so none keeps
            // pointing at it.
            if (voice.myIsActive && voice.mySound == aSound)
            {
                StopVoice(voice);
            }
        }
        mySounds.erase(aSound);
        delete aSound;
    }

    void Mixer::Delete(Dsp* aDsp)
    {
        // Taken out of its chain first, so no chain keeps a deleted pointer.
        Detach(*aDsp);
        myDsps.erase(aDsp);
        delete aDsp;
    }

    void Mixer::RunChain(const DspChain& aChain, float* someFrames, int aFrameCount)
    {
        // Reverse order runs the effect nearest the source (the last index) first and index 0
        // last.
        for (auto dsp = aChain.rbegin(); dsp != aChain.rend(); ++dsp)
        {
            (*dsp)->myEcho.Process(someFrames, aFrameCount);
        }
    }

    void Mixer::Mix(float* someFrames, int aFrameCount)
    {
        const std::lock_guard<std::mutex> lock(myMutex);
        // Splits the request into blocks: 600 frames mix as 256, 256 and 88.
        for (int offset = 0; offset < aFrameCount; offset += BLOCK_FRAMES)
        {
            MixBlock(someFrames + OUTPUT_CHANNELS * offset, std::min(BLOCK_FRAMES, aFrameCount - offset));
        }
    }

    void Mixer::MixBlock(float* someFrames, int aFrameCount)
    {
        const int sampleCount = aFrameCount * OUTPUT_CHANNELS;
        // Cleared first because voices without effects add into it.
        std::fill(someFrames, someFrames + sampleCount, 0.0f);
        // While the master is paused the output is silent and no voice advances.
        if (myMaster.myIsPaused)
        {
            return;
        }
        float* scratch = myScratch.data();
        for (Voice& voice : myVoices)
        {
            if (!voice.myIsActive || voice.myIsPaused)
            {
                continue;
            }
            bool ended = false;
            if (voice.myDsps.empty())
            {
                RenderVoice<true>(voice, someFrames, aFrameCount, voice.myVolume, ended);
            }
            else
            {
                const int made = RenderVoice<false>(voice, scratch, aFrameCount, voice.myVolume, ended);
                // Clears the part a voice did not make (it ended or is waiting), so its effects
                // see silence rather than the previous voice's frames.
                std::fill(scratch + made * OUTPUT_CHANNELS, scratch + sampleCount, 0.0f);
                RunChain(voice.myDsps, scratch, aFrameCount);
                for (int i = 0; i < sampleCount; ++i)
                {
                    someFrames[i] += scratch[i];
                }
            }
            // Stopped only after rendering, so its final frames are still heard.
            if (ended)
            {
                StopVoice(voice);
            }
        }
        // Master effects and volume apply once to the sum of all voices.
        RunChain(myMaster.myDsps, someFrames, aFrameCount);
        if (myMaster.myVolume != 1.0f)
        {
            for (int i = 0; i < sampleCount; ++i)
            {
                someFrames[i] *= myMaster.myVolume;
            }
        }
    }
}
