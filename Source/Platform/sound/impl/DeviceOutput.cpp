/*
 * Connects the mixer to an SDL audio device: Open starts SDL's audio subsystem, opens the default
 * device for 48 kHz float stereo and unpauses it, after which SDL's thread calls PullMix to fill
 * each buffer from the mixer. Close undoes whatever Open managed to do, so a failure part way
 * leaves nothing open.
 */
#include "sound/impl/DeviceOutput.h"

#include "sound/SoundTypes.h"
#include "sound/impl/Mixer.h"

#include "Log.h"

#include <SDL.h>

#include <cstdio>

namespace Platform::Sound::impl
{
    namespace
    {
        void PullMix(void* aMixer, Uint8* aStream, int aLength)
        {
            // aLength is in bytes and a stereo float frame is 8 bytes, so a 1024-sample buffer of
            // 8192 bytes is mixed as 1024 frames.
            const int frames = aLength / static_cast<int>(sizeof(float) * OUTPUT_CHANNELS);
            static_cast<Mixer*>(aMixer)->Mix(reinterpret_cast<float*>(aStream), frames);
        }
    }

    DeviceOutput::~DeviceOutput()
    {
        Close();
    }

    bool DeviceOutput::Open(Mixer& aMixer)
    {
        // Closing first means a second Open never leaks a device or a subsystem reference.
        Close();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            CommonUtilities::Log(CommonUtilities::LogSeverity::Warning,
                                 CommonUtilities::ComposeLine("Sound: no audio (", SDL_GetError(), "); playing silently"),
                                 CommonUtilities::LogStream::StandardError);
            return false;
        }
        // Recorded so Close quits the subsystem only if this object started it.
        myHasSubsystem = true;
        SDL_AudioSpec wanted{};
        wanted.freq = OUTPUT_RATE;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = OUTPUT_CHANNELS;
        wanted.samples = 1024;
        wanted.callback = PullMix;
        // The callback gets the mixer back through userdata, so the mixer must outlive the open
        // device.
        wanted.userdata = &aMixer;
        // No changes allowed: SDL converts to what the hardware takes.
        myDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (myDevice == 0)
        {
            CommonUtilities::Log(CommonUtilities::LogSeverity::Warning,
                                 CommonUtilities::ComposeLine("Sound: no audio device (", SDL_GetError(), "); playing silently"),
                                 CommonUtilities::LogStream::StandardError);
            Close();
            return false;
        }
        // Devices open paused; unpausing starts the callbacks.
        SDL_PauseAudioDevice(myDevice, 0);
        return true;
    }

    void DeviceOutput::Close()
    {
        if (myDevice != 0)
        {
            // After closing, SDL no longer calls PullMix, which is why System closes the device
            // before freeing the mixer.
            SDL_CloseAudioDevice(myDevice);
            myDevice = 0;
        }
        if (myHasSubsystem)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            myHasSubsystem = false;
        }
    }
}
