/*
 * Supplies one program-wide steady clock that reports std::chrono::steady_clock's time since its
 * epoch as a count of whole nanoseconds.
 */
#include "Clock.h"

#include <chrono>

namespace CommonUtilities
{
    namespace
    {
        class SteadyClock final : public Clock
        {
        public:
            std::int64_t ReadNanoseconds() override
            {
                const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
                return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
            }
        };
    }

    Clock& Clock::Steady()
    {
        // A function-local static is built on the first call, thread-safely, and every later call
        // returns that same object.
        static SteadyClock clock;
        return clock;
    }
}
