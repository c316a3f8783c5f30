#pragma once
#include "Clock.h"

#include <cstdint>

namespace CommonUtilities
{
    // Frame time, on the steady clock unless given another. Never clamped: a long stall shows as
    // one long frame.
    class Timer
    {
    public:
        Timer();
        explicit Timer(Clock& aClock);
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;

        void Update();

        float GetDeltaTime() const;
        double GetTotalTime() const;

    private:
        Clock& myClock;
        std::int64_t myLastTimePoint;    // nanoseconds
        std::int64_t myCurrentTimePoint; // nanoseconds
        double myDeltaTime = 0.0;        // seconds
        double myTotalTime = 0.0;        // seconds
    };
}
