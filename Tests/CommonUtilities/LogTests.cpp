/*
 * Tests the logging calls and their subscriptions. Each call to LogInfo, LogWarning, LogError or
 * Log must reach every live subscriber with its severity, and is also written to standard output
 * or standard error unless a silent subscriber is alive. In-process tests collect lines with
 * LogRecorder subscribers. The stream tests run their body in a forked child through RunInChild,
 * so the bytes really written to descriptors 1 and 2 can be read back through pipes. Threaded
 * tests check that concurrent lines arrive whole and none are lost, and that an ended subscription
 * is not called again.
 */
#include "Log.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using CommonUtilities::LogSeverity;
using TestSupport::LogLine;
using TestSupport::LogRecorder;

namespace
{
    // Pairs a logging function with the severity it must report, so one parameterised test covers
    // all three functions.
    struct SeverityCase
    {
        void (*myLog)(std::string_view);
        LogSeverity mySeverity;
    };

    // Names each severity for instance suffixes and failure output; "Unknown" is reached only for
    // a value outside the three enumerators.
    const char* SeverityName(LogSeverity aSeverity)
    {
        switch (aSeverity)
        {
        case LogSeverity::Information:
            return "Information";
        case LogSeverity::Warning:
            return "Warning";
        case LogSeverity::Error:
            return "Error";
        }
        return "Unknown";
    }

    // Googletest finds this by argument lookup and prints the severity instead of the raw bytes of
    // the function pointer.
    void PrintTo(const SeverityCase& aCase, std::ostream* anOut)
    {
        *anOut << SeverityName(aCase.mySeverity);
    }

    class LogBySeverity : public testing::TestWithParam<SeverityCase>
    {
    };

    // What a child process wrote to its standard output and its error stream while running aBody.
    struct ChildStreams
    {
        std::string myOutput;
        std::string myError;
        // Set by waitpid; it stays -1 if the pipes could not be made.
        int myStatus = -1;
    };

    // Appends chunks until read returns 0 (end of file, once every write end is closed) or a
    // negative error.
    std::string ReadAll(int aDescriptor)
    {
        std::string text;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(aDescriptor, buffer, sizeof(buffer))) > 0)
        {
            text.append(buffer, static_cast<size_t>(count));
        }
        return text;
    }

    // Runs aBody in a forked child whose standard output and error go into two pipes, and returns
    // what it wrote together with its wait status.
    template <typename Body>
    ChildStreams RunInChild(Body&& aBody)
    {
        int output[2];
        int error[2];
        if (pipe(output) != 0 || pipe(error) != 0)
        {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        // Flushing before fork keeps the parent's buffered text from being copied into the child
        // and written a second time into the pipes.
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child == 0)
        {
            dup2(output[1], STDOUT_FILENO);
            dup2(error[1], STDERR_FILENO);
            close(output[0]);
            close(error[0]);
            aBody();
            std::fflush(stdout);
            std::fflush(stderr);
            // _exit ends the child without running static destructors or the rest of the test
            // program, and without flushing stdio, which is why the flushes come first.
            _exit(0);
        }
        // The parent must close its write ends, or ReadAll would never see end of file and would
        // block.
        close(output[1]);
        close(error[1]);
        ChildStreams streams;
        // The child's lines are short enough that the error pipe cannot fill while the output drains.
        streams.myOutput = ReadAll(output[0]);
        streams.myError = ReadAll(error[0]);
        close(output[0]);
        close(error[0]);
        waitpid(child, &streams.myStatus, 0);
        return streams;
    }
}

// The recorder is created before the calls, so it sees both lines, the empty one included, with
// the severity of the function used.
TEST_P(LogBySeverity, SubscriberGetsTheWholeLineWithItsSeverity)
{
    LogRecorder recorder;
    GetParam().myLog("Loading Scene: levels/one.vrs");
    GetParam().myLog("");

    EXPECT_EQ(recorder.Lines(), (std::vector<LogLine>{ { GetParam().mySeverity, "Loading Scene: levels/one.vrs" },
                                                       { GetParam().mySeverity, "" } }));
}

// Suffixes come from SeverityName, e.g.
// Log/LogBySeverity.SubscriberGetsTheWholeLineWithItsSeverity/Warning.
INSTANTIATE_TEST_SUITE_P(Log, LogBySeverity,
    testing::Values(SeverityCase{ &CommonUtilities::LogInfo, LogSeverity::Information },
                    SeverityCase{ &CommonUtilities::LogWarning, LogSeverity::Warning },
                    SeverityCase{ &CommonUtilities::LogError, LogSeverity::Error }),
    [](const auto& anInfo) { return std::string(SeverityName(anInfo.param.mySeverity)); });

// second lives only around "two", so it misses "one" and "three", while first sees all three in
// order.
TEST(Log, EverySubscriberSeesTheLinesLoggedWhileItLives)
{
    LogRecorder first;
    CommonUtilities::LogInfo("one");
    {
        LogRecorder second;
        CommonUtilities::LogWarning("two");
        EXPECT_EQ(second.Lines(), (std::vector<LogLine>{ { LogSeverity::Warning, "two" } }));
    }
    CommonUtilities::LogError("three");

    EXPECT_EQ(first.Lines(), (std::vector<LogLine>{ { LogSeverity::Information, "one" },
                                                    { LogSeverity::Warning, "two" },
                                                    { LogSeverity::Error, "three" } }));
    // Count matches the severity as well as the text: the same "thr" counted under Information
    // gives 0.
    EXPECT_EQ(first.Count(LogSeverity::Error, "thr"), 1u);
    EXPECT_EQ(first.Count(LogSeverity::Information, "thr"), 0u);
    EXPECT_EQ(first.Lines(LogSeverity::Warning), std::vector<std::string>{ "two" });
    // Text puts a line end after every line, the last included.
    EXPECT_EQ(first.Text(), "one\ntwo\nthree\n");
}

// Destroying the moved-from original must not end the subscription; only Unsubscribe on the
// moved-to object stops the calls.
TEST(Log, MovedSubscriptionKeepsListeningAndEndsOnce)
{
    int calls = 0;
    CommonUtilities::LogSubscription moved;
    {
        CommonUtilities::LogSubscription original([&calls](LogSeverity, std::string_view) { ++calls; });
        moved = std::move(original);
        CommonUtilities::LogInfo("heard");
    }
    CommonUtilities::LogInfo("still heard");
    EXPECT_EQ(calls, 2);

    moved.Unsubscribe();
    CommonUtilities::LogInfo("not heard");
    EXPECT_EQ(calls, 2);
}

// 8 threads of 200 lines each give 1600 lines, and every one must be recorded.
TEST(Log, LinesFromManyThreadsArriveWholeAndAllOfThem)
{
    constexpr int THREADS = 8;
    constexpr int LINES = 200;
    LogRecorder recorder;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < THREADS; ++thread)
    {
        threads.emplace_back([thread] {
            for (int line = 0; line < LINES; ++line)
            {
                CommonUtilities::LogInfo("thread " + std::to_string(thread) + " line " + std::to_string(line));
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    // Each thread's lines come in its own order, none lost or doubled.
    std::vector<int> next(THREADS, 0);
    for (const LogLine& line : recorder.Lines())
    {
        int thread = -1;
        int number = -1;
        ASSERT_EQ(std::sscanf(line.myText.c_str(), "thread %d line %d", &thread, &number), 2) << line;
        ASSERT_TRUE(thread >= 0 && thread < THREADS) << line;
        // A lost, doubled or reordered line from one thread makes its number differ from the next
        // one expected.
        EXPECT_EQ(number, next[thread]) << line;
        next[thread] = number + 1;
    }
    // Each counter ends at 200 only if every thread's last line arrived.
    EXPECT_EQ(next, std::vector<int>(THREADS, LINES));
}

TEST(Log, EndedSubscriptionIsNeverCalledAgainWhileOthersLog)
{
    // Keeps the busy logger's lines off the real standard output while it runs.
    const CommonUtilities::LogSubscription quiet([](LogSeverity, std::string_view) {}, CommonUtilities::LogEcho::Silent);
    std::atomic<bool> stop = false;
    // Logs without pause so that each subscribe and Unsubscribe below races a dispatch in
    // progress.
    std::thread logger([&stop] {
        while (!stop)
        {
            CommonUtilities::LogInfo("busy");
        }
    });
    for (int round = 0; round < 200; ++round)
    {
        std::atomic<bool> ended = false;
        std::atomic<bool> calledAfterEnd = false;
        {
            // Flags any call that starts after Unsubscribe has returned and ended has been set.
            CommonUtilities::LogSubscription subscription([&](LogSeverity, std::string_view) {
                if (ended)
                {
                    calledAfterEnd = true;
                }
            });
            std::this_thread::yield();
            subscription.Unsubscribe();
            ended = true;
        }
        // Gives the logger a chance to make a late call before the flag is checked.
        std::this_thread::yield();
        EXPECT_FALSE(calledAfterEnd);
    }
    stop = true;
    logger.join();
}

// The bytes on the real streams: each line and its line end, nothing added, in the order written,
// also beside what is still written straight to std::cout.
TEST(Log, WritesExactlyTheLineAndALineEndToItsStream)
{
    const ChildStreams streams = RunInChild([] {
        CommonUtilities::LogInfo("Loading Scene: a.vrs");
        std::cout << "direct ";
        CommonUtilities::LogWarning("Skipping object: 12");
        CommonUtilities::LogError("ERROR: no file");
        CommonUtilities::Log(LogSeverity::Error, "model failed", CommonUtilities::LogStream::StandardError);
        CommonUtilities::LogInfo("");
        {
            // Held back while a silent subscriber lives, on both streams; an echoing one does not.
            CommonUtilities::LogSubscription silent([](LogSeverity, std::string_view) {}, CommonUtilities::LogEcho::Silent);
            CommonUtilities::LogSubscription echoing([](LogSeverity, std::string_view) {});
            CommonUtilities::LogInfo("held back");
            CommonUtilities::Log(LogSeverity::Error, "held back too", CommonUtilities::LogStream::StandardError);
        }
        CommonUtilities::LogInfo("after");
    });

    ASSERT_TRUE(WIFEXITED(streams.myStatus));
    // "direct " has no line end, so the warning follows it on the same line; the empty LogInfo
    // gives a bare "\n"; both "held back" lines are missing; "model failed" went to standard error
    // only.
    EXPECT_EQ(streams.myOutput, "Loading Scene: a.vrs\ndirect Skipping object: 12\nERROR: no file\n\nafter\n");
    EXPECT_EQ(streams.myError, "model failed\n");
}

// 6 threads each write 300 lines of a prefix and 200 copies of their own letter.
TEST(Log, LinesFromManyThreadsNeverInterleaveOnStandardOutput)
{
    constexpr int THREADS = 6;
    constexpr int LINES = 300;
    const ChildStreams streams = RunInChild([] {
        std::vector<std::thread> threads;
        for (int thread = 0; thread < THREADS; ++thread)
        {
            threads.emplace_back([thread] {
                const std::string line = "thread " + std::to_string(thread) + ": " + std::string(200, char('a' + thread));
                for (int count = 0; count < LINES; ++count)
                {
                    CommonUtilities::LogInfo(line);
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    });

    ASSERT_TRUE(WIFEXITED(streams.myStatus));
    std::vector<int> counts(THREADS, 0);
    size_t start = 0;
    while (start < streams.myOutput.size())
    {
        const size_t end = streams.myOutput.find('\n', start);
        // No line end means the last line was cut short.
        ASSERT_NE(end, std::string::npos);
        const std::string line = streams.myOutput.substr(start, end - start);
        start = end + 1;
        int thread = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d: ", &thread), 1) << line;
        ASSERT_TRUE(thread >= 0 && thread < THREADS) << line;
        // Any interleaving of two writes breaks either the prefix or the run of one letter.
        ASSERT_EQ(line, "thread " + std::to_string(thread) + ": " + std::string(200, char('a' + thread)));
        ++counts[thread];
    }
    EXPECT_EQ(counts, std::vector<int>(THREADS, LINES));
}

TEST(Log, ComposedLineFormatsPiecesAsTheStreamDoes)
{
    std::ostringstream expected;
    // Default stream formatting prints 12.5f as "12.5", 1e7f as "1e+07" and 42u as "42".
    expected << "Spawning VFX: " << "dust" << " at position (" << 12.5f << ", " << -3.25f << ")" << 0.1 << ' ' << 1e7f << ' ' << 42u;
    EXPECT_EQ(CommonUtilities::ComposeLine("Spawning VFX: ", std::string("dust"), " at position (", 12.5f, ", ", -3.25f, ")", 0.1, ' ', 1e7f, ' ', 42u),
              expected.str());
    // 1/3 prints with the default precision of 6 significant digits.
    EXPECT_EQ(CommonUtilities::ComposeLine("x ", 1.0f / 3.0f), "x 0.333333");
}
