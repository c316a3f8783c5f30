#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Platform::Sound
{
    class Sound;
}

namespace Platform::Sound::impl
{
    class SoundFile;
    struct SampleData;

    // Decodes sound files on a few threads of its own. A decode is held until someone asks for
    // it: a prefetch queues it at the back, a play that needs it moves it to the front, and a
    // caller that must have the samples now (a length, a memory render) runs it itself when no
    // thread has begun it. A decode is named by its sound; what waits for one or cancels it
    // never reads the sound itself. A finished decode publishes its samples through their ready
    // flag.
    class DecodeQueue
    {
    public:
        // min(4, usable cores - 1) threads, at least one.
        static int DefaultThreadCount();
        // Tests only: called on the thread about to decode a sound (not for cancelled decodes),
        // before it reads the file, so a test can hold a decode back or watch the order. An
        // empty function removes it.
        static void SetDecodeHookForTests(std::function<void(const Sound*)> aHook);

        explicit DecodeQueue(int aThreadCount);
        // Cancels what has not finished and joins the threads.
        ~DecodeQueue();
        DecodeQueue(const DecodeQueue&) = delete;
        DecodeQueue& operator=(const DecodeQueue&) = delete;

        // Keeps the decode of aFile into someSamples for when it is asked for; both stay
        // untouched by the caller until Wait or Cancel for aSound returns.
        void Add(const Sound* aSound, std::unique_ptr<SoundFile> aFile, SampleData& someSamples);
        // Has aSound decoded on the threads and returns at once: at the back of the queue, or at
        // its front when aIsUrgent. Nothing for a decode already running or done.
        void Request(const Sound* aSound, bool aIsUrgent);
        // Returns once aSound's samples are complete (at once for a sound with no decode). A
        // decode that no thread has started yet runs on the caller's thread instead of waiting
        // for its turn.
        void Wait(const Sound* aSound);
        // Stops aSound's decode at its next block and waits for it; the samples hold what was
        // decoded so far, or one silent frame.
        void Cancel(const Sound* aSound);
        // Decodes asked for (queued, or run on a caller) since the queue was made.
        int CountRequested();

    private:
        struct Job;

        // Waits for aSound's decode, first cancelling it when aCancel is set.
        void Finish(const Sound* aSound, bool aCancel);
        void RunThread();
        // Runs aJob with the lock released, then drops it and wakes the waiters.
        void Run(Job& aJob, std::unique_lock<std::mutex>& aLock);
        void Unqueue(const Job& aJob);

        std::mutex myMutex;
        std::condition_variable myWork;
        std::condition_variable myFinished;
        std::deque<Job*> myQueue;
        std::unordered_map<const Sound*, std::unique_ptr<Job>> myJobs; // held, queued or running
        int myRequestedCount = 0;
        bool myIsStopping = false;
        std::vector<std::thread> myThreads;
    };
}
