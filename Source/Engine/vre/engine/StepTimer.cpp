/*
 * Turns counter readings into clamped frame steps: each Step takes the difference from the last
 * reading, caps it at a tenth of the counter's frequency, converts it to ticks of TICKS_PER_SECOND
 * and returns those ticks as seconds. The clock constructors read nanoseconds, so their frequency
 * is one billion.
 */
#include "engine/StepTimer.h"

#include "Assert.h"
#include "Clock.h"

namespace Vra
{
    namespace
    {
        constexpr std::int64_t NANOSECONDS_PER_SECOND = 1'000'000'000;
    }

    StepTimer::StepTimer() : StepTimer(CommonUtilities::Clock::Steady()) {}

    StepTimer::StepTimer(CommonUtilities::Clock& aClock) : StepTimer(NANOSECONDS_PER_SECOND, aClock.ReadNanoseconds())
    {
        myClock = &aClock;
    }

    StepTimer::StepTimer(std::int64_t aFrequency, std::int64_t aCounter)
        : myFrequency(aFrequency), myLastCounter(aCounter), myMaxDelta(static_cast<std::uint64_t>(aFrequency / 10))
    {
        CU_ASSERT(aFrequency > 0);
    }

    float StepTimer::Step(std::int64_t aCounter)
    {
        // A counter that went backwards counts as no time at all.
        const std::int64_t difference = aCounter - myLastCounter;
        std::uint64_t delta = difference > 0 ? static_cast<std::uint64_t>(difference) : 0;
        myLastCounter = aCounter;
        if (delta > myMaxDelta)
        {
            delta = myMaxDelta;
        }
        // Example at nanosecond frequency: a 16,666,667-count step gives 166,666 ticks after
        // integer division, returned as about 0.0166666 s; the clamp caps the product at 1e8 times
        // 1e7.
        myElapsedTicks = delta * TICKS_PER_SECOND / static_cast<std::uint64_t>(myFrequency);
        return static_cast<float>(myElapsedTicks) / static_cast<float>(TICKS_PER_SECOND);
    }

    float StepTimer::Step()
    {
        CU_ASSERT(myClock != nullptr);
        return Step(myClock->ReadNanoseconds());
    }
}
