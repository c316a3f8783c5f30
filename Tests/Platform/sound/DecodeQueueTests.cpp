#include "sound/impl/DecodeQueue.h"

#include "sound/impl/Mixer.h"
#include "sound/impl/SoundFileReader.h"

#include "DecodeGate.h"
#include "SoundFiles.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // DefaultThreadCount as seen from a thread allowed to run on someCores only.
    int ThreadCountOn(const std::vector<int>& someCores)
    {
        int count = -1;
        std::thread probe([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int core : someCores)
            {
                CPU_SET(core, &set);
            }
            if (sched_setaffinity(0, sizeof(set), &set) == 0)
            {
                count = Platform::Sound::impl::DecodeQueue::DefaultThreadCount();
            }
        });
        probe.join();
        return count;
    }
}

// Decoder threads leave one of the cores the process may use to the rest of the program.
TEST(SoundDecodeQueue, TakesOneThreadFewerThanTheUsableCoresFromOneToFour)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
    {
        if (CPU_ISSET(core, &allowed))
        {
            cores.push_back(core);
        }
    }
    for (std::size_t used = 1; used <= std::min<std::size_t>(cores.size(), 6); ++used)
    {
        const int expected = std::clamp(static_cast<int>(used) - 1, 1, 4);
        EXPECT_EQ(ThreadCountOn(std::vector<int>(cores.begin(), cores.begin() + static_cast<std::ptrdiff_t>(used))), expected)
            << used << " cores";
    }
}

namespace
{
    using Platform::Sound::Result;
    using Platform::Sound::Sound;
    using Platform::Sound::impl::DecodeQueue;
    using Platform::Sound::impl::SampleData;
    using Platform::Sound::impl::SoundFile;

    // Short sound files and their samples, named by stand-in sounds the queue never reads.
    class DecodeJobs
    {
    public:
        explicit DecodeJobs(int aCount) : mySamples(static_cast<std::size_t>(aCount)), myNames(static_cast<std::size_t>(aCount))
        {
            for (int i = 0; i < aCount; ++i)
            {
                const std::string path = (myFolder.Path() / ("sound" + std::to_string(i) + ".wav")).string();
                EXPECT_TRUE(SoundFiles::Write(path, SoundFiles::Noise(4800 + 100 * i, static_cast<std::uint32_t>(i) + 1)));
            }
        }

        void AddAll(DecodeQueue& aQueue)
        {
            for (std::size_t i = 0; i < mySamples.size(); ++i)
            {
                std::unique_ptr<SoundFile> file;
                ASSERT_EQ(SoundFile::Open((myFolder.Path() / ("sound" + std::to_string(i) + ".wav")).string(), file), Result::Ok);
                aQueue.Add(Name(i), std::move(file), mySamples[i]);
            }
        }

        const Sound* Name(std::size_t anIndex) const { return reinterpret_cast<const Sound*>(&myNames[anIndex]); }
        const SampleData& Samples(std::size_t anIndex) const { return mySamples[anIndex]; }
        bool IsReady(std::size_t anIndex) const { return mySamples[anIndex].myIsReady.load(std::memory_order_acquire); }

    private:
        TestSupport::TemporaryFolder myFolder;
        std::vector<SampleData> mySamples;
        std::vector<char> myNames;
    };
}

// A decode waits until it is asked for; a prefetch queues it behind the others, a play that needs
// it now goes before them, and asking again for what is queued, running or done changes nothing.
TEST(SoundDecodeQueue, DecodesRunOnlyWhenAskedForAndAnUrgentOneGoesFirst)
{
    DecodeGate gate;
    DecodeJobs jobs(5);
    {
        DecodeQueue queue(1);
        jobs.AddAll(queue);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(gate.Started().empty()) << "nothing was asked for";
        EXPECT_EQ(queue.CountRequested(), 0);

        queue.Request(jobs.Name(0), false);
        ASSERT_TRUE(gate.WaitForStarted(1));
        // The one thread is held in the first decode while the others are asked for.
        queue.Request(jobs.Name(1), false);
        queue.Request(jobs.Name(2), false);
        queue.Request(jobs.Name(3), true);
        queue.Request(jobs.Name(1), false); // already queued: stays where it is
        queue.Request(jobs.Name(0), true);  // already running: nothing
        EXPECT_EQ(queue.CountRequested(), 4);
        EXPECT_FALSE(jobs.IsReady(0));
        gate.Open();
        // Left to the one thread (a Wait could run a queued decode itself), so the order is its.
        ASSERT_TRUE(gate.WaitForStarted(4));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!jobs.IsReady(2) && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (std::size_t i = 0; i < 4; ++i)
        {
            queue.Wait(jobs.Name(i));
            EXPECT_TRUE(jobs.IsReady(i)) << i;
            EXPECT_EQ(jobs.Samples(i).myFrameCount, 4800u + 100u * i) << i;
        }
        queue.Request(jobs.Name(2), true); // done: nothing
        EXPECT_EQ(queue.CountRequested(), 4);
        EXPECT_EQ(gate.Started(), (std::vector<const Sound*>{jobs.Name(0), jobs.Name(3), jobs.Name(1), jobs.Name(2)}));
        EXPECT_FALSE(jobs.IsReady(4)) << "never asked for";
        // Waited for before anyone asked, it runs on the caller's thread.
        queue.Wait(jobs.Name(4));
        EXPECT_TRUE(jobs.IsReady(4));
        EXPECT_EQ(jobs.Samples(4).myFrameCount, 5200u);
        EXPECT_EQ(gate.Threads().back(), std::this_thread::get_id());
        EXPECT_EQ(queue.CountRequested(), 5);
    }
    EXPECT_FALSE(gate.HasTimedOut());
}

// Decodes never asked for, cancelled or left to the queue's end give one silent frame at once,
// without decoding, and the queue's end never waits for them.
TEST(SoundDecodeQueue, UnaskedDecodesEndSilentOnCancelAndAtTheEnd)
{
    DecodeGate gate(true);
    DecodeJobs jobs(3);
    {
        DecodeQueue queue(2);
        jobs.AddAll(queue);
        queue.Cancel(jobs.Name(0));
        EXPECT_TRUE(jobs.IsReady(0));
        EXPECT_EQ(jobs.Samples(0).myFrameCount, 1u);
        queue.Request(jobs.Name(1), false);
        queue.Wait(jobs.Name(1));
    }
    EXPECT_EQ(gate.Started(), std::vector<const Sound*>{jobs.Name(1)});
    EXPECT_EQ(jobs.Samples(1).myFrameCount, 4900u);
    EXPECT_TRUE(jobs.IsReady(2));
    EXPECT_EQ(jobs.Samples(2).myFrameCount, 1u);
}
