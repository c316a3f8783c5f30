#pragma once
#include <functional>

class GameWorld;

namespace CommonUtilities
{
    class InputHandler;
    class Timer;
}

namespace Vra
{
    class Engine;
    class StepTimer;
}

// One frame of the main loop, the only copy of it: the engine's begin-frame, the frame timer, the
// input's roll, the screens and the services, their drawing, the transition over everything and
// the engine's end-frame on aStepTimer. The game's frame time (never clamped) comes from
// aFrameTimer; the engine's clock (at most 0.1 s a step) from aStepTimer.
// False when the loop ends: the quit message came (nothing else runs), or the screens ended (the
// frame is presented without being drawn). aBeforePresent, when given, runs with the frame's
// finished picture in the back buffer, just before it is presented.
bool RunFrame(GameWorld& aWorld, CommonUtilities::InputHandler& anInput, Vra::Engine& anEngine, CommonUtilities::Timer& aFrameTimer,
              Vra::StepTimer& aStepTimer, const std::function<void()>& aBeforePresent = {});
