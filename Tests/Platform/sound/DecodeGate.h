#pragma once
#include "sound/impl/DecodeQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform::Sound
{
    class Sound;
}

// Holds every sound decode back at its start until opened, and records which sounds began
// decoding, in order, and on which thread. A decode gives up waiting after ten seconds (so a
// fault hangs no test) and says so in HasTimedOut.
class DecodeGate
{
public:
    explicit DecodeGate(bool anIsOpen = false) : myIsOpen(anIsOpen)
    {
        Platform::Sound::impl::DecodeQueue::SetDecodeHookForTests([this](const Platform::Sound::Sound* aSound) { Pass(aSound); });
    }

    ~DecodeGate()
    {
        Open();
        Platform::Sound::impl::DecodeQueue::SetDecodeHookForTests({});
    }

    DecodeGate(const DecodeGate&) = delete;
    DecodeGate& operator=(const DecodeGate&) = delete;

    void Open()
    {
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            myIsOpen = true;
        }
        myChanged.notify_all();
    }

    // Waits up to two seconds until aCount decodes have begun; true when they have.
    bool WaitForStarted(std::size_t aCount)
    {
        std::unique_lock<std::mutex> lock(myMutex);
        return myChanged.wait_for(lock, std::chrono::seconds(2), [&] { return myStarted.size() >= aCount; });
    }

    std::vector<const Platform::Sound::Sound*> Started()
    {
        const std::lock_guard<std::mutex> lock(myMutex);
        return myStarted;
    }

    std::vector<std::thread::id> Threads()
    {
        const std::lock_guard<std::mutex> lock(myMutex);
        return myThreads;
    }

    bool HasTimedOut()
    {
        const std::lock_guard<std::mutex> lock(myMutex);
        return myHasTimedOut;
    }

private:
    void Pass(const Platform::Sound::Sound* aSound)
    {
        std::unique_lock<std::mutex> lock(myMutex);
        myStarted.push_back(aSound);
        myThreads.push_back(std::this_thread::get_id());
        myChanged.notify_all();
        if (!myChanged.wait_for(lock, std::chrono::seconds(10), [this] { return myIsOpen; }))
        {
            myHasTimedOut = true;
        }
    }

    std::mutex myMutex;
    std::condition_variable myChanged;
    bool myIsOpen;
    bool myHasTimedOut = false;
    std::vector<const Platform::Sound::Sound*> myStarted;
    std::vector<std::thread::id> myThreads;
};
