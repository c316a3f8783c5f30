#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform::Sound::impl
{
    class Stream;

    // Owns the streams that voices play and keeps them decoded ahead, on a thread of its own
    // when the mix runs by itself, or when the caller asks (a memory render fills before it
    // mixes, so the same calls give the same samples). A stream whose voice has stopped is freed
    // here, never on the mixer's thread.
    class StreamFeeder
    {
    public:
        explicit StreamFeeder(bool aRunsThread);
        // Joins the thread and frees every stream; no voice may play one after this.
        ~StreamFeeder();
        StreamFeeder(const StreamFeeder&) = delete;
        StreamFeeder& operator=(const StreamFeeder&) = delete;

        // Takes aStream and has it filled soon (at once on the thread).
        Stream& Add(std::unique_ptr<Stream> aStream);
        // Frees the finished streams and fills the others, on the caller's thread; returns how
        // many are left.
        std::size_t FillAll();

    private:
        void RunThread();

        // Held only for moments, so a play never waits for a decode.
        std::mutex myMutex;
        std::condition_variable myWake;
        std::vector<std::unique_ptr<Stream>> myNewStreams;
        bool myIsStopping = false;
        // Held while decoding.
        std::mutex myFillMutex;
        std::vector<std::unique_ptr<Stream>> myStreams;
        std::thread myThread;
    };
}
