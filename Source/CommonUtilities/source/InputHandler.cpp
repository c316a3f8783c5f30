/*
 * Turns window messages and gamepad polls into per-frame input state. HandleMessage writes only
 * the tentative fields: key bits, pending presses, mouse position, wheel and raw mouse motion.
 * Update, once a frame, polls the pads first and then rolls tentative into current and current
 * into previous. The queries read only current and previous, so their answers hold still between
 * two Update calls. Pressed means down in current and up in previous; held means down in both.
 */
#include "InputHandler.h"

#include "Assert.h"
#include "input/Gamepad.h"
#include "input/RawInput.h"

namespace CommonUtilities
{
    namespace
    {
        // The right trigger counts as down only when its reading is strictly above this value.
        constexpr std::uint8_t RIGHT_TRIGGER_THRESHOLD = 60;
    }

    InputHandler::InputHandler() = default;

    bool InputHandler::HandleMessage(std::uint32_t aMessage, Platform::WParam aWParam, Platform::LParam aLParam)
    {
        switch (aMessage)
        {
        case Platform::WM_MOUSEMOVE:
            // Only the last move before an update survives; positions in between are overwritten,
            // not accumulated.
            myMouseTentative = { Platform::GetXFromLParam(aLParam), Platform::GetYFromLParam(aLParam) };
            return true;
        case Platform::WM_LBUTTONDOWN:
        case Platform::WM_LBUTTONUP:
            // Mouse buttons share the key table under codes 1, 2 and 4, so IsKeyPressed(1) reports
            // a left click.
            SetKey(1, aMessage == Platform::WM_LBUTTONDOWN);
            return true;
        case Platform::WM_RBUTTONDOWN:
        case Platform::WM_RBUTTONUP:
            SetKey(2, aMessage == Platform::WM_RBUTTONDOWN);
            return true;
        case Platform::WM_MBUTTONDOWN:
        case Platform::WM_MBUTTONUP:
            SetKey(4, aMessage == Platform::WM_MBUTTONDOWN);
            return true;
        // Assigned, not added: of two wheel messages in one frame, only the later one counts.
        case Platform::WM_MOUSEWHEEL:
            // Integer division truncates toward zero: less than a notch counts as none.
            myWheelTentative = Platform::GetWheelDeltaFromWParam(aWParam) / Platform::WHEEL_DELTA;
            return true;
        case Platform::WM_KEYDOWN:
        case Platform::WM_KEYUP:
            // The virtual-key code comes in the WParam; SetKey drops codes past the table.
            SetKey(aWParam, aMessage == Platform::WM_KEYDOWN);
            return true;
        case Platform::WM_INPUT:
        {
            Platform::RawInputRecord record;
            if (Platform::GetRawInputData(aLParam, record) && record.myType == Platform::RAW_INPUT_TYPE_MOUSE)
            {
                // Raw motion, unlike the position, adds up over every raw message until Update
                // takes it. Records that fail to read or are not mouse records are dropped but
                // still reported as handled.
                myRawDeltaTentative.x += record.myMouseLastX;
                myRawDeltaTentative.y += record.myMouseLastY;
            }
            return true;
        }
        case Platform::WM_CREATE:
            if (myClipCursor)
            {
                Platform::ClipCursor(&myClipRect);
            }
            return true;
        case Platform::WM_WINDOWPOSCHANGED:
            // The rectangle is re-read on every move or resize so that later clipping follows the
            // window.
            Platform::GetWindowRect(myWindow, myClipRect);
            if (myClipCursor)
            {
                Platform::ClipCursor(&myClipRect);
            }
            return true;
        default:
            // False tells the caller this handler did not take the message.
            return false;
        }
    }

    void InputHandler::SetKey(Platform::WParam aKeyCode, bool anIsDown)
    {
        // A code past the table (no real key has one) must not write outside it.
        if (aKeyCode >= myTentativeState.size())
        {
            return;
        }
        // Only an up-to-down change is a press: auto-repeat key-downs of a held key are not.
        if (anIsDown && !myTentativeState[aKeyCode] && myPendingPresses[aKeyCode] < MAX_PENDING_PRESSES)
        {
            // The count stops at MAX_PENDING_PRESSES, so a fifth tap of one key before the backlog
            // drains is lost.
            ++myPendingPresses[aKeyCode];
        }
        myTentativeState.set(aKeyCode, anIsDown);
    }

    void InputHandler::PollGamepads()
    {
        for (std::uint32_t user = 0; user < Platform::GAMEPAD_USER_COUNT; ++user)
        {
            Platform::GamepadInputState state;
            // Skips pads that give no state and pads whose packet number has not changed since the
            // last poll, so an idle pad never overwrites a busier one's state.
            if (!Platform::GetGamepadState(user, state) || state.myPacketNumber == myLastPacketNumbers[user])
            {
                continue;
            }
            myLastPacketNumbers[user] = state.myPacketNumber;
            // When several pads have new packets, the last one polled decides buttons, trigger and
            // sticks.
            myButtonsTentative = state.myGamepad.myButtons;
            // A tap on any pad counts, also on one whose state the last pad's then replaces.
            myButtonsWentDown |= state.myButtonsPressed;
            myRightTriggerTentative = state.myGamepad.myRightTrigger > RIGHT_TRIGGER_THRESHOLD;
            myLeftStickX = state.myGamepad.myThumbLeftX;
            myLeftStickY = state.myGamepad.myThumbLeftY;
            myRightStickX = state.myGamepad.myThumbRightX;
            myRightStickY = state.myGamepad.myThumbRightY;
            // Any new pad packet turns keyboard-and-mouse mode off; only SetKeyboardMouseActive
            // turns it back on.
            myKeyboardMouseActive = false;
        }
    }

    void InputHandler::Update()
    {
        // Polled first so that this frame's pad state is in the tentative fields before they roll.
        PollGamepads();

        // A press shows as down now and up before, even where the button was held and went down
        // again or went up again before this update.
        myButtonsPrevious = myButtonsCurrent & ~myButtonsWentDown;
        // Example: A was down last frame, then released and pressed again before this update.
        // Previous loses A, current gets it, so IsButtonPressed(A) is true.
        myButtonsCurrent = myButtonsTentative | myButtonsWentDown;
        // Cleared so a tap is reported in only one frame.
        myButtonsWentDown = 0;

        myRightTriggerPrevious = myRightTriggerCurrent;
        myRightTriggerCurrent = myRightTriggerTentative;

        // Keys as for the buttons; one press per key and frame, further taps wait for the next.
        std::bitset<256> pressed;
        for (std::size_t key = 0; key < myPendingPresses.size(); ++key)
        {
            if (myPendingPresses[key] > 0)
            {
                // Three taps within one frame leave a count of 3: the key reads as pressed in this
                // frame and the next two, each time with an up before it.
                --myPendingPresses[key];
                pressed.set(key);
            }
        }
        myPreviousState = myCurrentState & ~pressed;
        // Pending taps force the key down now even when the messages left it up.
        myCurrentState = myTentativeState | pressed;

        myMousePrevious = myMouseCurrent;
        myMouseCurrent = myMouseTentative;

        myWheelCurrent = myWheelTentative;
        // Reset so that a frame without wheel messages reads 0.
        myWheelTentative = 0;

        myRawDeltaCurrent = myRawDeltaTentative;
        // Reset so each frame reports only the motion since the previous update.
        myRawDeltaTentative = {};
    }

    bool InputHandler::IsKeyPressed(int aKeyCode) const
    {
        CU_ASSERT_MSG(aKeyCode >= 0 && static_cast<size_t>(aKeyCode) < myTentativeState.size(),
                      "static_cast<int>(aKeyCode) >= 0 && static_cast<int>(aKeyCode) < myTentativeState.size()");
        // Pressed and held exclude each other: a key down in both frames is held, not pressed.
        return myCurrentState[aKeyCode] && !myPreviousState[aKeyCode];
    }

    bool InputHandler::IsKeyHeld(int aKeyCode) const
    {
        CU_ASSERT_MSG(aKeyCode >= 0 && static_cast<size_t>(aKeyCode) < myTentativeState.size(),
                      "static_cast<int>(aKeyCode) >= 0 && static_cast<int>(aKeyCode) < myTentativeState.size()");
        return myCurrentState[aKeyCode] && myPreviousState[aKeyCode];
    }

    bool InputHandler::IsButtonPressed(std::uint16_t aMask) const
    {
        // Example: aMask covers A and B, A was held last frame and B has just gone down. Previous
        // still has A, so this returns false.
        return (myButtonsCurrent & aMask) != 0 && (myButtonsPrevious & aMask) == 0;
    }

    bool InputHandler::IsButtonHeld(std::uint16_t aMask) const
    {
        // True when any bit is down in both frames, even if it is not the same bit in each.
        return (myButtonsCurrent & aMask) != 0 && (myButtonsPrevious & aMask) != 0;
    }

    StickDirection InputHandler::GetStickDirection(float aX, float aY) const
    {
        StickDirection direction;
        // The comparisons are strict, and each axis sets at most one of its two flags. With the
        // thresholds 8000 and 16000, (9000, -20000) gives right and down, while (8000, 0) gives
        // nothing.
        if (aX > myStickThresholdX)
        {
            direction.myRight = true;
        }
        else if (aX < -myStickThresholdX)
        {
            direction.myLeft = true;
        }
        if (aY > myStickThresholdY)
        {
            direction.myUp = true;
        }
        else if (aY < -myStickThresholdY)
        {
            direction.myDown = true;
        }
        return direction;
    }

    StickDirection InputHandler::GetLeftStickDirection() const
    {
        return GetStickDirection(myLeftStickX, myLeftStickY);
    }

    StickDirection InputHandler::GetRightStickDirection() const
    {
        return GetStickDirection(myRightStickX, myRightStickY);
    }
}
