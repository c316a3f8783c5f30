/*
 * Runs sound decodes on a pool of worker threads, keyed by sound pointer. Each job moves from Held
 * to Queued to Started under one mutex, and is erased from the map once its decode has finished,
 * so a missing entry means no work is pending. Workers pop the deque's front, while Wait and
 * Cancel run a job no thread has taken on their own thread, and otherwise block on myFinished
 * until it is erased. The decode itself always runs with the mutex released.
 */
#include "sound/impl/DecodeQueue.h"

#include "sound/impl/Mixer.h"
#include "sound/impl/SoundFileReader.h"
#include "window/SystemServices.h"

#include <algorithm>
#include <atomic>


namespace Platform::Sound::impl
{
    namespace
    {
        std::mutex& HookMutex()
        {
            // Function-local statics shared by every queue; the hook is read and written only
            // under its own mutex, apart from any queue's lock.
            static std::mutex mutex;
            return mutex;
        }

        std::function<void(const Sound*)>& Hook()
        {
            static std::function<void(const Sound*)> hook;
            return hook;
        }
    }

    struct DecodeQueue::Job
    {
        enum class State
        {
            Held,    // made, not asked for yet
            Queued,
            Started, // running on a thread or a caller
        };

        const Sound* mySound = nullptr;
        std::unique_ptr<SoundFile> myFile;
        SampleData* mySamples = nullptr;
        // Atomic because the decode polls it without the queue's mutex while Cancel or the
        // destructor sets it.
        std::atomic<bool> myIsCancelled{false};
        // Changed only under the queue's mutex; Started is set before Run unlocks, so no second
        // caller runs the same job.
        State myState = State::Held;
    };

    int DecodeQueue::DefaultThreadCount()
    {
        // One core is left for the caller: 8 usable cores give 7, clamped to 4, and a single core
        // gives 0, raised to 1.
        return std::clamp(GetUsableProcessorCount() - 1, 1, 4);
    }

    void DecodeQueue::SetDecodeHookForTests(std::function<void(const Sound*)> aHook)
    {
        const std::lock_guard<std::mutex> lock(HookMutex());
        Hook() = std::move(aHook);
    }

    DecodeQueue::DecodeQueue(int aThreadCount)
    {
        const int count = std::max(aThreadCount, 1);
        myThreads.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            myThreads.emplace_back([this] { RunThread(); });
        }
    }

    DecodeQueue::~DecodeQueue()
    {
        {
            std::unique_lock<std::mutex> lock(myMutex);
            myIsStopping = true;
            // Never started (held or queued): each gives its silent frame here, at once.
            std::vector<Job*> unstarted;
            for (auto& [sound, job] : myJobs)
            {
                // Running jobs are flagged too, so their decodes stop at their next block.
                job->myIsCancelled.store(true, std::memory_order_relaxed);
                if (job->myState != Job::State::Started)
                {
                    unstarted.push_back(job.get());
                }
            }
            myQueue.clear();
            // All unstarted jobs are marked Started before the first Run drops the lock, so a Wait
            // or Cancel arriving meanwhile waits instead of also running one; they were collected
            // first because Run erases from myJobs.
            for (Job* job : unstarted)
            {
                job->myState = Job::State::Started;
            }
            for (Job* job : unstarted)
            {
                Run(*job, lock);
            }
            // Workers wake, find myIsStopping with an empty queue and return; this thread then
            // waits for the jobs they had already started.
            myWork.notify_all();
            myFinished.wait(lock, [this] { return myJobs.empty(); });
        }
        for (std::thread& thread : myThreads)
        {
            thread.join();
        }
    }

    void DecodeQueue::Add(const Sound* aSound, std::unique_ptr<SoundFile> aFile, SampleData& someSamples)
    {
        auto job = std::make_unique<Job>();
        job->mySound = aSound;
        job->myFile = std::move(aFile);
        job->mySamples = &someSamples;
        const std::lock_guard<std::mutex> lock(myMutex);
        // Keyed by its sound, the job starts Held: not queued and not counted.
        myJobs[aSound] = std::move(job);
    }

    void DecodeQueue::Request(const Sound* aSound, bool aIsUrgent)
    {
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            const auto found = myJobs.find(aSound);
            if (found == myJobs.end())
            {
                return;
            }
            Job& job = *found->second;
            // A missing job has finished or was never added, and a Started one needs nothing.
            switch (job.myState)
            {
            case Job::State::Started:
                return;
            case Job::State::Queued:
                if (!aIsUrgent)
                {
                    return;
                }
                Unqueue(job);
                break;
            case Job::State::Held:
                // Counted once, on leaving Held; moving a queued job to the front does not count
                // again.
                ++myRequestedCount;
                job.myState = Job::State::Queued;
                break;
            }
            if (aIsUrgent)
            {
                myQueue.push_front(&job);
            }
            else
            {
                myQueue.push_back(&job);
            }
        }
        // One new job needs one worker; notified after the lock is released.
        myWork.notify_one();
    }

    void DecodeQueue::Wait(const Sound* aSound)
    {
        Finish(aSound, false);
    }

    void DecodeQueue::Cancel(const Sound* aSound)
    {
        Finish(aSound, true);
    }

    int DecodeQueue::CountRequested()
    {
        const std::lock_guard<std::mutex> lock(myMutex);
        return myRequestedCount;
    }

    void DecodeQueue::Finish(const Sound* aSound, bool aCancel)
    {
        std::unique_lock<std::mutex> lock(myMutex);
        const auto found = myJobs.find(aSound);
        if (found == myJobs.end())
        {
            return;
        }
        Job& job = *found->second;
        if (aCancel)
        {
            job.myIsCancelled.store(true, std::memory_order_relaxed);
        }
        // A job no thread has taken runs on the caller's thread; a queued one was counted already,
        // a held one counts only when waited for, not when cancelled.
        if (job.myState != Job::State::Started)
        {
            if (job.myState == Job::State::Queued)
            {
                Unqueue(job);
            }
            else if (!aCancel)
            {
                ++myRequestedCount;
            }
            job.myState = Job::State::Started;
            Run(job, lock);
            return;
        }
        // Otherwise a worker has it, and the job's erasure under the lock marks completion.
        myFinished.wait(lock, [this, aSound] { return myJobs.count(aSound) == 0; });
    }

    void DecodeQueue::RunThread()
    {
        std::unique_lock<std::mutex> lock(myMutex);
        while (true)
        {
            myWork.wait(lock, [this] { return myIsStopping || !myQueue.empty(); });
            // Reached only when stopping with nothing queued; while work is queued a stopping
            // worker still takes it.
            if (myQueue.empty())
            {
                return;
            }
            Job& job = *myQueue.front();
            myQueue.pop_front();
            job.myState = Job::State::Started;
            Run(job, lock);
        }
    }

    void DecodeQueue::Run(Job& aJob, std::unique_lock<std::mutex>& aLock)
    {
        aLock.unlock();
        // Cancelled jobs skip the hook; it is copied under its mutex and called without it, so a
        // test may replace it while a decode is held.
        if (!aJob.myIsCancelled.load(std::memory_order_relaxed))
        {
            std::function<void(const Sound*)> hook;
            {
                const std::lock_guard<std::mutex> hookLock(HookMutex());
                hook = Hook();
            }
            if (hook)
            {
                hook(aJob.mySound);
            }
        }
        // Runs even for a cancelled job, which is handed the flag, so every job still ends with
        // its samples published.
        aJob.myFile->Decode(*aJob.mySamples, aJob.myIsCancelled);
        // The file is closed before the samples are published.
        aJob.myFile.reset();
        // The mixer reads the frames only after it has seen this.
        aJob.mySamples->myIsReady.store(true, std::memory_order_release);
        aLock.lock();
        // Published under the lock too: whoever finds the job gone sees the finished samples.
        myJobs.erase(aJob.mySound);
        // The erase destroyed the job, so aJob is not touched after it.
        myFinished.notify_all();
    }

    void DecodeQueue::Unqueue(const Job& aJob)
    {
        // Called only for a Queued job, which is always in myQueue.
        myQueue.erase(std::find(myQueue.begin(), myQueue.end(), &aJob));
    }
}
