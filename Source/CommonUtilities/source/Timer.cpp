/*
 * Measures frame time against a Clock: each Update reads the clock once and turns the difference
 * from the previous reading into seconds. The total time is the sum of those deltas.
 */
#include "Timer.h"

namespace CommonUtilities
{
    Timer::Timer() : Timer(Clock::Steady()) {}

    Timer::Timer(Clock& aClock)
        : myClock(aClock)
        , myLastTimePoint(myClock.ReadNanoseconds())
        , myCurrentTimePoint(myLastTimePoint)
    {
    }

    void Timer::Update()
    {
        myLastTimePoint = myCurrentTimePoint;
        myCurrentTimePoint = myClock.ReadNanoseconds();
        // Example: a difference of 16,666,667 ns gives 0.016666667 s.
        myDeltaTime = static_cast<double>(myCurrentTimePoint - myLastTimePoint) * 1e-9;
        myTotalTime += myDeltaTime;
    }

    float Timer::GetDeltaTime() const
    {
        return static_cast<float>(myDeltaTime);
    }

    double Timer::GetTotalTime() const
    {
        return myTotalTime;
    }
}
