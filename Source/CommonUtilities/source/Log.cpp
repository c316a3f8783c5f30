/*
 * Routes every log line through one process-wide sink guarded by a mutex. Log writes the line to
 * standard output or the error stream unless a silent subscription exists, then calls each
 * subscriber. LogSubscription adds a listener under a fresh id and removes it by that id on
 * Unsubscribe, destruction or move-assignment. The silent count tracks how many live subscriptions
 * hold lines back from the streams.
 */
#include "Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace CommonUtilities
{
    namespace
    {
        struct Subscriber
        {
            // Nonzero; Unsubscribe finds the entry by this value.
            unsigned long long myId;
            LogListener myListener;
            bool myIsSilent;
        };

        struct Sink
        {
            std::mutex myMutex;
            std::vector<Subscriber> mySubscribers;
            // Starts at 1 because an id of 0 marks a subscription that holds nothing.
            unsigned long long myNextId = 1;
            // While this is above zero, no line reaches any stream; subscribers still get every
            // line.
            int mySilentCount = 0;
            // Reused from call to call under the lock, so it grows to the longest line seen.
            std::string myBuffer;
        };

        // Never destroyed: objects destroyed at exit may still log.
        Sink& GetSink()
        {
            static Sink* sink = new Sink();
            return *sink;
        }
    }

    void Log(LogSeverity aSeverity, std::string_view aLine, LogStream aStream)
    {
        Sink& sink = GetSink();
        std::lock_guard lock(sink.myMutex);

        // Standard output and the error stream are the C streams that std::cout and std::cerr
        // stay in step with, so anything still written through those keeps its order.
        if (sink.mySilentCount == 0)
        {
            sink.myBuffer.assign(aLine);
            sink.myBuffer.push_back('\n');
            std::FILE* stream = aStream == LogStream::StandardError ? stderr : stdout;
            // A single write carries the line and its line end together, and the flush sends it
            // out before the lock is released.
            std::fwrite(sink.myBuffer.data(), 1, sink.myBuffer.size(), stream);
            std::fflush(stream);
        }

        // Subscribers are called in the order they subscribed, with the lock still held.
        for (const Subscriber& subscriber : sink.mySubscribers)
        {
            subscriber.myListener(aSeverity, aLine);
        }
    }

    void LogInfo(std::string_view aLine)
    {
        Log(LogSeverity::Information, aLine);
    }

    void LogWarning(std::string_view aLine)
    {
        Log(LogSeverity::Warning, aLine);
    }

    void LogError(std::string_view aLine)
    {
        Log(LogSeverity::Error, aLine);
    }

    LogSubscription::LogSubscription(LogListener aListener, LogEcho anEcho)
    {
        if (!aListener)
        {
            // An empty listener makes no subscription: the id stays 0 and the destructor does
            // nothing.
            return;
        }
        Sink& sink = GetSink();
        std::lock_guard lock(sink.myMutex);
        myId = sink.myNextId++;
        const bool silent = anEcho == LogEcho::Silent;
        sink.mySubscribers.push_back(Subscriber{ myId, std::move(aListener), silent });
        sink.mySilentCount += silent ? 1 : 0;
    }

    LogSubscription::~LogSubscription()
    {
        Unsubscribe();
    }

    // The source is left with id 0, so its destructor does not remove the subscription that now
    // belongs here.
    LogSubscription::LogSubscription(LogSubscription&& aSubscription) noexcept
        : myId(std::exchange(aSubscription.myId, 0))
    {
    }

    LogSubscription& LogSubscription::operator=(LogSubscription&& aSubscription) noexcept
    {
        if (this != &aSubscription)
        {
            // This object's own listener is removed before it takes over the other's.
            Unsubscribe();
            myId = std::exchange(aSubscription.myId, 0);
        }
        return *this;
    }

    void LogSubscription::Unsubscribe()
    {
        // An empty or already ended subscription returns without taking the lock.
        if (myId == 0)
        {
            return;
        }
        Sink& sink = GetSink();
        std::lock_guard lock(sink.myMutex);
        const auto subscriber = std::find_if(sink.mySubscribers.begin(), sink.mySubscribers.end(),
                                             [this](const Subscriber& aSubscriber) { return aSubscriber.myId == myId; });
        if (subscriber != sink.mySubscribers.end())
        {
            sink.mySilentCount -= subscriber->myIsSilent ? 1 : 0;
            sink.mySubscribers.erase(subscriber);
        }
        // Reset even when no entry was found, so a second call is a no-op.
        myId = 0;
    }

    const char* GetLogSeverityName(LogSeverity aSeverity)
    {
        switch (aSeverity)
        {
        case LogSeverity::Information: return "information";
        case LogSeverity::Warning: return "warning";
        case LogSeverity::Error: return "error";
        }
        // Reached only by values outside the three enumerators.
        return "unknown";
    }
}
