/*
 * Checks that PlayerBindings::Read turns keyboard and gamepad input from an InputHandler into
 * PlayerControls, and that its binding table covers every action. OnePad installs itself as the
 * platform's gamepad source for user 0, so a test changes the pad's state by calling Set; keys
 * arrive as key-down window messages. Each case updates the handler three times: before any input,
 * on the frame the input arrives, and one frame later with nothing new. After each update it
 * compares all seven control flags.
 */
#include "player/PlayerBindings.h"

#include "InputHandler.h"
#include "input/Gamepad.h"
#include "window/VirtualKeys.h"
#include "window/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace
{
    // One pad as user 0, whose state the test sets; a new packet with every change.
    class OnePad
    {
    public:
        // The lambda captures this, so the destructor clears the source before the pad goes away.
        // Copying is deleted so the source always reads the one pad that Set changes. Any user
        // other than 0 reports no pad.
        OnePad()
        {
            Platform::SetGamepadStateSource([this](std::uint32_t aUser, Platform::GamepadInputState& aState) {
                if (aUser != 0)
                {
                    return false;
                }
                aState = myState;
                return true;
            });
        }
        ~OnePad() { Platform::SetGamepadStateSource({}); }
        OnePad(const OnePad&) = delete;
        OnePad& operator=(const OnePad&) = delete;

        void Set(std::uint16_t someButtons, std::int16_t aStickX)
        {
            myState.myGamepad.myButtons = someButtons;
            myState.myGamepad.myThumbLeftX = aStickX;
            ++myState.myPacketNumber;
        }

    private:
        Platform::GamepadInputState myState;
    };

    // A case with myKey 0 is driven through the pad using myButton and myStickX; otherwise only
    // the key is pressed. myOnPress is expected on the frame the input arrives, and myWhileHeld on
    // the frame after.
    struct BindingCase
    {
        const char* myName;
        int myKey;
        std::uint16_t myButton;
        std::int16_t myStickX;
        PlayerControls myOnPress;
        PlayerControls myWhileHeld;
    };

    // Names the case in gtest's failure output.
    std::ostream& operator<<(std::ostream& aStream, const BindingCase& aCase)
    {
        return aStream << aCase.myName;
    }

    // aWhen labels which of the three frames a mismatch came from.
    void ExpectControls(const PlayerControls& anActual, const PlayerControls& anExpected, const char* aWhen)
    {
        EXPECT_EQ(anActual.myIsLeftHeld, anExpected.myIsLeftHeld) << aWhen;
        EXPECT_EQ(anActual.myIsRightHeld, anExpected.myIsRightHeld) << aWhen;
        EXPECT_EQ(anActual.myIsJumpHeld, anExpected.myIsJumpHeld) << aWhen;
        EXPECT_EQ(anActual.myIsJumpPressed, anExpected.myIsJumpPressed) << aWhen;
        EXPECT_EQ(anActual.myIsDashPressed, anExpected.myIsDashPressed) << aWhen;
        EXPECT_EQ(anActual.myIsDivePressed, anExpected.myIsDivePressed) << aWhen;
        EXPECT_EQ(anActual.myIsSquawkHeld, anExpected.myIsSquawkHeld) << aWhen;
    }

    class PlayerBindingsTest : public testing::TestWithParam<BindingCase>
    {
    };

    // Pressed in the frame the control goes down only; held from that frame on.
    TEST_P(PlayerBindingsTest, KeysAndThePadGiveTheirControl)
    {
        const BindingCase& binding = GetParam();
        OnePad pad;
        CommonUtilities::InputHandler input;
        // This first update, with nothing pressed, must yield all flags false.
        input.Update();
        ExpectControls(PlayerBindings::Read(input), PlayerControls{}, "before");

        if (binding.myKey != 0)
        {
            input.HandleMessage(Platform::WM_KEYDOWN, static_cast<Platform::WParam>(binding.myKey), 0);
        }
        else
        {
            pad.Set(binding.myButton, binding.myStickX);
        }
        input.Update();
        ExpectControls(PlayerBindings::Read(input), binding.myOnPress, "on the press");
        input.Update();
        ExpectControls(PlayerBindings::Read(input), binding.myWhileHeld, "while held");
    }

    // Designated initializers leave every unnamed flag false. Jump sets held along with pressed,
    // while dash and dive have only a pressed flag, so their held-frame expectation is all false.
    PlayerControls Left() { return { .myIsLeftHeld = true }; }
    PlayerControls Right() { return { .myIsRightHeld = true }; }
    PlayerControls JumpPressed() { return { .myIsJumpHeld = true, .myIsJumpPressed = true }; }
    PlayerControls JumpHeld() { return { .myIsJumpHeld = true }; }
    PlayerControls Dash() { return { .myIsDashPressed = true }; }
    PlayerControls Dive() { return { .myIsDivePressed = true }; }
    PlayerControls Squawk() { return { .myIsSquawkHeld = true }; }

    INSTANTIATE_TEST_SUITE_P(Controls, PlayerBindingsTest,
        testing::Values(BindingCase{ "left arrow", Platform::VK_LEFT, 0, 0, Left(), Left() },
                        BindingCase{ "right arrow", Platform::VK_RIGHT, 0, 0, Right(), Right() },
                        BindingCase{ "stick left", 0, 0, -20000, Left(), Left() },
                        BindingCase{ "stick right", 0, 0, 20000, Right(), Right() },
                        BindingCase{ "Z", Platform::VK_Z, 0, 0, JumpPressed(), JumpHeld() },
                        BindingCase{ "pad A", 0, Platform::GAMEPAD_A, 0, JumpPressed(), JumpHeld() },
                        BindingCase{ "C", Platform::VK_C, 0, 0, Dash(), {} },
                        BindingCase{ "right shoulder", 0, Platform::GAMEPAD_RIGHT_SHOULDER, 0, Dash(), {} },
                        BindingCase{ "X", Platform::VK_X, 0, 0, Dive(), {} },
                        BindingCase{ "pad X", 0, Platform::GAMEPAD_X, 0, Dive(), {} },
                        BindingCase{ "space", Platform::VK_SPACE, 0, 0, Squawk(), Squawk() },
                        BindingCase{ "pad Y", 0, Platform::GAMEPAD_Y, 0, Squawk(), Squawk() },
                        // Neither moves nor acts for the bird.
                        BindingCase{ "up arrow", Platform::VK_UP, 0, 0, {}, {} },
                        BindingCase{ "pad B", 0, Platform::GAMEPAD_B, 0, {}, {} },
                        BindingCase{ "pad left", 0, Platform::GAMEPAD_DPAD_LEFT, 0, {}, {} }));

    // Actions are indexed 0 to 5 by their numeric value. Every table entry must carry a key code
    // from 1 to 255, and each of the six actions must appear at least once.
    TEST(PlayerBindings, EveryControlHasABindingAndEveryBindingAKey)
    {
        bool bound[6] = {};
        for (const PlayerBindings::Binding& binding : PlayerBindings::GetTable())
        {
            EXPECT_GT(binding.myKey, 0);
            EXPECT_LT(binding.myKey, 256);
            bound[static_cast<int>(binding.myAction)] = true;
        }
        for (int action = 0; action < 6; ++action)
        {
            EXPECT_TRUE(bound[action]) << action;
        }
    }
}
