/*
 * Runs one frame of the main loop: it begins the engine frame, advances the frame timer and input,
 * updates and draws the world, and updates and draws the shared transition on top. It then runs
 * the optional hook and ends the frame on the step timer.
 */
#include "shell/RunFrame.h"

#include "overlays/Transition.h"
#include "shell/GameWorld.h"

#include "Engine.h"
#include "InputHandler.h"
#include "Timer.h"

bool RunFrame(GameWorld& aWorld, CommonUtilities::InputHandler& anInput, Vra::Engine& anEngine, CommonUtilities::Timer& aFrameTimer,
              Vra::StepTimer& aStepTimer, const std::function<void()>& aBeforePresent)
{
    // When the engine declines the frame, the function returns before the timer or input advance,
    // so neither one moves on that call.
    if (!anEngine.BeginFrame())
    {
        return false;
    }
    aFrameTimer.Update();
    anInput.Update();
    const float deltaTime = aFrameTimer.GetDeltaTime();
    if (!aWorld.Update(deltaTime, anInput))
    {
        // The screens have ended: this frame is presented without being drawn.
        anEngine.EndFrame(aStepTimer);
        return false;
    }
    aWorld.Render();
    Transition& transition = *Transition::GetInstance();
    transition.Update(deltaTime);
    transition.Render();
    if (aBeforePresent)
    {
        aBeforePresent();
    }
    anEngine.EndFrame(aStepTimer);
    return true;
}
