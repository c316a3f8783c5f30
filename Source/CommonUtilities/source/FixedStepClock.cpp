/*
 * Implements the fake clock for tests: each reading after the first adds the current step to the
 * last reading, so a timer driven by it sees frames of exactly that step.
 */
#include "FixedStepClock.h"

#include "Assert.h"

#include <cmath>

namespace CommonUtilities
{
    // The step starts at 0 and is then set through SetStepNanoseconds, so the constructor gets the
    // same non-negative check as later changes.
    FixedStepClock::FixedStepClock(std::int64_t aStepNanoseconds) : myStep(0)
    {
        SetStepNanoseconds(aStepNanoseconds);
    }

    FixedStepClock FixedStepClock::FromSeconds(float aSeconds)
    {
        return FixedStepClock(ToNanoseconds(aSeconds));
    }

    std::int64_t FixedStepClock::ToNanoseconds(float aSeconds)
    {
        // Widened to double before scaling so the product keeps its precision, then rounded to the
        // nearest integer; for example 0.25f gives 250000000.
        return std::llround(static_cast<double>(aSeconds) * 1e9);
    }

    void FixedStepClock::SetStepNanoseconds(std::int64_t aStepNanoseconds)
    {
        CU_ASSERT(aStepNanoseconds >= 0);
        myStep = aStepNanoseconds;
    }

    std::int64_t FixedStepClock::ReadNanoseconds()
    {
        // The first reading returns the starting 0 unchanged; only later readings advance, so with
        // a 10 ms step the readings are 0, 10 ms, 20 ms and so on.
        if (myIsRead)
        {
            myNow += myStep;
        }
        myIsRead = true;
        return myNow;
    }
}
