#pragma once
#include "Log.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TestSupport
{
    struct LogLine
    {
        CommonUtilities::LogSeverity mySeverity;
        std::string myText;

        bool operator==(const LogLine&) const = default;
    };

    inline std::ostream& operator<<(std::ostream& aStream, const LogLine& aLine)
    {
        return aStream << CommonUtilities::GetLogSeverityName(aLine.mySeverity) << ": \"" << aLine.myText << '"';
    }

    // Lines the program logged, in order, with questions a test asks of them.
    struct LoggedLines : std::vector<LogLine>
    {
        using std::vector<LogLine>::vector;
        LoggedLines(std::vector<LogLine> someLines) : std::vector<LogLine>(std::move(someLines)) {}

        // Whether a line of the severity reads exactly aLine.
        bool Has(CommonUtilities::LogSeverity aSeverity, std::string_view aLine) const
        {
            return std::any_of(begin(), end(), [&](const LogLine& aLogged) { return aLogged.mySeverity == aSeverity && aLogged.myText == aLine; });
        }

        // How many lines of the severity contain the text.
        std::size_t Count(CommonUtilities::LogSeverity aSeverity, std::string_view aText) const
        {
            return static_cast<std::size_t>(std::count_if(begin(), end(), [&](const LogLine& aLine) {
                return aLine.mySeverity == aSeverity && aLine.myText.find(aText) != std::string::npos;
            }));
        }

        // How many lines of any severity contain the text.
        std::size_t Count(std::string_view aText) const
        {
            return static_cast<std::size_t>(
                std::count_if(begin(), end(), [&](const LogLine& aLine) { return aLine.myText.find(aText) != std::string::npos; }));
        }

        bool Contains(CommonUtilities::LogSeverity aSeverity, std::string_view aText) const { return Count(aSeverity, aText) > 0; }

        // Whether these lines came one right after another.
        bool HasRun(const std::vector<LogLine>& someLines) const
        {
            return std::search(begin(), end(), someLines.begin(), someLines.end()) != end();
        }

        // Whether these lines came in this order, other lines possibly between them.
        bool HasInOrder(const std::vector<LogLine>& someLines) const
        {
            auto from = begin();
            for (const LogLine& line : someLines)
            {
                from = std::find(from, end(), line);
                if (from == end())
                {
                    return false;
                }
                ++from;
            }
            return true;
        }

        // The texts of the lines of one severity, in order.
        std::vector<std::string> Texts(CommonUtilities::LogSeverity aSeverity) const
        {
            std::vector<std::string> texts;
            for (const LogLine& line : *this)
            {
                if (line.mySeverity == aSeverity)
                {
                    texts.push_back(line.myText);
                }
            }
            return texts;
        }

        // Every line, each followed by a line end: what the streams showed for them.
        std::string Text() const
        {
            std::string text;
            for (const LogLine& line : *this)
            {
                text += line.myText;
                text += '\n';
            }
            return text;
        }
    };

    // While alive, records every line the program logs, from any thread, with its severity. By
    // default the lines go to the recorder alone, which keeps the test's output readable; a test
    // can still print Text() where it fails.
    class LogRecorder
    {
    public:
        explicit LogRecorder(CommonUtilities::LogEcho anEcho = CommonUtilities::LogEcho::Silent)
            : mySubscription(
                  [this](CommonUtilities::LogSeverity aSeverity, std::string_view aLine) {
                      std::lock_guard lock(myMutex);
                      myLines.push_back(LogLine{ aSeverity, std::string(aLine) });
                  },
                  anEcho)
        {
        }
        LogRecorder(const LogRecorder&) = delete;
        LogRecorder& operator=(const LogRecorder&) = delete;

        LoggedLines Lines() const
        {
            std::lock_guard lock(myMutex);
            return myLines;
        }

        std::vector<std::string> Lines(CommonUtilities::LogSeverity aSeverity) const { return Lines().Texts(aSeverity); }
        bool Has(CommonUtilities::LogSeverity aSeverity, std::string_view aLine) const { return Lines().Has(aSeverity, aLine); }
        std::size_t Count(CommonUtilities::LogSeverity aSeverity, std::string_view aText) const { return Lines().Count(aSeverity, aText); }
        std::size_t Count(std::string_view aText) const { return Lines().Count(aText); }
        bool Contains(CommonUtilities::LogSeverity aSeverity, std::string_view aText) const { return Lines().Contains(aSeverity, aText); }
        std::string Text() const { return Lines().Text(); }

        // The lines logged since the last call, which forgets them.
        LoggedLines Take()
        {
            std::lock_guard lock(myMutex);
            return std::exchange(myLines, {});
        }

        void Clear()
        {
            std::lock_guard lock(myMutex);
            myLines.clear();
        }

    private:
        mutable std::mutex myMutex;
        LoggedLines myLines;
        // Last, so that it ends before the lines it writes to go away.
        CommonUtilities::LogSubscription mySubscription;
    };

    // Runs aCall and returns what it logged, held back from the streams.
    template <typename Call>
    LoggedLines LinesLoggedBy(Call&& aCall)
    {
        LogRecorder recorder;
        aCall();
        return recorder.Take();
    }
}
