#pragma once
#include "player/PlayerControls.h"

#include <cstdint>
#include <span>

namespace CommonUtilities
{
    class InputHandler;
}

// The bird's controls and the keys, pad buttons and stick directions that give them.
class PlayerBindings
{
public:
    enum class Action
    {
        Left,
        Right,
        Jump,
        Dash,
        Dive,
        Squawk
    };

    enum class Stick
    {
        None,
        Left,
        Right
    };

    struct Binding
    {
        Action myAction;
        int myKey;
        // Zero: no pad button.
        std::uint16_t myButton;
        // A direction of the left stick that holds the control.
        Stick myStick;
    };

    static std::span<const Binding> GetTable();

    // What the controls say in the handler's current frame: a control is held from the frame it
    // goes down, pressed in that frame only.
    static PlayerControls Read(const CommonUtilities::InputHandler& anInput);
};
