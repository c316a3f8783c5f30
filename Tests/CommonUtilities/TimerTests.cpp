/*
 * Tests Timer, which turns readings from a clock into a float delta in seconds per Update and a
 * double running total. A default Timer measures real elapsed time, so those tests sleep and check
 * lower bounds. A FixedStepClock advances by a set number of nanoseconds on each reading, so a
 * Timer built on it gets exact, repeatable deltas. Clock::Steady is a single shared instance.
 */
#include "Timer.h"

#include "FixedStepClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
    TEST(Timer, ZeroBeforeTheFirstUpdate)
    {
        const CommonUtilities::Timer timer;
        EXPECT_EQ(timer.GetDeltaTime(), 0.0f);
        EXPECT_EQ(timer.GetTotalTime(), 0.0);
    }

    // The first delta counts from construction; the 5 second bound only rules out nonsense values.
    TEST(Timer, FirstUpdateMeasuresFromConstruction)
    {
        CommonUtilities::Timer timer;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        timer.Update();
        EXPECT_GE(timer.GetDeltaTime(), 0.03f);
        EXPECT_LT(timer.GetDeltaTime(), 5.0f);
    }

    // 100 quick updates and one after a 5 ms sleep; the float deltas summed into a double must
    // match the total within 1e-5.
    TEST(Timer, DeltasAreNonNegativeAndSumToTheTotal)
    {
        CommonUtilities::Timer timer;
        double sum = 0.0;
        for (int i = 0; i < 100; ++i)
        {
            timer.Update();
            EXPECT_GE(timer.GetDeltaTime(), 0.0f);
            sum += timer.GetDeltaTime();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        timer.Update();
        EXPECT_GE(timer.GetDeltaTime(), 0.005f);
        sum += timer.GetDeltaTime();
        EXPECT_NEAR(timer.GetTotalTime(), sum, 1e-5);
    }

    // The game's clock as a test runs it: a reading a frame, a fixed step each.
    TEST(Timer, OnAFixedStepClockEachUpdateIsOneStepAndNeverClamped)
    {
        // 0.25 seconds converts to exactly 250'000'000 nanoseconds.
        CommonUtilities::FixedStepClock clock = CommonUtilities::FixedStepClock::FromSeconds(0.25f);
        EXPECT_EQ(clock.GetStepNanoseconds(), 250'000'000);
        CommonUtilities::Timer timer(clock);
        EXPECT_EQ(timer.GetDeltaTime(), 0.0f);
        // 0.25 is exact in float, so each delta compares equal and the total after frame n is 0.25
        // * n.
        for (int frame = 1; frame <= 4; ++frame)
        {
            timer.Update();
            EXPECT_EQ(timer.GetDeltaTime(), 0.25f) << "frame " << frame;
            EXPECT_DOUBLE_EQ(timer.GetTotalTime(), 0.25 * frame);
        }
    }

    TEST(FixedStepClock, EachReadingIsOneStepAfterTheLastAndANewStepCountsFromTheNextReading)
    {
        // Readings start at 0 and grow by 7; the new step applies from the next reading: 14 + 100
        // = 114.
        CommonUtilities::FixedStepClock clock(7);
        EXPECT_EQ(clock.ReadNanoseconds(), 0);
        EXPECT_EQ(clock.ReadNanoseconds(), 7);
        EXPECT_EQ(clock.ReadNanoseconds(), 14);
        clock.SetStepNanoseconds(100);
        EXPECT_EQ(clock.ReadNanoseconds(), 114);
    }

    TEST(FixedStepClockDeathTest, ANegativeStepWouldRunTimeBackwards)
    {
        // The expected text is the failed assertion's condition.
        EXPECT_DEATH(CommonUtilities::FixedStepClock(-1), "aStepNanoseconds >= 0");
    }

    TEST(FixedStepClock, ASixtiethOfASecondGivesTheGameExactlyThatFrameTime)
    {
        // Converting each step to nanoseconds and back must give the very same float.
        for (const float step : { 1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 15.0f })
        {
            CommonUtilities::FixedStepClock clock = CommonUtilities::FixedStepClock::FromSeconds(step);
            CommonUtilities::Timer timer(clock);
            timer.Update();
            EXPECT_EQ(timer.GetDeltaTime(), step);
        }
    }

    TEST(Clock, TheSteadyClockNeverGoesBack)
    {
        // Steady returns the same object every time, and later readings are never smaller.
        CommonUtilities::Clock& clock = CommonUtilities::Clock::Steady();
        const std::int64_t first = clock.ReadNanoseconds();
        EXPECT_GE(clock.ReadNanoseconds(), first);
        EXPECT_EQ(&clock, &CommonUtilities::Clock::Steady());
    }
}
