/*
 * Keeps streams decoded ahead of the mixer. Add queues a stream under the short lock and wakes the
 * thread; FillAll moves the queued streams into its own list, frees those the mixer has marked
 * finished and fills the rest under the fill lock; RunThread repeats FillAll until the destructor
 * sets the stop flag, which it then joins.
 */
#include "sound/impl/StreamFeeder.h"

#include "sound/impl/Stream.h"

#include <algorithm>
#include <chrono>

namespace Platform::Sound::impl
{
    namespace
    {
        // A ring holds about 0.7 s; this keeps it nearly full at any sane pitch.
        constexpr std::chrono::milliseconds FILL_INTERVAL{10};
    }

    StreamFeeder::StreamFeeder(bool aRunsThread)
    {
        if (aRunsThread)
        {
            // Started in the body, after every member is built, so the thread never touches a
            // mutex or vector that is not yet constructed.
            myThread = std::thread([this] { RunThread(); });
        }
    }

    StreamFeeder::~StreamFeeder()
    {
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            // Set under myMutex so the thread cannot check the flag, miss the change and then
            // sleep through the notify.
            myIsStopping = true;
        }
        myWake.notify_all();
        if (myThread.joinable())
        {
            myThread.join();
        }
    }

    Stream& StreamFeeder::Add(std::unique_ptr<Stream> aStream)
    {
        // The reference is taken before the move, which empties aStream; the stream lives here
        // until the mixer marks it finished.
        Stream& stream = *aStream;
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            myNewStreams.push_back(std::move(aStream));
        }
        myWake.notify_all();
        return stream;
    }

    std::size_t StreamFeeder::FillAll()
    {
        // Serialises FillAll between the thread and any caller, since myStreams is touched only
        // under this lock.
        const std::lock_guard<std::mutex> fillLock(myFillMutex);
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            for (std::unique_ptr<Stream>& stream : myNewStreams)
            {
                myStreams.push_back(std::move(stream));
            }
            myNewStreams.clear();
        }
        // Freed before filling, and on this side, so a finished stream is never decoded again and
        // never freed by the mixer.
        myStreams.erase(std::remove_if(myStreams.begin(), myStreams.end(), [](const std::unique_ptr<Stream>& aStream) { return aStream->IsFinished(); }),
                        myStreams.end());
        for (const std::unique_ptr<Stream>& stream : myStreams)
        {
            stream->Fill();
        }
        return myStreams.size();
    }

    void StreamFeeder::RunThread()
    {
        while (true)
        {
            const std::size_t left = FillAll();
            std::unique_lock<std::mutex> lock(myMutex);
            const auto isWanted = [this] { return myIsStopping || !myNewStreams.empty(); };
            if (left == 0)
            {
                // With nothing left to fill, sleep until a stream is added or the feeder stops
                // rather than waking every interval.
                myWake.wait(lock, isWanted);
            }
            else
            {
                myWake.wait_for(lock, FILL_INTERVAL, isWanted);
            }
            // Checked only after a wait, so a stop requested mid-fill takes effect once the
            // current FillAll returns.
            if (myIsStopping)
            {
                return;
            }
        }
    }
}
