#pragma once

// What the bird's controls say for one step, from keys and pad alike. The player builds one
// each step from its bindings; the states read it and never the input handler.
struct PlayerControls
{
    bool myIsLeftHeld = false;
    bool myIsRightHeld = false;
    // Down this step, the step of the press included.
    bool myIsJumpHeld = false;
    // Went down since the last step; a press waits for a step when a frame runs none.
    bool myIsJumpPressed = false;
    bool myIsDashPressed = false;
    bool myIsDivePressed = false;
    bool myIsSquawkHeld = false;

    // Exactly one of left and right.
    bool HasMoveInput() const { return myIsLeftHeld != myIsRightHeld; }
};
