#pragma once
#include "Log.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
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

        std::vector<LogLine> Lines() const
        {
            std::lock_guard lock(myMutex);
            return myLines;
        }

        // The lines of one severity, in order.
        std::vector<std::string> Lines(CommonUtilities::LogSeverity aSeverity) const
        {
            std::vector<std::string> texts;
            for (const LogLine& line : Lines())
            {
                if (line.mySeverity == aSeverity)
                {
                    texts.push_back(line.myText);
                }
            }
            return texts;
        }

        // How many lines of the severity contain the text.
        std::size_t Count(CommonUtilities::LogSeverity aSeverity, std::string_view aText) const
        {
            const std::vector<LogLine> lines = Lines();
            return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& aLine) {
                return aLine.mySeverity == aSeverity && aLine.myText.find(aText) != std::string::npos;
            }));
        }

        // How many lines of any severity contain the text.
        std::size_t Count(std::string_view aText) const
        {
            const std::vector<LogLine> lines = Lines();
            return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& aLine) {
                return aLine.myText.find(aText) != std::string::npos;
            }));
        }

        bool Contains(CommonUtilities::LogSeverity aSeverity, std::string_view aText) const
        {
            return Count(aSeverity, aText) > 0;
        }

        // Every line, each followed by a line end: what standard output showed for them.
        std::string Text() const
        {
            std::string text;
            for (const LogLine& line : Lines())
            {
                text += line.myText;
                text += '\n';
            }
            return text;
        }

        void Clear()
        {
            std::lock_guard lock(myMutex);
            myLines.clear();
        }

    private:
        mutable std::mutex myMutex;
        std::vector<LogLine> myLines;
        // Last, so that it ends before the lines it writes to go away.
        CommonUtilities::LogSubscription mySubscription;
    };
}
