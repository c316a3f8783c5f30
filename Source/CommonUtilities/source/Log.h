#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace CommonUtilities
{
    enum class LogSeverity
    {
        Information,
        Warning,
        Error
    };

    // Where a line goes besides the subscribers. Nearly every line goes to standard output;
    // the few the program has always written to the error stream keep that stream.
    enum class LogStream
    {
        StandardOutput,
        StandardError
    };

    // Writes the line and a line end to its stream in one flushed write, and hands it to every
    // subscriber, all under one lock: lines from different threads never interleave, and
    // subscribers see them in the order the stream got them.
    void Log(LogSeverity aSeverity, std::string_view aLine, LogStream aStream = LogStream::StandardOutput);

    // One line from pieces, each formatted as a default std::ostream formats it.
    template <typename... Pieces>
    std::string ComposeLine(const Pieces&... somePieces)
    {
        std::ostringstream line;
        (line << ... << somePieces);
        return std::move(line).str();
    }

    void LogInfo(std::string_view aLine);
    void LogWarning(std::string_view aLine);
    void LogError(std::string_view aLine);

    // Whether lines still reach their stream while a subscription lives. Tests and measurements
    // that keep the lines for themselves can hold them back from the streams.
    enum class LogEcho
    {
        Stream,
        Silent
    };

    // Called on the logging thread with the sink's lock held: it must not log itself, nor make
    // or end a subscription.
    using LogListener = std::function<void(LogSeverity aSeverity, std::string_view aLine)>;

    // Keeps its listener subscribed while alive. Once its destruction returns, the listener is
    // not running and will not be called again.
    class LogSubscription
    {
    public:
        LogSubscription() = default;
        explicit LogSubscription(LogListener aListener, LogEcho anEcho = LogEcho::Stream);
        ~LogSubscription();

        LogSubscription(LogSubscription&& aSubscription) noexcept;
        LogSubscription& operator=(LogSubscription&& aSubscription) noexcept;
        LogSubscription(const LogSubscription&) = delete;
        LogSubscription& operator=(const LogSubscription&) = delete;

        void Unsubscribe();

    private:
        unsigned long long myId = 0;
    };

    const char* GetLogSeverityName(LogSeverity aSeverity);
}
