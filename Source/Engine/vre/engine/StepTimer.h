#pragma once
#include <cstdint>

namespace CommonUtilities
{
    class Clock;
}

namespace Vra
{
    // The engine's frame clock: a high-resolution counter whose steps are clamped to a tenth of a
    // second, so a stall (a breakpoint, a dragged window) never turns into one huge time step.
    class StepTimer
    {
    public:
        static constexpr std::uint64_t TICKS_PER_SECOND = 10'000'000;

        // Counts the steady clock's nanoseconds from now on.
        StepTimer();
        // Counts aClock's nanoseconds from its reading now.
        explicit StepTimer(CommonUtilities::Clock& aClock);
        // Starts at aCounter of a counter running at aFrequency counts per second; stepped only
        // with counter values.
        StepTimer(std::int64_t aFrequency, std::int64_t aCounter);

        // Advances to aCounter and returns the step in seconds (at most 0.1).
        float Step(std::int64_t aCounter);
        // Advances to the clock's reading now.
        float Step();

        std::uint64_t GetElapsedTicks() const { return myElapsedTicks; }
        std::int64_t GetFrequency() const { return myFrequency; }

    private:
        CommonUtilities::Clock* myClock = nullptr;
        std::int64_t myFrequency;
        std::int64_t myLastCounter;
        std::uint64_t myMaxDelta;
        std::uint64_t myElapsedTicks = 0;
    };
}
