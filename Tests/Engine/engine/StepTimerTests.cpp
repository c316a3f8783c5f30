/*
 * Tests StepTimer, which turns counter readings into frame deltas. The difference between two
 * readings becomes ticks of 100 ns at the given frequency, capped at 1,000,000 ticks, which is 0.1
 * s. A timer built from a frequency and a start count is stepped with explicit readings. A timer
 * built from a clock, or by default, reads that clock itself on each Step().
 */
#include "engine/StepTimer.h"

#include "FixedStepClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
    constexpr std::int64_t FREQUENCY = 3'000'000; // counts per second, not a multiple of the tick rate's divisors

    struct StepCase
    {
        std::int64_t myCounts;
        std::uint64_t myExpectedTicks;
    };

    void PrintTo(const StepCase& aCase, std::ostream* anOut)
    {
        *anOut << aCase.myCounts << " counts make " << aCase.myExpectedTicks << " ticks";
    }

    class StepTimerSteps : public ::testing::TestWithParam<StepCase> {};

    TEST_P(StepTimerSteps, ConvertsCountsToTicksOfHundredNanosecondsAndClampsAtATenth)
    {
        const StepCase& step = GetParam();
        Vra::StepTimer timer(FREQUENCY, 1000);
        // The timer starts at count 1000, so the step covers exactly myCounts counts.
        const float delta = timer.Step(1000 + step.myCounts);
        EXPECT_EQ(timer.GetElapsedTicks(), step.myExpectedTicks);
        EXPECT_FLOAT_EQ(delta, static_cast<float>(step.myExpectedTicks) / 10'000'000.0f);
    }

    // Worked: 50,000 counts at 3,000,000 per second are 50,000 · 10,000,000 / 3,000,000 =
    // 166,666.7 ticks, truncated to 166,666; 300,000 counts are exactly 0.1 s, and anything more
    // is cut back to 1,000,000 ticks; a negative difference gives 0.
    INSTANTIATE_TEST_SUITE_P(Table, StepTimerSteps, ::testing::Values(
        StepCase{ 0, 0 },
        StepCase{ 1, 3 },                   // integer division: 10,000,000 / 3,000,000 rounds down
        StepCase{ 50'000, 166'666 },        // 1/60 s
        StepCase{ 300'000, 1'000'000 },     // exactly the limit
        StepCase{ 300'001, 1'000'000 },
        StepCase{ 6'000'000, 1'000'000 },   // a 2 s stall advances by 0.1 s only
        StepCase{ -500, 0 }));              // a counter that went back

    TEST(StepTimer, EachStepStartsWhereTheLastOneEnded)
    {
        Vra::StepTimer timer(FREQUENCY, 0);
        timer.Step(6'000'000);
        // The first step is clamped to 0.1 s, but the next one measures from the reading
        // 6,000,000, so 30,000 counts give 0.01 s.
        const float delta = timer.Step(6'000'000 + 30'000);
        EXPECT_FLOAT_EQ(delta, 0.01f);
    }

    struct ClockCase
    {
        std::int64_t myStepNanoseconds;
        float myExpectedDelta;
    };

    void PrintTo(const ClockCase& aCase, std::ostream* anOut)
    {
        *anOut << aCase.myStepNanoseconds << " ns steps make " << aCase.myExpectedDelta << " s";
    }

    class StepTimerOnAClock : public ::testing::TestWithParam<ClockCase> {};

    // The engine's clock reads the clock it was given, one reading a step, and still clamps.
    TEST_P(StepTimerOnAClock, StepsByTheClocksReadingsClampedAtATenth)
    {
        // The fixed-step clock advances by the given nanoseconds on each reading, so every step
        // sees the same difference.
        CommonUtilities::FixedStepClock clock(GetParam().myStepNanoseconds);
        Vra::StepTimer timer(clock);
        EXPECT_EQ(timer.GetFrequency(), 1'000'000'000);
        for (int step = 0; step < 3; ++step)
        {
            EXPECT_FLOAT_EQ(timer.Step(), GetParam().myExpectedDelta) << "step " << step;
        }
    }

    // At a frequency of 10^9, 16,666,667 ns make 166,666 whole ticks, or 0.0166666 s; 250 ms is
    // clamped to 0.1.
    INSTANTIATE_TEST_SUITE_P(Table, StepTimerOnAClock, ::testing::Values(
        ClockCase{ 25'000'000, 0.025f },
        ClockCase{ 16'666'667, 0.0166666f },  // whole ticks of 100 ns
        ClockCase{ 250'000'000, 0.1f },       // a long frame counts as a tenth
        ClockCase{ 0, 0.0f }));

    TEST(StepTimer, WithoutAClockStepsOnTheSteadyClock)
    {
        Vra::StepTimer timer;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const float delta = timer.Step();
        // The 20 ms sleep sets the lower bound; the clamp sets the upper one.
        EXPECT_GE(delta, 0.02f);
        EXPECT_LE(delta, 0.1f);
    }

    TEST(StepTimerDeathTest, ATimerMadeFromCounterValuesHasNoClockToStepBy)
    {
        Vra::StepTimer timer(FREQUENCY, 0);
        // Step() without a reading needs a clock, and this timer has none, so the assertion fires.
        EXPECT_DEATH(timer.Step(), "myClock != nullptr");
    }
}
