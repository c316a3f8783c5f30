/*
 * Turns the handler's key, pad-button and left-stick state into one PlayerControls through a fixed
 * binding table. Read walks every row of the table and asks IsHeld and IsPressed for it. It ORs
 * each answer into the field that the row's action feeds, so any one binding of an action is
 * enough. Left, Right and Squawk take only held, Dash and Dive take only pressed, and Jump takes
 * both.
 */
#include "player/PlayerBindings.h"

#include "InputHandler.h"
#include "input/Gamepad.h"
#include "window/VirtualKeys.h"

namespace
{
    // A binding whose button equals this has no pad button, and IsHeld and IsPressed then skip the
    // button queries for it.
    constexpr std::uint16_t NO_BUTTON = 0;

    using Action = PlayerBindings::Action;
    using Stick = PlayerBindings::Stick;

    // Each action has exactly one row here; Left and Right are the rows without a pad button and
    // the only ones that name a stick direction.
    constexpr PlayerBindings::Binding BINDINGS[] = {
        { Action::Left, Platform::VK_LEFT, NO_BUTTON, Stick::Left },
        { Action::Right, Platform::VK_RIGHT, NO_BUTTON, Stick::Right },
        { Action::Jump, Platform::VK_Z, Platform::GAMEPAD_A, Stick::None },
        { Action::Dash, Platform::VK_C, Platform::GAMEPAD_RIGHT_SHOULDER, Stick::None },
        { Action::Dive, Platform::VK_X, Platform::GAMEPAD_X, Stick::None },
        { Action::Squawk, Platform::VK_SPACE, Platform::GAMEPAD_Y, Stick::None },
    };

    // Reads only the left stick's direction flags; Stick::None always gives false.
    bool IsStickHeld(const CommonUtilities::InputHandler& anInput, Stick aStick)
    {
        switch (aStick)
        {
        case Stick::Left: return anInput.GetLeftStickDirection().myLeft;
        case Stick::Right: return anInput.GetLeftStickDirection().myRight;
        case Stick::None: break;
        }
        return false;
    }

    bool IsHeld(const CommonUtilities::InputHandler& anInput, const PlayerBindings::Binding& aBinding)
    {
        // A pressed key also counts as held, so held is true in the frame the key goes down,
        // whatever the handler reports as held in that frame.
        const bool key = anInput.IsKeyHeld(aBinding.myKey) || anInput.IsKeyPressed(aBinding.myKey);
        const bool button = aBinding.myButton != NO_BUTTON && (anInput.IsButtonHeld(aBinding.myButton) || anInput.IsButtonPressed(aBinding.myButton));
        return key || button || IsStickHeld(anInput, aBinding.myStick);
    }

    bool IsPressed(const CommonUtilities::InputHandler& anInput, const PlayerBindings::Binding& aBinding)
    {
        // The stick is never consulted here, so a stick direction never gives a press; only Left
        // and Right use a stick, and they read held only.
        return anInput.IsKeyPressed(aBinding.myKey) || (aBinding.myButton != NO_BUTTON && anInput.IsButtonPressed(aBinding.myButton));
    }
}

std::span<const PlayerBindings::Binding> PlayerBindings::GetTable()
{
    return BINDINGS;
}

PlayerControls PlayerBindings::Read(const CommonUtilities::InputHandler& anInput)
{
    PlayerControls controls;
    // Every field starts false and is only ever ORed, so a later row cannot clear what an earlier
    // row set.
    for (const Binding& binding : BINDINGS)
    {
        const bool held = IsHeld(anInput, binding);
        const bool pressed = IsPressed(anInput, binding);
        switch (binding.myAction)
        {
        case Action::Left: controls.myIsLeftHeld = controls.myIsLeftHeld || held; break;
        case Action::Right: controls.myIsRightHeld = controls.myIsRightHeld || held; break;
        case Action::Jump:
            controls.myIsJumpHeld = controls.myIsJumpHeld || held;
            controls.myIsJumpPressed = controls.myIsJumpPressed || pressed;
            break;
        case Action::Dash: controls.myIsDashPressed = controls.myIsDashPressed || pressed; break;
        case Action::Dive: controls.myIsDivePressed = controls.myIsDivePressed || pressed; break;
        case Action::Squawk: controls.myIsSquawkHeld = controls.myIsSquawkHeld || held; break;
        }
    }
    return controls;
}
