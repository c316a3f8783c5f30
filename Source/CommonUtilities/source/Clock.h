#pragma once
#include <cstdint>

namespace CommonUtilities
{
    // Where a frame clock reads the time: nanoseconds on a counter that never goes back. The game
    // reads the steady clock; a test hands its timers clocks of its own.
    class Clock
    {
    public:
        virtual ~Clock() = default;

        virtual std::int64_t ReadNanoseconds() = 0;

        // The standard library's steady clock, one for the whole program.
        static Clock& Steady();
    };
}
