#pragma once
#include "shell/RunFrame.h"

#include "Engine.h"
#include "FixedStepClock.h"
#include "Timer.h"
#include "engine/StepTimer.h"

#include <functional>

class GameWorld;

namespace GameTestSupport
{
    // Whole frames of the game's main loop on the running engine, with one fixed step for both
    // clocks: the game's frame time and the engine's, however long a frame really takes.
    class FixedStepFrames
    {
    public:
        static constexpr float DEFAULT_STEP = 1.0f / 60.0f;

        explicit FixedStepFrames(float aStepSeconds = DEFAULT_STEP)
            : myGameClock(CommonUtilities::FixedStepClock::FromSeconds(aStepSeconds))
            , myEngineClock(CommonUtilities::FixedStepClock::FromSeconds(aStepSeconds))
            , myFrameTimer(myGameClock)
            , myStepTimer(myEngineClock)
        {
        }
        FixedStepFrames(const FixedStepFrames&) = delete;
        FixedStepFrames& operator=(const FixedStepFrames&) = delete;

        // The frames from the next one on last aStepSeconds on both clocks.
        void SetStep(float aStepSeconds)
        {
            myGameClock.SetStepNanoseconds(CommonUtilities::FixedStepClock::ToNanoseconds(aStepSeconds));
            myEngineClock.SetStepNanoseconds(CommonUtilities::FixedStepClock::ToNanoseconds(aStepSeconds));
        }

        // One frame; false once the loop would end (see RunFrame).
        bool Run(GameWorld& aWorld, CommonUtilities::InputHandler& anInput, const std::function<void()>& aBeforePresent = {})
        {
            return RunFrame(aWorld, anInput, *Vra::Engine::GetInstance(), myFrameTimer, myStepTimer, aBeforePresent);
        }

        // Up to aCount frames; how many ran before the loop would end.
        int Run(GameWorld& aWorld, CommonUtilities::InputHandler& anInput, int aCount)
        {
            for (int frame = 0; frame < aCount; ++frame)
            {
                if (!Run(aWorld, anInput))
                {
                    return frame;
                }
            }
            return aCount;
        }

    private:
        CommonUtilities::FixedStepClock myGameClock;
        CommonUtilities::FixedStepClock myEngineClock;
        CommonUtilities::Timer myFrameTimer;
        Vra::StepTimer myStepTimer;
    };
}
